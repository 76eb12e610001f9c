// The waveform area's dock tree and the dock window base: placement, re-docking by title
// drag, focus and closing.
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_dock_window.h"
#include "tests/widgets/window_fixture.h"

#include <vector>

namespace {

struct Rect {
    int16_t x, y, w, h;
    bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << "," << r.y << " " << r.w << "x" << r.h << ")";
}

class RecordingDock : public kel_dock_window {
public:
    explicit RecordingDock(const char* name = "EVENT_LIST_MARK") : kel_dock_window(name) {}
    void on_layout() override { layouts++; }
    void handle_key(uint32_t k) override { keys.push_back(k); }
    int layouts = 0;
    std::vector<uint32_t> keys;
};

class DockTreeTest : public osc::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        reset_dock_state();
        main_win = new RecordingDock("MAIN");
        root_dock_cont = new kel_dock_cont(main_win);
        root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
        root_dock_cont->execute_def_pos_size();
        root_dock_cont->update();
    }
    void TearDown() override {
        obj_destroy_release();
        WindowTest::TearDown();
        reset_dock_state();
        root_dock_cont = nullptr; // the tree goes with the test's screen
    }
    static void reset_dock_state() {
        split_window_list().clear();
        focus_win = nullptr;
        drop_zone = dock_drop_zone{};
        for (auto& c : dock_window_counter)
            c = 0;
    }
    RecordingDock* add_window() {
        auto* w = new RecordingDock();
        (new kel_dock_cont(w))->append_to_root_cont();
        return w;
    }
    static Rect rect_of(kel_obj* w) { return Rect{w->get_x(), w->get_y(), w->get_width(), w->get_height()}; }
    static Rect leaf_rect(kel_dock_window* w) {
        Rect r{};
        w->dock_cont->get_pos_size(&r.x, &r.y, &r.w, &r.h);
        return r;
    }
    void close(kel_dock_window* w) {
        w->close();
        obj_destroy_release();
    }
    RecordingDock* main_win = nullptr;
};

TEST_F(DockTreeTest, SecondWindowSharesTheWidthAndThirdColumnLeavesOnePixel) {
    auto* w2 = add_window();
    EXPECT_EQ(rect_of(main_win), (Rect{7, 44, 503, 463}));
    EXPECT_EQ(rect_of(w2), (Rect{510, 44, 503, 463}));
    auto* w3 = add_window();
    auto* w4 = add_window();
    EXPECT_EQ(leaf_rect(main_win), (Rect{7, 44, 335, 463}));
    EXPECT_EQ(leaf_rect(w2), (Rect{342, 44, 335, 231}));
    EXPECT_EQ(leaf_rect(w3), (Rect{342, 275, 335, 231}));
    EXPECT_EQ(leaf_rect(w4), (Rect{677, 44, 335, 463}));
    EXPECT_EQ(677 + 335, 7 + 1006 - 1) << "one pixel stays empty at the right";
}

TEST_F(DockTreeTest, AppendingFollowsTheColumnRule) {
    std::vector<RecordingDock*> w{main_win};
    for (int i = 2; i <= 6; i++)
        w.push_back(add_window());
    // main | (W2 over W3) | (W4 over W5) | W6
    ASSERT_EQ(root_dock_cont->distribut_type, 0);
    ASSERT_EQ(root_dock_cont->child_cont.size(), 4u);
    EXPECT_EQ(root_dock_cont->child_cont[0], w[0]->dock_cont);
    for (int col : {1, 2}) {
        kel_dock_cont* c = root_dock_cont->child_cont[col];
        ASSERT_EQ(c->child_cont.size(), 2u) << col;
        EXPECT_EQ(c->distribut_type, 1);
        EXPECT_EQ(c->child_cont[0], w[2 * col - 1]->dock_cont);
        EXPECT_EQ(c->child_cont[1], w[2 * col]->dock_cont);
        EXPECT_EQ(c->child_cont[1]->parent_cont, c);
    }
    EXPECT_EQ(root_dock_cont->child_cont[3], w[5]->dock_cont);
    EXPECT_EQ(leaf_rect(w[5]), (Rect{7 + 3 * 251, 44, 251, 463}));
    EXPECT_EQ(leaf_rect(w[4]), (Rect{7 + 2 * 251, 44 + 231, 251, 231}));
}

