// Drop buttons and their lists, check rows, check boxes and switches, captioned buttons, even
// labels, the tab view, path box and the drop-button variants, driven by taps and presses.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "widgets/kel_btn_title.h"
#include "widgets/kel_catalog_btn.h"
#include "widgets/kel_checkbox.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_spinbox_title.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_dropdown.h"
#include "widgets/kel_even_label.h"
#include "widgets/kel_key_line_edit.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_list.h"
#include "widgets/kel_one_check_box.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_soft_keyboard_unit.h"
#include "widgets/kel_source.h"
#include "widgets/kel_spinbox_copy.h"
#include "widgets/kel_switch.h"
#include "widgets/kel_tabview.h"
#include "widgets/kel_window.h"
#include "widgets/knob_keys.h"
#include "widgets/logic_analyzer_links.h"
#include "tests/widgets/value_widget_fixture.h"

namespace osc::test {
namespace {

class ChoiceTest : public ValueWidgetTest {
protected:
    void SetUp() override {
        ValueWidgetTest::SetUp();
        gScreen()->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    }
    void TearDown() override {
        get_logic_analyzer_links() = logic_analyzer_links{};
        ValueWidgetTest::TearDown();
        drop_list_vec().clear();
        drop_btn_vec().clear();
    }
    static lv_area_t area(kel_obj* o) {
        lv_obj_update_layout(lv_scr_act());
        lv_area_t a;
        lv_obj_get_coords(o->obj, &a);
        return a;
    }
    static void open(kel_drop_btn* b) { lv_event_send(b->obj, LV_EVENT_CLICKED, nullptr); }
};

const char* const kItems[] = {"One", "Two", "Three", "Four", "Five", "Six", "Seven",
                              "Eight", "Nine", "Ten", "Eleven", "Twelve", "Thirteen"};

TEST_F(ChoiceTest, DropListOpensOnScreenAndChoosesItems) {
    auto* single = new kel_drop_btn(gScreen(), 1, kItems, 120, 0);
    EXPECT_FALSE(single->arrow_shown()) << "fewer than 2 items";
    open(single);
    ASSERT_NE(single->get_list(), nullptr) << "still opens";
    EXPECT_EQ(single->get_list()->get_count(), 1);
    open(single);
    EXPECT_EQ(single->get_list(), nullptr) << "a second click closes it";

    struct Place {
        int16_t x, y;
        bool above;
        int left, right; // expected list edges (-1: not checked)
    };
    // At y 400 four items would reach over the bottom bar (from y 511): the list opens above.
    for (const Place& p : {Place{400, 100, false, 400, -1}, Place{400, 560, true, 400, -1}, Place{400, 400, true, 400, -1},
                           Place{-50, 100, false, 0, -1}, Place{950, 100, false, -1, 1024}}) {
        auto* b = new kel_drop_btn(gScreen(), 4, kItems, 120, 0);
        b->set_pos(p.x, p.y);
        open(b);
        ASSERT_NE(b->get_list(), nullptr);
        const lv_area_t l = area(b->get_list()), btn = area(b);
        if (p.above)
            EXPECT_LE(l.y2, btn.y1) << "opens above when it would pass y 600 or reach over the bottom bar, at y " << p.y;
        else
            EXPECT_GE(l.y1, btn.y2);
        if (p.left >= 0)
            EXPECT_EQ(l.x1, p.left) << p.x;
        if (p.right >= 0)
            EXPECT_EQ(l.x1 + lv_area_get_width(&l), p.right) << p.x;
        b->close();
        obj_destroy_release();
    }
    EXPECT_TRUE(drop_list_vec().empty()) << "a list goes with its button";

    auto* b = new kel_drop_btn(gScreen(), 4, kItems, 120, 0);
    b->set_pos(100, 100);
    EventCounter ev;
    ev.watch(b);
    open(b);
    tap_obj(b->get_list()->get_btn(0));
    obj_destroy_release();
    EXPECT_EQ(b->get_list(), nullptr) << "choosing the selected item closes the list";
    EXPECT_EQ(ev.value_changed, 1) << "and still notifies";
    open(b);
    tap_obj(b->get_list()->get_btn(2));
    obj_destroy_release();
    EXPECT_EQ(b->get_selected(), 2);
    EXPECT_STREQ(b->get_btn_text(), "Three");
    EXPECT_EQ(ev.value_changed, 2);
    b->restore_previous();
    EXPECT_STREQ(b->get_btn_text(), "One");

    b->set_selected(4 + 3);
    EXPECT_EQ(b->get_selected(), 3) << "past the end: the last item";
    b->set_selected(-1);
    EXPECT_STREQ(b->get_btn_text(), "Four") << "-1 keeps the text";
    EXPECT_STREQ(b->get_selected_text(), "Four");
    EXPECT_EQ(b->get_text(4), nullptr);
    EXPECT_EQ(ev.value_changed, 2) << "setters never notify";
}

// A list that would run past the right edge of the window holding its button (the power-analysis
// Type list: ten items in two columns of 184 px under a button at the middle of a 620 px window)
// moves left to end at the window's edge; one wider than its window keeps to its button.
TEST_F(ChoiceTest, ADropListStaysInsideItsWindowWhenItFits) {
    struct Case {
        const char* name;
        int16_t window_width;
        bool inside;
    };
    for (const Case& c : {Case{"wide window", 620, true}, Case{"window narrower than the list", 300, false}}) {
        SCOPED_TRACE(c.name);
        auto* w = new kel_window(gScreen(), kWindowTitleHeight, c.window_width, 400);
        w->center();
        kel_obj* content = w->get_background();
        auto* b = new kel_drop_btn(content, 10, kItems, 184, 5);
        b->set_pos((int16_t)(c.window_width / 2), 20);
        open(b);
        ASSERT_NE(b->get_list(), nullptr);
        const lv_area_t l = area(b->get_list()), btn = area(b), win = area(w);
        ASSERT_GT(btn.x1 + lv_area_get_width(&l), win.x2 + 1) << "aligned with its button it would pass the window";
        EXPECT_GE(l.y1, btn.y2) << "still below its button";
        if (c.inside) {
            EXPECT_EQ(l.x2, win.x2);
            EXPECT_GE(l.x1, win.x1);
        } else {
            EXPECT_EQ(l.x1, btn.x1);
        }
        w->close();
        obj_destroy_release();
    }
}

// A list that fits neither below nor above its button (twenty sources with the digital
// channels on, a button half way down) stays on the screen with every item reachable; one
// taller than the screen scrolls.
TEST_F(ChoiceTest, ALongDropListStaysOnTheScreen) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("D" + std::to_string(i));
    std::vector<const char*> texts;
    for (const std::string& n : names)
        texts.push_back(n.c_str());
    for (int count : {20, 40}) {
        SCOPED_TRACE(count);
        auto* b = new kel_drop_btn(gScreen(), count, texts.data(), 120, 0);
        b->set_pos(400, 250);
        open(b);
        ASSERT_NE(b->get_list(), nullptr);
        const lv_area_t l = area(b->get_list()), btn = area(b);
        ASSERT_GT(lv_area_get_height(&l), btn.y1) << "the list does not fit above the button";
        EXPECT_GE(l.y1, 0);
        EXPECT_LE(l.y2, 599);
        EXPECT_EQ(l.x1, 400);
        if (count == 40)
            EXPECT_TRUE(lv_obj_has_flag(b->get_list()->obj, LV_OBJ_FLAG_SCROLLABLE));
        b->close();
        obj_destroy_release();
    }
}

TEST_F(ChoiceTest, CustomItemNotifiesAtOnceAndTheTypedValueAfterTheEntry) {
    auto* b = new kel_drop_btn(gScreen(), 3, kItems, 120, 0);
    b->set_pos(100, 100);
    keyboard_limits lim;
    lim.type = 1; // hertz
    lim.title = "Frequency";
    lim.max_value = 1e6;
    b->set_list_custom(2, &lim);
    EXPECT_EQ(b->custom_unit, 2);
    EventCounter ev;
    ev.watch(b);
    open(b);
    tap_obj(b->get_list()->get_btn(2));
    obj_destroy_release();
    EXPECT_EQ(ev.value_changed, 1);
    EXPECT_EQ(ev.keyboard, 0);
    ASSERT_NE(b->get_keyboard(), nullptr);

    // Closed without Enter: nothing taken.
    b->get_keyboard()->close();
    obj_destroy_release();
    EXPECT_EQ(b->get_keyboard(), nullptr);
    EXPECT_DOUBLE_EQ(b->get_value(), 0);

    open(b);
    tap_obj(b->get_list()->get_btn(2));
    obj_destroy_release();
    ASSERT_NE(b->get_keyboard(), nullptr);
    std::strcpy(b->result_buf, "1.5kHz");
    lv_event_send(b->get_keyboard()->obj, (lv_event_code_t)get_event_keyboard(), nullptr);
    obj_destroy_release();
    EXPECT_EQ(ev.keyboard, 1);
    EXPECT_DOUBLE_EQ(b->get_value(), 1500);
    EXPECT_STREQ(b->get_btn_text(), "1.5kHz");
    EXPECT_EQ(b->get_keyboard(), nullptr);
}

TEST_F(ChoiceTest, ItemsIconsAndColumns) {
    auto* b = new kel_drop_btn(gScreen(), 5, kItems, 120, 0);
    b->set_selected(4);
    b->set_items(std::vector<std::string>{"A", "B"});
    EXPECT_EQ(b->get_count(), 2) << "the count follows a new vector";
    EXPECT_EQ(b->get_selected(), 1) << "and the selection stays inside it";
    EXPECT_STREQ(b->get_selected_text(), "B");
    b->set_item_icon(2, "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/knob/knob_ab.png");
    EXPECT_TRUE(b->icons.empty()) << "no icon for an item that does not exist";
    b->set_list_hidden(1, true);
    b->set_list_hidden(1, true);
    b->set_list_hidden(5, true);
    EXPECT_EQ(b->hidden_ids, std::vector<int>{1});

    auto* t = new kel_drop_btn_title(gScreen(), "Items", 13, kItems, 0, 120, 0);
    EXPECT_EQ(t->items_per_column, 5);
    EXPECT_EQ(balanced_items_per_column(8), 4);
    EXPECT_EQ(t->get_drop_btn()->get_x(), 100);
    EventCounter ev;
    ev.watch(t);
    open(t->get_drop_btn());
    kel_list* l = t->get_drop_btn()->get_list();
    ASSERT_NE(l, nullptr);
    lv_obj_update_layout(lv_scr_act());
    std::map<int, int> per_column;
    for (int i = 0; i < l->get_count(); i++)
        per_column[l->get_btn(i)->get_x()]++;
    std::vector<int> sizes;
    for (auto& [x, n] : per_column)
        sizes.push_back(n);
    EXPECT_EQ(sizes, (std::vector<int>{5, 5, 3}));
    tap_obj(l->get_btn(7));
    obj_destroy_release();
    EXPECT_EQ(ev.value_changed, 1) << "relayed on the caption widget";
    EXPECT_EQ(t->get_selected(), 7);
}

TEST_F(ChoiceTest, OutsidePressesCloseListsButNotFromTheirButton) {
    auto* a = new kel_drop_btn(gScreen(), 3, kItems, 120, 0);
    a->set_pos(100, 100);
    auto* b = new kel_drop_btn(gScreen(), 3, kItems, 120, 0);
    b->set_pos(500, 100);
    open(a);
    open(b);
    ASSERT_EQ(drop_list_vec().size(), 2u);
    const lv_area_t ab = area(a);
    close_drop_lists_at((ab.x1 + ab.x2) / 2, (ab.y1 + ab.y2) / 2);
    EXPECT_NE(a->get_list(), nullptr) << "a press on the owner button leaves its list to the button";
    EXPECT_EQ(b->get_list(), nullptr);
    const lv_area_t al = area(a->get_list());
    EXPECT_TRUE(press_in_drop_list(al.x1 + 5, al.y1 + 5));
    EXPECT_FALSE(press_in_drop_list(al.x1, al.y1)) << "the border is outside";

    // The newer list's close handler closes the older one: the walk ends cleanly.
    open(b);
    struct Closer {
        kel_drop_btn* other;
        static void on_delete(lv_event_t* e) {
            auto* self = (Closer*)lv_event_get_user_data(e);
            if (kel_list* l = self->other->get_list())
                l->close();
        }
    } closer{a};
    lv_obj_add_event_cb(b->get_list()->obj, &Closer::on_delete, LV_EVENT_DELETE, &closer);
    close_drop_lists_at(900, 500);
    EXPECT_EQ(a->get_list(), nullptr);
    EXPECT_EQ(b->get_list(), nullptr);
    EXPECT_TRUE(drop_list_vec().empty());
    EXPECT_TRUE(drop_btn_vec().empty());
    obj_destroy_release();
}

TEST_F(ChoiceTest, CheckRowsTracksAndSelection) {
    auto* none = new kel_one_check_btns(gScreen(), 0, 0, true);
    EXPECT_EQ(none->obj, nullptr) << "no buttons, no object";
    none->set_selected(0);
    none->set_btn_width(50);
    none->add_text(kItems, 1);
    EXPECT_EQ(none->get_selected(), 0);
    if (none->obj)
        none->close();
    else
        delete none;  // no toolkit object to take it along

    struct Tracks {
        int per_track;
        std::vector<int> sizes;
    };
    for (const Tracks& t : {Tracks{3, {3, 3, 1}}, Tracks{-1, {1, 1, 1, 1, 1, 1, 1}}, Tracks{0, {7}}}) {
        auto* row = new kel_one_check_btns(gScreen(), 7, t.per_track, true);
        lv_obj_update_layout(lv_scr_act());
        std::map<int, int> per_y;
        for (int i = 0; i < 7; i++)
            per_y[row->get_btn(i)->get_y()]++;
        std::vector<int> sizes;
        for (auto& [y, n] : per_y)
            sizes.push_back(n);
        EXPECT_EQ(sizes, t.sizes) << t.per_track;
        row->close();
    }

    auto* row = new kel_one_check_btns(gScreen(), 3, 255, true);
    row->set_pos(100, 100);
    EventCounter ev;
    ev.watch(row);
    tap_obj(row->get_btn(0));
    EXPECT_EQ(ev.value_changed, 0) << "the checked button";
    tap_obj(row->get_btn(2));
    EXPECT_EQ(ev.value_changed, 1);
    EXPECT_TRUE(row->get_btn(2)->is_checked());
    EXPECT_FALSE(row->get_btn(0)->is_checked());
    row->set_selected(-1);
    EXPECT_EQ(row->get_selected(), -1);
    EXPECT_FALSE(row->get_btn(2)->is_checked());
    row->set_selected(-5);
    row->set_selected(3);
    EXPECT_EQ(row->get_selected(), -1) << "other indexes are ignored";
    tap_obj(row->get_btn(1));
    EXPECT_EQ(ev.value_changed, 2);
    row->set_always_notify(true);
    tap_obj(row->get_btn(1));
    EXPECT_EQ(ev.value_changed, 3);

    // A check box row takes its index as a signed byte: 200 is -56 and changes nothing.
    auto* box = new kel_one_check_box(gScreen(), "Mode", 3, kItems, 0, 0);
    box->set_selected(2);
    box->set_selected(200);
    EXPECT_EQ(box->get_selected(), 2);
    box->set_selected(255);
    EXPECT_EQ(box->get_selected(), -1) << "255 is -1: none";
    EXPECT_EQ(box->get_btns()->get_x(), 100);
}

TEST_F(ChoiceTest, ListNotifiesOncePerClickOnTheCheckedItemAndHidesEmptyItems) {
    const char* texts[] = {"A", "", "C"};
    auto* l = new kel_list(gScreen(), 3, texts, 0);
    l->set_pos(100, 100);
    EXPECT_TRUE(l->get_btn(1)->has_flag(LV_OBJ_FLAG_HIDDEN));
    EventCounter ev;
    ev.watch(l);
    tap_obj(l->get_btn(0));
    EXPECT_EQ(ev.value_changed, 1);
    EXPECT_STREQ(l->get_selected_text(), "A");
    l->set_selected(5);
    EXPECT_EQ(l->get_selected(), 0);
}

TEST_F(ChoiceTest, CheckBoxAndSwitch) {
    auto* c = new kel_checkbox(gScreen(), "Invert");
    c->set_pos(100, 100);
    EventCounter cev;
    cev.watch(c);
    tap_obj(c->btn);
    EXPECT_TRUE(c->is_checked());
    EXPECT_EQ(cev.value_changed, 1);

    auto* s = new kel_switch(gScreen(), "Beep", 0);
    s->set_pos(100, 200);
    EXPECT_TRUE(s->on_label->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(s->off_label->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(s->btn->get_x(), 100);
    EventCounter sev;
    sev.watch(s);
    s->set_checked(true);
    EXPECT_FALSE(s->on_label->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(s->off_label->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(sev.value_changed, 0);
    tap_obj(s->btn);
    EXPECT_FALSE(s->is_checked());
    EXPECT_EQ(sev.value_changed, 1);
    EXPECT_TRUE(s->on_label->has_flag(LV_OBJ_FLAG_HIDDEN));
    s->set_state_texts("Yes", "No");
    EXPECT_STREQ(lv_label_get_text(s->off_label->obj), "No");
}

TEST_F(ChoiceTest, CaptionedButtonMakesRoomForItsCaption) {
    auto* s = new kel_btn_title(gScreen(), "Run", 0);
    EXPECT_EQ(s->btn->get_x(), 100) << "a short caption leaves it at 100";
    auto* l = new kel_btn_title(gScreen(), "A much longer caption text", 0);
    const int c = l->get_title_label()->get_text_width();
    ASSERT_GT(c, 100);
    EXPECT_EQ(l->btn->get_x(), c + 10);
    EventCounter ev;
    ev.watch(s);
    s->set_pos(300, 300);
    tap_obj(s->btn);
    EXPECT_EQ(ev.clicked, 1) << "relayed";
}

TEST_F(ChoiceTest, FolderRowArrowUnfolds) {
    auto* leaf = new kel_catalog_btn(gScreen(), "/data/a", "a", false, false);
    EXPECT_EQ(leaf->expand_icon, nullptr);
    auto* folder = new kel_catalog_btn(gScreen(), "/data/b", "b", true, false);
    folder->set_pos(100, 100);
    ASSERT_NE(folder->expand_icon, nullptr);
    EXPECT_EQ(folder->get_path(), "/data/b");
    EXPECT_EQ(folder->get_width(), 245) << "as wide as the explorer's volume area that holds the rows";
    EventCounter ev;
    ev.watch(folder);
    tap_obj(folder->expand_icon);
    EXPECT_EQ(ev.value_changed, 1);
    EXPECT_GT(folder->name_label->get_x(), folder->folder_icon->get_x());
}

TEST_F(ChoiceTest, EvenLabelsThinInHalvesThenShowTheFallbackPairOrTheMiddleOne) {
    auto visible_of = [](kel_even_label* e) {
        std::vector<int> v;
        for (int i = 0; i < (int)e->labels.size(); i++)
            if (!e->labels[i]->has_flag(LV_OBJ_FLAG_HIDDEN))
                v.push_back(i);
        return v;
    };
    auto make = [](int n, int16_t width) {
        auto* e = new kel_even_label(gScreen());
        e->set_size(width, 30);
        e->create_labels(n);
        for (int i = 0; i < n; i++)
            e->set_text(i, "8888");
        e->layout(1);
        return e;
    };
    auto* probe = make(1, 100);
    const int lw = probe->labels[0]->get_width();
    const int w = lw + 16; // neighbours closer than this overlap
    // Steps of width / 12 between 11 labels: overlapping once, twice, and always.
    EXPECT_EQ(visible_of(make(11, (int16_t)(12 * (w * 3 / 4)))), (std::vector<int>{0, 2, 4, 6, 8, 10}));
    EXPECT_EQ(visible_of(make(11, (int16_t)(12 * (w * 3 / 8)))), (std::vector<int>{0, 4, 8}));
    // Four steps closer than the gap but wider than a label: the pair, 8 pixels apart.
    EXPECT_EQ(visible_of(make(11, (int16_t)(3 * (lw + 8)))), (std::vector<int>{3, 7}));
    // Eight steps closer than the gap, four narrower than a label: the pair would cover each
    // other, the middle one fits.
    EXPECT_EQ(visible_of(make(11, (int16_t)(3 * lw / 2))), (std::vector<int>{5}));
    EXPECT_EQ(visible_of(make(11, 24)), (std::vector<int>{5})) << "a row narrower than one label";
    EXPECT_EQ(visible_of(make(3, 8)), (std::vector<int>{0})) << "only labels that exist";
}

TEST_F(ChoiceTest, SwipingTheTabContentSelectsItsTabOnce) {
    auto* t = new kel_tabview(gScreen(), 400, 300, 3, 0);
    t->set_btn_texts(3, kItems);
    EventCounter ev;
    ev.watch(t);
    lv_obj_t* content = t->content->obj;
    lv_obj_update_layout(lv_scr_act());
    const int w = lv_obj_get_width(content);
    lv_obj_scroll_to_x(content, w, LV_ANIM_OFF);
    EXPECT_EQ(t->get_active(), 1);
    EXPECT_EQ(ev.value_changed, 1);
    lv_obj_scroll_to_x(content, w + 3, LV_ANIM_OFF); // ends on the same page
    EXPECT_EQ(ev.value_changed, 1);
    tap_obj(t->tab_btns->get_btn(2));
    EXPECT_EQ(t->get_active(), 2);
    EXPECT_EQ(lv_obj_get_scroll_x(content), 2 * w);
    EXPECT_EQ(ev.value_changed, 2) << "the tab change, not the scroll it makes";
    t->set_active(0);
    EXPECT_EQ(lv_obj_get_scroll_x(content), 0);
    EXPECT_EQ(ev.value_changed, 2);
    EXPECT_STREQ(lv_label_get_text(t->tab_labels[1]->obj), "Two");
}

TEST_F(ChoiceTest, SourcePickerItemsFollowTheLogicAnalyzer) {
    bool la_on = false;
    kel_obj* bound = nullptr;
    auto& l = get_logic_analyzer_links();
    l.get_la_active = [&](int) { return la_on; };
    l.bind_la_active = [&](int, kel_obj* o) { bound = o; };
    auto* s = new kel_source(gScreen(), "Source", true, false, 0, 120, 0);
    EXPECT_EQ(bound, s);
    ASSERT_EQ(s->get_count(), 23);
    EXPECT_STREQ(s->get_text(4), "D0");
    auto hidden = [&](int i) {
        auto& h = s->get_drop_btn()->hidden_ids;
        return std::find(h.begin(), h.end(), i) != h.end();
    };
    EXPECT_TRUE(hidden(4) && hidden(19) && hidden(20) && hidden(21) && hidden(22));
    EXPECT_FALSE(hidden(0) || hidden(3));
    la_on = true;
    lv_event_send(s->obj, (lv_event_code_t)get_event_update(), nullptr);
    EXPECT_FALSE(hidden(4) || hidden(19));
    EXPECT_TRUE(hidden(21));
    // Left to balance its columns (as a decode page's RX box is), the twenty sources open in
    // columns of six below a button in the middle of a window, between the top and the bottom
    // bar, not as one column over the whole screen height.
    s->set_pos(150, 190);
    open(s->get_drop_btn());
    ASSERT_NE(s->get_drop_btn()->get_list(), nullptr);
    const lv_area_t list = area(s->get_drop_btn()->get_list()), btn = area(s->get_drop_btn());
    const lv_area_t item = area(s->get_drop_btn()->get_list()->get_btn(0));
    EXPECT_GE(list.y1, btn.y2);
    EXPECT_LT(list.y2, 511) << "the list ends above the bottom bar";
    EXPECT_LE(lv_area_get_height(&list), 6 * lv_area_get_height(&item) + 12) << "at most six rows";

    auto* analog = new kel_source(gScreen(), "Source", false, true, 0, 120, 0);
    EXPECT_TRUE(analog->get_drop_btn()->hidden_ids.size() == 17u) << "D0..D15 and item 21";
}

TEST_F(ChoiceTest, SourcePickerWithoutItsSectionShowsMenuError) {
    const std::string menu = root.host("/run/media/mmcblk0p7/oscillograph/language/LNG_00/Menu.txt");
    std::string path = menu;
    if (!std::filesystem::exists(path)) {
        for (auto& e : std::filesystem::recursive_directory_iterator(root.path()))
            if (e.path().filename() == "Menu.txt" && e.path().parent_path().filename() == "LNG_00")
                path = e.path().string();
    }
    ASSERT_TRUE(std::filesystem::exists(path));
    std::stringstream whole;
    whole << std::ifstream(path).rdbuf();
    const std::string original = whole.str();
    std::string cut = original;
    const size_t from = cut.find("<MENU SOURCE>");
    ASSERT_NE(from, std::string::npos);
    cut.erase(from, cut.find("</MENU SOURCE>") + std::strlen("</MENU SOURCE>\n") - from);
    std::ofstream(path) << cut;
    auto* s = new kel_source(gScreen(), "Source", false, false, 0, 120, 0);
    std::ofstream(path) << original;
    ASSERT_EQ(s->get_count(), 2);
    EXPECT_STREQ(s->get_text(0), "menu error");
    EXPECT_STREQ(s->get_text(1), "menu error");
}

TEST_F(ChoiceTest, SpinBoxVariantValues) {
    auto* d = new kel_drop_btn_spinbox_title(gScreen(), "Bandwidth", 4, kItems, 0, 160, 0);
    const double values[] = {20e6, 100e6, 200e6};
    d->set_values(values, 3);
    keyboard_limits lim;
    lim.type = 1;
    d->set_list_custom(3, &lim);
    d->set_value(false, 100e6);
    EXPECT_EQ(d->get_selected(), 1);
    EXPECT_DOUBLE_EQ(d->get_value(), 100e6);
    d->set_value(false, 5);
    EXPECT_EQ(d->get_selected(), 1) << "no item worth it: the selection stays";
    EXPECT_DOUBLE_EQ(d->get_value_at(2), 200e6);
    EXPECT_DOUBLE_EQ(d->get_value_at(3), 5) << "the custom item holds the last value set";
    EXPECT_DOUBLE_EQ(d->get_value_at(7), 0) << "past the values";
    EXPECT_DOUBLE_EQ(d->get_value_at(-3), 0);

    d->set_value(true, 50);
    ASSERT_NE(d->get_spinbox(), nullptr);
    EXPECT_EQ(d->get_selected(), 3);
    EXPECT_STREQ(d->get_btn_text(), " ");
    EventCounter ev;
    ev.watch(d);
    d->get_spinbox()->set_sel_bit(1);
    knob(d->get_spinbox(), KAE_KEY_KNOB_A_RIGHT);
    EXPECT_DOUBLE_EQ(d->get_value(), 60) << "the stepped value, not the one set";
    EXPECT_EQ(ev.value_changed, 1);
    d->set_value(false, 20e6);
    EXPECT_TRUE(d->get_spinbox()->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(d->get_selected(), 0);
}

TEST_F(ChoiceTest, ToolkitDropdownShowsItsChoiceOnThePicture) {
    const char* options[] = {"Low", "Mid", "High", nullptr};
    auto* d = new kel_dropdown(gScreen(), "Level", 2, options, 0);
    EXPECT_EQ(lv_dropdown_get_option_cnt(d->dropdown->obj), 2u) << "at most option_count";
    EXPECT_STREQ(lv_label_get_text(d->label->obj), "Low");
    d->set_selected(1);
    EXPECT_EQ(d->get_selected(), 1);
    EXPECT_STREQ(lv_label_get_text(d->label->obj), "Mid");
}

TEST_F(ChoiceTest, SettingsLikeWindowRendersToPng) {
    auto* panel = new kel_img(gScreen(), 500, 300, 0xFF202328);
    panel->set_pos(50, 50);
    auto* drop = new kel_drop_btn_title(panel, "Coupling", 3, kItems, 0, 120, 0);
    drop->set_pos(10, 10);
    const char* modes[] = {"Auto", "Normal", "Single"};
    auto* row = new kel_one_check_box(panel, "Sweep", 3, modes, 0, 0);
    row->set_pos(10, 60);
    row->set_selected(1);
    auto* sw = new kel_switch(panel, "Beep", 0);
    sw->set_pos(10, 110);
    sw->set_checked(true);
    const std::string png = render_png("choice_controls.png");
    ASSERT_FALSE(png.empty());
    EXPECT_EQ(std::system(("pngcheck -q '" + png + "' >/dev/null").c_str()), 0);
    // The checked sweep button and the switch show the "on" fill, the others the "off" fill.
    auto middle_px = [&](kel_obj* o) {
        const lv_area_t a = area(o);
        return screen_px((lv_coord_t)((a.x1 + a.x2) / 2), (lv_coord_t)(a.y1 + 4)); // above the caption
    };
    EXPECT_EQ(middle_px(row->get_btns()->get_btn(1)), 0x1E88E5u);
    EXPECT_EQ(middle_px(row->get_btns()->get_btn(0)), 0x4A4F57u);
    EXPECT_EQ(middle_px(sw->btn), 0x1E88E5u);
    EXPECT_EQ(middle_px(drop->get_drop_btn()), 0x2C3038u);
}

} // namespace
} // namespace osc::test
