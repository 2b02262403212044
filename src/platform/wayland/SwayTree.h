#pragma once
// Sway's tree of containers (its IPC's get_tree, JSON) read into the windows it
// shows: where each lies and whose it is. Plain text in, plain values out, so
// that it is tested without sway.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/Types.h"
#include "platform/wayland/WaylandConnection.h"

namespace mrv::wl {

struct SwayView {
    int64_t id = 0;     // sway's container id
    uint32_t pid = 0;   // the client's process, 0 when sway does not know it
    Rect content;       // the window's own area in layout coordinates, without borders
};

// The views shown on some output now, in the order they are stacked: tiled
// ones first, floating ones above them, a fullscreen one above all on its
// output. Empty when the text is not a tree.
std::vector<SwayView> ShownViews(std::string_view treeJson);

// The topmost view whose area holds the point (layout coordinates); nullptr when none.
const SwayView* ViewAt(const std::vector<SwayView>& views, Point p);

}  // namespace mrv::wl
