// Common commands, run control, frames and the service commands of "SPECIAL_CMD" over an
// in-memory session.
#include <lzo/lzo1x.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "core/acquire/AcquireControl.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DeferredActions.h"
#include "board/api/KeyPanel.h"
#include "core/trigger/TriggerControl.h"
#include "core/vertical/YControl.h"
#include "board/api/input_queues.h"
#include "base/global_mutexes.h"
#include "platform/mono_clock.h"
#include "runtime_utils/md5.h"
#include "tests/support/eventually.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "tests/plugins/scpi/scpi_cmd/special_session.h"
#include "tests/support/temp_root.h"

using Special = SpecialSession;

TEST_F(Special, IdentificationAndOperationComplete) {
    EXPECT_EQ(send("*IDN?\n"), "TAVELLO TECHNOLOGY,TALVENOXA,0123456789,V1.00.0035\r\n");
    fakes.install(scpi_services().identity, [](scpi_identity* id) {
        *id = {"MAKER", "MODEL-1", "SN42"};
        return true;
    });
    EXPECT_EQ(send("*IDN?;*OPC?\n"), "MAKER,MODEL-1,SN42,V1.00.0035;1\r\n");
    scpi_set_opc_pending(ctx(), 1);
    EXPECT_EQ(send("*OPC?\n"), "0\r\n");
    scpi_set_opc_pending(ctx(), 0);
    EXPECT_EQ(send("IDN?\n"), "KEVA-S%EN#0001&2\n");
    EXPECT_EQ(send("*OPC\n"), "");
    fakes.install(scpi_services().identity, nullptr);
    EXPECT_EQ(send("*IDN?\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-200}) << "no identity";
}

TEST_F(Special, ResetKeepsTheUsersFilesAndClearsTheStatus) {
    osc::test::TempRoot root;
    const char* files[] = {"/run/media/mmcblk0p8/storage/picture/a.png", "/run/media/mmcblk0p8/storage/wave/w.dat",
                           "/run/media/mmcblk0p8/storage/setting/s.set", "/run/media/mmcblk0p8/storage/notes.txt"};
    for (const char* f : files)
        root.write(f, "user data");
    int restored = 0;
    fakes.install(get_scpi_default_setup_services().restore_default_settings, [&] {
        ++restored;
        return true;
    });
    send(":NO:SUCH\n");
    EXPECT_EQ(send("*RST\n"), "");
    EXPECT_EQ(restored, 1);
    EXPECT_TRUE(errors().empty()) << "the status is cleared";
    for (const char* f : files)
        EXPECT_EQ(root.read(f), "user data") << f;

    // Without the settings service the status is still cleared, and the failure reported.
    fakes.install(get_scpi_default_setup_services().restore_default_settings, nullptr);
    send(":NO:SUCH\n");
    send("*RST\n");
    EXPECT_EQ(errors(), std::vector<int>{-200});
}

TEST_F(Special, RunControlGoesThroughItsService) {
    std::vector<std::string> calls;
    send(":RUN\n");
    send(":STOP\n");
    send(":AUTO\n");
    EXPECT_EQ(errors(), (std::vector<int>{-200, -200, -200})) << "no acquisition service in this build";
    fakes.install(scpi_services().run, [&] { return calls.push_back("run"), true; });
    fakes.install(scpi_services().stop, [&] { return calls.push_back("stop"), true; });
    fakes.install(scpi_services().autoset, [&] { return calls.push_back("auto"), true; });
    send(":RUN;:STOP;:AUTO\n");
    EXPECT_EQ(calls, (std::vector<std::string>{"run", "stop", "auto"}));
    EXPECT_TRUE(errors().empty());

    fakes.install(scpi_services().acq_status, [] { return 12; });
    EXPECT_EQ(send(":PROC?\n"), std::string("\x08\x00\x00\x00", 4)) << "statuses above 8 are sent as 8";
}

// The acquisition loop holds the main lock through each frame; a :RUN or :STOP that comes
// during a frame longer than the lock's wait is applied once, by whichever comes first: the
// loop's next iteration (the lock still held) or the lock. When neither comes it fails and
// stays undone; another client's long unit that holds the lock (the loop waits for it too) is
// waited out.
TEST_F(Special, RunControlDuringALongFrameIsAppliedOnceByTheLoopOrTheLock) {
    enum class Then { loop_iterates, lock_frees, neither, long_unit_ends };
    struct Row {
        const char* name;
        Then then;
        int applied;
        std::vector<int> errors;
    } rows[] = {
        {"the loop's next iteration applies it", Then::loop_iterates, 1, {}},
        {"the freed lock applies it, the loop's iteration does not again", Then::lock_frees, 1, {}},
        {"neither: it fails and the loop never applies it later", Then::neither, 0, {-200}},
        {"a long unit holds the lock past the hand-over time, then lets go", Then::long_unit_ends, 1, {}},
    };
    int applied = 0;
    auto count = [&] { return ++applied, true; };
    fakes.install(scpi_services().stop, count);
    fakes.install(scpi_services().run, count);
    for (const char* command : {":STOP\n", ":RUN\n"}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(command) + r.name);
            deferred_actions().run_pending();
            osc::ScopedFakeClock clock;
            applied = 0;

            std::promise<void> held, iterate, release;
            auto hold = [&] {
                mtxMainThread.lock();
                held.set_value();
                if (r.then == Then::loop_iterates) {
                    iterate.get_future().wait();
                    deferred_actions().run_pending();  // the next iteration begins without letting go
                }
                release.get_future().wait();
                mtxMainThread.unlock();
                return 1;
            };
            std::thread frame([&] {
                if (r.then == Then::long_unit_ends)
                    scpi_run_long_unit(nullptr, hold);
                else
                    hold();
            });
            held.get_future().wait();
            auto sent = std::async(std::launch::async, [&] { return send(command); });
            EXPECT_TRUE(osc::test::eventually([] { return deferred_actions().pending() > 0; })) << "handed to the loop";
            if (r.then == Then::loop_iterates)
                iterate.set_value();
            else if (r.then == Then::lock_frees)
                release.set_value();
            if (r.then == Then::long_unit_ends) {
                for (int i = 0; i < 400 && sent.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready; ++i)
                    clock->advance_ms(100);
                EXPECT_EQ(sent.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout) << "still waiting";
                release.set_value();
            }
            while (sent.wait_for(std::chrono::milliseconds(2)) != std::future_status::ready)
                clock->advance_ms(100);
            EXPECT_EQ(applied, r.applied);
            if (r.then == Then::loop_iterates) {
                release.set_value();
            } else if (r.then == Then::neither) {
                deferred_actions().run_pending();  // the frame ends after the reply
                release.set_value();
            }
            frame.join();
            deferred_actions().run_pending();
            EXPECT_EQ(applied, r.applied);
            EXPECT_EQ(errors(), r.errors);
        }
    }
}

