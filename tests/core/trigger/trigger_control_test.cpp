// The trigger control layer: construction, the selections the edge type forces, the small
// queries of the type, the string forms and the hardware commands every plain setter marks.
#include "core/trigger/TriggerControl.h"
#include "tests/core/trigger/trigger_fixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

class ControlTest : public TriggerTest {
protected:
    void SetUp() override {
        TriggerTest::SetUp();
        tc.reset(new TriggerControl([this](int id) {
            pushed.push_back(id);
            return true;
        }));
    }
    void TearDown() override {
        tc.reset();
        TriggerTest::TearDown();
    }
    std::vector<int> take() {
        std::vector<int> out;
        out.swap(pushed);
        return out;
    }

    std::vector<int> pushed;
    std::unique_ptr<TriggerControl> tc;
};

} // namespace

TEST_F(ControlTest, NewInstance) {
    const std::map<std::uint8_t, std::uint32_t> expect{{0, 2400},  {1, 4800},  {2, 9600},
                                                       {3, 19200}, {4, 38400}, {5, 57600},
                                                       {6, 115200}};
    EXPECT_EQ(tc->baud_map(), expect);
    EXPECT_EQ(tc->get_trigger_sensitive(), 50);
    EXPECT_FALSE(tc->get_sensitive_en());
    EXPECT_EQ(DataCellBase::param.count("trigger_sensitive"), 1u);
    EXPECT_EQ(DataCellBase::param.at("sensitive_en")->storage(), CELL_STORE_FILE);
}

TEST_F(ControlTest, SetterPushesEvenWhenNothingChanges) {
    tc->set_noise_restrain(0, 1, true);
    tc->set_noise_restrain(0, 1, true);
    EXPECT_EQ(take(), (std::vector<int>{9, 9}));
    EXPECT_EQ(tc->get_noise_restrain(0), 1);
}

TEST_F(ControlTest, EdgeTypeForcesTheFirstRowAndLevel) {
    auto* row_sel = tc->model().set_cells(0).trigger_src_select;
    auto* lvl_sel = tc->model().set_cells(0).trigger_level_select;
    ASSERT_TRUE(tc->set_trigger_src_select(0, 2, false));
    ASSERT_TRUE(tc->set_trigger_level_select(0, 1, false));
    EXPECT_TRUE(take().empty()) << "the selections mark no command";

    tc->model().set_trigger_type(0, TRIG_TYPE_PULSE, false);
    EXPECT_EQ(tc->get_trigger_src_select(0), 2);
    EXPECT_EQ(row_sel->get(), 2);
    EXPECT_EQ(tc->get_trigger_src_select(7), 2) << "sets above 3 mean set 0";

    tc->model().set_trigger_type(0, TRIG_TYPE_EDGE, false);
    EXPECT_EQ(tc->get_trigger_src_select(0), 0);
    EXPECT_EQ(row_sel->get(), 0) << "written back";
    EXPECT_EQ(tc->get_trigger_level_select(0), 0);
    EXPECT_EQ(lvl_sel->get(), 0);

    // Set 2 is its own cell, and its type does not matter: set 0's does.
    ASSERT_TRUE(tc->set_trigger_src_select(2, 3, false));
    EXPECT_EQ(tc->model().get_trigger_src_select(2), 3);
    tc->model().set_trigger_type(0, TRIG_TYPE_SPI, false);
    EXPECT_EQ(tc->get_trigger_src_select(2), 3);

    // The form that addresses set 0 marks command 11.
    take();
    tc->set_trigger_src_select(std::uint8_t{1}, false);
    EXPECT_EQ(take(), (std::vector<int>{11}));
    EXPECT_EQ(tc->get_trigger_src_select(0), 1);
}

