#include "board/devices/DrmDisplays.h"
#include "platform/drm/DrmGeometry.h"
#include "core/wave_display/FrameRing.h"
#include "platform/drm/SimDrmBackend.h"
#include "platform/mono_clock.h"
#include "tests/support/temp_root.h"
#include "core/mso/wave_display_thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(FrameRing, WriterRunsAtMostTwoFramesAhead) {
    FrameRing ring;
    EXPECT_EQ(ring.free_count(), 2);
    std::uint32_t* first = ring.write_buffer();
    ring.produce();
    EXPECT_NE(ring.write_buffer(), first);
    ring.produce();
    EXPECT_EQ(ring.free_count(), 0);
    EXPECT_EQ(ring.filled_count(), 2);
    std::atomic<bool> third_done{false};
    auto writer = std::async(std::launch::async, [&] {
        ring.produce();
        third_done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(third_done.load());  // blocks until the display takes a frame
    ring.consume();
    EXPECT_EQ(ring.read_buffer(), first);  // frames are shown in production order
    writer.get();
    EXPECT_TRUE(third_done.load());
    EXPECT_EQ(ring.free_count() + ring.filled_count(), 2);
}

// A writer that must not wait, facing a reader that takes nothing: it returns at once, and the
// reader then shows the older waiting frame followed by the last one made; the frame between
// them is dropped, never shown late.
TEST(FrameRing, WithTwoFramesWaitingTheNewestTakesThePlaceOfTheNewerOneWithoutWaiting) {
    FrameRing ring;
    for (std::uint32_t n = 1; n <= 2; ++n) {
        ring.set_pixel(0, 0, n);
        ring.produce_newest();  // free slots: an ordinary hand-over
    }
    EXPECT_EQ(ring.filled_count(), 2);
    int ready_waits = 0;
    EXPECT_TRUE(ring.wait_frame_ready(0));
    for (std::uint32_t n = 3; n <= 5; ++n) {
        ring.set_pixel(0, 0, n);
        ring.produce_newest();
        EXPECT_NE(ring.write_buffer(), ring.read_buffer());
        ready_waits += ring.wait_frame_ready(0);
    }
    EXPECT_EQ(ready_waits, 3) << "each replacement is a frame produced";
    EXPECT_EQ(ring.filled_count(), 2);
    EXPECT_EQ(ring.free_count(), 0);
    std::uint32_t* writing = ring.write_buffer();
    ring.consume();
    EXPECT_EQ(ring.read_buffer()[0], 1u);
    ring.consume();
    EXPECT_EQ(ring.read_buffer()[0], 5u);
    EXPECT_NE(ring.read_buffer(), writing);
    EXPECT_EQ(ring.free_count(), 2);
}

// The same against a display thread that takes frames as they come: each frame it shows is
// whole (its first and last words agree) and newer than the one before, and the last one made
// is shown.
TEST(FrameRing, NewestWinsHandOversReachTheReaderWholeAndInOrder) {
    FrameRing ring;
    constexpr std::uint32_t kFrames = 400;
    constexpr std::size_t kLast = std::size_t(FrameRing::kWidth) * FrameRing::kHeight - 1;
    auto reader = std::async(std::launch::async, [&] {
        std::uint32_t shown = 0;
        std::string fault;
        while (shown < kFrames && fault.empty()) {
            if (!ring.consume_for(10000))
                return std::string("no frame for 10 s after ") + std::to_string(shown);
            const std::uint32_t* f = ring.read_buffer();
            const std::uint32_t first = f[0];
            std::this_thread::yield();  // let the writer run while this frame is on screen
            if (f[kLast] != first || f[0] != first)
                fault = "torn frame " + std::to_string(first);
            else if (first <= shown)
                fault = "frame " + std::to_string(first) + " after " + std::to_string(shown);
            shown = first;
        }
        return fault;
    });
    for (std::uint32_t n = 1; n <= kFrames; ++n) {
        std::uint32_t* w = ring.write_buffer();
        w[0] = n;
        w[kLast] = n;
        ring.produce_newest();
    }
    EXPECT_EQ(reader.get(), "");
}

TEST(FrameRing, FrameReadyIsOneWaitPerBurstAndTimesOutOnTheMonotonicClock) {
    osc::ScopedFakeClock clock;
    FrameRing ring;
    ring.produce();
    ring.produce();
    std::int64_t t0 = osc::mono_ms();
    EXPECT_TRUE(ring.wait_frame_ready(1000));
    EXPECT_EQ(osc::mono_ms(), t0);  // at once
    EXPECT_FALSE(ring.wait_frame_ready(1000));  // two frames, one wait
    EXPECT_EQ(osc::mono_ms() - t0, 1001);       // elapsed strictly greater than the timeout
    // The timed consume gives up the same way and leaves the ring alone.
    ring.consume();
    ring.consume();
    EXPECT_FALSE(ring.consume_for(50));
    EXPECT_EQ(ring.free_count(), 2);
}

TEST(FrameRing, PixelAddressesFollowTheThousandWordStride) {
    FrameRing ring;
    EXPECT_EQ(ring.pixel_ptr(0, 0), ring.write_buffer());
    EXPECT_EQ(ring.pixel_ptr(999, 423), ring.write_buffer() + 423999);
    EXPECT_EQ(ring.pixel_ptr(1000, 0), nullptr);
    EXPECT_EQ(ring.pixel_ptr(0, 424), nullptr);
    ring.set_pixel(5, 2, 0x00ABCDEF);
    EXPECT_EQ(ring.write_buffer()[2005], 0x00ABCDEFu);
    ring.set_pixel(0, 424, 1);  // outside: ignored
}

TEST(WaveDisplay, RowsLand4032BytesApart) {
    std::vector<std::uint32_t> frame(FrameRing::kWidth * FrameRing::kHeight);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = std::uint32_t(i);
    std::vector<std::uint8_t> plane(std::size_t(kWavePitch) * kWaveBufH, 0xEE);
    wave_display_copy_rows(frame.data(), plane.data(), kWavePitch);
    std::uint32_t w = 0;
    std::memcpy(&w, plane.data() + 4032 + 4 * 7, 4);
    EXPECT_EQ(w, 1007u);  // row 1, column 7
    std::memcpy(&w, plane.data() + 423 * 4032 + 4 * 999, 4);
    EXPECT_EQ(w, 423999u);
    EXPECT_EQ(plane[4000], 0xEE);  // the pitch padding is not written
}

TEST(WaveDisplay, AFrameReachesTheWavePlaneAfterTheNextVerticalBlank) {
    osc::test::TempRoot root;
    osc::ScopedFakeClock clock;
    auto backend = std::make_unique<SimDrmBackend>();
    SimDrmBackend* sim = backend.get();
    DrmDisplays& d = DrmDisplays::instance();
    d.init(std::move(backend));
    ASSERT_NE(d.get_wave_buffer(), nullptr);
    FrameRing ring;
    ring.set_pixel(999, 423, 0x00123456);
    ring.produce();
    const std::uint64_t changes = d.panel_changes();
    wave_display_show_next(ring, d);
    EXPECT_EQ(sim->vblank_count(), 1u);
    // A viewer of the panel learns that the picture changed.
    EXPECT_GT(d.panel_changes(), changes);
    std::uint32_t w = 0;
    std::memcpy(&w, d.get_wave_buffer() + 423 * kWavePitch + 999 * 4, 4);
    EXPECT_EQ(w, 0x00123456u);
    d.shutdown();
}

TEST(WaveDisplay, MissingScanOutBufferIsSkipped) {
    DrmDisplays& d = DrmDisplays::instance();
    d.shutdown();  // no outputs at all
    FrameRing ring;
    ring.produce();
    wave_display_show_next(ring, d);  // must not write through null
    EXPECT_EQ(ring.free_count(), 2);
}

TEST(WaveDisplay, SetupUnblanksTheScreenThroughTheCommandRunner) {
    osc::test::TempRoot root;
    root.write("/dev/tty0", "");
    root.write("/sys/class/graphics/fb0/blank", "1");
    wave_display_console_setup();
    EXPECT_EQ(root.read("/sys/class/graphics/fb0/blank"), "0\n");
    EXPECT_NE(root.read("/dev/tty0").find("\x1b[9;0]"), std::string::npos);  // console blanking off
}

} // namespace
