#pragma once
// The update check on Windows: asks the site for the current version text
// over WinHTTP on a thread of its own, and reports on the user-interface
// thread (through the UiLoop) a text that differs from this version's. The
// whole exchange has one time-out; redirects are followed as far as five,
// to https anywhere or within the same host without leaving https.
// No Windows header is included here.
#include <functional>
#include <memory>
#include <string>

#include "core/UiLoop.h"
#include "ui/UpdateCheckRules.h"

namespace mrv::winui {

class WinUpdateCheck {
public:
    static constexpr const char* kVersion = ui::kUpdateVersion;
    static constexpr const char* kPath = ui::kUpdatePath;
    static constexpr size_t kMaxBody = ui::kUpdateMaxBody;

    explicit WinUpdateCheck(UiLoop& loop);
    ~WinUpdateCheck();  // a check still running reports to nothing
    WinUpdateCheck(const WinUpdateCheck&) = delete;
    WinUpdateCheck& operator=(const WinUpdateCheck&) = delete;

    // The answer differs from kVersion (an empty answer counts as equal); on the loop's thread.
    std::function<void(const std::string& utf8)> newVersion;

    // site: e.g. "https://example.org"; the path is added. Ignored while a check runs.
    void start(const std::string& site, int timeoutMs = ui::kUpdateTimeoutMs);
    bool busy() const;

    // The answer's bytes as text: UTF-8, or Windows-1251 when they are not valid UTF-8.
    static std::string decodeBody(const std::string& body);
    // Whether a redirect from `from` to `to` (absolute addresses) is followed.
    static bool redirectAllowed(const std::string& from, const std::string& to);

private:
    struct State;
    UiLoop& loop_;
    std::shared_ptr<State> state_;
};

}  // namespace mrv::winui
