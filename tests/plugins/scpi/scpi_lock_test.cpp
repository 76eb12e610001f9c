// Setting handlers serialise on "mtxMainThread" and give up after 5000 ms of its clock.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "base/store_failures.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/parser/scpi_dispatch.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "tests/plugins/scpi/scpi_session_fixture.h"
#include "plugins/scpi/parser/scpi_value.h"

namespace {

double g_setting = 0.0;
char g_label[256];

int scpi_locktest_value(scpi_context_t* ctx, int op, scpi_value_t* result) {
    if (!scpi_param_count_is(ctx, op == 1 ? 1 : 0)) {
        scpi_error_push(ctx, -226);
        return -1;
    }
    if (op == 0) {
        scpi_value_set_double(result, g_setting, 0);
        return 1;
    }
    scpi_main_lock lk(__func__);
    snprintf(g_label, sizeof g_label, "%s", lk.label());
    if (!lk.owns_lock())
        return -1;
    double x = 0.0;
    if (!scpi_param_get_double(ctx, 0, &x)) {
        scpi_error_push(ctx, -222);
        return -1;
    }
    g_setting = x;
    return 1;
}

constexpr scpi_cmd_entry_t kLockTest[] = {
    {":LOCKtest:VALue[?]", scpi_dispatch, scpi_locktest_value, 2, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

class LockTest : public ScpiSession {
protected:
    void SetUp() override {
        static scpi_cmd_group group(":LOCKtest", kLockTest);
        (void)group;
        ScpiSession::SetUp();
        g_setting = 0.0;
    }
};

} // namespace

TEST_F(LockTest, SetTakesTheMainLock) {
    send(":LOCK:VAL 2.5\n");
    EXPECT_EQ(g_setting, 2.5);
    EXPECT_STREQ(g_label, "mtxMainThread:scpi_locktest_value");
    EXPECT_EQ(send(":LOCK:VAL?\n"), "2.500000e+00\r\n");
    EXPECT_TRUE(error_codes().empty());
}

TEST_F(LockTest, LockHeldElsewhereEndsInExecutionError) {
    osc::ScopedFakeClock clock;
    std::promise<void> held;
    std::promise<void> release;
    std::thread holder([&] {
        mtxMainThread.lock();
        held.set_value();
        release.get_future().wait();
        mtxMainThread.unlock();
    });
    held.get_future().wait();

    auto sent = std::async(std::launch::async, [&] { return scpi_port_input(ctx(), 0, ":LOCK:VAL 7\n", 12); });
    // Move the instrument's clock on until the handler's wait runs out.
    while (sent.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
        clock->advance_ms(1000);
    EXPECT_EQ(sent.get(), -1);
    release.set_value();
    holder.join();

    EXPECT_EQ(g_setting, 0.0) << "nothing changed without the lock";
    EXPECT_EQ(error_codes(), std::vector<int>{-200});
}

// A handler's changes are settled before it gives up the lock (the acquisition loop, which takes
// the lock next, programs the hardware from what was taken back), once, by the outermost hold.
TEST_F(LockTest, ChangesAreSettledBeforeTheOutermostHoldEnds) {
    std::vector<bool> held_at_settle;
    char key = 0;
    {
        osc::store_batch batch;
        {
            scpi_main_lock outer("outer");
            ASSERT_TRUE(outer.owns_lock());
            {
                scpi_main_lock inner("inner");
                osc::store_batch_join(&key, [&](bool) {
                    held_at_settle.push_back(mtxMainThread.owner() == std::this_thread::get_id());
                });
                osc::note_store_failure();
            }
            EXPECT_TRUE(held_at_settle.empty()) << "an inner hold settles nothing";
        }
        EXPECT_EQ(held_at_settle, std::vector<bool>{true});
    }
    EXPECT_EQ(held_at_settle.size(), 1u);
}
