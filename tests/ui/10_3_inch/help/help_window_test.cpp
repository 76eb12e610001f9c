// The help window on the display port with the installed language packages: catalogue focus,
// row clicks, scrolling, reopening, the help buttons of the windows and the language switch.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "data/language/dialog_content.h"
#include "base/global_mutexes.h"
#include "ui/10_3_inch/help/kel_expend_btn.h"
#include "ui/10_3_inch/help/kel_help_win.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lv_layout_check.h"
#include "widgets/kel_msgbox.h"
#include "widgets/kel_window.h"
#include "widgets/kel_soft_keyboard_full.h"
#include "data/lvgl_interface/kel_widget.h"
#include "tests/widgets/keyboard_fixture.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "data/language/utility_basic_control.h"

namespace osc::test {
namespace {

std::string entry(const std::string& name, const std::string& text, const std::string& inner = "") {
    return "  <" + name + ">\n    <stage_text_second>" + text + "      </stage_text_second>\n" + inner + "  </" + name + ">\n";
}

std::string file_of(const std::string& body) { return "<?xml version=\"1.0\"?>\n<help_root>\n" + body + "</help_root>\n"; }

// Three top-level entries, the second with four children.
std::string three_with_four() {
    return file_of(entry("One:key_ONE", "page one") +
                   entry("Two:key_TWO", "page two",
                         entry("C0:key_C0", "c0") + entry("C1:key_C1", "c1") + entry("C2:key_C2", "page c2") +
                             entry("C3:key_DUP", "first dup")) +
                   entry("Three:key_THREE", "page three", entry("D0:key_D0", "d0") + entry("D1:key_DUP", "later dup")));
}

class HelpWindowTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        kel_help_win::reset_state();
        help_file = std::string(current_language_path()) + "/" + kHelpFileName;
        installed = root.read(help_file);
        connect_help_window();
    }
    void TearDown() override {
        if (kel_help_win* w = kel_help_win::get_open())
            w->close();
        obj_destroy_release();
        root.write(help_file, installed);
        KeyboardTest::TearDown();
    }
    // Replaces the current language's help file for this case.
    void use_help_file(const std::string& text) { root.write(help_file, text); }
    static kel_help_win* open(const char* key) {
        get_help_services().open_help(key);
        return kel_help_win::get_open();
    }
    static std::vector<std::string> row_names() {
        std::vector<std::string> v;
        for (kel_expend_btn* b : expend_btn_list())
            v.push_back(b->get_name());
        return v;
    }
    static int checked_row() {
        int found = -1;
        const auto& rows = expend_btn_list();
        for (size_t i = 0; i < rows.size(); i++)
            if (rows[i]->is_checked())
                found = found < 0 ? (int)i : -2;
        return found;
    }
    // The texts of the page panel's labels.
    static std::vector<std::string> page_texts(kel_help_win* w) {
        std::vector<std::string> v;
        kel_obj* p = w->get_content_panel();
        if (!p || !p->obj)
            return v;
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(p->obj); i++) {
            lv_obj_t* c = lv_obj_get_child(p->obj, i);
            if (lv_obj_check_type(c, &lv_label_class))
                v.push_back(lv_label_get_text(c));
        }
        return v;
    }
    static std::shared_ptr<catalog_item> top(kel_help_win* w, size_t i) { return w->get_reader()->catalog()[i]; }
    // The queued update events, run as the UI thread runs them.
    static void updates() {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        kel_obj::exeListUpdate();
        lv_timer_handler();
    }

    std::string help_file;
    std::string installed;
};

TEST_F(HelpWindowTest, AKeyOfAChildUnfoldsOnlyItsParent) {
    use_help_file(three_with_four());
    kel_help_win* w = open("C2");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->help_focus, 4);
    EXPECT_EQ(kel_help_win::focus_id, 4);
    EXPECT_FALSE(top(w, 0)->unfold);
    EXPECT_TRUE(top(w, 1)->unfold);
    EXPECT_FALSE(top(w, 2)->unfold);
    EXPECT_EQ(row_names(), (std::vector<std::string>{"One:key_ONE", "Two:key_TWO", "C0:key_C0", "C1:key_C1",
                                                     "C2:key_C2", "C3:key_DUP", "Three:key_THREE"}));
    EXPECT_EQ(checked_row(), 4);
    EXPECT_TRUE(top(w, 1)->children[2]->selected);
    EXPECT_EQ(page_texts(w), (std::vector<std::string>{"page c2"}));
    EXPECT_EQ(kel_help_win::current_key, "C2");
}

