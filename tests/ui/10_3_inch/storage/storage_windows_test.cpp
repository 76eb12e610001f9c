// The storage window with its save pages: pages by mode and kind, the waveform page's CSV
// choices, folders and names as stored, and the image save's order.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "widgets/kel_checkbox.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/storage/kel_img_save.h"
#include "widgets/kel_path_edit.h"
#include "ui/10_3_inch/storage/kel_save.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "ui/10_3_inch/storage/kel_setting_load.h"
#include "ui/10_3_inch/storage/kel_storage.h"
#include "plugins/storage/kel_storage_control.h"
#include "ui/10_3_inch/storage/kel_wave_save.h"
#include "tests/widgets/keyboard_fixture.h"
#include "base/long_task.h"
#include "plugins/storage/storage.h"
#include "ui/10_3_inch/storage/storage_cell_widgets.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "widgets/kel_prompt_message.h"

namespace osc::test {
namespace {

bool window_is_open(kel_window* w) {
    auto& v = window_vec();
    return std::find(v.begin(), v.end(), w) != v.end() && w->obj && !w->is_pending_destroy();
}

class StorageWindows : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        auto& sc = kel_storage_control::instance();
        sc.init();
        std::filesystem::remove_all(root.host(std::string(STORAGE_LOCAL_ROOT) + "/wave"));
        std::filesystem::create_directories(root.host(std::string(STORAGE_LOCAL_ROOT) + "/wave"));
        sc.set_sto_type(0, false);
        sc.set_save_type(0, false);
        sc.set_data_source(0, false);
        sc.set_wave_source(0, false);
        sc.set_save_request(0, false);
    }
    void TearDown() override {
        if (kel_storage::instance())
            kel_storage::new_del_instance(nullptr);
        for (kel_window* w : std::vector<kel_window*>(window_vec()))
            w->close();
        obj_destroy_release();
        KeyboardTest::TearDown();
    }
    static void pump() {
        for (int i = 0; i < 3; ++i) {
            kel_obj::exeListUpdate();
            lv_timer_handler();
        }
    }
    static kel_save* save_page() { return dynamic_cast<kel_save*>(kel_storage::instance()->page); }
};

TEST_F(StorageWindows, WindowTogglesAndShowsThePageOfItsMode) {
    auto& sc = kel_storage_control::instance();
    kel_storage* w = kel_storage::new_del_instance(gScreen());
    ASSERT_NE(w, nullptr);
    EXPECT_NE(save_page(), nullptr);
    EXPECT_NE(dynamic_cast<kel_img_save*>(save_page()->sub_page), nullptr);

    sc.set_sto_type(1, true);
    pump();
    EXPECT_NE(dynamic_cast<kel_setting_load*>(w->page), nullptr);
    sc.set_sto_type(2, true);
    pump();
    EXPECT_EQ(w->page, nullptr) << "no page for mode 2";
    sc.set_sto_type(0, true);
    pump();
    ASSERT_NE(save_page(), nullptr);
    sc.set_save_type(1, true);
    pump();
    EXPECT_NE(dynamic_cast<kel_wave_save*>(save_page()->sub_page), nullptr) << "a remote change rebuilds it";

    EXPECT_EQ(kel_storage::new_del_instance(gScreen()), nullptr);
    EXPECT_EQ(kel_storage::instance(), nullptr);
    EXPECT_FALSE(window_is_open(w));
}

// The image page is longer than the save page's visible part: a drag on it scrolls the save page
// so that its Save button can be reached.
TEST_F(StorageWindows, ADragScrollsTheSavePageToItsEnd) {
    kel_storage::new_del_instance(gScreen());
    kel_save* save = save_page();
    ASSERT_NE(save, nullptr);
    lv_obj_update_layout(lv_scr_act());
    ASSERT_GT(lv_obj_get_scroll_bottom(save->obj), 0);
    for (int x : {766, 508}) { // beside the rows and over a text box
        lv_obj_scroll_to_y(save->obj, 0, LV_ANIM_OFF);
        read(x, 390, true);
        for (int i = 1; i <= 30; ++i) {
            lv_tick_inc(30);
            read(x, 390 - i * 8, true);
        }
        read(x, 150, false);
        EXPECT_GT(lv_obj_get_scroll_y(save->obj), 0) << x;
        EXPECT_EQ(lv_obj_get_scroll_bottom(save->obj), 0) << x;
    }
}

