// The ":POWer" group over an in-memory session on the program's power-analysis control: the
// set-up rows with their conversions, the APPLy and step entries, the result lines and blocks
// before any run, and the custom SOA mask with its file names.
#include "data/sys_param/DataCellIO.h"
#include "plugins/power_analysis/kel_power_analysis_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_power.h"
#include "plugins/scpi/scpi_cmd/scpi_remote_file.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "data/sys_param/sys_param.h"
#include "tests/support/temp_root.h"

#include <filesystem>
#include <string>

#include <sys/stat.h>

namespace {

class PowerCmd : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        scpi_cmd_power_register();
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p7"));
        std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage"));
        sys_param_reset_for_restart();
        pa().init();
        // Every case starts from the defaults and the default mask.
        kel_power_analysis_model* m = pa().model();
#define PA_TEST_DEFAULT_N(id, name, T, storage, def, lo, hi) m->id##_cell()->load_default(false);
#define PA_TEST_DEFAULT_T(id, name) m->id##_cell()->load_default(false);
        PA_MODEL_CELLS(PA_TEST_DEFAULT_N, PA_TEST_DEFAULT_T)
#undef PA_TEST_DEFAULT_N
#undef PA_TEST_DEFAULT_T
        pa().set_analysis_switch(false, false);
        pa().save_soa_mask(pa().get_soa_mask_points(true));
        pa().reset_soa_statistics();
        errors();
    }
    static kel_power_analysis_control& pa() { return kel_power_analysis_control::instance(); }

    osc::test::TempRoot root;
};

TEST_F(PowerCmd, SetupRowsConvertAndClampLikeTheControl) {
    struct Case {
        const char* set;
        const char* query;
        const char* reply;
    };
    const Case cases[] = {
        {":POW:TYP RIPP\n", ":POW:TYP?\n", "RIPPle\r\n"},
        {":POW:ENAB ON\n", ":POW:ENAB?\n", "1\r\n"},
        {":POW:SWIT:VREF 0\n", ":POW:SWIT:VREF?\n", "1\r\n"},
        {":POW:SWIT:VREF 150\n", ":POW:SWIT:VREF?\n", "100\r\n"},
        {":POW:SWIT:IREF 0\n", ":POW:SWIT:IREF?\n", "0\r\n"},
        {":POW:QUAL:PER 300\n", ":POW:QUAL:PER?\n", "4.000000e+01\r\n"},
        {":POW:HARM:PER 7.9\n", ":POW:HARM:PER?\n", "7.000000e+00\r\n"},
        {":POW:SWIT:RDS 5\n", ":POW:SWIT:RDS?\n", "5.000000e+00\n"},
        {":POW:INR:VOLT 5\n", ":POW:INR:VOLT?\n", "5.000000e+00\r\n"},
        {":POW:SLEW:POL NEG\n", ":POW:SLEW:SOUR?\n", "I\r\n"},
        {":POW:SOA:VOLT:MIN 20\n", ":POW:SOA:VOLT:MAX?\n", "2.001000e+01\n"},
        {":POW:SOA:LIM:POW 1000\n", ":POW:SOA:LIM:POW?\n", "2.500000e+01\n"},
        {":POW:SOA:LIM:VOLT 2\n", ":POW:SOA:LIM:POW?\n", "1.000000e+01\n"},
        {":POW:HARM:IEC:CLA D\n", ":POW:HARM:IEC:CLA?\n", "D\r\n"},
        {":POW:TURN:MOD OFFTime\n", ":POW:TURN:MOD?\n", "OFFTime\r\n"},
    };
    for (const Case& k : cases) {
        send(k.set);
        EXPECT_EQ(send(k.query), k.reply) << k.set;
        EXPECT_TRUE(errors().empty()) << k.set;
    }
}

