// The sample buffer between the acquisition thread and the engine's worker, under the thread
// checker: from the hand-over until the worker has finished, the acquisition neither writes a
// record into the buffer nor renders from it, whatever else happens meanwhile (a new length
// from a remote command, a stop with a redisplay request). Any access of the acquisition's
// that is not ordered after the end of the transform is reported as a race.
#include "tests/plugins/math/fft_test_fixture.h"
#include "tests/support/temp_root.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr int kN = 8192;
constexpr int kLineBin = 100;

std::vector<float> line_record(int bin) {
    std::vector<float> r(kN);
    for (int i = 0; i < kN; ++i)
        r[std::size_t(i)] = 2048.0f + 500.0f * float(std::sin(2 * M_PI * bin * i / kN));
    return r;
}

// The display point of the largest real-time value over the whole band.
int peak_point(const std::vector<float>& out) {
    return int(std::max_element(out.begin(), out.begin() + MathFFT::kPoints) - out.begin());
}

class FftHandoffTsan : public FftEngineTest {
protected:
    // The whole band of an 8192-point record at 8192 Sa/s: a display point per 4.096 bins.
    MathFFT& engine_on() {
        MathFFT& e = make_engine();
        e.set_sample_rate(kN);
        e.set_freq_mode(1);
        e.set_start(0);
        e.set_end(kN / 2.0);
        return e;
    }

    // The acquisition's read: a record only into a slot that is free and holds no result.
    bool write_record(MathFFT& e, const std::vector<float>& r) {
        const FftHandoff& h = e.handoff();
        if (h.idle.load() != 1 || h.result_ready.load() != 0)
            return false;
        std::copy(r.begin(), r.end(), e.get_sample_buffer(false));
        e.mark_new_record();
        return true;
    }

    osc::test::TempRoot root;
};

// A remote command gives a new length up to the slot while the acquisition thread keeps
// writing and handing over records: the transform in flight keeps its buffer, and its result
// (of the length given up) is never rendered over the next record.
TEST_F(FftHandoffTsan, ALengthChangeInFlightLeavesTheBufferToTheWorker) {
    MathFFT& e = engine_on();
    const std::vector<float> rec = line_record(kLineBin);
    std::atomic<bool> done{false};
    std::atomic<int> resets{0};
    std::thread remote([&] {
        while (!done.load()) {
            e.reset_handoff();
            resets.fetch_add(1);
            std::this_thread::yield();
        }
    });
    std::vector<float> out(MathFFT::kDispFloats, 0.0f);
    int handed = 0;
    const auto ceiling = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while ((handed < 20 || resets.load() < 100) && std::chrono::steady_clock::now() < ceiling) {
        if (write_record(e, rec))
            ++handed;
        e.calculate_fft(12, out.data());
        std::this_thread::yield();
    }
    done.store(true);
    remote.join();
    EXPECT_GE(handed, 20) << "the worker gave the slot back after each transform";
    ASSERT_TRUE(e.wait_transform(60000));
    EXPECT_EQ(e.handoff().idle.load(), 1u) << "the worker gives the slot back";
}

// The single capture stops after its last record was written: the stopped re-render (a
// redisplay request, e.g. a span step) waits for the worker, and then shows the spectrum of
// that record, not its windowed samples.
TEST_F(FftHandoffTsan, AStoppedRedisplayWaitsForTheTransformInFlight) {
    MathFFT& e = engine_on();
    std::vector<float> out(MathFFT::kDispFloats, 0.0f);
    for (int round = 0; round < 20; ++round) {
        links.running = true;
        ASSERT_TRUE(write_record(e, line_record(kLineBin)));
        links.running = false;
        e.request_redisplay();
        e.calculate_fft(12, out.data());  // hands over; renders only what the worker finished
        ASSERT_TRUE(e.wait_transform(60000));
        e.calculate_fft(12, out.data());
        EXPECT_NEAR(peak_point(out), kLineBin * 1000 / (kN / 2), 1) << round;
        // The rendered result frees the slot for the next record.
        ASSERT_EQ(e.handoff().result_ready.load(), 0u);
    }
}

} // namespace
