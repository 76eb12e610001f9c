// The ":TANalysis" group over an in-memory session on the program's timing-analysis
// controller and analyzers: clamps and bound rules, choice and bit-string parameters, the
// refusals, the pass/fail summary and the result block of every analyzer type.
#include "plugins/timing_analyze/AnalyzeControl.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_tanalysis.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "core/hardware/DeferredActions.h"
#include "base/global_mutexes.h"
#include "platform/mono_clock.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_root.h"

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

class TanCmd : public SpecialSession {
protected:
    void SetUp() override {
        SpecialSession::SetUp();
        scpi_cmd_tanalysis_register();
        ASSERT_NE(analyze_controller_init(), 0);
        AnalyzeEnv env;
        env.fft_on = [this] { return fft; };
        env.prompt = [this](int id) { prompts.push_back(id); };
        AnalyzeControl::instance()->set_env(env);
        restore();
        errors();
    }
    void TearDown() override {
        restore();
        SpecialSession::TearDown();
    }
    // Every analyzer at its standard settings, nothing analysed yet, I2C selected.
    static void restore() {
        AnalyzeControl& c = *AnalyzeControl::instance();
        c.set_analyze_state(0, true);
        for (int t : {4, 3, 2, 1, 0}) {
            c.set_analyze_type(static_cast<eAnalyzeType>(t), true);
            c.reset_counts();
        }
        IIC_Analyzer::instance()->clear();
        IIC_Analyzer::instance()->set_address_length(0, true);
        CAN_Analyzer::instance()->clear();
        CAN_Analyzer::instance()->set_type(CAN_TYPE_L, true);
        CAN_Analyzer::instance()->set_screening(CAN_SCREEN_NONE, true);
        IIS_Analyzer::instance()->clear();
        Reset_Analyzer::instance()->clear();
        SPI_Analyzer& s = *SPI_Analyzer::instance();
        s.clear();
        s.set_cs_src(1, true);
        s.set_sdi_src(2, true);
        s.set_sdo_src(3, true);
        c.set_failnum(1, true);
        c.set_totalnum(1, true);
    }
    // The block's body after checking its "#9" header and the CR LF behind it.
    std::string block(const std::string& reply) {
        EXPECT_EQ(reply.substr(0, 2), "#9");
        const std::size_t n = std::stoul(reply.substr(2, 9));
        EXPECT_EQ(reply.size(), 11 + n + 2);
        EXPECT_EQ(reply.substr(11 + n), "\r\n");
        return reply.substr(11, n);
    }
    static std::vector<std::string> lines(const std::string& body) {
        std::vector<std::string> out;
        std::size_t p = 0;
        for (std::size_t e; (e = body.find('\n', p)) != std::string::npos; p = e + 1)
            out.push_back(body.substr(p, e - p));
        EXPECT_EQ(p, body.size()) << "every line ends in \\n";
        return out;
    }
    static stAnalyzeResultItem row(const std::string& index, const std::string& name, const std::string& status) {
        return {index, name, "1.000000e+00", "2.000000e+00", "3.000000e-01", "4.000000e-01", "5.000000e-01", status};
    }

    osc::test::TempRoot root;
    bool fft = false;
    std::vector<int> prompts;
};

const char* const kColumns = "Index,Name,Param.Max,Param.Min,Value.Max,Value.Min,Value,Status,";

} // namespace

