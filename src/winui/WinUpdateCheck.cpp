/*
 * Fetches the version text at site plus kPath on a detached thread through WinHTTP, following
 * redirects only where redirectAllowed agrees. The text is then handed back to the loop's thread,
 * which calls newVersion when it differs from kVersion. A shared State ties together the worker
 * thread, a deadline timer on the loop and the checker. The timer aborts the open request; the
 * destructor marks the state abandoned, so no answer is posted or acted on after that. start does
 * nothing while a check is running.
 */
#include "winui/WinUpdateCheck.h"

#include <windows.h>

#include <winhttp.h>

#include <algorithm>
#include <mutex>
#include <thread>

#include "platform/Cp1251.h"
#include "platform/win/WinText.h"

namespace mrv::winui {
namespace {

struct Url {
    bool https = false;
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;  // with the query
};

// Setting each length to -1 with a null buffer makes WinHttpCrackUrl return pointers into address
// rather than copies. Only http and https are accepted, so a URL with any other scheme fails.
bool Crack(const std::wstring& address, Url& out) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
        static_cast<DWORD>(-1);
    if (!WinHttpCrackUrl(address.c_str(), static_cast<DWORD>(address.size()), 0, &parts)) return false;
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) return false;
    out.https = parts.nScheme == INTERNET_SCHEME_HTTPS;
    out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    out.port = parts.nPort;
    out.path.assign(parts.lpszUrlPath, parts.dwUrlPathLength);
    // The query (extra info) is joined to the path, and an empty path becomes "/".
    if (parts.lpszExtraInfo) out.path.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (out.path.empty()) out.path = L"/";
    return true;
}

// An empty string counts as valid, because the conversion returns 0 for zero-length input.
bool ValidUtf8(const std::string& s) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, s.data(), static_cast<int>(s.size()), nullptr, 0) > 0 ||
           s.empty();
}

// Used so that host names compare without regard to case.
std::wstring Lower(std::wstring s) {
    std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return static_cast<wchar_t>(towlower(c)); });
    return s;
}

}  // namespace

// What the thread and the window share: the open request (to abort it) and
// whether anyone still waits for the answer.
struct WinUpdateCheck::State {
    std::mutex mutex;
    // Closed either by abort() on the loop's thread or by the worker after each hop, always under
    // the lock, so it is closed only once.
    HINTERNET request = nullptr;  // guarded by mutex
    bool running = false;         // guarded by mutex
    bool timedOut = false;        // guarded by mutex
    bool abandoned = false;       // guarded by mutex: the checker is gone
    // Zero means that no deadline timer is pending.
    UiLoop::TimerId deadline = 0; // the loop's thread only

    void setRequest(HINTERNET r) {
        std::lock_guard<std::mutex> lock(mutex);
        request = r;
    }
    bool stopped() {
        std::lock_guard<std::mutex> lock(mutex);
        return timedOut || abandoned;
    }
    // Closing the request ends whatever call waits on it, on the other thread.
    void abort() {
        std::lock_guard<std::mutex> lock(mutex);
        timedOut = true;
        if (request) WinHttpCloseHandle(request);
        // Cleared so that the worker, after its failed call, finds nothing left to close.
        request = nullptr;
    }
};

// Valid UTF-8 is returned unchanged; anything else is read as code page 1251 and converted.
std::string WinUpdateCheck::decodeBody(const std::string& body) {
    if (ValidUtf8(body)) return body;
    return cp1251::toUtf8(body);  // the site's older pages are single-byte Russian text
}

bool WinUpdateCheck::redirectAllowed(const std::string& from, const std::string& to) {
    Url a, b;
    // Both addresses must parse as http or https; the decision is left to
    // ui::UpdateRedirectAllowed, given both schemes and whether the hosts match.
    if (!Crack(win::Widen(from), a) || !Crack(win::Widen(to), b)) return false;
    return ui::UpdateRedirectAllowed(a.https, b.https, Lower(a.host) == Lower(b.host));
}

WinUpdateCheck::WinUpdateCheck(UiLoop& loop) : loop_(loop) {}

// The State outlives the checker through the shared pointers that the thread and the posted call
// hold; setting abandoned under the lock stops report from posting and makes an already posted
// call return early.
WinUpdateCheck::~WinUpdateCheck() {
    if (!state_) return;
    if (state_->deadline) loop_.stopTimer(state_->deadline);
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->abandoned = true;
}

bool WinUpdateCheck::busy() const {
    if (!state_) return false;
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->running;
}

