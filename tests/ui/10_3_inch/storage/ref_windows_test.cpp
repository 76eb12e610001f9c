// The reference tiles and the REF, REF_EXPORT and REF_RECALL windows on the simulated board:
// what a tap on a tile opens and switches, the keypads of a reference's scale and position,
// the controls of an empty reference, and the Save, export and recall that run on the
// acquisition thread's turn and report by prompt.
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/DeferredActions.h"
#include "tests/ui/10_3_inch/channel/channel_ui_rig.h"
#include "ui/10_3_inch/storage/kel_ch_ref.h"
#include "ui/10_3_inch/storage/kel_ch_scale_ref.h"
#include "ui/10_3_inch/storage/kel_ch_zero_pos_ref.h"
#include "ui/10_3_inch/channel/kel_ch_switch.h"
#include "ui/10_3_inch/channel/kel_ch_color.h"
#include "ui/10_3_inch/channel/kel_ch_label.h"
#include "ui/10_3_inch/channel/kel_ch_label_en.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_one_check_btns.h"
#include "widgets/kel_key_line_edit.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "plugins/storage/kel_ref_control.h"
#include "ui/10_3_inch/storage/kel_ref_export_view.h"
#include "ui/10_3_inch/storage/kel_ref_recall_view.h"
#include "ui/10_3_inch/storage/kel_ref_set.h"
#include "data/language/LanguagePromptMessage.h"
#include "base/named_lock.h"
#include "core/vertical/y_scale_table.h"

#include <filesystem>

namespace osc::test {
namespace {

class RefWindows : public ChannelUi {
protected:
    void SetUp() override {
        ChannelUi::SetUp();
        kel_ref_control::instance().init();
        kel_ref_control::instance().set_data_source(0, false);
        ctl = get_acquire_system()->acquire_control();
        for (int ch = 8; ch <= 11; ++ch) {
            y->set_channel_active(ch, false);
            ctl->set_data_valid(ch, false);
        }
        ChannelOrder::instance().select_channel(0);
        deferred_actions().run_pending();
        drain_prompts();
    }
    void TearDown() override {
        deferred_actions().run_pending();
        ChannelUi::TearDown();
    }
    kel_ch_ref* tile(int ch) {
        static const char* const names[4] = {"RefA", "RefB", "RefC", "RefD"};
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        return new kel_ch_ref(gScreen(), names[ch - 8], static_cast<uint8_t>(ch));
    }
    bool active(int ch) { return y->get_model(ch)->get_active(); }
    // The acquisition thread's turn, then the UI's.
    void acquisition_turn() {
        deferred_actions().run_pending();
        deliver();
    }
    static bool hidden(kel_obj* o) { return lv_obj_has_flag(o->obj, LV_OBJ_FLAG_HIDDEN); }
    static bool disabled(kel_widget* w) { return w->is_disabled(); }
    static bool disabled(kel_btn* b) {
        return b->disabled_overlay && b->disabled_overlay->obj && !hidden(b->disabled_overlay);
    }
    std::string prompt_text(int id) { return LanguagePromptMessage::instance().get_text(prompt_message_key(id)); }