// The save page reaches down to the manager button: the image page's name field shows without
// scrolling, and the page stops short of the button.
TEST_F(StorageWindows, TheSavePageShowsTheNameFieldAboveTheManagerButton) {
    kel_storage* w = kel_storage::new_del_instance(gScreen());
    kel_save* save = save_page();
    ASSERT_NE(save, nullptr);
    auto* img = dynamic_cast<kel_img_save*>(save->sub_page);
    ASSERT_NE(img, nullptr);
    lv_obj_update_layout(lv_scr_act());
    EXPECT_LE(img->name->obj->coords.y2, save->obj->coords.y2) << "the name field lies below the fold";
    EXPECT_LT(save->obj->coords.y2, w->manager_btn->obj->coords.y1);
}

// Each kind's page scrolls as far as its last row and no further: an image page scrolled to its
// end shows its Save row at the foot, not a band of empty page under it, and a page whose rows
// fit (waveform, setup) does not scroll at all.
TEST_F(StorageWindows, TheSavePageScrollsNoFurtherThanItsLastRow) {
    auto& sc = kel_storage_control::instance();
    for (int kind : {0, 1, 2}) {
        sc.set_save_type((std::uint8_t)kind, false);
        kel_storage::new_del_instance(gScreen());
        kel_save* save = save_page();
        ASSERT_NE(save, nullptr);
        ASSERT_NE(save->sub_page, nullptr) << kind;
        lv_obj_update_layout(lv_scr_act());
        lv_coord_t last_row = 0;
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(save->sub_page->obj); ++i) {
            lv_obj_t* row = lv_obj_get_child(save->sub_page->obj, (int32_t)i);
            if (!lv_obj_has_flag(row, LV_OBJ_FLAG_HIDDEN))
                last_row = std::max(last_row, row->coords.y2);
        }
        const lv_coord_t below_fold = std::max<lv_coord_t>(0, last_row - save->obj->coords.y2);
        const lv_coord_t scroll = std::max<lv_coord_t>(0, lv_obj_get_scroll_bottom(save->obj));
        EXPECT_LE(scroll, below_fold) << "kind " << kind << ": the page scrolls on past its last row";
        EXPECT_GE(scroll, below_fold) << "kind " << kind << ": its last row out of reach";
        kel_storage::new_del_instance(nullptr);
        pump();
    }
}

