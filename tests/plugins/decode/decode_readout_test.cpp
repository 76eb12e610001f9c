// The read-out of a decode bus against the simulated FPGA: the checks that leave a bus
// empty, the prompt of a too-slow sample rate, and records drained from the decoder FIFO
// into the store in the coordinates of the acquired record.
#include "tests/core/hardware/hw_test_rig.h"
#include "tests/plugins/decode/decode_fixture.h"

#include "plugins/decode/DecodeRecordStore.h"
#include "plugins/decode/DecodeSystem.h"
#include "data/language/PromptManager.h"
#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimDecoder.h"
#include "platform/mono_clock.h"
#include "data/sys_param/sys_param.h"

#include <nlohmann/json.hpp>

#include "base/global_mutexes.h"
#include "base/named_lock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

std::vector<std::uint8_t> readout_record_bytes(int code, std::uint32_t start, std::uint32_t data, std::uint32_t end) {
    DecodeRecord r{};
    std::memcpy(r.marker, DECODE_MARKER, 3);
    r.code_flag = static_cast<std::uint8_t>(code);
    r.start = start;
    r.data = data;
    r.end = end;
    std::vector<std::uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

class DecodeReadout : public DecodeTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(hw_rig().attached);
        DecodeTest::SetUp();
        sys_param_init();
        DecodeLinks l = fake_links();
        l.source_info = [this](int src, DATA_ZOOM_INFO* out) {
            if (src > 3)
                return false;
            *out = record;
            return true;
        };
        l.display_mapping = [](int, const DATA_ZOOM_INFO&, DATA_ZOOM_INFO* d) {
            d->Left = 0;
            d->Right = 1000;
            return true;
        };
        l.sample_time_ps = [this] { return sample_ps; };
        l.acq_mode = [] { return 0; };
        l.scan_running = [] { return false; };
        l.read_depth = [] { return std::int64_t{10000}; };
        dc->set_links(l);
        record.Left = 1000;
        record.Trigger = 5000;
        record.Right = 9000;
        record.End = 10000;
        channels[0].on = true;
        sys.reset(new DecodeSystem(dc.get(), hw_rig().hw));
        dc->set_decode_bus_switch(0, true, false);
        hw_rig().reads.set_decoder_done(false);
        hw_rig().fpga.clear_logs();
    }
    void TearDown() override {
        hw_rig().reads.set_decoder_done(false);
        sys.reset();
        DecodeTest::TearDown();
    }
    // The decoder pads its output to whole 16-byte units.
    void feed(std::vector<std::uint8_t> bytes) {
        bytes.resize((bytes.size() + 15) / 16 * 16);
        hw_rig().reads.push_decoder_bytes(bytes.data(), bytes.size());
        hw_rig().reads.set_decoder_done(true);
    }
    DATA_ZOOM_INFO record;
    double sample_ps = 1000;  // 1 GSa/s
    DecodeRecordStore store;
    std::unique_ptr<DecodeSystem> sys;
};

} // namespace

TEST_F(DecodeReadout, RecordsComeFromTheDecoderFifoInRecordCoordinates) {
    std::vector<std::uint8_t> bytes = {0x13, 0x37};  // leading garbage
    for (int i = 0; i < 3; ++i) {
        auto r = readout_record_bytes(2, 100 * i, 0x41 + i, 100 * i + 80);
        bytes.insert(bytes.end(), r.begin(), r.end());
    }
    feed(bytes);
    TestView view;
    dc->bind_decode_list(0, &view);
    drain_updates_for(&view);
    EXPECT_EQ(sys->read_decode_data(&store, 0), 3);
    DecodeRecordSnapshot recs = store.records(0);
    ASSERT_EQ(recs->size(), 3u);
    EXPECT_EQ((*recs)[1].start, 1100u);
    EXPECT_EQ((*recs)[1].end, 1180u);
    EXPECT_EQ((*recs)[2].data, 0x43u);
    EXPECT_EQ(drain_updates_for(&view), 1) << "the event list is told";
    EXPECT_EQ(hw_rig().reads.decoder_bytes_waiting(), 0u);
}