void WinUpdateCheck::start(const std::string& site, int timeoutMs) {
    // A second start during a check is ignored.
    if (busy()) return;
    std::string address = site;
    while (!address.empty() && address.back() == '/') address.pop_back();
    address += kPath;

    // Each check gets a fresh State, so a thread from an earlier check never sees this one's
    // flags.
    auto state = std::make_shared<State>();
    state->running = true;
    state_ = state;
    UiLoop* loop = &loop_;
    // If the timer fires first, it forgets its id and closes the open request; the worker's next
    // stopped() check then ends the loop.
    state->deadline = loop_.startTimer(static_cast<uint32_t>(timeoutMs), [state] {
        state->deadline = 0;
        state->abort();
    });

    // The answer, handed back to the loop's thread; null when there is none.
    // Posted under the state's lock: once the checker is gone (and with it,
    // soon, the loop) nothing is posted any more.
    auto report = [this, state, loop](std::shared_ptr<std::string> answer) {
        // The lock is held across the post, so the destructor cannot set abandoned between the
        // check and the post.
        std::lock_guard<std::mutex> posting(state->mutex);
        if (state->abandoned) return;
        loop->post([this, state, answer] {
            bool gone = false;
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                // running is cleared even when the checker is gone, so busy() turns false once the
                // answer has arrived.
                state->running = false;
                gone = state->abandoned;
            }
            if (gone) return;
            // The deadline is cancelled so that it cannot fire after the check has finished.
            if (state->deadline) loop_.stopTimer(state->deadline);
            state->deadline = 0;
            // There is nothing to report when there is no answer or the deadline already fired.
            if (!answer || state->stopped()) return;
            // An empty answer counts as this version; otherwise every character counts.
            const std::string text = answer->empty() ? std::string(kVersion) : decodeBody(*answer);
            // Only text that differs from kVersion reaches newVersion; a body that matches it byte
            // for byte is ignored.
            if (text != kVersion && newVersion) newVersion(text);
        });
    };

    std::thread([state, address, timeoutMs, report] {
        std::shared_ptr<std::string> answer;
        const std::wstring agent = L"Morvane/" + win::Widen(kVersion);
        HINTERNET session = WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                        WINHTTP_NO_PROXY_BYPASS, 0);
        if (session) {
            // The same limit applies to name resolution, connecting, sending and receiving.
            WinHttpSetTimeouts(session, timeoutMs, timeoutMs, timeoutMs, timeoutMs);
            std::string current = address;
            // hop runs from 0 to 5: at most six requests, the first one and up to five redirects.
            for (int hop = 0; hop <= 5 && !state->stopped(); ++hop) {
                Url url;
                if (!Crack(win::Widen(current), url)) break;
                HINTERNET connection = WinHttpConnect(session, url.host.c_str(), url.port, 0);
                if (!connection) break;
                HINTERNET request = WinHttpOpenRequest(connection, L"GET", url.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                                       WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                       url.https ? WINHTTP_FLAG_SECURE : 0);
                if (!request) {
                    WinHttpCloseHandle(connection);
                    break;
                }
                // WinHTTP's own redirects are turned off, so each Location header is checked here
                // by redirectAllowed.
                DWORD noRedirects = WINHTTP_DISABLE_REDIRECTS;  // each is checked here
                WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &noRedirects, sizeof noRedirects);
                // Publishing the handle lets abort() close it while a call on this thread waits on
                // it.
                state->setRequest(request);
                std::string next;
                bool done = false;
                // Checked after publishing: if the deadline fired before the handle was set,
                // abort() found nothing to close, and this check keeps the request from being
                // sent.
                if (!state->stopped() &&
                    WinHttpSendRequest(request, L"Accept: text/html, */*", static_cast<DWORD>(-1L), WINHTTP_NO_REQUEST_DATA,
                                       0, 0, 0) &&
                    WinHttpReceiveResponse(request, nullptr)) {
                    DWORD status = 0, size = sizeof status;
                    WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                        WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
                    if (status >= 300 && status < 400) {
                        wchar_t location[2048] = {};
                        DWORD bytes = sizeof location;
                        if (WinHttpQueryHeaders(request, WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, location,
                                                &bytes, WINHTTP_NO_HEADER_INDEX)) {
                            std::string to = win::Narrow(location);
                            if (to.rfind("/", 0) == 0)  // a path on the same server
                                to = (url.https ? "https://" : "http://") + win::Narrow(url.host) + ":" +
                                     std::to_string(url.port) + to;
                            if (redirectAllowed(current, to)) next = to;
                        }
                        // A redirect without an allowed target ends the check with no answer.
                        done = next.empty();
                    } else if (status >= 200 && status < 300) {
                        auto body = std::make_shared<std::string>();
                        char buffer[1024];
                        DWORD got = 0;
                        bool failed = false;
                        // Reads stop at kMaxBody, and the last chunk is trimmed so the body never
                        // exceeds it.
                        while (body->size() < kMaxBody) {
                            if (!WinHttpReadData(request, buffer, sizeof buffer, &got)) {
                                failed = true;
                                break;
                            }
                            if (got == 0) break;
                            body->append(buffer, std::min<size_t>(got, kMaxBody - body->size()));
                        }
                        // A failed read drops the body unless the cap had already been reached.
                        if (!failed || body->size() >= kMaxBody) answer = body;
                        done = true;
                    } else {
                        done = true;
                    }
                } else {
                    done = true;
                }
                {
                    // If abort() already closed the request, it is null here and is not closed
                    // again.
                    std::lock_guard<std::mutex> lock(state->mutex);
                    if (state->request) WinHttpCloseHandle(state->request);
                    state->request = nullptr;
                }
                WinHttpCloseHandle(connection);
                if (done) break;
                // The allowed Location becomes the next hop's address.
                current = next;
            }
            WinHttpCloseHandle(session);
        }
        // answer stays null when any step failed, timed out or led nowhere.
        report(answer);
    }).detach();
}

}  // namespace mrv::winui