TEST_F(TanCmd, SetsAreClampedAndHeldByTheirPartners) {
    struct Case {
        const char* set;
        const char* query;
        const char* reply;
    };
    const Case cases[] = {
        {":TAN:I2C:LEV 5", ":TAN:I2C:LEV?", "3.799000e+00\r\n"},
        {":TAN:I2C:LEV 1", ":TAN:I2C:LEV?", "2.311000e+00\r\n"},
        {":TAN:I2C:VIH:MIN 1", ":TAN:I2C:VIH:MIN?", "1.650000e+00\r\n"},
        {":TAN:I2C:VIL:MAX 2", ":TAN:I2C:VIL:MAX?", "1.649000e+00\r\n"},
        {":TAN:I2C:THR:HIGH 35", ":TAN:I2C:THR:HIGH?", "4.000000e+01\r\n"},
        {":TAN:I2C:THR:LOW 65", ":TAN:I2C:THR:LOW?", "6.000000e+01\r\n"},
        {":TAN:I2C:SPE FAST", ":TAN:I2C:THIGH:MIN?", "6.000000e-07\r\n"},
        {":TAN:SPI:VIH:MAX 3", ":TAN:SPI:VIH:MAX?", "3.301000e+00\r\n"},
        {":TAN:SPI:VIH:MIN 3.3", ":TAN:SPI:VIH:MIN?", "3.299000e+00\r\n"},
        {":TAN:SPI:FREQ:MAX 500", ":TAN:SPI:FREQ:MAX?", "1.001000e+03\r\n"},
        {":TAN:SPI:FREQ:MIN 2000000", ":TAN:SPI:FREQ:MIN?", "9.999990e+05\r\n"},
        {":TAN:SPI:FREQ:MAX 3e9", ":TAN:SPI:FREQ:MAX?", "2.000000e+09\r\n"},
        {":TAN:SPI:THR:HIGH 25", ":TAN:SPI:THR:HIGH?", "4.000000e+01\r\n"},
        {":TAN:SPI:THR:HIGH 95", ":TAN:SPI:THR:HIGH?", "9.000000e+01\r\n"},
        {":TAN:SPI:VIL:MIN 0", ":TAN:SPI:VIL:MIN?", "-1.000000e-02\r\n"},
        {":TAN:SPI:TR:MAX 10NS", ":TAN:SPI:TR:MAX?", "1.000000e-08\r\n"},
        {":TAN:IIS:THR:HIGH 50", ":TAN:IIS:THR:HIGH?", "5.100000e+01\r\n"},
        {":TAN:IIS:THR:MID 75", ":TAN:IIS:THR:MID?", "6.900000e+01\r\n"},
        {":TAN:IIS:THR:LOW 60", ":TAN:IIS:THR:LOW?", "4.900000e+01\r\n"},
        {":TAN:IIS:TD:MIN 1e-7", ":TAN:IIS:TD:MIN?", "7.900000e-08\r\n"},
        {":TAN:IIS:LEV 1.8", ":TAN:IIS:LEV?", "2.311000e+00\r\n"},
        {":TAN:IIS:VIH:MIN 1.65;:TAN:IIS:LEV 1.8", ":TAN:IIS:LEV?", "1.800000e+00\r\n"},
        {":TAN:IIS:VIH:MIN 1.65;:TAN:IIS:LEV 1.8;:TAN:IIS:VIH:MAX 2", ":TAN:IIS:VIH:MAX?", "3.300000e+00\r\n"},
        {":TAN:CAN:STYP DIFF", ":TAN:CAN:REC:MIN?", "-1.200000e-01\r\n"},
        {":TAN:CAN:DOMI:MIN 9", ":TAN:CAN:DOMI:MIN?", "2.249000e+00\r\n"},
        {":TAN:CAN:BAUD 5000", ":TAN:CAN:BAUD?", "10000\r\n"},
        {":TAN:CAN:BAUD 20000000", ":TAN:CAN:BAUD?", "10000000\r\n"},
        {":TAN:CAN:BAUD -5", ":TAN:CAN:BAUD?", "10000\r\n"},
        {":TAN:PF:FAIL 0", ":TAN:PF:FAIL?", "1\r\n"},
        {":TAN:PF:FAIL 12.7", ":TAN:PF:FAIL?", "12\r\n"},
        {":TAN:PF:TOT 2e7", ":TAN:PF:TOT?", "10000000\r\n"},
        {"", ":TAN:SPI:LEV?", "3.300000e+00\r\n"},
    };
    for (const Case& k : cases) {
        restore();
        if (*k.set)
            send(std::string(k.set) + "\n");
        EXPECT_EQ(send(std::string(k.query) + "\n"), k.reply) << k.set;
        EXPECT_TRUE(errors().empty()) << k.set;
    }
}