// A bus that is off is emptied by every read-out, but its list is told once, by the read-out
// that found it off: the read-outs after it, in passes that hold "mtxMainThread", do not wait
// for the screen's "mtx_lvgl" to tell a list that stays empty. Switched on and off again, the
// list is told again.
TEST_F(DecodeReadout, ABusFoundOffTellsItsListOnce) {
    TestView view;
    dc->bind_decode_list(0, &view);
    store.publish(0, DecodeRecordList(2));
    dc->set_decode_bus_switch(0, false, false);
    drain_updates_for(&view);
    EXPECT_EQ(sys->read_decode_data(&store, 0), 0);
    EXPECT_TRUE(store.records(0)->empty());
    EXPECT_EQ(drain_updates_for(&view), 1) << "the list empties";

    std::mutex m;
    std::condition_variable cv;
    bool held = false, release = false;
    std::atomic<bool> given_back{false};
    std::thread screen([&] {
        named_lock<timed_recursive_mutex> lk(mtx_lvgl, "mtx_lvgl", "the screen's drawing");
        std::unique_lock<std::mutex> g(m);
        held = true;
        cv.notify_all();
        cv.wait_for(g, std::chrono::seconds(30), [&] { return release; });
        given_back = true;
    });
    {
        std::unique_lock<std::mutex> g(m);
        cv.wait(g, [&] { return held; });
    }
    store.publish(0, DecodeRecordList(1));
    EXPECT_EQ(sys->read_decode_data(&store, 0), 0);
    EXPECT_FALSE(given_back.load()) << "the read-out waited for the screen's lock";
    {
        std::lock_guard<std::mutex> g(m);
        release = true;
    }
    cv.notify_all();
    screen.join();
    EXPECT_TRUE(store.records(0)->empty());
    EXPECT_EQ(drain_updates_for(&view), 0);

    dc->set_decode_bus_switch(0, true, false);
    feed({});
    EXPECT_GE(sys->read_decode_data(&store, 0), 0);
    dc->set_decode_bus_switch(0, false, false);
    drain_updates_for(&view);
    EXPECT_EQ(sys->read_decode_data(&store, 0), 0);
    EXPECT_EQ(drain_updates_for(&view), 1) << "switched off again, the list is told again";
}

TEST_F(DecodeReadout, BusesThatCannotBeDecodedStayEmpty) {
    store.publish(0, DecodeRecordList(2));
    dc->set_decode_bus_switch(0, false, false);
    EXPECT_EQ(sys->read_decode_data(&store, 0), 0);
    EXPECT_TRUE(store.records(0)->empty());

    dc->set_decode_bus_switch(0, true, false);
    dc->set_decode_type(0, DECODE_TYPE_CAN, false);
    dc->set_can_bit_rate(0, 5000000, false);
    PromptItem item;
    while (PromptManager::instance().pop_all(&item, false) || PromptManager::instance().pop_all(&item, true)) {
    }
    EXPECT_EQ(sys->read_decode_data(&store, 0), -1);
    EXPECT_FALSE(PromptManager::instance().pop_all(&item, false)) << "no prompt";
    dc->set_can_bit_rate(0, 4999999, false);
    sample_ps = 10;  // 100 GSa/s
    feed(readout_record_bytes(10, 0, 0x123, 50));
    EXPECT_EQ(sys->read_decode_data(&store, 0), 1);

    dc->set_decode_type(0, DECODE_TYPE_UART, false);
    dc->set_uart_baudrate(0, 29491200, false);
    sample_ps = 1000;  // a fifth of 1 GSa/s is 200 Mbit/s: fine
    feed({});
    EXPECT_GE(sys->read_decode_data(&store, 0), 0);
    sample_ps = 10000;  // 100 MSa/s: 5 x 29.5 Mbit/s is too much
    EXPECT_EQ(sys->read_decode_data(&store, 0), -1);
    ASSERT_TRUE(PromptManager::instance().pop_all(&item, false));
    EXPECT_EQ(item.text.rfind("BUS0", 0), 0u) << item.text;
}

