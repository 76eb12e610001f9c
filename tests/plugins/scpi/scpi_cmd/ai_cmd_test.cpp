// The ":AI" group over an in-memory session on the simulated board's core: the channel,
// timebase and trigger snapshots, the value range of the on-screen trace written directly into
// CH1's display buffer, the waveform points through the ":WAVeform" read engine, and the screen
// message through the prompt queue.
#include <cfloat>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "data/language/PromptManager.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YModel.h"
#include "tests/plugins/scpi/scpi_cmd/analysis_session.h"

namespace {

std::vector<std::string> fields(const std::string& s) {
    std::vector<std::string> out;
    std::string item;
    std::istringstream in(s);
    while (std::getline(in, item, ','))
        out.push_back(item);
    return out;
}

class AiCmd : public AnalysisSession {
protected:
    void SetUp() override {
        AnalysisSession::SetUp();
        scpi_waveform_reset_state();
        drain_prompts();
        m0 = get_acquire_controller()->get_model(0);
        // CH1's screen below is of a record it holds.
        get_acquire_controller()->set_data_valid(0, true);
        m0->data.yscale_value.Value = 1.0;
        m0->data.position = 0;
        AcqTimebaseRecord& r = m0->record(false);
        r.disp_info = DATA_ZOOM_INFO{};
        r.disp_info.Right = r.disp_info.FromRight = 2000;
        r.disp_info.SampleTime = 1000;
        buf = r.disp_buffer.get();
        std::fill(buf, buf + m0->disp_buffer_points(), FLT_MAX);
        osc::test::screens_made_now();
    }
    static void drain_prompts() {
        PromptItem drop;
        while (PromptManager::instance().pop_all(&drop, false)) {
        }
        PromptManager::instance().take_main_close();
    }

