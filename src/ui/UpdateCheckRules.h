#pragma once
// The update check's rules, for the Qt and the Win32 checker alike: what is
// asked, how much of the answer is read, which redirects are followed, and
// the time-out. Each front end does the asking with its own network library.
#include <cstddef>

namespace mrv::ui {

// This version as the site's answer spells it; an empty answer counts as equal.
constexpr const char* kUpdateVersion = "3.1 final";
constexpr const char* kUpdatePath = "/version/morvane.php";
// The most of the answer that is read; a longer answer is cut there.
constexpr std::size_t kUpdateMaxBody = 4096;
constexpr int kUpdateTimeoutMs = 5000;

// A redirect is followed to https anywhere, or within the same host when it
// leaves no https behind.
constexpr bool UpdateRedirectAllowed(bool fromHttps, bool toHttps, bool sameHost) {
    return toHttps || (sameHost && !fromHttps);
}

}  // namespace mrv::ui