TEST_F(ControlTest, QueriesOfTheCurrentType) {
    struct Row {
        std::uint8_t type;
        bool dual;
        bool multi;
        int sources;
    };
    const Row rows[] = {
        {TRIG_TYPE_EDGE, false, false, 1},     {TRIG_TYPE_SLOPE, true, false, 1},
        {TRIG_TYPE_RUNT, true, false, 1},      {TRIG_TYPE_WINDOW, true, false, 1},
        {TRIG_TYPE_DELAY, false, true, 2},     {TRIG_TYPE_SETUPHOLD, false, false, 2},
        {TRIG_TYPE_I2C, false, true, 2},       {TRIG_TYPE_SPI, false, true, 3},
        {TRIG_TYPE_I2S, false, true, 3},       {TRIG_TYPE_MIL1553, true, false, 1},
        {TRIG_TYPE_ARINC429, true, false, 1},  {TRIG_TYPE_I3C, false, true, 2},
        {TRIG_TYPE_CAN_XL, false, false, 1},   {TRIG_TYPE_EXTREMUM, false, false, 1},
    };
    for (const Row& r : rows) {
        tc->model().set_trigger_type(0, r.type, false);
        EXPECT_EQ(tc->is_dual_level_type(), r.dual) << int(r.type);
        EXPECT_EQ(tc->is_multi_source_type(), r.multi) << int(r.type);
        EXPECT_EQ(tc->get_source_count(), r.sources) << int(r.type);
    }

    ASSERT_TRUE(tc->model().set_trigger_src(0, 0, 1, false));
    struct Dir {
        std::uint8_t type;
        std::uint8_t polarity;
        int direction;
    };
    const Dir dirs[] = {{TRIG_TYPE_PULSE, 0, 1},  {TRIG_TYPE_PULSE, 1, 0},
                        {TRIG_TYPE_EDGE, 2, 2},   {TRIG_TYPE_SLOPE, 1, 1},
                        {TRIG_TYPE_WINDOW, 0, -1}, {TRIG_TYPE_UART, 1, -1}};
    for (const Dir& d : dirs) {
        tc->model().set_trigger_type(0, d.type, false);
        tc->model().set_polarity(0, 0, d.polarity, false);
        EXPECT_EQ(tc->get_edge_direction(), d.direction) << int(d.type) << "/" << int(d.polarity);
    }
}

TEST_F(ControlTest, StringForms) {
    char buf[32];
    ASSERT_TRUE(tc->get_trigger_hold_count_str(0, buf, sizeof buf));
    EXPECT_STREQ(buf, "80ns") << "25 counts of 3.2 ns";
    tc->set_trigger_hold_count(0, 3125000000u, false);
    ASSERT_TRUE(tc->get_trigger_hold_time_str(buf, sizeof buf));
    EXPECT_STREQ(buf, "10s");
    tc->set_trigger_edge_num(0, 65535, false);
    ASSERT_TRUE(tc->get_trigger_edge_num_str(0, buf, sizeof buf));
    EXPECT_STREQ(buf, "65535");
    EXPECT_FALSE(tc->get_trigger_edge_num_str(0, nullptr, 8));
    EXPECT_FALSE(tc->get_trigger_hold_count_str(0, nullptr, 8));
}

TEST_F(ControlTest, ArrayGettersReturnTheirOwnCopy) {
    const unsigned char a[4] = {1, 2, 3, 4}, b[4] = {9, 9, 9, 9};
    tc->set_can_id(a, 4, false);
    auto first = tc->get_can_id();
    tc->set_can_id(b, 4, false);
    auto second = tc->get_can_id();
    EXPECT_EQ(first, (std::array<unsigned char, 4>{1, 2, 3, 4}));
    EXPECT_EQ(second, (std::array<unsigned char, 4>{9, 9, 9, 9}));
    unsigned char mine[4] = {};
    EXPECT_TRUE(tc->get_can_id(mine, sizeof mine));
    EXPECT_EQ(mine[0], 9);
}