TEST_F(HelpWindowTest, OfTwoMatchingChildrenTheLaterWins) {
    use_help_file(three_with_four());
    kel_help_win* w = open("DUP");
    EXPECT_FALSE(top(w, 1)->unfold) << "the earlier match is undone";
    EXPECT_FALSE(top(w, 1)->children[3]->selected);
    EXPECT_TRUE(top(w, 2)->unfold);
    EXPECT_TRUE(top(w, 2)->children[1]->selected);
    EXPECT_EQ(kel_help_win::focus_id, 2 + 1 + 1);
    EXPECT_EQ(row_names()[kel_help_win::focus_id], "D1:key_DUP");
    EXPECT_EQ(page_texts(w), (std::vector<std::string>{"later dup"}));
}

TEST_F(HelpWindowTest, KeysOfAnyLengthAreKept) {
    const std::string key(80, 'K');
    use_help_file(file_of(entry("One:key_ONE", "one") + entry("Long:key_" + key, "long page")));
    kel_help_win* w = open(key.c_str());
    EXPECT_EQ(kel_help_win::current_key, key);
    EXPECT_EQ(checked_row(), 1);
    EXPECT_EQ(page_texts(w), (std::vector<std::string>{"long page"}));
}

TEST_F(HelpWindowTest, AnUnknownKeyHighlightsTheFirstRowAndKeepsThePage) {
    use_help_file(three_with_four());
    kel_help_win* w = open("THREE");
    kel_obj* panel = w->get_content_panel();
    w->catalog_set_focus("NO_SUCH_KEY");
    EXPECT_EQ(checked_row(), 0);
    EXPECT_EQ(w->get_content_panel(), panel);
    for (size_t i = 0; i < 3; i++)
        EXPECT_FALSE(top(w, i)->unfold || top(w, i)->selected) << i;
}

TEST_F(HelpWindowTest, ClickingRowsFoldsAndShowsPages) {
    use_help_file(three_with_four());
    kel_help_win* w = open(nullptr);
    EXPECT_EQ(page_texts(w), (std::vector<std::string>{"page one"})) << "the first entry";
    EXPECT_EQ(checked_row(), 0);
    // An unselected entry with children: unfolds and shows its page (with its children's).
    tap_obj(expend_btn_list()[1]);
    EXPECT_TRUE(top(w, 1)->unfold);
    EXPECT_TRUE(top(w, 1)->selected);
    EXPECT_FALSE(top(w, 0)->selected);
    EXPECT_EQ(row_names().size(), 7u);
    EXPECT_EQ(checked_row(), 1);
    EXPECT_EQ(page_texts(w).front(), "page two");
    kel_obj* panel = w->get_content_panel();
    // The selected entry: folds, page kept.
    tap_obj(expend_btn_list()[1]);
    EXPECT_FALSE(top(w, 1)->unfold);
    EXPECT_TRUE(top(w, 1)->selected);
    EXPECT_EQ(row_names().size(), 3u);
    EXPECT_EQ(w->get_content_panel(), panel);
    // And unfolds again: the tree model clears the selection, the window selects it again.
    tap_obj(expend_btn_list()[1]);
    EXPECT_TRUE(top(w, 1)->unfold);
    EXPECT_TRUE(top(w, 1)->selected);
    EXPECT_EQ(w->get_content_panel(), panel);
    // A child without children: shows its page; clicked again, nothing changes.
    tap_obj(expend_btn_list()[4]);
    EXPECT_EQ(page_texts(w), (std::vector<std::string>{"page c2"}));
    EXPECT_EQ(kel_help_win::current_key, "C2");
    panel = w->get_content_panel();
    tap_obj(expend_btn_list()[4]);
    EXPECT_EQ(w->get_content_panel(), panel);
    EXPECT_EQ(checked_row(), 4);
    EXPECT_EQ(row_names().size(), 7u);
}

