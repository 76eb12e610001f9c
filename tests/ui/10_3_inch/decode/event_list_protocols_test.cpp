// The lists of the remaining protocols as windows: the monitor opens the right one for every
// decode type (TDM for I2S format 3, nothing for type 15), each with its language titles and
// printed widths, and a list follows its bus's records and settings.
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "tests/ui/10_3_inch/decode/decode_ui_fixture.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"
#include "ui/10_3_inch/decode/kel_event_list_decode.h"

#include <cstring>

namespace osc::test {
namespace {

DecodeRecord protocol_rec(int code, std::uint32_t start, std::uint32_t data, std::uint32_t end) {
    DecodeRecord r{};
    std::memcpy(r.marker, DECODE_MARKER, 3);
    r.code_flag = static_cast<std::uint8_t>(code);
    r.start = start;
    r.data = data;
    r.end = end;
    return r;
}

class ProtocolListTest : public DecodeUiTest {
protected:
    void SetUp() override {
        DecodeUiTest::SetUp();
        monitor = new kel_event_list_dcd_monitor();
        deliver();
    }
    kel_event_list_decode* open(int bus, int type, int i2s_format = 0) {
        dc->set_i2s_format(bus, static_cast<std::uint8_t>(i2s_format), false);
        dc->set_decode_type(bus, static_cast<eDecodeType>(type), true);
        dc->set_event_list_switch(bus, DECODE_ON, true);
        deliver();
        return event_list_windows()[static_cast<std::size_t>(bus)];
    }
    kel_event_list_dcd_monitor* monitor = nullptr;
};

struct ListCase {
    int type;
    int i2s_format;
    const char* id;
    std::vector<std::uint16_t> widths;
};

TEST_F(ProtocolListTest, EveryTypeOpensItsListWithTitlesAndWidths) {
    const ListCase cases[] = {
        {DECODE_TYPE_MIL1553, 0, "EVENT_LIST_1553B", {61, 92, 92, 92, 92}},
        {DECODE_TYPE_FLEXRAY, 0, "EVENT_LIST_FLEXRAY", {35, 53, 35, 35, 35, 35, 53, 71, 35, 35}},
        {DECODE_TYPE_CAN_XL, 0, "EVENT_LIST_CAN_XL", {34, 51, 34, 34, 34, 34, 34, 34, 34, 34, 34, 34}},
        {DECODE_TYPE_ARINC429, 0, "EVENT_LIST_ARINC429", {43, 64, 64, 64, 64, 64, 64}},
        {DECODE_TYPE_1WIRE, 0, "EVENT_LIST_1_WIRE", {45, 67, 45, 45, 45, 45, 67, 67}},
        {DECODE_TYPE_I2S, 1, "EVENT_LIST_I2S", {78, 117, 117, 117}},
        {DECODE_TYPE_I2S, 3, "EVENT_LIST_TDM", {53, 53, 322}},
        {DECODE_TYPE_LIN, 0, "EVENT_LIST_LIN", {43, 64, 64, 129, 64, 64}},
        {DECODE_TYPE_SENT, 0, "EVENT_LIST_SENT", {43, 64, 64, 64, 64, 64, 64}},
        {DECODE_TYPE_I3C, 0, "EVENT_LIST_I3C", {37, 37, 56, 37, 37, 56, 56, 74, 37}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.id);
        kel_event_list_decode* w = open(1, c.type, c.i2s_format);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->get_window_id(), c.id);
        EXPECT_EQ(w->get_printed_widths(), c.widths);
        const std::vector<std::string> titles = w->column_titles();
        ASSERT_EQ(titles.size(), c.widths.size());
        EXPECT_EQ(titles[0], "No.");
        for (const std::string& t : titles)
            EXPECT_NE(t, "menu error");
        // No records: a missing row; a column past the list's own: "EF".
        EXPECT_EQ(w->get_cell(0, 0).text, "LOUT");
        EXPECT_EQ(w->get_row_start(0), -1);
        EXPECT_EQ(w->get_row_end(-1), -1);
    }
    // Every decode type has a list now; only type 15 opens none.
    for (int type = 0; type <= DECODE_TYPE_LAST; ++type)
        EXPECT_NE(event_list_factory_for(type, 0), nullptr) << type;
    EXPECT_EQ(open(1, 15), nullptr);
}

TEST_F(ProtocolListTest, ListsFollowTheirBusRecordsAndSettings) {
    // ARINC 429 in decimal: the store's words, then a column past the list's own.
    dc->set_dis_format(2, DECODE_FMT_DEC, false);
    store->publish(2, {protocol_rec(1, 100, 17, 190), protocol_rec(3, 200, 1234, 290), protocol_rec(5, 300, 1, 390)});
    kel_event_list_decode* w = open(2, DECODE_TYPE_ARINC429);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->row_total, 1u);
    EXPECT_EQ(w->get_cell(0, 2).text, "17");
    EXPECT_EQ(w->get_cell(0, 4).text, "1234");
    EXPECT_EQ(w->get_cell(0, 6).text, "Parity");
    EXPECT_EQ(w->get_cell(0, 7).text, "EF");
    EXPECT_EQ(w->get_cell(0, 7).color, EVENT_CELL_RED);
    EXPECT_EQ(w->get_row_start(0), 100);
    EXPECT_EQ(w->get_row_end(0), 390);

    // SENT: the bus's message selection picks fast or slow messages at the next rebuild.
    store->publish(3, {protocol_rec(121, 0, 1, 9), protocol_rec(120, 10, 2, 19), protocol_rec(119, 20, 3, 29), protocol_rec(121, 30, 4, 39)});
    w = open(3, DECODE_TYPE_SENT);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->row_total, 0u) << "fast messages start at a sync pulse";
    dc->set_sent_trg_select(3, 1, false);
    w->rebuild_rows();
    EXPECT_EQ(w->row_total, 2u);
    EXPECT_EQ(w->get_cell(1, 5).text, "0x4");
}

} // namespace
} // namespace osc::test