TEST_F(TanCmd, ChoicesAndBitStrings) {
    struct Case {
        const char* set;
        const char* query;
        const char* reply;
    };
    const Case cases[] = {
        {":TAN:TYP SPI", ":TAN:TYP?", "SPI\r\n"},
        {":TAN:PF:STOP:QUAL TOT", ":TAN:PF:STOP:QUAL?", "TOTal\r\n"},
        {":TAN:PF:OPER STOP", ":TAN:PF:OPER?", "STOP\r\n"},
        {":TAN:RES:ENAB ON", ":TAN:RES:ENAB?", "1\r\n"},
        {":TAN:I2C:SDA CHAN2", ":TAN:I2C:SDA?", "CHANnel2\r\n"},
        {":TAN:I2C:AWID 10", ":TAN:I2C:AWID?", "10\r\n"},
        {":TAN:I2C:SCR ADDRW", ":TAN:I2C:SCR?", "ADDRW\r\n"},
        {":TAN:I2C:QUAL ON", ":TAN:I2C:QUAL?", "0\r\n"},
        {":TAN:SPI:CS NONE", ":TAN:SPI:CS?", "NONE\r\n"},
        {":TAN:SPI:SLOP NEG", ":TAN:SPI:SLOP?", "NEGative\r\n"},
        {":TAN:SPI:TDISSDO ON", ":TAN:SPI:TDISSDO?", "1\r\n"},
        {":TAN:SPI:SPE:FIL OFF", ":TAN:SPI:SPE:FIL?", "0\r\n"},
        {":TAN:IIS:SEND SLAV", ":TAN:IIS:SEND?", "SLAVe\r\n"},
        {":TAN:CAN:BTER 0.45", ":TAN:CAN:BTER?", "0.45\r\n"},
        {":TAN:I2C:ADDR \"1010000\"", ":TAN:I2C:ADDR?", "1010000"},
        {":TAN:I2C:ADDR \"1010000\";:TAN:I2C:AWID 10", ":TAN:I2C:ADDR?", "0001010000"},
        {":TAN:I2C:ADDR \"11111111111\"", ":TAN:I2C:ADDR?", "1111111"},
        {":TAN:CAN:SCR STAN;:TAN:CAN:FRAM:ID \"101\"", ":TAN:CAN:FRAM:ID?", "00000000101\r\n"},
        {":TAN:CAN:FRAM:ID \"101\"", ":TAN:CAN:FRAM:ID?", "00000000000000000000000000000000\r\n"},
    };
    for (const Case& k : cases) {
        restore();
        send(std::string(k.set) + "\n");
        EXPECT_EQ(send(std::string(k.query) + "\n"), k.reply) << k.set;
        EXPECT_TRUE(errors().empty()) << k.set;
    }
    EXPECT_EQ(IIC_Analyzer::instance()->get_address(), 127);
}