    AcquireModel* m0 = nullptr;
    float* buf = nullptr;
};

TEST_F(AiCmd, ChannelNumbersAndCountsAreChecked) {
    struct Row {
        const char* cmd;
        int error;
    } rows[] = {{":AI:DATA:CHAN5?\n", -108}, {":AI:DATA:CHAN12?\n", -108}, {":AI:DATA:CHAN0?\n", -222},
                {":AI:DATA:CHAN13?\n", -222}, {":AI:DATA:CHAN2? 1\n", -226}, {":AI:DATA:TIM? 1\n", -226},
                {":AI:DATA:TRIG? 1\n", -226}};
    for (const Row& r : rows) {
        errors();
        EXPECT_EQ(send(r.cmd), "") << r.cmd;
        EXPECT_EQ(errors(), std::vector<int>{r.error}) << r.cmd;
    }
}

TEST_F(AiCmd, ChannelSnapshotStartsWithBandwidthCouplingAndImpedance) {
    YModel* m = get_y_controller()->get_model(1);
    struct Row {
        int bandwidth, coupling, impedance;
        const char* start;
    } rows[] = {{1, 0, 0, "2.000000e+07,DC,1000000,"}, {0, 1, 1, "FULL,AC,50,"}};
    for (const Row& r : rows) {
        m->set_bandwidth(static_cast<std::uint8_t>(r.bandwidth), false);
        m->set_coupling(static_cast<std::uint8_t>(r.coupling), false);
        m->set_impedance(static_cast<std::uint8_t>(r.impedance), false);
        const std::string reply = send(":AI:DATA:CHAN2?\n");
        EXPECT_EQ(reply.rfind(r.start, 0), 0u) << reply;
        ASSERT_GE(reply.size(), 2u);
        EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n");
        EXPECT_EQ(fields(reply).size(), 15u) << reply;
    }
    m->set_bandwidth(0, false);
    m->set_coupling(0, false);
    m->set_impedance(0, false);
    // The label is the 13th field, at most 16 characters.
    m->set_label("ABCDEFGHIJKLMNOPQRST", 20, false);
    EXPECT_EQ(fields(send(":AI:DATA:CHAN2?\n"))[12], "ABCDEFGHIJKLMNOP");
    m->set_label("", 0, false);
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(AiCmd, TriggerSnapshotNamesTypeSweepCouplingAndStatus) {
    TriggerControl* t = get_trigger_controller();
    AcquireControl* a = get_acquire_controller();
    const int status = a->get_acq_status();
    t->set_trigger_mode(0, 0, false);
    t->set_trigger_coupling(0, 0, false);
    t->set_noise_restrain(0, 0, false);
    t->set_trigger_hold_count(0, 1000, false);
    struct Row {
        int type, status;
        const char* reply;
    } rows[] = {{0, 0, "EDGE.AUTO.DC.3.200000e-06,0,STOP\r\n"}, {24, 5, "ONEWire.AUTO.DC.3.200000e-06,0,SCAN\r\n"}};
    for (const Row& r : rows) {
        t->set_trigger_type(0, static_cast<std::uint8_t>(r.type), false);
        a->set_acq_status(r.status, false);
        EXPECT_EQ(send(":AI:DATA:TRIG?\n"), r.reply);
    }
    t->set_trigger_type(0, 0, false);
    a->set_acq_status(status, false);
}

TEST_F(AiCmd, TimebaseSnapshotHasItsFourteenFields) {
    const std::string reply = send(":AI:DATA:TIM?\n");
    const std::vector<std::string> f = fields(reply);
    ASSERT_EQ(f.size(), 14u) << reply;
    EXPECT_TRUE(f[0] == "YT" || f[0] == "XY") << reply;
    EXPECT_TRUE(std::regex_match(f[13], std::regex("(CENTer|LB|RB|TRIGger)\r\n"))) << reply;
}

TEST_F(AiCmd, ValueRangeCoversOnlyTheScreenAndSkipsPointsWithoutData) {
    // Columns 0..499 hold data, the rest of the screen none; beyond the 2000 screen values the
    // buffer holds codes that are never on screen.
    for (int i = 0; i < 500; ++i) {
        buf[i] = 2048.0f - static_cast<float>(i % 100);
        buf[1000 + i] = 2048.0f + static_cast<float>(i % 100);
    }
    for (int i = 2000; i < m0->disp_buffer_points(); ++i)
        buf[i] = 3500.0f;
    EXPECT_EQ(send(":AI:DATA:LIMIT?\n"), "1.980000000e-01,-1.980000000e-01,\r\n");
    buf[1200] = 4096.0f;
    EXPECT_EQ(send(":AI:DATA:LIMIT?\n"), "----------,-1.980000000e-01,\r\n");
    std::fill(buf, buf + 2000, FLT_MAX);
    EXPECT_EQ(send(":AI:DATA:LIMIT?\n"), "----------,----------,\r\n");
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(AiCmd, WaveformPointsGoThroughTheReadEngine) {
    YModel* m = get_y_controller()->get_model(0);
    const bool active = m->get_active();
    for (int i = 0; i < 1000; ++i) {
        buf[i] = 1500.0f;
        buf[1000 + i] = 2500.0f;
    }
    send(":WAV:POIN 100;:WAV:FORM WORD\n");
    EXPECT_EQ(errors_of(":AI:DATA:LIST? 1\n"), std::vector<int>{-226});
    EXPECT_EQ(send(":WAV:POIN?\n"), "2000\r\n") << "prepared before the count was refused";
    EXPECT_EQ(send(":WAV:FORM?\n"), "ASCii\r\n");

    m->set_active(false, false);
    EXPECT_EQ(send(":AI:DATA:LIST?\n"), "\r\n");
    EXPECT_EQ(errors(), std::vector<int>{-221}) << "the client hears that the source is off";
    m->set_active(true, false);
    const std::string reply = send(":AI:DATA:LIST?\n");
    const std::string payload = block_payload(reply);
    EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n");
    const std::vector<std::string> volts = fields(payload);
    ASSERT_EQ(volts.size(), 2000u);
    EXPECT_TRUE(volts.front() == "-1.096000000e+00" || volts.front() == "9.040000000e-01") << volts.front();
    m->set_active(active, false);
    EXPECT_EQ(errors(), std::vector<int>{});
}

TEST_F(AiCmd, MessageIsQueuedOrTakenAway) {
    const std::string long_text(3000, 'x');
    struct Row {
        std::string cmd;
        const char* shown; // nullptr: nothing queued
        int seconds;
        bool taken_away;
        std::vector<int> errors;
    } rows[] = {
        {":AI:MESS 30,\"hello\"\n", "hello", 10, false, {}},
        {":AI:MESS -4,\"hello\"\n", "hello", 1, false, {}},
        {":AI:MESS 5\n", nullptr, 0, true, {}},
        {":AI:MESS 0,\"hello\"\n", nullptr, 0, true, {}},
        {":AI:MESS 5,7\n", nullptr, 0, false, {-222}},
        {":AI:MESS 5,\"" + long_text + "\"\n", nullptr, 0, false, {-222}},
        {":AI:MESS\n", nullptr, 0, false, {-226}},
        {":AI:MESS 5,\"a\",\"b\"\n", nullptr, 0, false, {-226}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.cmd.substr(0, 40));
        drain_prompts();
        EXPECT_EQ(errors_of(r.cmd), r.errors);
        PromptItem item;
        const bool queued = PromptManager::instance().pop_all(&item, false);
        EXPECT_EQ(queued, r.shown != nullptr);
        if (queued && r.shown) {
            EXPECT_EQ(item.text, r.shown);
            EXPECT_EQ(item.duration_s, r.seconds);
            EXPECT_EQ(item.priority, 5);
        }
        EXPECT_EQ(PromptManager::instance().take_main_close(), r.taken_away);
    }
    EXPECT_EQ(send(":AI:MESS?\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{});
}

} // namespace