TEST_F(PowerCmd, ChoosingTheCurrentChannelAsVoltageSwapsThem) {
    send(":POW:VOLT:SOUR CHAN2\n");
    EXPECT_EQ(send(":POW:VOLT:SOUR?\n"), "CHANnel2\r\n");
    EXPECT_EQ(send(":POW:CURR:SOUR?\n"), "CHANnel1\r\n");
    EXPECT_EQ(send(":POW:OUTP:VOLT:SOUR?\n"), "CHANnel3\r\n");
}

TEST_F(PowerCmd, ApplyNeedsTheSwitchAndTheStoredTypeAndStepsStartFromIdle) {
    send(":POW:TYP SOA\n");
    send(":POW:SOA:APPL\n");
    EXPECT_FALSE(pa().get_soa_wave());
    send(":POW:ENAB 1\n");
    send(":POW:RDS:APPL\n");
    EXPECT_FALSE(pa().get_soa_wave());
    send(":POW:SOA:APPL\n");
    EXPECT_TRUE(pa().get_soa_wave());
    send(":POW:INR:NEXT\n");
    EXPECT_EQ(pa().get_inrush_op_steps(), -1) << "no set-up without APPLy";
    send(":POW:INR:EXIT\n");
    EXPECT_EQ(pa().get_inrush_op_steps(), -2);
    send(":POW:DESK\n");
    EXPECT_TRUE(errors().empty());
    send(":POW:TYP 12\n");
    EXPECT_EQ(errors(), std::vector<int>{-101});
    send(":POW:ENAB\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
}

TEST_F(PowerCmd, ResultsBeforeAnyRun) {
    EXPECT_EQ(send(":POW:HARM:FAIL?\n"), "0\r\n");
    EXPECT_EQ(send(":POW:HARM:STAT?\n"), "UNTested");
    EXPECT_EQ(send(":POW:SOA:DATA?\n"), "0,0,0,PASS,\n");
    EXPECT_EQ(send(":POW:MOD:DATA?\n"), "---,---,---,\n");
    EXPECT_EQ(send(":POW:INR:DATA?\n"), "3.402823e+38\r\n");
    const std::string block = send(":POW:HARM:DATA?\n");
    ASSERT_GT(block.size(), 11u);
    const std::string body = block.substr(11, block.size() - 12);
    EXPECT_EQ(std::stoul(block.substr(2, 9)), body.size());
    EXPECT_EQ(block.back(), '\n');
    EXPECT_EQ(body.rfind("HARMONICS,IEC61000-3-2 A,*,0.000000e+00,0.000000e+00,1,3.402823e+38,", 0), 0u) << body;
    std::size_t rows = 0, pos = 0;
    while ((pos = body.find(",NON SPEC\n", pos)) != std::string::npos) {
        ++rows;
        ++pos;
    }
    EXPECT_EQ(rows, 40u);
    EXPECT_NE(body.find("\n40,3.402823e+38,3.402823e+38,3.402823e+38,NON SPEC\n"), std::string::npos);
    const std::string hist = send(":POW:STAT:HIST:RES? VRMS\n");
    EXPECT_EQ(hist.substr(11), "HISTOGRAM,0,0,3.402823e+38,3.402823e+38,3.402823e+38,3.402823e+38,3.402823e+38,"
                               "3.402823e+38,3.402823e+38\n");
    EXPECT_EQ(send(":POW:STAT:ITEM? VRMS,VRMS\n"), "3.402823e+38\r\n") << "an item named as the statistic";
    EXPECT_EQ(send(":POW:STAT:ITEM? MAX,VRMS\n"), "3.402823e+38\r\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(PowerCmd, AQueryForNoResultItemStillGetsItsLine) {
    // A client reads up to the line end: a name of the list that is no result item (a
    // statistic's) answers the no-value marker, and the queue says why.
    for (const char* q : {":POW:ITEM? CURR\n", ":POW:ITEM? DEV\n", ":POW:STAT:ITEM? AVER,CURR\n"}) {
        EXPECT_EQ(send(q), "3.402823e+38\r\n") << q;
        EXPECT_EQ(errors(), std::vector<int>{-224}) << q;
    }
}

TEST_F(PowerCmd, CustomMaskIsCheckedStoredAndReadBack) {
    pa().save_soa_mask({});
    EXPECT_EQ(send(":POW:SOA:CUST:CRE?\n"), "#9000000019\nPoints,X(V),Y(A),\n\r\n");
    send(":POW:SOA:CUST:CRE \"Points,X(V),Y(A),\n1,0,0,\n2,4,0,\n3,4,3,\r\n\"\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(pa().get_soa_mask_points(false).size(), 3u);
    const std::string file = root.read("/run/media/mmcblk0p7/soa_mask.csv");
    EXPECT_NE(file.find("3, 4.000000, 3.000000\n"), std::string::npos) << file;
    EXPECT_EQ(send(":POW:SOA:CUST:CRE?\n").substr(11),
              "\nPoints,X(V),Y(A),\n1,0.000000e+00,0.000000e+00,\n2,4.000000e+00,0.000000e+00,\n"
              "3,4.000000e+00,3.000000e+00,\n\r\n");
    for (const char* bad : {":POW:SOA:CUST:CRE \"only a heading\"\n",
                            ":POW:SOA:CUST:CRE \"h\n1,0,0\n2,x,1\n3,4,3\n\"\n",
                            ":POW:SOA:CUST:CRE \"h\n1,0,0\n2,10,0\n3,0,10\n4,10,10\n\"\n"}) {
        send(bad);
        EXPECT_EQ(errors(), std::vector<int>{-221}) << bad;
        EXPECT_EQ(pa().get_soa_mask_points(false).size(), 3u) << bad;
    }
}

TEST_F(PowerCmd, MaskFilesStayUnderTheirFolders) {
    send(":POW:SOA:CUST:SAV \"Local:/m1.csv\"\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(root.exists("/run/media/mmcblk0p8/storage/m1.csv"));
    pa().save_soa_mask({{0, 0}, {1, 0}, {1, 1}});
    send(":POW:SOA:CUST:LOAD \"Local:/m1.csv\"\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(pa().get_soa_mask_points(false).size(), 6u) << "the default mask came back";
    struct Case {
        const char* command;
        int error;
    };
    ASSERT_EQ(::mkfifo(root.host("/run/media/mmcblk0p8/storage/fifo.csv").c_str(), 0600), 0);
    const Case cases[] = {
        {":POW:SOA:CUST:SAV \"Local:/../x.tmp\"\n", -257},
        {":POW:SOA:CUST:SAV \"x/Local:/y\"\n", -257},
        {":POW:SOA:CUST:SAV \"Udisk:/y.csv\"\n", -257},  // no disk
        {":POW:SOA:CUST:SAV \"mask.csv\"\n", -257},
        {":POW:SOA:CUST:SAV \"Local:/nowhere/y.csv\"\n", -250},
        {":POW:SOA:CUST:LOAD \"Local:/none.csv\"\n", -256},
        {":POW:SOA:CUST:LOAD \"Local:/fifo.csv\"\n", -221},  // refused at once, nothing waits
        {":POW:SOA:CUST:LOAD?\n", -221},
    };
    for (const Case& k : cases) {
        send(k.command);
        EXPECT_EQ(errors(), std::vector<int>{k.error}) << k.command;
    }
    EXPECT_FALSE(root.exists("/run/media/mmcblk0p8/x.tmp"));
    EXPECT_EQ(scpi_remote_file_path(std::string(100, 'L').insert(0, "Local:/").c_str()), "");
}

TEST_F(PowerCmd, MaskPointBlockThatDoesNotFitIsRefusedWhole) {
    // Each point takes some 30 bytes of the 5 MB reply.
    std::vector<soa_mask_point> many(200000, soa_mask_point{1.5f, 2.5f});
    pa().save_soa_mask(many);
    const std::string reply = send(":POW:SOA:CUST:CRE?\n");
    EXPECT_EQ(reply.find("Points"), std::string::npos);
    EXPECT_EQ(errors(), std::vector<int>{-225});
}

} // namespace