TEST_F(Special, TriggerLevelAsPosition) {
    struct Row {
        const char* name;
        double volts;
        int source;
        double scale;
        int position;
    } rows[] = {
        {"channel, scale 1", 0.5, 0, 1.0, 250},
        {"channel, negative", -0.5, 0, 1.0, -250},
        {"EXT", 0.5, 20, 1.0, 76},
        {"other source", 0.5, 16, 1.0, 15},
        {"half away from zero", -0.001, 0, 1.0, -1},
        {"clamped", 1e9, 0, 1.0, 32767},
    };
    for (const Row& r : rows)
        EXPECT_EQ(scpi_trigger_level_position(r.volts, r.source, r.scale), r.position) << r.name;
}

TEST_F(Special, MouseEventsReachTheInputQueues) {
    touch_queue().clear();
    key_queue().clear();
    send(":MOUSE DOWN,100,200\n");
    TouchReport t{};
    ASSERT_TRUE(touch_queue().try_pop(&t));
    EXPECT_EQ(t.count, 1);
    EXPECT_EQ(t.points[0].state, 4);
    EXPECT_EQ(t.points[0].x, 100);
    EXPECT_EQ(t.points[0].y, 200);

    int cx = 0, cy = 0;
    fakes.install(get_scpi_pointer_services().set_mouse_cells, [&](int x, int y) { cx = x, cy = y; });
    send(":MOUSE ROLL_UP,100,200\n");
    EXPECT_EQ(cx, 100);
    EXPECT_EQ(cy, 200);
    KeyEvent k{};
    ASSERT_TRUE(key_queue().try_pop(&k));
    EXPECT_EQ(k.code, 95);
    EXPECT_EQ(k.state, 1);
    ASSERT_TRUE(key_queue().try_pop(&k));
    EXPECT_EQ(k.code, 95);
    EXPECT_EQ(k.state, 0);
    EXPECT_FALSE(touch_queue().try_pop(&t)) << "a roll is a key, not a touch";

    send(":MOUSE DOWN,100\n");
    EXPECT_EQ(errors(), std::vector<int>{-226});
}

