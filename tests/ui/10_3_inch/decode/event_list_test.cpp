// The event-list windows on the memory display: rows following the record store and the
// display format, the search filter, row selection, the title, the monitor that opens and
// closes the lists, the save window, the table slider's buttons and the language relay.
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "core/hardware/DeferredActions.h"
#include "data/language/PromptManager.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_can.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_i2c.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_uart.h"
#include "ui/10_3_inch/decode/kel_event_list_rows.h"
#include "ui/10_3_inch/decode/kel_event_list_save_view.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/decode/kel_language_update.h"
#include "widgets/kel_page_table.h"
#include "widgets/kel_table_slider.h"
#include "widgets/kel_text_edit.h"
#include "base/lock_order.h"
#include "base/named_lock.h"
#include "data/language/utility_basic_control.h"
#include "tests/widgets/window_fixture.h"
#include "tests/ui/10_3_inch/decode/decode_ui_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace osc::test {
namespace {

DecodeRecord rec(int code, std::uint32_t start, std::uint32_t data, std::uint32_t end) {
    DecodeRecord r{};
    std::memcpy(r.marker, DECODE_MARKER, 3);
    r.code_flag = static_cast<std::uint8_t>(code);
    r.start = start;
    r.data = data;
    r.end = end;
    return r;
}

// "A".."T": twenty UART words.
DecodeRecordList letters(int n = 20) {
    DecodeRecordList l;
    for (int i = 0; i < n; ++i)
        l.push_back(rec(2, 100u * i + 10, 'A' + i, 100u * i + 90));
    return l;
}

// A list of another protocol, for the monitor's table.
class NamedList : public kel_event_list_rows<event_row_uart_t> {
public:
    NamedList(const char* id, std::uint8_t bus) : kel_event_list_rows(id, kRatios, 3, bus) {}

protected:
    std::vector<event_row_uart_t> build_rows(const DecodeRecordList& r) override {
        return build_uart_rows(r, value_formatter());
    }
    kas_color_data_str_t row_cell(const event_row_uart_t& row, std::uint16_t c) const override {
        return c == 2 ? row.value : event_cell_missing_column();
    }
    static constexpr std::uint16_t kRatios[] = {2, 3, 3};
};

std::string title_of(kel_event_list_decode* w) { return lv_label_get_text(w->get_title_text()->obj); }

using EventListTest = DecodeUiTest;

TEST_F(EventListTest, RowsFollowTheStoreAndTheDisplayFormat) {
    store->publish(0, letters());
    auto* w = open_uart();
    EXPECT_EQ(w->row_total, 20u);
    EXPECT_EQ(w->get_table()->row_total, 20u);
    EXPECT_EQ(title_of(w), "Bus1 UART(20)");
    EXPECT_EQ(w->get_cell(0, 2).text, "0x41");
    EXPECT_EQ(w->get_cell(0, 0).text, "1");

    // A display-format change rewrites the values without a new read-out.
    dc->set_dis_format(0, DECODE_FMT_ASCII, true);
    deliver();
    EXPECT_EQ(w->get_cell(0, 2).text, "A");

    // A read-out notifies the list.
    store->publish(0, letters(3));
    dc->set_decode_list(0, 1, true);
    deliver();
    EXPECT_EQ(w->row_total, 3u);
    EXPECT_EQ(title_of(w), "Bus1 UART(3)");

    const kas_color_data_str_t beyond = w->get_cell(3, 0), column = w->get_cell(0, 3);
    EXPECT_EQ(beyond.text, "LOUT");
    EXPECT_EQ(beyond.color, EVENT_CELL_MARK);
    EXPECT_EQ(column.text, "EF");
    EXPECT_EQ(column.color, EVENT_CELL_RED);
    EXPECT_EQ(w->get_row_start(-1), -1);
    EXPECT_EQ(w->get_row_end(3), -1);
    EXPECT_EQ(w->get_row_start(1), 110);
}

TEST_F(EventListTest, SearchFiltersOneColumnAndSelectionUsesTheRowNumber) {
    dc->set_dis_format(0, DECODE_FMT_ASCII, false);
    store->publish(0, letters());
    auto* w = open_uart();
    w->get_column_selector()->set_selected(2);

    w->get_search_field()->set_text("   ");
    w->search();
    EXPECT_EQ(w->filter_active, 0) << "a blank search changes nothing";
    EXPECT_EQ(w->shown_rows, 20u);

    w->get_search_field()->set_text("L");
    w->search();
    ASSERT_EQ(w->shown_rows, 1u);
    EXPECT_EQ(title_of(w), "Bus1 UART(1)");
    EXPECT_EQ(w->get_cell_text(0, 0), "12");
    EXPECT_EQ(w->get_cell_data(1, 0).text, "SOUT");
    const std::size_t before = deferred_actions().pending();
    EXPECT_EQ(w->select_row(w->get_cell_text(0, 0).c_str()), 11) << "shown row 0 is real row 11";
    EXPECT_EQ(deferred_actions().pending(), before + 1) << "centring runs in the acquisition thread";
    EXPECT_EQ(w->select_row("  "), -1);
    EXPECT_EQ(w->select_row("99"), -1);

    w->get_search_field()->set_text("zzz");
    w->search();
    EXPECT_EQ(w->shown_rows, 0u);
    EXPECT_EQ(title_of(w), "Bus1 UART(0)");
    EXPECT_EQ(w->get_table()->row_total, 0u);

    w->clear_search();
    EXPECT_EQ(w->filter_active, 0);
    EXPECT_EQ(w->shown_rows, 20u);
    EXPECT_STREQ(w->get_search_field()->get_text(), "");
}

TEST_F(EventListTest, NarrowWindowsShowNoTitleNorSearchField) {
    store->publish(0, letters());
    auto* w = open_uart();
    w->dock_cont->set_pos_size(0, 0, 120, 300);
    deliver();
    EXPECT_EQ(title_of(w), "");
    EXPECT_TRUE(w->get_search_field()->has_flag(LV_OBJ_FLAG_HIDDEN)) << "a zero-width search field";
    w->dock_cont->set_pos_size(0, 0, 600, 300);
    deliver();
    EXPECT_EQ(title_of(w), "Bus1 UART(20)");
    EXPECT_FALSE(w->get_search_field()->has_flag(LV_OBJ_FLAG_HIDDEN));
    EXPECT_EQ(w->get_search_field()->get_width(), 600 - 8 - 140 - 36 - 36 - 8) << "content width - 8 - selector - buttons - 8";
}

TEST_F(EventListTest, ColumnTitlesComeFromTheLanguagePackage) {
    auto* can = new kel_event_list_dcd_can(1);
    const std::vector<std::string> want = {"No.", "Time", "ID", "DLC", "Data", "CRC", "ACK"};
    EXPECT_EQ(can->column_titles(), want);
    EXPECT_EQ(can->get_printed_widths(), (std::vector<std::uint16_t>{37, 56, 56, 56, 112, 56, 56}));
    auto* i2c = new kel_event_list_dcd_i2c(2);
    EXPECT_EQ(i2c->get_printed_widths(), (std::vector<std::uint16_t>{66, 66, 66, 66, 132, 33}));
    auto* missing = new NamedList("EVENT_LIST_NOWHERE", 3);
    EXPECT_EQ(missing->column_titles(), (std::vector<std::string>{"menu error", "menu error"}));
}

class MonitorTest : public EventListTest {
protected:
    void SetUp() override {
        EventListTest::SetUp();
        register_event_list(DECODE_TYPE_LIN, +[](std::uint8_t b) -> kel_event_list_decode* {
            return new NamedList("EVENT_LIST_LIN", b);
        });
        register_event_list(DECODE_TYPE_I2S, +[](std::uint8_t b) -> kel_event_list_decode* {
            return new NamedList("EVENT_LIST_I2S", b);
        });
        register_event_list(EVENT_LIST_TDM_SLOT, +[](std::uint8_t b) -> kel_event_list_decode* {
            return new NamedList("EVENT_LIST_TDM", b);
        });
        monitor = new kel_event_list_dcd_monitor();
        deliver();
    }
    void TearDown() override {
        register_event_list(DECODE_TYPE_LIN, nullptr);
        register_event_list(DECODE_TYPE_I2S, nullptr);
        register_event_list(EVENT_LIST_TDM_SLOT, nullptr);
        EventListTest::TearDown();
    }
    std::string open_id(int bus) {
        kel_event_list_decode* w = event_list_windows()[static_cast<std::size_t>(bus)];
        return w ? w->get_window_id() : "";
    }
    kel_event_list_dcd_monitor* monitor = nullptr;
};

TEST_F(MonitorTest, ListsFollowSwitchTypeAndFormat) {
    dc->set_decode_type(2, DECODE_TYPE_LIN, true);
    dc->set_event_list_switch(2, DECODE_ON, true);
    deliver();
    EXPECT_EQ(open_id(2), "EVENT_LIST_LIN");

    dc->set_decode_type(2, DECODE_TYPE_SPI, true);
    deliver();
    EXPECT_EQ(open_id(2), "EVENT_LIST_SPI");
    EXPECT_EQ(dc->get_event_list_switch(2), DECODE_ON) << "the switch stays on";

    dc->set_decode_type(2, DECODE_TYPE_I2S, true);
    deliver();
    EXPECT_EQ(open_id(2), "EVENT_LIST_I2S");
    dc->set_i2s_format(2, 3, true);
    deliver();
    EXPECT_EQ(open_id(2), "EVENT_LIST_TDM");
    dc->set_i2s_format(2, 1, true);
    deliver();
    EXPECT_EQ(open_id(2), "EVENT_LIST_I2S");

    // Another bus's change re-creates every open list.
    dc->set_event_list_switch(0, DECODE_ON, true);
    deliver();
    kel_event_list_decode* before = event_list_windows()[2];
    dc->set_decode_type(0, DECODE_TYPE_I2C, true);
    deliver();
    EXPECT_EQ(open_id(0), "EVENT_LIST_I2C");
    EXPECT_NE(event_list_windows()[2], before);
    EXPECT_EQ(open_id(2), "EVENT_LIST_I2S");

    // The I2S format of a bus of another protocol opens or closes nothing.
    dc->set_i2s_format(0, 3, true);
    deliver();
    EXPECT_EQ(open_id(0), "EVENT_LIST_I2C");

    dc->set_event_list_switch(2, DECODE_OFF, true);
    deliver();
    EXPECT_EQ(event_list_windows()[2], nullptr);
    EXPECT_EQ(open_id(0), "EVENT_LIST_I2C");
}

TEST_F(MonitorTest, ClosingAListTurnsItsSwitchOff) {
    dc->set_event_list_switch(1, DECODE_ON, true);
    dc->set_event_list_switch(3, DECODE_ON, true);
    deliver();
    ASSERT_NE(event_list_windows()[1], nullptr);
    event_list_windows()[1]->close();
    deliver();
    EXPECT_EQ(event_list_windows()[1], nullptr);
    EXPECT_EQ(dc->get_event_list_switch(1), DECODE_OFF);
    EXPECT_EQ(open_id(3), "EVENT_LIST_UART");
}

TEST_F(MonitorTest, ScanModeAndUnknownTypesOpenNothing) {
    scan = true;
    dc->set_event_list_switch(0, DECODE_ON, true);
    deliver();
    EXPECT_EQ(event_list_windows()[0], nullptr);
    EXPECT_EQ(dc->get_event_list_switch(0), DECODE_ON) << "the switch keeps its value";
    scan = false;
    dc->set_decode_list(0, 1, false); // any update after the mode ends
    dc->set_decode_type(1, DECODE_TYPE_UART, true);
    deliver();
    EXPECT_EQ(open_id(0), "EVENT_LIST_UART");

    dc->set_decode_type(0, static_cast<eDecodeType>(15), true);
    deliver();
    EXPECT_EQ(event_list_windows()[0], nullptr);
    EXPECT_EQ(dc->get_event_list_switch(0), DECODE_ON);
}

TEST_F(MonitorTest, ATypeChangeWhileAListIsOpenIsSafeUnderTheLockOrderCheck) {
    ASSERT_TRUE(lock_order::checking());
    store->publish(0, letters());
    dc->set_event_list_switch(0, DECODE_ON, true);
    deliver();
    ASSERT_EQ(open_id(0), "EVENT_LIST_UART");
    // Delivered with the cell lock held: the list's refresh and the monitor's check run inside
    // the delivery, the closing and re-creating after it.
    dc->set_decode_type(0, DECODE_TYPE_CAN, true);
    dc->set_decode_list(0, 1, true);
    deliver();
    EXPECT_EQ(open_id(0), "EVENT_LIST_CAN");
    EXPECT_FALSE(monitor->update_pending());
}

class SaveTest : public EventListTest {
protected:
    void SetUp() override {
        EventListTest::SetUp();
        std::filesystem::create_directories(root.host("/out"));
        dc->set_dis_format(0, DECODE_FMT_ASCII, false);
        store->publish(0, letters(3));
        event_list_windows()[0] = open_uart();
    }
    std::string read(const std::string& name) {
        std::ifstream in(root.host("/out/" + name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(SaveTest, SavesNeverOverwriteAndRefuseBadNamesAndFolders) {
    const std::string dir = root.host("/out");
    EXPECT_EQ(save_event_list(0, 0, "bus", dir, "Local:/out"), 0);
    EXPECT_EQ(last_prompt().find("Local:/out/bus.csv") != std::string::npos, true);
    EXPECT_EQ(save_event_list(0, 0, "bus", dir, "Local:/out"), 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/bus.csv"));
    int indexed = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        const std::string n = e.path().filename().string();
        indexed += n.rfind("bus_", 0) == 0 && n.size() > 8 && n.substr(n.size() - 4) == ".csv";
    }
    EXPECT_EQ(indexed, 1) << "the second save has an index";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 2);
    const std::string csv = read("bus.csv");
    EXPECT_NE(csv.find("Decode1: UART\nNo.,Time,Data,\n1,"), std::string::npos);

    bool wrote = true;
    EXPECT_EQ(save_event_list(0, 0, "../escape", dir, "x", &wrote), EVENT_SAVE_PROMPT_FAIL);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(save_event_list(0, 0, "..", dir, "x"), EVENT_SAVE_PROMPT_FAIL);
    EXPECT_EQ(save_event_list(0, 0, "", dir, "x"), EVENT_SAVE_PROMPT_NAME_EMPTY);
    EXPECT_EQ(save_event_list(0, 0, "a", root.host("/nowhere"), "x"), EVENT_SAVE_PROMPT_NO_PATH);
    EXPECT_EQ(save_event_list(0, 0, "a", "", "x"), EVENT_SAVE_PROMPT_NO_PATH);
    EXPECT_EQ(save_event_list(1, 0, "a", dir, "x", &wrote), EVENT_SAVE_PROMPT_FAIL) << "bus 2 has no list";
    EXPECT_FALSE(wrote);
    EXPECT_FALSE(std::filesystem::exists(root.host("/escape.csv")));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator{}), 2);
}

TEST_F(SaveTest, WindowStoresItsChoicesAndClosesAfterASave) {
    kel_event_list_save_view::new_del_instance(gScreen());
    kel_event_list_save_view* v = kel_event_list_save_view::instance();
    ASSERT_NE(v, nullptr);
    v->get_type_selector()->set_selected(2);
    lv_event_send(v->get_type_selector()->obj, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(dc->get_event_list_save_type(), 2);
    dc->set_event_list_save_type(0, true);
    deliver();
    EXPECT_EQ(v->get_type_selector()->get_selected(), 0) << "an update selects the stored item";

    const std::string name = "fromwin";
    dc->set_event_list_file_path(name.c_str(), static_cast<std::uint32_t>(name.size() + 1), true);
    deliver();
    EXPECT_STREQ(v->get_name_box()->get_text(), "fromwin");

    // A folder that does not exist: nothing written, the window stays (hidden).
    v->get_dir_box()->set_text("Local:/nowhere");
    lv_event_send(v->get_save_btn()->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(kel_event_list_save_view::instance(), v);
    kel_event_list_save_view::new_del_instance(gScreen());
    EXPECT_EQ(kel_event_list_save_view::instance(), nullptr);
}

TEST_F(EventListTest, ArrowButtonsDoNotMoveTheThumbAndTheRelayForwardsLanguageChanges) {
    auto* s = new kel_table_slider(gScreen(), 400);
    s->set_thumb_ratio(0.2);
    s->set_scroll_ratio(0.5);
    const std::int32_t at = s->get_thumb_offset();
    lv_event_send(s->up_btn->obj, LV_EVENT_PRESSED, nullptr);
    EXPECT_EQ(s->get_thumb_offset(), at);
    lv_event_send(s->down_btn->obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(s->get_value(), kel_table_slider::kDown);
    EXPECT_EQ(s->get_thumb_offset(), at);

    int changed = 0;
    lv_obj_add_event_cb(lv_scr_act(), [](lv_event_t* e) { ++*static_cast<int*>(lv_event_get_user_data(e)); },
                        LV_EVENT_VALUE_CHANGED, &changed);
    kel_language_update& relay = kel_language_update::instance();
    EXPECT_EQ(&relay, &kel_language_update::instance()) << "one for the process";
    utility_basic_control& u = utility_basic_control::instance();
    u.set_language(u.get_language(), true);
    deliver();
    EXPECT_EQ(changed, 1);
}

} // namespace
} // namespace osc::test