TEST_F(DecodeReadout, TheSimulatedDecoderDecodesTheAcquiredRecordAgainWhenStopped) {
    // CH1 carries "Hi!" at 20 Mbit/s, 50 points a bit at 1 GSa/s; the record's index 5000 is
    // its trigger point and the read window starts at Left = 1000.
    osc::sim::SimDecoder decoder(hw_rig().fpga, hw_rig().reads);
    osc::sim::SimBusStream s;
    std::string error;
    const nlohmann::json j = nlohmann::json::parse(
        R"({"protocol":"uart","inputs":["CH1"],"rate":20000000,"text":"Hi!","frame_gap":60})");
    ASSERT_TRUE(osc::sim::SimBusSignals::build(&j, &s, &error)) << error;
    std::vector<std::uint16_t> codes(10000);
    for (std::size_t k = 0; k < codes.size(); ++k)
        codes[k] = s.level(0, static_cast<std::int64_t>(k) * 1000) ? 3000 : 1000;
    hw_rig().reads.set_record(0, codes, 5000);
    ScopedCore core;
    record.SampleTime = 1000;
    core.core.sources[0] = record;
    DecodeBusTiming t;
    t.type = 0;
    t.baud_rate = 20000000;
    core.core.buses[0] = t;
    dc->set_uart_baudrate(0, 20000000, false);
    dc->set_uart_data_bit(0, static_cast<eUartDataBits>(3), false);  // 8 data bits
    hw_rig().reads.set_decoder_done(false);

    const int n = sys->read_decode_data(&store, 0);
    DecodeRecordSnapshot recs = store.records(0);
    std::string text;
    for (const DecodeRecord& r : *recs)
        text += static_cast<char>(r.data);
    // Passes of the stream repeat every period; every character lies past Left.
    ASSERT_GT(n, 3);
    for (const DecodeRecord& r : *recs) {
        EXPECT_GE(r.start, 1000u) << "in the record's coordinates";
        EXPECT_LE(r.start, r.end);
        EXPECT_EQ(r.code(), 2);
    }
    for (std::size_t k = 0; k + 1 < recs->size(); ++k)
        EXPECT_LT((*recs)[k].start, (*recs)[k + 1].start);
    std::string expected;
    for (const DecodeRecord& r : *recs) {
        // Which character the generator sent at that point of its pass.
        const double at = std::fmod(r.start * 1000.0, static_cast<double>(s.period_ps));
        for (const osc::sim::SimBusField& f : s.fields)
            if (std::abs(f.start_ps - at) < 50000)
                expected += static_cast<char>(f.value);
    }
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text, "Hi!Hi!");

    // Stopped, a change of the bit rate decodes the stored record again, now wrongly.
    acq_status = 0;
    core.core.buses[0].baud_rate = 10000000;
    dc->set_uart_baudrate(0, 10000000, false);
    hw_rig().reads.set_decoder_done(false);
    sys->read_decode_data(&store, 0);
    std::string again;
    for (const DecodeRecord& r : *store.records(0))
        again += static_cast<char>(r.data);
    EXPECT_NE(again, text);
}

TEST_F(DecodeReadout, DecodedCharactersLieOnTheirEdgesInTheRecord) {
    // "Hi!" at 20 Mbit/s on CH1, 50 points a bit at 1 GSa/s. Wherever the read window starts
    // and wherever the trigger point lies, a character's data field starts one bit after its
    // start edge in the acquired record and ends where its stop bit begins.
    osc::sim::SimDecoder decoder(hw_rig().fpga, hw_rig().reads);
    osc::sim::SimBusStream s;
    std::string error;
    const nlohmann::json j = nlohmann::json::parse(
        R"({"protocol":"uart","inputs":["CH1"],"rate":20000000,"text":"Hi!","frame_gap":60})");
    ASSERT_TRUE(osc::sim::SimBusSignals::build(&j, &s, &error)) << error;
    constexpr std::int64_t kBit = 50;
    std::vector<std::uint16_t> codes(10000);
    for (std::size_t k = 0; k < codes.size(); ++k)
        codes[k] = s.level(0, static_cast<std::int64_t>(k) * 1000 + 7000) ? 3000 : 1000;
    auto start_edge_before = [&codes](std::int64_t at) {
        for (std::int64_t k = std::min<std::int64_t>(at, static_cast<std::int64_t>(codes.size()) - 1); k > 0; --k)
            if (codes[static_cast<std::size_t>(k - 1)] >= 2048 && codes[static_cast<std::size_t>(k)] < 2048)
                return k;
        return std::int64_t{-1};
    };
    struct Row {
        const char* name;
        std::int64_t left, trigger;
    };
    const Row rows[] = {
        {"window from the record's start, trigger in the middle", 0, 5000},
        {"window after the record's start", 1000, 5000},
        {"filter border before the window, early trigger", 64, 1265},
        {"late trigger", 0, 8735},
    };
    dc->set_uart_baudrate(0, 20000000, false);
    dc->set_uart_data_bit(0, static_cast<eUartDataBits>(3), false);  // 8 data bits
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        hw_rig().reads.set_record(0, codes, row.trigger);
        ScopedCore core;
        record.Left = row.left;
        record.Trigger = row.trigger;
        record.SampleTime = 1000;
        core.core.sources[0] = record;
        DecodeBusTiming t;
        t.type = 0;
        t.baud_rate = 20000000;
        core.core.buses[0] = t;
        hw_rig().reads.set_decoder_done(false);
        ASSERT_GT(sys->read_decode_data(&store, 0), 3);
        for (const DecodeRecord& r : *store.records(0)) {
            const std::int64_t edge = start_edge_before(static_cast<std::int64_t>(r.start) - kBit / 2);
            ASSERT_GE(edge, row.left) << "character at " << r.start;
            EXPECT_NEAR(static_cast<double>(r.start), static_cast<double>(edge + kBit), 2.0);
            EXPECT_NEAR(static_cast<double>(r.end) + 1, static_cast<double>(edge + 9 * kBit), 2.0);
        }
    }
}