TEST_F(StorageWindows, CsvOffersTheTimeColumnAndAllChannels) {
    auto& sc = kel_storage_control::instance();
    sc.set_save_type(1, false);
    kel_storage::new_del_instance(gScreen());
    auto* page = dynamic_cast<kel_wave_save*>(save_page()->sub_page);
    ASSERT_NE(page, nullptr);
    auto hidden = [&](int i) {
        const auto& h = page->source->get_drop_btn()->hidden_ids;
        return std::find(h.begin(), h.end(), i) != h.end();
    };
    EXPECT_TRUE(page->csv_time->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_TRUE(hidden(9));

    page->format->set_selected(1);
    page->format->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    pump();
    EXPECT_EQ(sc.get_data_source(), 1);
    EXPECT_FALSE(page->csv_time->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_FALSE(hidden(9));
    EXPECT_TRUE(hidden(8));
    EXPECT_EQ(page->folder->edit->type_mask, 0x20u);

    page->source->set_selected(9);
    page->source->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    pump();
    EXPECT_EQ(sc.get_wave_source(), 9);
    page->format->set_selected(0);
    page->format->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    pump();
    EXPECT_EQ(sc.get_wave_source(), 0) << "all channels exist only as CSV";
    EXPECT_EQ(page->source->get_selected(), 0);
    EXPECT_TRUE(page->csv_time->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(page->folder->edit->type_mask, 0x10u);
}

TEST_F(StorageWindows, FoldersAreStoredAsShownAndBadNamesRefused) {
    auto& sc = kel_storage_control::instance();
    sc.set_img_save_name("shot", 5, false);
    kel_storage::new_del_instance(gScreen());
    auto* page = dynamic_cast<kel_img_save*>(save_page()->sub_page);
    ASSERT_NE(page, nullptr);
    page->folder->set_text("Local:/picture");
    page->folder->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    char text[256] = "";
    sc.get_img_save_path(text, sizeof text);
    EXPECT_STREQ(text, "Local:/picture");

    for (const char* bad : {"", "../up", "a/b"}) {
        page->name->set_text(bad);
        page->name->send_event(get_event_keyboard(), nullptr);
        sc.get_img_save_name(text, sizeof text);
        EXPECT_STREQ(text, "shot") << bad;
        EXPECT_STREQ(page->name->get_text(), "shot") << "the stored name is shown again";
    }
    page->name->set_text("bench");
    page->name->send_event(get_event_keyboard(), nullptr);
    sc.get_img_save_name(text, sizeof text);
    EXPECT_STREQ(text, "bench");
}

TEST_F(StorageWindows, ImageSaveClosesTheWindowBeforeAskingForThePicture) {
    auto& sc = kel_storage_control::instance();
    kel_storage* w = kel_storage::new_del_instance(gScreen());
    auto* page = dynamic_cast<kel_img_save*>(save_page()->sub_page);
    ASSERT_NE(page, nullptr);
    bool window_open_at_request = true;
    // Watches the request as the screenshot saver does: the window must already be gone.
    struct Probe : kel_widget {
        explicit Probe(bool* seen) : kel_widget(gScreen()), seen(seen) {
            kel_storage_control::instance().bind_save_request(this);
            add_event(get_event_update(), this, &Probe::on_update);
        }
        void on_update(kas_event_t*) {
            if (kel_storage_control::instance().get_save_request() == kel_storage_control::REQ_SCREENSHOT)
                *seen = kel_storage::instance() != nullptr;
        }
        bool* seen;
    };
    new Probe(&window_open_at_request);
    page->on_save(nullptr);
    pump();
    EXPECT_FALSE(window_open_at_request);
    EXPECT_FALSE(window_is_open(w));
    EXPECT_EQ(sc.get_save_request(), kel_storage_control::REQ_SCREENSHOT);
    EXPECT_TRUE(long_task::get_instance().contains(kWaveSaveTask)) << "the saver took the request";
    long_task::get_instance().remove_task(kWaveSaveTask);
}

TEST_F(StorageWindows, QuickScreenshotTakesThePromptOffTheScreenFirst) {
    kel_prompt_message& prompts = kel_prompt_message::instance();
    prompts.create();
    connect_storage_windows();
    struct Case {
        const char* name;
        std::uint8_t level;
        bool stays;
    } cases[] = {{"warning_goes", PROMPT_LEVEL_WARNING, false}, {"error_stays", PROMPT_LEVEL_ERROR, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompts.hide_main();
        ASSERT_TRUE(show_prompt_text("Saved to Local:/picture/shot.png", 10, c.level, 5));
        ASSERT_TRUE(prompts.refresh());
        ASSERT_FALSE(prompts.main_box->has_flag(LV_OBJ_FLAG_HIDDEN));
        get_main_screen_parts().storage.save_screenshot_now();
        EXPECT_EQ(!prompts.main_box->has_flag(LV_OBJ_FLAG_HIDDEN), c.stays)
            << "the prompt box by the time the picture is asked for";
        EXPECT_EQ(kel_storage_control::instance().get_save_request(), kel_storage_control::REQ_SCREENSHOT);
        pump();
        long_task::get_instance().remove_task(kWaveSaveTask);
    }
    prompts.hide_main();
}

} // namespace
} // namespace osc::test