    AcquireControl* ctl = nullptr;
};

TEST_F(RefWindows, TileShowsOnlyAnActiveReferenceAndTapsOpenAndClose) {
    kel_ch_ref* a = tile(8);
    EXPECT_TRUE(hidden(a)) << "an off reference has no tile";

    a->click_handle();
    deliver();
    EXPECT_TRUE(active(8)) << "a tap on an off reference switches it on";
    EXPECT_FALSE(hidden(a));
    EXPECT_EQ(kel_ref_set::open_window(), nullptr);
    ASSERT_EQ(ChannelOrder::instance().selected(), 8);

    a->click_handle();
    deliver();
    kel_ref_set* w = kel_ref_set::open_window();
    ASSERT_NE(w, nullptr) << "a tap on the selected, active reference opens REF";
    EXPECT_EQ(w->channel, 8);
    EXPECT_EQ(open_ref_set(gScreen(), 10), w) << "one REF window, on its own channel";
    EXPECT_EQ(w->channel, 8);

    // Another active reference, not selected: selected and shown in the open window.
    kel_ch_ref* b = tile(9);
    y->set_channel_active(9, true);
    ChannelOrder::instance().select_channel(8);
    deliver();
    b->click_handle();
    deliver();
    EXPECT_EQ(ChannelOrder::instance().selected(), 9);
    EXPECT_EQ(kel_ref_set::open_window()->channel, 9);

    b->click_handle();
    deliver();
    EXPECT_EQ(kel_ref_set::open_window(), nullptr) << "again: the window closes";
    EXPECT_FALSE(active(9)) << "and the reference is switched off";
    EXPECT_TRUE(hidden(b));
}

TEST_F(RefWindows, ScaleAndPositionKeypadsFollowScaleAndUnit) {
    YModel* m = y->get_model(10);
    m->set_scale(static_cast<uint8_t>(find_yscale_index(500)), true);
    m->set_unit(2, true);
    ASSERT_DOUBLE_EQ(y->get_scale_value(10), 0.5);
    std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
    auto* scale = new kel_ch_scale_ref(gScreen(), "Scale", 10, 0);
    auto* pos = new kel_ch_zero_pos_ref(gScreen(), "Position", 10, 0);
    keyboard_limits s, p;
    scale->get_input_limits(&s);
    pos->get_input_limits(&p);
    EXPECT_EQ(s.type, 7);
    EXPECT_DOUBLE_EQ(s.max_value, 5000.0);
    EXPECT_DOUBLE_EQ(s.min_value, 2e-9);
    EXPECT_EQ(p.type, 7);
    EXPECT_DOUBLE_EQ(p.max_value, 4.0);
    EXPECT_DOUBLE_EQ(p.min_value, -4.0);
    const uint16_t watt = 16, volt = 3, unit_u = 0;
    EXPECT_EQ(scale->get_edit()->get_input_unit(), watt);
    EXPECT_EQ(pos->get_edit()->get_input_unit(), watt);
    const struct {
        int unit;
        uint16_t index;
    } rows[] = {{0, volt}, {1, 12}, {3, unit_u}};
    for (const auto& r : rows) {
        m->set_unit(static_cast<uint8_t>(r.unit), true);
        EXPECT_EQ(ref_unit_index(10), r.index) << "unit " << r.unit;
    }
}

TEST_F(RefWindows, SelectorRebuildsThePageAndAnEmptyReferenceOnlyFills) {
    kel_ref_set* w = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        w = open_ref_set(gScreen(), 8);
    }
    ctl->set_data_valid(8, true);
    w->set_channel(8);
    EXPECT_FALSE(disabled(w->scale));
    EXPECT_FALSE(disabled(w->color));
    w->selector->set_selected(2);
    w->selector->send_event(LV_EVENT_VALUE_CHANGED, nullptr);
    deliver();
    EXPECT_EQ(w->channel, 10);
    EXPECT_EQ(w->scale->ch_id, 10);
    for (kel_widget* o : std::initializer_list<kel_widget*>{w->scale, w->position, w->label, w->on_off, w->label_en})
        EXPECT_TRUE(disabled(o));
    EXPECT_TRUE(disabled(w->color));
    EXPECT_FALSE(disabled(w->save_btn));
    EXPECT_FALSE(disabled(w->recall_btn));

    // Export and Recall toggle their windows; closing REF closes both.
    w->export_btn->send_event(LV_EVENT_CLICKED, nullptr);
    w->export_btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(kel_ref_export_view::instance(), nullptr);
    w->export_btn->send_event(LV_EVENT_CLICKED, nullptr);
    w->recall_btn->send_event(LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(kel_ref_export_view::instance(), nullptr);
    ASSERT_NE(kel_ref_recall_view::instance(), nullptr);
    EXPECT_EQ(kel_ref_recall_view::instance()->channel, 10);
    kel_ref_set::close_open();
    deliver();
    EXPECT_EQ(kel_ref_export_view::instance(), nullptr);
    EXPECT_EQ(kel_ref_recall_view::instance(), nullptr);
}

// An empty reference has no scale or position of its own: its boxes show a dash, not the
// model's start value (2 nV per division), until a waveform fills it.
TEST_F(RefWindows, AnEmptyReferenceShowsNoScaleUntilAWaveformFillsIt) {
    YModel* m = y->get_model(8);
    kel_ref_set* w = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        w = open_ref_set(gScreen(), 8);
    }
    deliver();
    EXPECT_STREQ(w->scale->get_text(), kRefNoValue);
    EXPECT_STREQ(w->position->get_text(), kRefNoValue);
    m->set_scale(static_cast<uint8_t>(find_yscale_index(200)), true);
    deliver();
    EXPECT_STREQ(w->scale->get_text(), kRefNoValue) << "a scale change alone fills nothing";