TEST_F(Special, IdCardAndTestResultNeedTheFactoryRecord) {
    EXPECT_EQ(send(":ID?\n"), "");
    EXPECT_EQ(errors(), std::vector<int>{-200});
    std::string card, result = "{\"UDISK\":1}";
    fakes.install(get_scpi_factory_record_services().get_id_card, [&](std::string* out) { return *out = card, true; });
    fakes.install(get_scpi_factory_record_services().set_id_card, [&](const std::string& t) { return card = t, true; });
    fakes.install(get_scpi_factory_record_services().get_test_result, [&](std::string* out) { return *out = result, true; });
    send(":TEST:RES?\n");
    EXPECT_EQ(errors(), std::vector<int>{-200}) << "no id card yet";
    send(":ID \"card-7\"\n");
    EXPECT_EQ(card, "card-7\n");
    EXPECT_EQ(send(":TEST:RES?\n"), result);
    send(":ID \"" + std::string(64, 'x') + "\"\n");
    EXPECT_EQ(errors(), std::vector<int>{-222}) << "more than 63 characters";
    EXPECT_EQ(card, "card-7\n");
}

TEST_F(Special, ScreenRecord) {
    const std::string r = send(":SCN?\n");
    ASSERT_EQ(r.size(), 20u);
    const std::uint16_t want[10] = {1024, 600, 8, 8, 125, 53, 80, 10, 504, 1010};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(static_cast<std::uint8_t>(r[2 * i]) | static_cast<std::uint8_t>(r[2 * i + 1]) << 8, want[i]) << i;
}

namespace {

// Splits a frame block "#9nnnnnnnnn<data>\r\n" off the front of text and decompresses it.
bool take_frame(std::string* text, std::vector<std::uint8_t>* frame) {
    if (text->size() < 11 || text->compare(0, 2, "#9") != 0)
        return false;
    const size_t n = std::stoul(text->substr(2, 9));
    if (text->size() < 11 + n + 2 || text->compare(11 + n, 2, "\r\n") != 0)
        return false;
    frame->assign(SCPI_FRAME_HEADER_SIZE + SCPI_FRAME_DATA_SIZE + 64, 0);
    lzo_uint out = frame->size();
    const int rc = lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(text->data() + 11), n, frame->data(),
                                         &out, nullptr);
    frame->resize(out);
    text->erase(0, 11 + n + 2);
    return rc == LZO_E_OK;
}

std::uint32_t u32(const std::vector<std::uint8_t>& f, size_t at) {
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | static_cast<std::uint32_t>(f[at + 3]) << 24;
}

} // namespace

TEST_F(Special, FramesCarryTheirNumbersAndTheDisplayData) {
    ASSERT_EQ(lzo_init(), LZO_E_OK);
    std::vector<std::uint8_t> work(250000);
    for (size_t i = 0; i < work.size(); ++i)
        work[i] = static_cast<std::uint8_t>(i * 7 + 3);
    int status = 0;
    fakes.install(scpi_services().acq_status, [&] { return status; });
    fakes.install(scpi_services().display_work_buffer, [&](size_t* size) {
        *size = work.size();
        return work.data();
    });
    fakes.install(get_scpi_frame_file_services().frame_file_header, [](std::uint8_t* buf, size_t) {
        memcpy(buf, "HEAD", 4);
        return size_t{4};
    });
    EXPECT_EQ(send("FrameStart?\n"), "HEAD");
    std::string blocks = send("Frame?\n");
    blocks += send("Frame?\n");
    EXPECT_EQ(send("FrameEnd?\n"), "3\r\n");
    EXPECT_TRUE(errors().empty());
    for (std::uint32_t id : {1u, 2u}) {
        std::vector<std::uint8_t> f;
        ASSERT_TRUE(take_frame(&blocks, &f)) << id;
        ASSERT_EQ(f.size(), SCPI_FRAME_HEADER_SIZE + SCPI_FRAME_DATA_SIZE);
        EXPECT_EQ(f[2], 4);
        EXPECT_EQ(f[3], 2);
        EXPECT_EQ(u32(f, 4), 0xffffffffu);
        EXPECT_EQ(u32(f, 8), id);
        EXPECT_EQ(u32(f, 12), SCPI_FRAME_DATA_SIZE);
        EXPECT_EQ(f[32], 12);
        std::uint8_t md5[16];
        osc::md5_digest(f.data() + SCPI_FRAME_HEADER_SIZE, SCPI_FRAME_DATA_SIZE, md5);
        EXPECT_EQ(memcmp(md5, f.data() + 16, 16), 0);
        EXPECT_EQ(memcmp(f.data() + SCPI_FRAME_HEADER_SIZE, work.data(), work.size()), 0);
        EXPECT_TRUE(std::all_of(f.begin() + SCPI_FRAME_HEADER_SIZE + work.size(), f.end(),
                                [](std::uint8_t b) { return b == 0; }))
            << "what the work buffer does not hold is zero";
    }
    EXPECT_TRUE(blocks.empty());

    status = 5;
    EXPECT_EQ(send("Frame?\n"), "") << "no frames in scan/roll mode";
    EXPECT_EQ(errors(), std::vector<int>{-200});
}

