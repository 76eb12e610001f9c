// The ":PF" group over an in-memory session on the program's pass/fail control: reply kinds,
// the whole-number and pulse-time conversions, the refused operation, and template names.
#include "plugins/pass_fail/PassFailControl.h"
#include "plugins/pass_fail/PassFailEnv.h"
#include "core/horizontal/XControl.h"
#include "tests/plugins/pass_fail/pass_fail_rig.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_pf.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"

#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>

namespace {

class PfCmd : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        scpi_cmd_pf_register();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage"));
        PassFailControl::create_instance();
        PassFailControl::instance()->restore_defaults();
        errors();
    }
    osc::test::TempRoot root;
};

TEST_F(PfCmd, RepliesByKindAndConversions) {
    struct Case {
        const char* set;
        const char* query;
        const char* reply;
    };
    const Case cases[] = {
        {"", ":PF:ENAB?\n", "0\r\n"},
        {":PF:OUTP PASS\n", ":PF:OUTP?\n", "PASS\r\n"},
        {"", ":PF:OUTP:QUAL?\n", "PASS"},
        {":PF:OUTP:TIM 1e-9\n", ":PF:OUTP:TIM?\n", "2.000000e-07\r\n"},
        {":PF:OUTP:TIM 5\n", ":PF:OUTP:TIM?\n", "1.500000e+00\r\n"},
        {":PF:STOP:THR 12.9\n", ":PF:STOP:THR?\n", "12\r\n"},
        {":PF:STOP:THR 0\n", ":PF:STOP:THR?\n", "1\r\n"},
        {":PF:TEMP:X 80\n", ":PF:TEMP:X?\n", "50\r\n"},
        {"PF:STOP:QUAL LEQ\n", ":PF:STOP:QUAL?\n", "LEQual\r\n"},
        {":PF:TEMP:SOUR REF\n", ":PF:TEMP:SOUR?\n", "REF\r\n"},
        {":PF:SCR ON\n", ":PF:SCR?\n", "1\r\n"},
        {"", ":PF:RES?\n", "0,0,0\r\n"},
    };
    for (const Case& k : cases) {
        if (*k.set)
            send(k.set);
        EXPECT_EQ(send(k.query), k.reply) << k.set << k.query;
        EXPECT_TRUE(errors().empty()) << k.set;
    }
    EXPECT_FLOAT_EQ(PassFailControl::instance()->GetPassFailPulseWidth(), 234374992.0f);
}

TEST_F(PfCmd, RunWhileOffIsDroppedAndNamesStayInTheirFolders) {
    // A FIFO named like a template: refused at once, nothing waits for a writer.
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage"));
    ASSERT_EQ(::mkfifo(root.host("/run/media/mmcblk0p8/storage/fifo.tmp").c_str(), 0600), 0);
    send(":PF:OPER RUN\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(PassFailControl::instance()->get_operation(), 0);
    struct Case {
        const char* command;
        int error;
    };
    const Case cases[] = {
        {":PF:TEMP:SAV \"Local:/../x.tmp\"\n", -257},
        {":PF:TEMP:SAV \"x/Local:/y\"\n", -257},
        {":PF:TEMP:SAV \"abc\"\n", -257},
        {":PF:TEMP:LOAD \"Local:/none.tmp\"\n", -256},
        {":PF:TEMP:LOAD \"Local:/fifo.tmp\"\n", -221},
        {":PF:TEMP:LOAD?\n", -221},
        {":PF:ENAB\n", -226},
    };
    for (const Case& k : cases) {
        send(k.command);
        EXPECT_EQ(errors(), std::vector<int>{k.error}) << k.command;
    }
    EXPECT_FALSE(root.exists("/run/media/mmcblk0p8/x.tmp"));
    send(":PF:TEMP:SAV \"Local:/t1.tmp\"\n");
    EXPECT_TRUE(errors().empty());
    const std::string file = root.read("/run/media/mmcblk0p8/storage/t1.tmp");
    ASSERT_EQ(file.size(), 8036u);
    EXPECT_EQ(static_cast<unsigned char>(file[0]) | static_cast<unsigned char>(file[1]) << 8, 0x55AA);
}

TEST_F(PfCmd, EnableIsRefusedWithTheZoomOn) {
    XControl* x = get_x_controller() ? get_x_controller() : create_x_controller();
    ASSERT_NE(x, nullptr);
    x->set_zoom_enable(true, false);
    send(":PF:ENAB ON\n");
    EXPECT_EQ(errors(), std::vector<int>{-221});
    EXPECT_EQ(PassFailControl::instance()->get_onoff(), 0);
    x->set_zoom_enable(false, false);
}

TEST_F(PfCmd, ResultCountsComeFromTheComparator) {
    PassFailRig rig;
    std::map<std::uint16_t, std::uint16_t> regs = {{pass_fail_reg::pass_low, 5}, {pass_fail_reg::fail_low, 2}};
    pass_fail_env().read_reg = [&](std::uint16_t r) {
        auto it = regs.find(r);
        return it == regs.end() ? std::uint16_t(0) : it->second;
    };
    PassFailControl::instance()->poll_results();
    EXPECT_EQ(send(":PF:RES?\n"), "5,2,7\r\n");
    EXPECT_TRUE(errors().empty());
}

} // namespace