    // Filled (as a Save or a recall leaves it): valid data, its scale, switched on.
    ctl->set_data_valid(8, true);
    m->set_scale(static_cast<uint8_t>(find_yscale_index(500)), true);
    y->set_channel_active(8, true);
    {
        // As on the UI thread, which holds the LVGL lock by name while it delivers (enabling the
        // colour button closes its grey overlay).
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "test");
        deliver();
    }
    char scale[20] = {}, position[20] = {};
    ASSERT_TRUE(y->get_scale_str(8, scale, sizeof scale));
    ASSERT_TRUE(y->get_offset_str(8, position, sizeof position));
    EXPECT_STREQ(w->scale->get_text(), scale);
    EXPECT_STREQ(w->position->get_text(), position);
    EXPECT_NE(std::string(scale).find("500m"), std::string::npos) << scale;
}

TEST_F(RefWindows, SaveFromAnOffSourceChangesNothing) {
    kel_ref_set* w = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        w = open_ref_set(gScreen(), 9);
    }
    kel_ref_control::instance().set_data_source(1, true); // CH2 is off
    deliver();
    EXPECT_EQ(w->source->get_selected(), 1);
    w->save_btn->send_event(LV_EVENT_CLICKED, nullptr);
    EXPECT_TRUE(last_prompt().empty()) << "nothing before the acquisition thread's turn";
    acquisition_turn();
    EXPECT_EQ(last_prompt(), prompt_text(53));
    EXPECT_FALSE(active(9));
    EXPECT_FALSE(ctl->is_data_valid(9));
}

TEST_F(RefWindows, ExportRefusesTypedNamesThatLeaveTheFolderAndClosesWhenWritten) {
    const std::string dir = b.adc.link.root.host("/run/media/mmcblk0p8/storage/wave");
    std::filesystem::create_directories(dir);
    for (const auto& e : std::filesystem::directory_iterator(dir))
        std::filesystem::remove_all(e.path());
    auto& rc = kel_ref_control::instance();
    rc.set_ref_save_path("Local:/wave", 255, false);
    // A live CH1 record to export, with the time base every record of the acquisition has
    // (a file without one is no waveform the reader takes back).
    DATA_ZOOM_INFO* r = ctl->get_main_data_info(0);
    r->bValid = 1;
    r->DataDepth = 1000;
    r->SampleTime = 800;
    r->ScaleTime = 1e5;
    r->Start = r->Left = 0;
    r->End = r->Right = 1000;
    r->Trigger = 500;
    *ctl->get_source_info(0) = *r;
    ctl->set_data_valid(0, true);

    kel_ref_export_view* v = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        v = toggle_ref_export(gScreen());
    }
    ASSERT_NE(v, nullptr);
    const struct {
        const char* name;
        int prompt;
    } refused[] = {{"", 88}, {"..", 67}, {"../../x", 67}};
    for (const auto& c : refused) {
        rc.set_ref_save_name(c.name, 255, true);
        deliver();
        v->save_btn->send_event(LV_EVENT_CLICKED, nullptr);
        acquisition_turn();
        EXPECT_EQ(last_prompt(), prompt_text(c.prompt)) << c.name;
        EXPECT_EQ(kel_ref_export_view::instance(), v) << "the window stays open";
        EXPECT_TRUE(std::filesystem::is_empty(dir)) << c.name;
    }
    rc.set_ref_save_name("refa", 255, true);
    deliver();
    v->save_btn->send_event(LV_EVENT_CLICKED, nullptr);
    acquisition_turn();
    EXPECT_TRUE(std::filesystem::exists(dir + "/refa.dat"));
    EXPECT_NE(last_prompt().find("Local:/wave/refa.dat"), std::string::npos);
    EXPECT_EQ(kel_ref_export_view::instance(), nullptr) << "a written file closes the window";

    kel_ref_recall_view* rv = nullptr;
    {
        std::lock_guard<timed_recursive_mutex> l(mtx_lvgl);
        rv = toggle_ref_recall(gScreen(), 11);
    }
    rc.set_recall_file("Local:/wave/none.dat", 255, true);
    deliver();
    rv->recall_btn->send_event(LV_EVENT_CLICKED, nullptr);
    acquisition_turn();
    EXPECT_EQ(last_prompt(), prompt_text(79));
    EXPECT_EQ(kel_ref_recall_view::instance(), rv);
    rc.set_recall_file("Local:/wave/refa.dat", 255, true);
    deliver();
    rv->recall_btn->send_event(LV_EVENT_CLICKED, nullptr);
    acquisition_turn();
    EXPECT_TRUE(active(11));
    EXPECT_EQ(kel_ref_recall_view::instance(), nullptr);
}

} // namespace
} // namespace osc::test
