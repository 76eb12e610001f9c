// The factory self-test selection, the FPGA information registers and the register
// self-test at start, and the choice of the current channel after the settings load.
#include "core/channel_order/ChannelOrder.h"
#include "core/mso/FactoryTest.h"
#include "app/core_init.h"
#include "tests/core/mso/core_init_rig.h"
#include "core/mso/fpga_self_test.h"
#include "platform/mono_clock.h"
#include "tests/core/vertical/y_fixture.h"

#include <optional>
#include <regex>
#include <string>

namespace {

struct SelectionCase {
    const char* name;
    std::optional<std::string> file;
    bool udisk, mouse, keyboard, usbdev, network, clock, trigger;
};

const SelectionCase kSelections[] = {
    {"UdiskOnClockOff", std::string("{\"UDISK\":1,\"CLOCK\":0}\n"), true, false, false, false, false, false, false},
    {"AllSeven", std::string("{\"UDISK\":1,\"MOUSE\":2,\"KEYBOARD\":1,\"USBDEV\":1,\"NETWORK\":1,\"CLOCK\":1,\"TRIGGER\":1}"),
     true, true, true, true, true, true, true},
    {"NotAnObject", std::string("[1,2,3]\n"), false, false, false, false, false, false, false},
    {"NotJson", std::string("UDISK=1\n"), false, false, false, false, false, false, false},
    {"ObjectOnTheSecondLine", std::string("\n{\"UDISK\":1}\n"), false, false, false, false, false, false, false},
    {"NoFile", std::nullopt, false, false, false, false, false, false, false},
};

class FactorySelection : public ::testing::TestWithParam<SelectionCase> {
protected:
    osc::test::TempRoot root;
};

TEST_P(FactorySelection, Flags) {
    const SelectionCase& c = GetParam();
    if (c.file)
        root.write(FactoryTest::kSelectionPath, *c.file);
    FactoryTest& f = FactoryTest::instance();
    f.udisk = f.trigger = true;  // left from an earlier load
    f.load();
    const bool got[] = {f.udisk, f.mouse, f.keyboard, f.usbdev, f.network, f.clock, f.trigger};
    const bool want[] = {c.udisk, c.mouse, c.keyboard, c.usbdev, c.network, c.clock, c.trigger};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(got[i], want[i]) << i;
}

INSTANTIATE_TEST_SUITE_P(Table, FactorySelection, ::testing::ValuesIn(kSelections),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FactoryIdCard, FirstLineAtMost63Characters) {
    osc::test::TempRoot root;
    root.write(FactoryTest::kIdCardPath, std::string(70, 'A') + "\nsecond\n");
    root.write(FactoryTest::kSelectionPath, "{\"MOUSE\":1}\nignored");
    FactoryTest::instance().load();
    EXPECT_EQ(FactoryTest::instance().id_card, std::string(63, 'A'));
    EXPECT_EQ(FactoryTest::instance().selection, "{\"MOUSE\":1}");
    EXPECT_TRUE(FactoryTest::instance().mouse);
}

int count_lines(const std::string& out, const std::string& pattern) {
    const std::regex re(pattern);
    int n = 0;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), re); it != std::sregex_iterator(); ++it)
        ++n;
    return n;
}

TEST(FpgaStartChecks, InformationRegistersAndTenSelfTestLines) {
    CoreInitRig& rig = core_init_rig();
    osc::ScopedFakeClock clock;
    for (bool corrupt : {false, true}) {
        SCOPED_TRACE(corrupt);
        rig.echo.set_corrupt(corrupt);
        ::testing::internal::CaptureStdout();
        fpga_info_test();
        const unsigned errors = fpga_register_self_test();
        const std::string out = ::testing::internal::GetCapturedStdout();
        rig.echo.set_corrupt(false);
        EXPECT_EQ(count_lines(out, "FPGA_INFO_TEST: addr = [0-9a-f]+, val = [0-9a-f]+\r\n"), 6);
        EXPECT_NE(out.find("FPGA_INFO_TEST: addr = 1400, val = 2025"), std::string::npos);
        EXPECT_EQ(count_lines(out, "erro_cnt = [0-9]+\n"), 10);
        EXPECT_EQ(errors, corrupt ? 10u : 0u);
        EXPECT_EQ(get_fpga_self_test_errors(), errors);
        EXPECT_NE(out.find(corrupt ? "erro_cnt = 10\n" : "    9:w["), std::string::npos);
        if (!corrupt) {
            EXPECT_EQ(out.find("\33[1;31m0x", out.find("888")), out.find("\33[1;31m0x330"));
        }
    }
    EXPECT_EQ(get_fpga_info_table().value[0], 0x2025);
}

class CurrentChannel : public YTest {};

TEST_F(CurrentChannel, FirstOpenAnalogChannelBecomesCurrent) {
    ChannelOrder& order = ChannelOrder::instance();
    order.reset_order();
    for (int ch = 0; ch < 4; ++ch)
        m(ch)->set_active(ch == 2 || ch == 3, false);
    select_first_open_channel(y.get());
    EXPECT_EQ(order.get_current_channel(), 2);
    // An open current channel stays; with none open the current one stays too.
    m(0)->set_active(true, false);
    select_first_open_channel(y.get());
    EXPECT_EQ(order.get_current_channel(), 2);
    for (int ch = 0; ch < 4; ++ch)
        m(ch)->set_active(false, false);
    select_first_open_channel(y.get());
    EXPECT_EQ(order.get_current_channel(), 2);
}

} // namespace