TEST_F(HelpWindowTest, AFocusPastRowTwentyScrollsTheList) {
    std::string body;
    for (int i = 0; i < 30; i++)
        body += entry("E" + std::to_string(i) + ":key_K" + std::to_string(i), "page " + std::to_string(i));
    use_help_file(file_of(body));
    // A window that opens at row 25 shows it.
    kel_help_win* w = open("K25");
    EXPECT_GT(lv_obj_get_scroll_y(w->get_catalog_list()->obj), 0);
    w->catalog_set_focus("K20");
    ASSERT_EQ(expend_btn_list().size(), 30u);
    ASSERT_GT(kel_help_win::row_height, 0);
    EXPECT_EQ(lv_obj_get_scroll_y(w->get_catalog_list()->obj), 0);
    w->catalog_set_focus("K25");
    // As far as the list goes towards row 25: its end.
    lv_obj_t* list = w->get_catalog_list()->obj;
    const lv_coord_t end = lv_obj_get_scroll_y(list) + lv_obj_get_scroll_bottom(list);
    EXPECT_EQ(lv_obj_get_scroll_y(list), std::min<lv_coord_t>(25 * kel_help_win::row_height, end));
    EXPECT_GT(lv_obj_get_scroll_y(list), 0);
    EXPECT_EQ(checked_row(), 25);
}

TEST_F(HelpWindowTest, RowsPastTheListsFootAreScrolledAwayNotLost) {
    // More rows than the list shows: the last ones lie below the screen's foot until scrolled to.
    std::string body;
    for (int i = 0; i < 30; i++)
        body += entry("E" + std::to_string(i) + ":key_K" + std::to_string(i), "page " + std::to_string(i));
    use_help_file(file_of(body));
    kel_help_win* w = open("K0");
    ASSERT_NE(w, nullptr);
    lv_obj_t* list = w->get_catalog_list()->obj;
    lv_obj_update_layout(list);
    ASSERT_GT(lv_obj_get_scroll_bottom(list), 0);
    EXPECT_EQ(lv_obj_get_scroll_dir(list), LV_DIR_VER);
    std::vector<std::string> lost;
    for (const auto& f : lv_layout_check(w->obj, lv_area_t{0, 0, 1023, 599}))
        if (!f.text.empty() && f.text[0] == 'E')
            lost.push_back(lv_layout_fault_line(f));
    EXPECT_TRUE(lost.empty()) << lost.front();
}