namespace {

// A decoder pass started by the write of the read depth's high word that takes `pass_ms` of
// the board's time, writes `bytes` and reports done or not. Claims on the shared FPGA outlive
// a test, so the hook reads this state and does nothing while no pass is set.
struct SlowPass {
    osc::FakeClock* clock = nullptr;
    std::int64_t pass_ms = 0;
    std::vector<std::uint8_t> bytes;
    bool done = false;
};
SlowPass* slow_pass = nullptr;

void claim_slow_pass() {
    static const bool claimed = [] {
        hw_rig().fpga.claim(fpga_reg::dcd_read_length_h, fpga_reg::dcd_read_length_h, nullptr,
                            [](std::uint16_t, std::uint16_t) {
                                if (!slow_pass)
                                    return;
                                if (slow_pass->clock)
                                    slow_pass->clock->advance_ms(slow_pass->pass_ms);
                                std::vector<std::uint8_t> b = slow_pass->bytes;
                                b.resize((b.size() + 15) / 16 * 16);
                                hw_rig().reads.clear_decoder();
                                hw_rig().reads.push_decoder_bytes(b.data(), b.size());
                                hw_rig().reads.set_decoder_done(slow_pass->done);
                            });
        return true;
    }();
    (void)claimed;
}

} // namespace

TEST_F(DecodeReadout, ADecoderPassThatFinishesAfterTheDeadlineKeepsItsRecords) {
    // The window is 8000 points: the deadline is 20 ms after the pass is programmed. A pass
    // that has finished counts whenever it is read; one still running at the deadline is
    // dropped, and the read-out ends there.
    claim_slow_pass();
    std::vector<std::uint8_t> three;
    for (int i = 0; i < 3; ++i) {
        auto r = readout_record_bytes(2, 100 * i, 0x41 + i, 100 * i + 80);
        three.insert(three.end(), r.begin(), r.end());
    }
    struct Row {
        const char* name;
        bool board_clock;  // the pass's time on the test clock (else the read-out waits for real)
        std::int64_t pass_ms;
        std::size_t bytes;
        bool done;
        int kept;
    };
    const Row rows[] = {
        {"done 200 ms late", true, 200, three.size(), true, 3},
        {"done 5 s late", true, 5000, three.size(), true, 3},
        {"done late with nothing decoded", true, 200, 0, true, 0},
        {"two records written, still running", false, 0, 40, false, 0},
        {"nothing written, never done", false, 0, 0, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<osc::ScopedFakeClock> fake;
        if (row.board_clock)
            fake = std::make_unique<osc::ScopedFakeClock>();
        SlowPass pass{fake ? &**fake : nullptr, row.pass_ms,
                      std::vector<std::uint8_t>(three.begin(), three.begin() + static_cast<std::ptrdiff_t>(row.bytes)),
                      row.done};
        slow_pass = &pass;
        store.publish(0, DecodeRecordList(5));
        const int kept = sys->read_decode_data(&store, 0);
        slow_pass = nullptr;
        hw_rig().reads.clear_decoder();
        EXPECT_EQ(kept, row.kept);
        ASSERT_EQ(store.records(0)->size(), static_cast<std::size_t>(row.kept));
        if (row.kept)
            EXPECT_EQ((*store.records(0))[2].start, 1200u) << "in the record's coordinates";
    }
}

// A read-out on the test clock takes about a second of it (the decoder's pass); the rows'
// times keep clear of that.
TEST_F(DecodeReadout, ARunningDecodeTracesItsReadOutsAfterAChangeAndThenOnceAMinute) {
    osc::ScopedFakeClock clock;
    auto read_out = [&] {
        testing::internal::CaptureStdout();
        feed(readout_record_bytes(2, 0, 0x41, 80));
        sys->read_decode_data(&store, 0);
        return testing::internal::GetCapturedStdout().find("====================> have = ") != std::string::npos;
    };
    EXPECT_TRUE(read_out()) << "the first read-out";
    const struct {
        const char* name;
        std::int64_t after_ms;
        bool change;
        bool traced;
    } rows[] = {
        {"the next acquisition", 50, false, false},
        {"some seconds later", 5000, false, false},
        {"a settings change", 50, true, true},
        {"half a minute after it", 30000, false, false},
        {"a minute after it", 30000, false, true},
        {"the acquisition after that", 50, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        clock->advance_ms(row.after_ms);
        if (row.change)
            dc->set_uart_parity(0, dc->get_uart_parity(0) == UART_PARITY_NONE ? UART_PARITY_ODD : UART_PARITY_NONE, false);
        EXPECT_EQ(read_out(), row.traced);
    }
}