TEST_F(TanCmd, RefusalsKeepTheSettingAndQueueTheirError) {
    IIC_Analyzer::instance()->set_address(5, true);
    struct Case {
        const char* command;
        int error;
    };
    const std::string long_bits(70, '1');
    const std::string too_long = ":TAN:I2C:ADDR \"" + long_bits + "\"";
    const Case cases[] = {
        {":TAN:I2C:ADDR \"10X1\"", -200},
        {":TAN:I2C:ADDR \"1021\"", -200},
        {":TAN:I2C:ADDR 1010000", -222},
        {too_long.c_str(), -222},
        {":TAN:CAN:FRAM:ID 101", -222},
        {":TAN:SPI:SCK NONE", -101},
        {":TAN:I2C:QUAL MAYBE", -101},
        {":TAN:SPI:LEV \"3\"", -222},
        {":TAN:SPI:LEV? 3", -226},
        {":TAN:ENAB", -226},
        {":TAN:PF:RES? 1", -226},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(send(std::string(k.command) + "\n"), "") << k.command;
        EXPECT_EQ(errors(), std::vector<int>{k.error}) << k.command;
    }
    EXPECT_EQ(IIC_Analyzer::instance()->get_address(), 5);
    EXPECT_DOUBLE_EQ(SPI_Analyzer::instance()->get_level(), 3.3);
    EXPECT_EQ(SPI_Analyzer::instance()->get_sck_src(), 0);

    // The reset analyzer has no name among the type choices.
    AnalyzeControl::instance()->set_analyze_type(ANALYZE_RESET, true);
    EXPECT_EQ(send(":TAN:TYP?\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    // Commands without a value ignore one.
    send(":TAN:PF:RES 5;:TAN:PAR:DEF 1\n");
    EXPECT_TRUE(errors().empty());
}

TEST_F(TanCmd, LineSourcesSetTheirPresentFlags) {
    SPI_Analyzer& s = *SPI_Analyzer::instance();
    send(":TAN:SPI:CS NONE;:TAN:SPI:SDO NONE\n");
    EXPECT_FALSE(s.cs_is_analog);
    EXPECT_FALSE(s.sdo_is_analog);
    EXPECT_TRUE(s.sdi_is_analog);
    EXPECT_EQ(s.get_cs_src(), 4);
    send(":TAN:SPI:CS CHAN2\n");
    EXPECT_TRUE(s.cs_is_analog);
    EXPECT_EQ(s.get_cs_src(), 1);
    EXPECT_EQ(send(":TAN:SPI:CS?\n"), "CHANnel2\r\n");
}

TEST_F(TanCmd, EnableRefusedBesideAnFftChannelFailsWithItsPrompt) {
    fft = true;
    EXPECT_EQ(send(":TAN:ENAB ON\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-221});
    EXPECT_EQ(prompts, std::vector<int>{98});
    EXPECT_EQ(send(":TAN:ENAB?\n"), "0\r\n");
    fft = false;
    send(":TAN:ENAB 1\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(send(":TAN:ENAB?\n"), "1\r\n");
    EXPECT_EQ(AnalyzeControl::instance()->get_result_switch(), 1);
    send(":TAN:ENAB OFF\n");
    EXPECT_EQ(AnalyzeControl::instance()->get_result_switch(), 0);
}

TEST_F(TanCmd, SummaryAndDefaultsFollowTheSelectedType) {
    EXPECT_EQ(send(":TAN:PF:RES?\n"), "0,0,0,\r\n");
    AnalyzeControl& c = *AnalyzeControl::instance();
    c.set_total_count(3, true);
    c.model().pass_count->set(2, true);
    c.model().fail_count->set(1, true);
    EXPECT_EQ(send(":TAN:PF:RES?\n"), "2,1,3,\r\n");
    c.set_stop_reach(1, true);
    send(":TAN:PF:RES\n");
    EXPECT_EQ(send(":TAN:PF:RES?\n"), "0,0,0,\r\n");
    EXPECT_EQ(c.get_stop_reach(), 0);

    send(":TAN:TYP CAN;:TAN:CAN:STYP H;:TAN:CAN:DOMI:MAX 9;:TAN:CAN:THR 20;:TAN:I2C:LEV 3\n");
    c.set_param_standard(0, true);
    send(":TAN:PAR:DEF\n");
    EXPECT_DOUBLE_EQ(CAN_Analyzer::instance()->get_dominant_max(), 4.5);
    EXPECT_FLOAT_EQ(CAN_Analyzer::instance()->get_threshold(), 20.0f);
    EXPECT_EQ(CAN_Analyzer::instance()->get_type(), CAN_TYPE_H);
    EXPECT_DOUBLE_EQ(IIC_Analyzer::instance()->get_level(), 3.0);
    EXPECT_EQ(c.get_param_standard(), 1);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TanCmd, ResultBlockBeforeAnyAnalysis) {
    std::string body = block(send(":TAN:RES?\n"));
    EXPECT_EQ(body.size(), 777u);
    std::vector<std::string> l = lines(body);
    ASSERT_EQ(l.size(), 20u);
    EXPECT_EQ(l[0], "I2C,STANdard,---,");
    EXPECT_EQ(l[1], kColumns);
    EXPECT_EQ(l[2], "1,VIH.SDA,---,---,---,---,---,---,");
    EXPECT_EQ(l[19], "18,tBUF(min),---,---,---,---,---,---,");

    send(":TAN:TYP CAN\n");
    body = block(send(":TAN:RES?\n"));
    EXPECT_EQ(body.size(), 195u);
    l = lines(body);
    ASSERT_EQ(l.size(), 5u);
    EXPECT_EQ(l[0], "CAN,---,");
    EXPECT_EQ(l[4], "3,bit_time,---,---,---,---,---,---,");
    EXPECT_TRUE(errors().empty());
}

// The analysis runs in the acquisition loop's frames, which hold the main lock: a frame longer
// than the lock's wait still answers the block, read by the loop's next iteration.
TEST_F(TanCmd, ResultBlockIsAnsweredThroughALongFrame) {
    deferred_actions().run_pending();
    osc::ScopedFakeClock clock;
    std::promise<void> held, iterate, release;
    std::thread frame([&] {
        mtxMainThread.lock();
        held.set_value();
        iterate.get_future().wait();
        deferred_actions().run_pending();  // the next iteration begins without letting go
        release.get_future().wait();
        mtxMainThread.unlock();
    });
    held.get_future().wait();
    auto reply = std::async(std::launch::async, [&] { return send(":TAN:RES?\n"); });
    EXPECT_TRUE(osc::test::eventually([] { return deferred_actions().has_pending(); })) << "handed to the loop";
    iterate.set_value();
    while (reply.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
        clock->advance_ms(100);
    release.set_value();
    frame.join();
    EXPECT_EQ(block(reply.get()).size(), 777u);
    EXPECT_TRUE(errors().empty());
}

TEST_F(TanCmd, ResultBlockCarriesWhatEachAnalyzerJudged) {
    // I2C: the failed rows past the eighteenth follow, renumbered.
    std::vector<stAnalyzeResultItem> rows = IIC_Analyzer::instance()->get_result_rows();
    rows[23].Status = "Fail"; // Over-.SDA
    rows[24].Status = "Fail"; // Monot.SCL
    rows[25].Status = "Pass";
    rows[0] = row("1", "VIH.SDA", "Pass");
    IIC_Analyzer::instance()->store_result(rows, 2);
    send(":TAN:I2C:SPE HIGH\n");
    std::vector<std::string> l = lines(block(send(":TAN:RES?\n")));
    ASSERT_EQ(l.size(), 22u);
    EXPECT_EQ(l[0], "I2C,HIGH,Fail,");
    // Limits and values go maximum first.
    EXPECT_EQ(l[2], "1,VIH.SDA,2.000000e+00,1.000000e+00,4.000000e-01,3.000000e-01,5.000000e-01,Pass,");
    EXPECT_EQ(l[20].substr(0, 13), "19,Over-.SDA,");
    EXPECT_EQ(l[21].substr(0, 13), "20,Monot.SCL,");

    // SPI: the rows of the lines in use, the disable-time row when switched on.
    send(":TAN:TYP SPI;:TAN:SPI:CS NONE;:TAN:SPI:SDO NONE;:TAN:SPI:TDISSDO ON\n");
    l = lines(block(send(":TAN:RES?\n")));
    std::vector<std::string> names;
    for (std::size_t i = 2; i < l.size(); ++i)
        names.push_back(l[i].substr(l[i].find(',') + 1, l[i].find(',', l[i].find(',') + 1) - l[i].find(',') - 1));
    EXPECT_EQ(l[0], "SPI,POSitive,---,");
    EXPECT_EQ(names, (std::vector<std::string>{"VIH.SCK", "VIL.SCK", "VIH.SDI", "VIL.SDI", "Freq.SCK", "tHIGH(min)",
                                               "tLOW(min)", "tR.SCK(max)", "tF.SCK(max)", "tSU.SDI(min)",
                                               "tHD.SDI(min)", "tDIS.SDO(min)"}));
    EXPECT_EQ(l.back().substr(0, 3), "12,");

    // I2S and the reset sequence: their header line and rows like the others.
    IIS_Analyzer::instance()->store_result({row("1", "tHIGH(min)", "Pass")}, 1);
    send(":TAN:TYP IIS;:TAN:IIS:SEND SLAV\n");
    l = lines(block(send(":TAN:RES?\n")));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "IIS,SLAVe,Pass,");
    EXPECT_EQ(l[1], kColumns);
    EXPECT_EQ(l[2].substr(0, 13), "1,tHIGH(min),");

    Reset_Analyzer::instance()->store_result({row("1", "tRST", "Fail")}, 2);
    AnalyzeControl::instance()->set_analyze_type(ANALYZE_RESET, true);
    l = lines(block(send(":TAN:RES?\n")));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0], "RESET,Fail,");
    EXPECT_EQ(l[2].substr(0, 7), "1,tRST,");
    EXPECT_TRUE(errors().empty());
}