// Every page of the installed help reads whole: a wrapped line whose closing space runs past the
// panel's edge (the SPI decoding page's second line) is no cut text.
TEST_F(HelpWindowTest, EveryPageOfTheInstalledHelpReadsWhole) {
    kel_help_win* w = open("SPI_DE");
    ASSERT_NE(w, nullptr);
    std::vector<std::string> keys;
    for (const auto& t : w->get_reader()->catalog()) {
        keys.push_back(t->key);
        for (const auto& c : t->children)
            keys.push_back(c->key);
    }
    ASSERT_GT(keys.size(), 40u);
    std::vector<std::string> faults;
    for (const std::string& key : keys) {
        w = open(key.c_str());
        ASSERT_NE(w, nullptr) << key;
        updates();
        lv_obj_update_layout(w->obj);
        for (const auto& f : lv_layout_check(w->get_content_panel()->obj, lv_area_t{0, 0, 1023, 599}))
            faults.push_back(key + ": " + lv_layout_fault_line(f));
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first: " << faults.front();
}

TEST_F(HelpWindowTest, ReopeningWithoutAKeyShowsTheLastOneAgain) {
    use_help_file(three_with_four());
    open("C1")->close();
    obj_destroy_release();
    ASSERT_EQ(kel_help_win::get_open(), nullptr);
    kel_help_win* w = open(nullptr);
    EXPECT_EQ(checked_row(), 3);
    EXPECT_TRUE(top(w, 1)->children[1]->selected);
    EXPECT_EQ(page_texts(w), (std::vector<std::string>{"c1"}));
    EXPECT_EQ(open("THREE"), w) << "one window at most";
    w->close();
    obj_destroy_release();
    kel_help_win::reset_state(); // a new start of the program
    w = open(nullptr);
    EXPECT_EQ(page_texts(w), (std::vector<std::string>{"page one"}));
}

TEST_F(HelpWindowTest, WithoutAHelpFileNothingIsShown) {
    use_help_file("");
    std::filesystem::remove(root.host(help_file));
    kel_help_win* w = open("ONE");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(expend_btn_list().empty());
    EXPECT_EQ(w->get_content_panel(), nullptr);
    EXPECT_FALSE(w->catalog_item_update(0));
}

// The keys every window's help button asks for, in the installed help files of both languages.
TEST_F(HelpWindowTest, BothHelpFilesCarryEveryKeyOfTheWindowsInTheSameStructure) {
    const std::vector<std::string> keys = {
        "ACQUIRE", "ADVANCE", "APP", "AWG", "BODE", "CHANNEL", "COUNTER", "CURSORS", "DISPLAY", "FFT", "FUNCTION",
        "HISTOGRAM", "HORIZON", "MEASURE", "NAVIGATION", "PARA_SET", "PASS", "POWERANALYSIS", "RECODE", "REF",
        "REGION_TR", "SEARCH", "STORAGE", "UPDATA", "TIMESET", "UTLITY", "VOLTMETER", "MATH", "FILTER", "BASIC", "GROUP",
        "THRESHOLD", "BUS", "LABEL", "RS232_DE", "I2C_DE", "SPI_DE", "CAN_DE", "CAN_FD_DE", "LIN_DE", "FLEXRAY_DE",
        "I2S_DE", "1553B_DE", "MANCHESTER_DE", "SENT_DE", "ARINC429_DE", "EDGE", "PULSE", "VIDEO", "SLOPE", "RUNT",
        "WINDOW_TR", "DELAY", "TIMEOUT", "DURATION", "SETUP_HOLD", "NTH_EDGE", "PATTERN", "EXTREMUM", "UART_TR",
        "I2C_TR", "SPI_TR", "CAN_TR", "CAN_FD_TR", "LIN_TR", "FLEXRAY_TR", "I2S_TR", "1553B_TR", "MANCHESTER_TR",
        "SENT_TR", "ARINC429_TR"};
    std::vector<std::vector<std::string>> shapes;
    for (const char* lng : {"LNG_00", "LNG_01"}) {
        FileExplorerHelp r(std::string(LANGUAGE_ROOT) + "/" + lng + "/", kHelpFileName);
        ASSERT_FALSE(r.catalog().empty()) << lng;
        // What catalog_set_focus reaches: the top-level entries and their direct children.
        std::set<std::string> reachable;
        std::vector<std::string> shape;
        std::vector<std::shared_ptr<catalog_item>> all;
        for (const auto& t : r.catalog()) {
            reachable.insert(t->key);
            all.push_back(t);
            shape.push_back("0 " + t->key);
            for (const auto& c : t->children) {
                reachable.insert(c->key);
                all.push_back(c);
                shape.push_back("1 " + c->key);
            }
        }
        for (const std::string& k : keys)
            EXPECT_TRUE(reachable.count(k)) << lng << " lacks " << k;
        for (const auto& e : all) {
            r.content().clear();
            EXPECT_TRUE(r.load_page(e, false)) << lng << " " << e->name;
            EXPECT_FALSE(r.content().empty()) << lng << " " << e->name;
            for (const auto& b : r.content())
                if (b->type == help_block::kImage)
                    EXPECT_TRUE(root.exists(b->strings[0])) << b->strings[0];
        }
        shapes.push_back(shape);
    }
    EXPECT_EQ(shapes[0], shapes[1]);
}

TEST_F(HelpWindowTest, AMessageBoxHelpButtonOpensTheWindowAtItsKey) {
    struct Case {
        std::string title;
        const char* key;
    };
    const Case cases[] = {{"Save failed", "STORAGE"}, {get_dialog_content(41), "UPDATA"}};
    for (const Case& c : cases) {
        auto* box = new kel_msgbox(nullptr, c.title.c_str(), "text", 1, 0);
        tap_obj(box->help_btn);
        kel_help_win* w = kel_help_win::get_open();
        ASSERT_NE(w, nullptr) << c.key;
        EXPECT_EQ(kel_help_win::current_key, c.key);
        const auto& rows = expend_btn_list();
        ASSERT_LT(kel_help_win::focus_id, rows.size());
        EXPECT_NE(rows[kel_help_win::focus_id]->get_name().find(std::string(":key_") + c.key), std::string::npos);
        // Above the message box's backdrop.
        lv_obj_t* layer = lv_disp_get_layer_top(disp);
        EXPECT_EQ(lv_obj_get_parent(w->obj), layer);
        EXPECT_EQ(lv_obj_get_index(w->obj), lv_obj_get_child_cnt(layer) - 1);
        w->close();
        box->close();
        obj_destroy_release();
    }
}

// Help opened from a window leaves that window open, to come back to when Help closes; the
// next window opened closes Help.
TEST_F(HelpWindowTest, HelpLeavesItsOpenerAndGivesWayToTheNextWindow) {
    use_help_file(three_with_four());
    auto gone = [](lv_event_t* e) { *static_cast<bool*>(lv_event_get_user_data(e)) = true; };
    bool opener_gone = false, help_gone = false;
    auto* opener = new kel_window(gScreen(), kWindowTitleHeight);
    opener->set_exclude(5, false);
    lv_obj_add_event_cb(opener->obj, gone, LV_EVENT_DELETE, &opener_gone);
    kel_help_win* w = open("C1");
    ASSERT_NE(w, nullptr);
    lv_obj_add_event_cb(w->obj, gone, LV_EVENT_DELETE, &help_gone);
    obj_destroy_release();
    EXPECT_FALSE(opener_gone);
    w->close();
    obj_destroy_release();
    EXPECT_TRUE(help_gone);
    EXPECT_FALSE(opener_gone);

    help_gone = false;
    w = open("C1");
    ASSERT_NE(w, nullptr);
    lv_obj_add_event_cb(w->obj, gone, LV_EVENT_DELETE, &help_gone);
    auto* next = new kel_window(gScreen(), kWindowTitleHeight);
    next->set_exclude(4, false);
    obj_destroy_release();
    EXPECT_TRUE(help_gone);
    EXPECT_EQ(kel_help_win::get_open(), nullptr);
    next->close();
    opener->close();
    obj_destroy_release();
}

TEST_F(HelpWindowTest, TheKeyboardHelpButtonOpensTheParameterPage) {
    char out[50];
    auto* k = new kel_soft_keyboard_full(nullptr, "T", out, sizeof out);
    tap_obj(k->help_btn);
    ASSERT_NE(kel_help_win::get_open(), nullptr);
    EXPECT_EQ(kel_help_win::current_key, "PARA_SET");
    EXPECT_EQ(expend_btn_list()[kel_help_win::focus_id]->get_name(), "Keyboard:key_PARA_SET");
    k->close();
}

TEST_F(HelpWindowTest, ALanguageChangeReadsTheNewPackagesHelpFile) {
    kel_help_win* w = open("EDGE");
    EXPECT_EQ(expend_btn_list()[kel_help_win::focus_id]->get_name(), "Edge:key_EDGE");
    utility_basic_control::instance().set_language(1, true);
    updates();
    EXPECT_NE(w->get_reader()->folder().find("LNG_01"), std::string::npos);
    EXPECT_EQ(expend_btn_list()[kel_help_win::focus_id]->get_name(), "边沿触发:key_EDGE");
    EXPECT_EQ(kel_help_win::current_key, "EDGE");
    EXPECT_NE(page_texts(w).front().find("边沿触发"), std::string::npos);
    utility_basic_control::instance().set_language(0, true);
    updates();
    EXPECT_EQ(expend_btn_list()[kel_help_win::focus_id]->get_name(), "Edge:key_EDGE");
}

TEST_F(HelpWindowTest, AHelpPageOfTheEnglishFileRendersToPng) {
    kel_help_win* w = open("EDGE");
    ASSERT_FALSE(page_texts(w).empty());
    lv_obj_invalidate(lv_disp_get_layer_top(disp));
    lv_refr_now(disp);
    std::vector<uint32_t> frame(ui_plane_pixels(), ui_plane_pixels() + 1024 * 600);
    ASSERT_EQ(save_png_file(1024, 600, (const uint8_t*)frame.data(), "/help.png"), 0);
    EXPECT_EQ(std::system(("pngcheck -q " + root.host("/help.png") + " >/dev/null").c_str()), 0);
    if (const char* keep = std::getenv("OSC_KEEP_HELP_SCREEN"))
        std::filesystem::copy_file(root.host("/help.png"), keep, std::filesystem::copy_options::overwrite_existing);
}

} // namespace
} // namespace osc::test