// Every plain setter marks the commands its cell calls for: 11 for the per-type cells
// except the named ones (the audio format and SENT channel re-send everything; the SENT frame
// length also corrects the compared length), and its own command for each per-trigger and area cell.
TEST_F(ControlTest, EachPlainSetterMarksItsCommands) {
    const std::map<std::string, std::vector<int>> exceptions{
        {"digital_code", {8, 11}},     {"duration_digital_code", {8, 11}},
        {"level_link", {}},            {"arinc429_speed_custom", {}},
        {"slew_rate", {}},
        {"i2s_format", {39, 7}},       {"sent_trg_select", {39}},
        {"sent_half_byte_cnt", {11, 11}},
    };
    std::map<std::string, std::vector<int>> got;
    const unsigned char bytes[20] = {};
#define CALL_S(id, name, T, mn, mx, def, st, push)                                             \
    take();                                                                                    \
    tc->set_##id(T{}, false);                                                                  \
    got[#id] = take();
#define CALL_P(id, name, st, push)                                                             \
    take();                                                                                    \
    tc->set_##id(0, 4, false);                                                                 \
    got[#id] = take();
#define CALL_B(id, name, n, st, push)                                                          \
    take();                                                                                    \
    tc->set_##id(bytes, n, false);                                                             \
    got[#id] = take();
#define CALL_C(id, name, st, push) CALL_B(id, name, 20, st, push)
#define CALL_L(id, name, st)
    TRIG_SHARED_CELLS(CALL_S, CALL_P, CALL_B, CALL_C, CALL_L)
#undef CALL_S
#undef CALL_P
#undef CALL_B
#undef CALL_C
#undef CALL_L
    EXPECT_EQ(got.size(), 286u);
    for (const auto& [id, ids] : got) {
        auto ex = exceptions.find(id);
        std::vector<int> expect = ex == exceptions.end() ? std::vector<int>{11} : ex->second;
        EXPECT_EQ(ids, expect) << id;
    }

    struct Row {
        const char* what;
        std::function<void()> call;
        std::vector<int> expect;
    };
    const Row rows[] = {
        {"trigger_type", [&] { tc->set_trigger_type(0, 1, false); }, {39, 7}},
        {"trigger_coupling", [&] { tc->set_trigger_coupling(0, 1, false); }, {9}},
        {"noise_restrain", [&] { tc->set_noise_restrain(0, 1, false); }, {9}},
        {"trigger_mode", [&] { tc->set_trigger_mode(0, 1, false); }, {6}},
        {"trigger_conditions", [&] { tc->set_trigger_conditions(0, 1, false); }, {11}},
        {"trigger_edge_num", [&] { tc->set_trigger_edge_num(0, 3, false); }, {11}},
        {"trigger_hold_count", [&] { tc->set_trigger_hold_count(0, 30, false); }, {10}},
        {"trigger_src_select", [&] { tc->set_trigger_src_select(0, 1, false); }, {}},
        {"trigger_level_select", [&] { tc->set_trigger_level_select(0, 1, false); }, {}},
        {"time_width", [&] { tc->set_time_width(0, 1, 9, false); }, {11}},
        {"trigger_src", [&] { tc->set_trigger_src(0, 0, 3, false); }, {8, 11}},
        {"polarity", [&] { tc->set_polarity(0, 0, 1, false); }, {11}},
        {"voltage0", [&] { tc->set_voltage0(0, 0, 1.0f, false); }, {11}},
        {"voltage1", [&] { tc->set_voltage1(0, 0, 1.0f, false); }, {11}},
        {"trigger_sensitive", [&] { tc->set_trigger_sensitive(40, false); }, {13}},
        {"sensitive_en", [&] { tc->set_sensitive_en(true, false); }, {13}},
        {"area_trg_switch", [&] { tc->set_area_trg_switch(1, 1, false); }, {29}},
        {"area_trg_src", [&] { tc->set_area_trg_src(1, 2, false); }, {29}},
        {"area_trg_mode", [&] { tc->set_area_trg_mode(0, TRIGGER_AREA_DISJOINT, false); }, {29}},
        {"area_x0", [&] { tc->set_area_x0(0, 1.0, false); }, {29}},
        {"area_x1", [&] { tc->set_area_x1(0, 1.0, false); }, {29}},
        {"area_y0", [&] { tc->set_area_y0(0, 1.0, false); }, {29}},
        {"area_y1", [&] { tc->set_area_y1(0, 1.0, false); }, {29}},
    };
    for (const Row& r : rows) {
        take();
        r.call();
        EXPECT_EQ(take(), r.expect) << r.what;
    }
}
