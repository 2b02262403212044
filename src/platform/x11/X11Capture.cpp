#include "platform/x11/X11Capture.h"

// X11 headers come last and stay in .cpp files: their macros clash with C++ names.
#include <sys/ipc.h>
#include <sys/shm.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

namespace mrv::x11 {

// A shared-memory image. Images that lend its pixels share its ownership,
// so it stays mapped until the last of them lets go.
struct X11Capture::ShmSegment {
    XImage* image = nullptr;
    XShmSegmentInfo info{};
    ~ShmSegment() {
        if (info.shmaddr) shmdt(info.shmaddr);
        if (image) {
            image->data = nullptr;
            XDestroyImage(image);
        }
    }
};

X11Capture::X11Capture(Connection& connection) : conn_(connection) {
    shmAvailable_ = XShmQueryExtension(conn_.display());
}

X11Capture::~X11Capture() { releaseShm(); }

void X11Capture::releaseShm() {
    for (auto& seg : shm_) XShmDetach(conn_.display(), &seg->info);
    shm_.clear();
}

namespace {

// Any other pixel layout, converted pixel by pixel.
void convertImage(XImage* img, Image& out) {
    out.resize(img->width, img->height);
    auto channel = [](unsigned long px, unsigned long mask) -> uint32_t {
        if (!mask) return 0;
        int shift = __builtin_ctzl(mask);
        unsigned long v = (px & mask) >> shift, max = mask >> shift;
        return static_cast<uint32_t>(v * 255 / max);
    };
    for (int y = 0; y < img->height; ++y)
        for (int x = 0; x < img->width; ++x) {
            unsigned long px = XGetPixel(img, x, y);
            out.at(x, y) = channel(px, img->red_mask) << 16 | channel(px, img->green_mask) << 8 |
                           channel(px, img->blue_mask);
        }
}

}  // namespace

bool X11Capture::captureShm(Image& out) {
    Display* dpy = conn_.display();
    Connection::RootSize& root = conn_.rootSize;
    conn_.takeRootResizes();
    if (!root.known) {
        XWindowAttributes attrs;
        XGetWindowAttributes(dpy, conn_.root(), &attrs);
        root = {true, attrs.width, attrs.height};
    }
    if (root.width != shmWidth_ || root.height != shmHeight_) {
        releaseShm();
        shmWidth_ = root.width;
        shmHeight_ = root.height;
    }
    // A segment is free when nothing but the image being replaced holds it: a
    // script taking the screen in a loop keeps writing the same memory. A
    // segment that anything else holds (a copy of the snapshot) is left alone.
    std::shared_ptr<ShmSegment> seg;
    for (auto& s : shm_) {
        const bool heldByOut = out.keepAlive.get() == static_cast<const void*>(s.get());
        if (s.use_count() == (heldByOut ? 2 : 1)) {
            seg = s;
            if (heldByOut) break;
        }
    }
    if (!seg && shm_.size() < 3) {
        seg = std::make_shared<ShmSegment>();
        Visual* visual = DefaultVisual(dpy, conn_.screen());
        seg->image = XShmCreateImage(dpy, visual, static_cast<unsigned>(DefaultDepth(dpy, conn_.screen())), ZPixmap,
                                     nullptr, &seg->info, static_cast<unsigned>(shmWidth_),
                                     static_cast<unsigned>(shmHeight_));
        if (!seg->image) return false;
        seg->info.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(seg->image->bytes_per_line) * seg->image->height,
                                 IPC_CREAT | 0600);
        if (seg->info.shmid < 0) return false;
        void* addr = shmat(seg->info.shmid, nullptr, 0);
        shmctl(seg->info.shmid, IPC_RMID, nullptr);  // freed once both sides detach
        if (addr == reinterpret_cast<void*>(-1)) return false;
        seg->info.shmaddr = seg->image->data = static_cast<char*>(addr);
        seg->info.readOnly = False;
        unsigned long before = Connection::errorCount();
        XShmAttach(dpy, &seg->info);
        XSync(dpy, False);
        if (Connection::errorCount() != before) {  // a remote display cannot share memory
            shmAvailable_ = false;
            return false;
        }
        shm_.push_back(seg);
    }
    if (!seg) return false;
    if (!XShmGetImage(dpy, conn_.root(), seg->image, 0, 0, AllPlanes)) {
        root.known = false;  // asked for the size again next time
        return false;
    }
    // A resize that the server made before this capture has arrived ahead of
    // its reply: the image has the old size, so take it again at the new one.
    if (conn_.takeRootResizes()) return captureShm(out);
    XImage* img = seg->image;
    const bool direct = img->bits_per_pixel == 32 && img->bytes_per_line == img->width * 4 &&
                        img->red_mask == 0xFF0000 && img->green_mask == 0xFF00 && img->blue_mask == 0xFF &&
                        img->byte_order == LSBFirst;
    if (direct)
        out.lend(img->width, img->height, reinterpret_cast<const uint32_t*>(img->data), seg);
    else
        convertImage(img, out);
    return true;
}

void X11Capture::captureGetImage(Image& out) {
    XWindowAttributes attrs;
    XGetWindowAttributes(conn_.display(), conn_.root(), &attrs);
    XImage* img = XGetImage(conn_.display(), conn_.root(), 0, 0, static_cast<unsigned>(attrs.width),
                            static_cast<unsigned>(attrs.height), AllPlanes, ZPixmap);
    if (!img) {
        out.resize(0, 0);
        return;
    }
    convertImage(img, out);
    XDestroyImage(img);
}

void X11Capture::captureScreen(Image& out) {
    if (shmAvailable_ && captureShm(out)) return;
    captureGetImage(out);
}

}  // namespace mrv::x11
