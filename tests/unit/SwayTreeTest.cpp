// Sway's tree (its IPC's get_tree) read into the windows it shows, and the one
// under a point: tiled views below floating ones, a fullscreen one above all,
// hidden ones (another workspace) left out, borders not part of a window.
#include <gtest/gtest.h>

#include "platform/wayland/SwayTree.h"

namespace mrv::wl {
namespace {

// Abridged from sway 1.7: an output with two workspaces; the shown one holds a
// tiled view with a 2-pixel border and a floating one over it; the other
// workspace holds a view that is not visible.
constexpr const char* kTree = R"({
  "id": 1, "type": "root", "rect": {"x": 0, "y": 0, "width": 1920, "height": 800}, "name": "root",
  "nodes": [{
    "id": 3, "type": "output", "name": "HEADLESS-1", "rect": {"x": 0, "y": 0, "width": 1280, "height": 800},
    "nodes": [
      {"id": 4, "type": "workspace", "name": "1", "rect": {"x": 0, "y": 0, "width": 1280, "height": 800},
       "nodes": [{"id": 10, "type": "con", "name": "probe \"one\"", "pid": 724, "app_id": "mrv_wayland_probe",
                  "visible": true, "fullscreen_mode": 0, "marks": [], "percent": 1.0, "window": null,
                  "rect": {"x": 0, "y": 0, "width": 1280, "height": 800},
                  "window_rect": {"x": 2, "y": 2, "width": 1276, "height": 796}, "nodes": [], "floating_nodes": []}],
       "floating_nodes": [{"id": 11, "type": "floating_con", "pid": 725, "visible": true, "fullscreen_mode": 0,
                  "rect": {"x": 100, "y": 100, "width": 200, "height": 150},
                  "window_rect": {"x": 0, "y": 0, "width": 200, "height": 150}, "nodes": [], "floating_nodes": []}]},
      {"id": 5, "type": "workspace", "name": "2", "rect": {"x": 0, "y": 0, "width": 1280, "height": 800},
       "nodes": [{"id": 12, "type": "con", "pid": 726, "visible": false, "fullscreen_mode": 0,
                  "rect": {"x": 0, "y": 0, "width": 1280, "height": 800},
                  "window_rect": {"x": 0, "y": 0, "width": 1280, "height": 800}, "nodes": [], "floating_nodes": []}],
       "floating_nodes": []}],
    "floating_nodes": []}],
  "floating_nodes": []
})";

TEST(SwayTree, ShownViewsInStackingOrderWithTheirOwnAreas) {
    const auto views = ShownViews(kTree);
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0].id, 10);
    EXPECT_EQ(views[0].pid, 724u);
    EXPECT_EQ(views[0].content, (Rect{2, 2, 1276, 796}));
    EXPECT_EQ(views[1].id, 11);
    EXPECT_EQ(views[1].content, (Rect{100, 100, 200, 150}));
}

TEST(SwayTree, TheWindowUnderAPoint) {
    const auto views = ShownViews(kTree);
    const struct {
        Point p;
        int64_t id;  // 0: none
    } cases[] = {
        {{150, 150}, 11},  // the floating view lies above the tiled one
        {{99, 150}, 10},   {{300, 250}, 10},  // just outside the floating view
        {{299, 249}, 11},  {{1, 1}, 0},        // the tiled view's border is not the window
        {{2, 2}, 10},      {{1279, 799}, 0},   {{1277, 797}, 10}, {{1500, 10}, 0},
    };
    for (const auto& c : cases) {
        const SwayView* v = ViewAt(views, c.p);
        EXPECT_EQ(v ? v->id : 0, c.id) << c.p.x << "," << c.p.y;
    }
}

TEST(SwayTree, AFullscreenViewLiesAboveFloatingOnes) {
    std::string tree = kTree;
    const std::string tiled = R"("visible": true, "fullscreen_mode": 0, "marks")";
    tree.replace(tree.find(tiled), tiled.size(), R"("visible": true, "fullscreen_mode": 1, "marks")");
    const auto views = ShownViews(tree);
    const SwayView* v = ViewAt(views, {150, 150});
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->id, 10);
}

TEST(SwayTree, TextThatIsNoTreeGivesNoViews) {
    for (const char* text : {"", "[", "{\"nodes\": [", "not json", "[1, 2]", "{\"a\": tru}", "{\"a\": 1} x"})
        EXPECT_TRUE(ShownViews(text).empty()) << text;
}

}  // namespace
}  // namespace mrv::wl