TEST_F(DockTreeTest, ClosingTheSecondOfTwoGivesTheMainWindowEverythingAndTheNextGoesBeside) {
    auto* w2 = add_window();
    close(w2);
    EXPECT_EQ(rect_of(main_win), (Rect{7, 44, 1006, 463}));
    ASSERT_EQ(root_dock_cont->child_cont.size(), 1u);
    EXPECT_EQ(main_win->dock_cont->parent_cont, root_dock_cont);
    auto* w3 = add_window();
    EXPECT_EQ(rect_of(main_win), (Rect{7, 44, 503, 463}));
    EXPECT_EQ(rect_of(w3), (Rect{510, 44, 503, 463}));
}

TEST_F(DockTreeTest, ClosingOneOfTwoStackedGivesTheOtherTheWholeColumn) {
    auto* w2 = add_window();
    auto* w3 = add_window();
    close(w3);
    EXPECT_EQ(rect_of(w2), (Rect{510, 44, 503, 463}));
    ASSERT_EQ(root_dock_cont->child_cont.size(), 2u);
    EXPECT_EQ(root_dock_cont->child_cont[1], w2->dock_cont) << "the column container was replaced";
    EXPECT_EQ(w2->dock_cont->parent_cont, root_dock_cont);
    // The same the other way round: the lower one stays and moves up.
    auto* w4 = add_window();
    close(w2);
    EXPECT_EQ(rect_of(w4), (Rect{510, 44, 503, 463}));
}

TEST_F(DockTreeTest, SameRectangleTwiceLaysOutOnce) {
    const int before = main_win->layouts;
    root_dock_cont->set_pos_size(7, 44, 900, 463);
    root_dock_cont->set_pos_size(7, 44, 900, 463);
    EXPECT_EQ(main_win->layouts, before + 1);
}

TEST_F(DockTreeTest, ShrinkingAndRestoringTheRootScalesTheColumns) {
    auto* w2 = add_window();
    root_dock_cont->set_pos_size(7 + 200, 44, 1006 - 200, 463);
    root_dock_cont->update();
    EXPECT_EQ(rect_of(main_win), (Rect{207, 44, 403, 463}));
    EXPECT_EQ(rect_of(w2), (Rect{610, 44, 403, 463}));
    root_dock_cont->execute_def_pos_size();
    root_dock_cont->update();
    EXPECT_EQ(rect_of(main_win), (Rect{7, 44, 503, 463}));
    EXPECT_EQ(rect_of(w2), (Rect{510, 44, 503, 463}));
}

TEST_F(DockTreeTest, DetachedLeafForgetsItsFreedParent) {
    auto* w2 = add_window();
    auto* w3 = add_window();
    kel_dock_cont* leaf = w3->dock_cont;
    leaf->detach(); // its column container is replaced by w2's leaf and freed
    EXPECT_EQ(leaf->parent_cont, nullptr);
    leaf->detach(); // a second detach finds no parent and changes nothing
    EXPECT_EQ(root_dock_cont->child_cont.size(), 2u);
    EXPECT_EQ(root_dock_cont->child_cont[1], w2->dock_cont);
    close(w3);
}

TEST_F(DockTreeTest, EachConstructorCountsFromZero) {
    // The fixture's main window took number 0 of the first counter.
    auto* a = new RecordingDock();
    auto* b = new kel_dock_window("SEARCH_EVENT_LIST", true, true, false, false);
    auto* c = new kel_dock_window("SEARCH_EVENT_LIST", true, false, false, true);
    EXPECT_EQ(main_win->window_no, 0);
    EXPECT_EQ(a->window_no, 1);
    EXPECT_EQ(b->window_no, 0);
    EXPECT_EQ(c->window_no, 1);
    a->close();
    b->close();
    c->close();
}

