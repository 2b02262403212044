#include "platform/posix/DlHookLoader.h"

#include <dlfcn.h>

#include <atomic>

namespace mrv {
namespace {

// The library knows only the address of one hook procedure, so the library
// object it reports to is kept here.
class DlHookLibrary;
std::atomic<DlHookLibrary*> g_hooked{nullptr};

// The two exports of the recording library, looked up anew before each call.
class DlHookLibrary : public HookLibrary {
public:
    explicit DlHookLibrary(void* handle) : handle_(handle) {}
    ~DlHookLibrary() override {
        DlHookLibrary* self = this;
        g_hooked.compare_exchange_strong(self, nullptr);
        dlclose(handle_);
    }

    bool sethook(Callback callback) override {
        auto fn = reinterpret_cast<MrvSetHookFn>(dlsym(handle_, "sethook"));
        if (!fn) return false;
        callback_ = std::move(callback);
        g_hooked.store(this);
        fn(&DlHookLibrary::RecordHookProc);
        return true;
    }
    bool killhook() override {
        auto fn = reinterpret_cast<MrvKillHookFn>(dlsym(handle_, "killhook"));
        if (!fn) return false;
        fn();
        return true;
    }

private:
    static int32_t RecordHookProc(int32_t code, uintptr_t, const MrvEventMsg* record) {
        DlHookLibrary* lib = g_hooked.load();
        if (code >= 0 && record && lib && lib->callback_) lib->callback_(*record);
        return 0;
    }
    void* handle_;
    Callback callback_;
};

}  // namespace

std::unique_ptr<HookLibrary> DlHookLoader::loadHookLibrary(const std::string& fullPath) {
    // Only a full path: the library search path is never consulted.
    if (fullPath.empty() || fullPath[0] != '/') return nullptr;
    void* handle = dlopen(fullPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    return std::make_unique<DlHookLibrary>(handle);
}

}  // namespace mrv