TEST_F(Special, ColorTableFrame) {
    fakes.install(get_scpi_display_services().color_table, [](std::uint32_t* t) {
        for (int i = 0; i < 1024; ++i)
            t[i] = 0xff000000u | static_cast<std::uint32_t>(i);
        return true;
    });
    std::string block = send("FrameColor?\n");
    std::vector<std::uint8_t> f;
    ASSERT_TRUE(take_frame(&block, &f));
    ASSERT_EQ(f.size(), SCPI_FRAME_HEADER_SIZE + 4096u);
    EXPECT_EQ(f[2], 5);
    EXPECT_EQ(f[3], 1);
    EXPECT_EQ(u32(f, 4), 1u);
    EXPECT_EQ(u32(f, 8), 1u);
    EXPECT_EQ(u32(f, 12), 4096u);
    EXPECT_EQ(f[32], 0);
    EXPECT_EQ(u32(f, SCPI_FRAME_HEADER_SIZE + 4 * 1023), 0xff0003ffu);
}

TEST_F(Special, ServicesNotInThisBuildAnswerExecutionError) {
    for (const char* cmd : {"FrameStart?\n", "Frame?\n", "FrameColor?\n", ":PROC?\n", ":TEST:RES?\n"}) {
        EXPECT_EQ(send(cmd), "") << cmd;
        EXPECT_EQ(errors(), std::vector<int>{-200}) << cmd;
    }
}

TEST_F(Special, RunControlOfThisBuildDrivesTheAcquisitionControl) {
    scpi_services() = scpi_default_services();
    AcquireControl* c = get_acquire_controller() ? get_acquire_controller() : create_acquire_controller();
    ASSERT_NE(c, nullptr);
    send(":STOP\n");
    EXPECT_EQ(c->get_acq_status(), ACQ_STATUS_STOP);
    EXPECT_EQ(send(":PROC?\n"), std::string("\0\0\0\0", 4));
    send(":RUN\n");
    EXPECT_NE(c->get_acq_status(), ACQ_STATUS_STOP);
    EXPECT_EQ(send(":PROC?\n")[0], static_cast<char>(c->get_acq_status()));
    EXPECT_TRUE(errors().empty());
}

TEST_F(Special, CurrentChannelWithoutAnActiveModelIsNoChannel) {
    if (get_y_controller())
        GTEST_SKIP() << "a vertical controller exists in this program";
    EXPECT_EQ(send(":CHSEL?\n"), "0xFF\n");
}

TEST_F(Special, TriggerPositionCommandSetsTheLevelOfTheSourceRow) {
    ASSERT_TRUE(create_trigger_control());
    TriggerControl* tc = get_trigger_controller();
    const int set = ChannelOrder::instance().get_current_channel();
    tc->set_trigger_type(set, TRIG_TYPE_EDGE, false);
    tc->set_trigger_src(set, 0, 20, false); // EXT
    send(":TRIGger1:POSition 0.5\n");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(tc->get_position0(set, 0), 76);
    send(":TRIGger13:POSition 0.5\n");
    EXPECT_EQ(errors(), std::vector<int>{-222});
}
