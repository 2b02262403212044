#pragma once
// The root window captured through MIT-SHM, with XGetImage where shared memory
// cannot be used (a remote display).
#include <memory>
#include <vector>

#include "platform/ScreenCapture.h"
#include "platform/x11/X11Connection.h"

namespace mrv::x11 {

class X11Capture final : public ScreenCapture {
public:
    explicit X11Capture(Connection& connection);
    ~X11Capture() override;
    X11Capture(const X11Capture&) = delete;
    X11Capture& operator=(const X11Capture&) = delete;

    void captureScreen(Image& out) override;

private:
    struct ShmSegment;
    bool captureShm(Image& out);
    void captureGetImage(Image& out);
    void releaseShm();

    Connection& conn_;
    bool shmAvailable_ = false;
    std::vector<std::shared_ptr<ShmSegment>> shm_;
    int shmWidth_ = 0, shmHeight_ = 0;
};

}  // namespace mrv::x11