TEST_F(DockTreeTest, DropZonesHoldAtTheirBounds) {
    const int cx = 500, cy = 300;
    struct Case {
        int px, py, zone;
    } cases[] = {
        // top
        {cx, cy - 53, 0}, {cx, cy - 19, 0}, {cx, cy - 18, -1}, {cx, cy - 54, -1}, {cx + 17, cy - 30, 0},
        {cx - 18, cy - 30, -1},
        // bottom
        {cx, cy + 19, 1}, {cx, cy + 53, 1}, {cx, cy + 18, -1}, {cx, cy + 54, -1}, {cx - 17, cy + 30, 1},
        // left
        {cx - 53, cy, 2}, {cx - 19, cy, 2}, {cx - 18, cy, -1}, {cx - 54, cy, -1}, {cx - 30, cy + 17, 2},
        {cx - 30, cy + 18, -1},
        // right
        {cx + 19, cy, 3}, {cx + 53, cy, 3}, {cx + 18, cy, -1}, {cx + 54, cy, -1}, {cx + 30, cy - 17, 3},
        // centre and corners
        {cx, cy, -1}, {cx + 30, cy + 30, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kel_dock_window::drop_zone_of(cx, cy, c.px, c.py), c.zone) << c.px - cx << "," << c.py - cy;
}

TEST_F(DockTreeTest, ReleaseOutsideTheZonesOrOverItsOwnWindowMovesNothing) {
    auto* w2 = add_window();
    const Rect m = rect_of(main_win), r2 = rect_of(w2);
    const int cx = m.x + (m.w - 1) / 2, cy = m.y + (m.h - 1) / 2;
    // Over the main window but off the zones, over empty space, and over its own window.
    for (auto p : std::vector<std::pair<int, int>>{{cx + 40, cy + 40}, {1020, 590}, {r2.x + 250, r2.y + 200}}) {
        w2->header_pressing_at((int16_t)p.first, (int16_t)p.second);
        EXPECT_EQ(drop_zone.armed, 0) << p.first << "," << p.second;
        w2->header_release();
        EXPECT_EQ(rect_of(main_win), m);
        EXPECT_EQ(rect_of(w2), r2);
    }
}

TEST_F(DockTreeTest, BottomDropOnTheWindowBelowSwapsTheColumn) {
    auto* w2 = add_window();
    auto* w3 = add_window();
    const Rect upper = rect_of(w2), lower = rect_of(w3);
    int16_t a[4];
    w3->get_coords_raw(a);
    const int cx = (a[0] + a[2]) / 2, cy = (a[1] + a[3]) / 2;
    w2->header_pressing_at((int16_t)cx, (int16_t)(cy + 30));
    ASSERT_EQ(drop_zone.armed, 1);
    EXPECT_EQ(drop_zone.zone, 1);
    EXPECT_EQ(drop_zone.target, w3);
    w2->header_release();
    EXPECT_EQ(rect_of(w3), upper);
    EXPECT_EQ(rect_of(w2), lower);
    EXPECT_EQ(w2->dock_cont->parent_cont, w3->dock_cont->parent_cont);
    EXPECT_EQ(drop_zone.armed, 0);
}

TEST_F(DockTreeTest, LeftDropPlacesTheWindowBeforeTheTarget) {
    auto* w2 = add_window();
    int16_t a[4];
    main_win->get_coords_raw(a);
    const int cx = (a[0] + a[2]) / 2, cy = (a[1] + a[3]) / 2;
    w2->header_pressing_at((int16_t)(cx - 30), (int16_t)cy);
    ASSERT_EQ(drop_zone.zone, 2);
    w2->header_release();
    EXPECT_EQ(rect_of(w2), (Rect{7, 44, 503, 463}));
    EXPECT_EQ(rect_of(main_win), (Rect{510, 44, 503, 463}));
}

TEST_F(DockTreeTest, DeletingTheFocusedWindowFocusesTheFirstOneLeft) {
    auto* w2 = add_window();
    auto* w3 = add_window();
    EXPECT_EQ(focus_win, w3) << "a new window takes the focus";
    close(w3);
    EXPECT_EQ(focus_win, main_win);
    w2->close();
    main_win->close();
    obj_destroy_release();
    EXPECT_EQ(focus_win, nullptr);
    kel_dock_window::update_focus(); // an empty list: nothing reported, nothing drawn
}

} // namespace
