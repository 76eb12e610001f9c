// Messages that take long over VXI-11: long units, settings that wait for "mtxMainThread", busy
// links and what ends them, and clients that leave before their message ends.
#include <arpa/inet.h>
#include <malloc.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/global_mutexes.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "plugins/scpi/scpi_app/SCPI_LAN.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "platform/mono_clock.h"
#include "tests/support/patience.h"
#include "vxi11_gen.h"
#include "tests/plugins/scpi/vxi11/vxi11_server_fixture.h"
#include "tests/plugins/scpi/vxi11/vxi11_transport_helpers.h"

using vxi11_test::Client;

namespace {

// A setting that changes the instrument under "mtxMainThread", as every setting handler does.
std::atomic<bool> g_setting_waits{false};
long g_setting = 0;

int lock_setting(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    g_setting_waits = true;
    scpi_main_lock lk(__func__);
    g_setting_waits = false;
    if (!lk.owns_lock())
        return -1;
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    g_setting = strtol(std::string(t.text, t.len).c_str(), nullptr, 10);
    return 1;
}

// A long unit that holds "mtxMainThread" for the given milliseconds, as an autoset does for
// seconds.
std::atomic<int> g_holds_done{0};

int lock_hold(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    const long ms = strtol(std::string(t.text, t.len).c_str(), nullptr, 10);
    return scpi_run_long_unit(ctx, [ms] {
        scpi_main_lock lk("lock_hold");
        if (!lk.owns_lock())
            return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        ++g_holds_done;
        return 1;
    });
}

// A long unit that holds "mtxMainThread" for the given milliseconds of the instrument's clock
// (a test clock, moved on by the unit in steps) once a setting waits for the lock: an autoset on
// a loaded machine holds it for longer than a handler's 5 s.
int lock_hold_clock(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    scpi_token_t t;
    if (!scpi_next_param(ctx, &t, true))
        return -1;
    const long ms = strtol(std::string(t.text, t.len).c_str(), nullptr, 10);
    return scpi_run_long_unit(ctx, [ms] {
        scpi_main_lock lk("lock_hold_clock");
        if (!lk.owns_lock())
            return -1;
        const auto give_up = std::chrono::steady_clock::now() + osc::test::ceiling(std::chrono::seconds(30));
        while (!g_setting_waits.load() && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (long done = 0; done < ms; done += 100) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            osc::sleep_ms(100);
        }
        ++g_holds_done;
        return 1;
    });
}

const scpi_cmd_entry_t kLockTable[] = {
    {":LOCKtest:SET", lock_setting, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":LOCKtest:HOLD", lock_hold, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {":LOCKtest:CLOCkhold", lock_hold_clock, nullptr, 0, 0, nullptr, 0, nullptr, 0},
    {nullptr, nullptr, nullptr, 0, 0, nullptr, 0, nullptr, 0},
};

} // namespace

// One client's long message (many units that take a while) and another client's query: the
// query is answered while the message runs, before it ends; the link of the running message
// is left alone meanwhile.
TEST_F(Vxi11ServerTest, LongMessageLeavesOtherClientsServedBetweenItsUnits) {
    constexpr int kUnits = 60;
    Client busy(port()), other(port());
    long busy_lid = 0, lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    ASSERT_EQ(other.link("inst0", &lid), 0);
    std::string message;
    for (int i = 0; i < kUnits; ++i)
        message += ":TEST:WAIT 20;";
    message += ":TEST:ECHO? done";
    vxi11_test::waits_done() = 0;
    std::atomic<bool> written{false};
    vxi11_test::WriteResult long_write;
    std::thread writer([&] {
        busy.set_timeout(60);
        long_write = busy.write(busy_lid, message);
        written = true;
    });
    ASSERT_TRUE(eventually([] { return vxi11_test::waits_done().load() > 0; }));

    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    const int units_by_then = vxi11_test::waits_done().load();
    const bool ended_by_then = written.load();
    EXPECT_EQ(other.write(busy_lid, "*IDN?").error, VXI11_DEVICE_LOCKED) << "the running message's link";
    EXPECT_EQ(other.read(busy_lid).error, VXI11_DEVICE_LOCKED);
    EXPECT_EQ(other.unlink(busy_lid), VXI11_DEVICE_LOCKED);
    writer.join();
    EXPECT_FALSE(ended_by_then) << "the query waited for the whole message";
    EXPECT_LT(units_by_then, kUnits) << "answered after " << units_by_then << " of " << kUnits << " units";
    EXPECT_EQ(long_write.error, 0);
    EXPECT_EQ(busy.read(busy_lid).data, "done\r\n") << "the message ran whole";
    EXPECT_EQ(vxi11_test::waits_done().load(), kUnits);
    EXPECT_EQ(busy.query(busy_lid, "*IDN?"), kIdn);
}

// One unit whose work takes long (a setup load): the write is answered when the work starts,
// another client is served while it holds, other connections' calls on its link answer error
// 11, and the message goes on with the unit's result once the work ends, its reply waiting
// for the link's read; a failed work is reported in the session's own error queue.
TEST_F(Vxi11ServerTest, LongUnitLeavesOtherClientsServedWhileItRuns) {
    Client busy(port());
    long busy_lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    busy.set_timeout(60);
    Client other(port());
    long lid = 0;
    ASSERT_EQ(other.link("inst0", &lid), 0);
    for (const bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failing work" : "work that succeeds");
        vxi11_test::LongUnit& u = vxi11_test::long_unit();
        u.started = u.ended = u.release = false;
        u.fail = fail;
        const vxi11_test::WriteResult long_write = busy.write(busy_lid, ":TEST:HOLD;:TEST:ECHO? done");
        EXPECT_EQ(long_write.error, 0);
        EXPECT_EQ(long_write.size, 28u) << "the message and the line end added to it";
        ASSERT_TRUE(eventually([&] { return u.started.load(); }));

        EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
        EXPECT_EQ(other.query(lid, ":TEST:ECHO? beside"), "beside\r\n");
        EXPECT_FALSE(u.ended.load()) << "the other client waited for the long unit";
        EXPECT_EQ(other.write(busy_lid, "*IDN?").error, VXI11_DEVICE_LOCKED) << "the running message's link";
        EXPECT_EQ(other.read(busy_lid).error, VXI11_DEVICE_LOCKED);
        EXPECT_EQ(other.unlink(busy_lid), VXI11_DEVICE_LOCKED);
        vxi11_test::ReadResult reply;
        std::thread reader([&] { reply = busy.read(busy_lid); });
        u.release = true;
        reader.join();
        EXPECT_EQ(reply.error, 0);
        EXPECT_EQ(reply.data, "done\r\n") << "the read waited for the rest of the message";
        const std::string err = busy.query(busy_lid, ":SYSTem:ERRor?");
        EXPECT_EQ(err.rfind(fail ? "-200," : "0,", 0), 0u) << err;
    }
}

// A message of one quick command alone runs on the server's thread, answered with its write,
// also while another link's long unit runs; with anything more (a parameter, a second unit, a
// message in parts) it runs on the link's worker like any other message.
TEST_F(Vxi11ServerTest, QuickCommandAloneRunsOnTheServerThread) {
    Client c(port()), busy(port());
    long lid = 0, busy_lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    busy.set_timeout(60);
    for (const char* message : {":TEST:QUICk?", ":test:quic?\n", ":TEST:QUICK? \r\n"}) {
        EXPECT_EQ(c.query(lid, message), "quick\r\n") << message;
        EXPECT_EQ(vxi11_test::quick_thread().load(), thread_.get_id()) << message;
    }
    EXPECT_EQ(server_.workers_made(), 0u);

    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = false;
    u.fail = false;
    EXPECT_EQ(busy.write(busy_lid, ":TEST:HOLD").error, 0);
    ASSERT_TRUE(eventually([&] { return u.started.load(); }));
    EXPECT_EQ(c.query(lid, ":TEST:QUICk?"), "quick\r\n");
    EXPECT_EQ(vxi11_test::quick_thread().load(), thread_.get_id());
    EXPECT_FALSE(u.ended.load());
    u.release = true;
    ASSERT_TRUE(eventually([&] { return u.ended.load(); }));

    for (const char* message : {":TEST:QUICk? 1", ":TEST:QUICk?;:TEST:QUICk?", "*IDN?;:TEST:QUICk?"}) {
        vxi11_test::quick_thread() = std::thread::id();
        c.query(lid, message);
        EXPECT_NE(vxi11_test::quick_thread().load(), thread_.get_id()) << message;
    }
    vxi11_test::quick_thread() = std::thread::id();
    EXPECT_EQ(c.write(lid, ":TEST:QU", false).error, 0);
    EXPECT_EQ(c.query(lid, "ICk?"), "quick\r\n") << "the end of a message in parts";
    EXPECT_NE(vxi11_test::quick_thread().load(), thread_.get_id());
}

// A setting that waits for "mtxMainThread" (held elsewhere for seconds, as an autoset holds it)
// leaves the other clients served while it waits, its own link answering error 11; once the
// lock is free it runs, and the rest of its message after it.
TEST_F(Vxi11ServerTest, SettingWaitingForTheMainLockLeavesOtherClientsServed) {
    static scpi_cmd_group group(":LOCKtest", kLockTable);
    Client busy(port()), other(port());
    long busy_lid = 0, lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    ASSERT_EQ(other.link("inst0", &lid), 0);
    busy.set_timeout(60);
    g_setting = 0;
    mtxMainThread.lock();
    std::atomic<bool> written{false};
    vxi11_test::WriteResult write;
    std::thread writer([&] {
        write = busy.write(busy_lid, ":LOCKtest:SET 7;:TEST:ECHO? after");
        written = true;
    });
    ASSERT_TRUE(eventually([] { return g_setting_waits.load(); }));
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    EXPECT_EQ(other.query(lid, ":TEST:ECHO? beside"), "beside\r\n");
    EXPECT_EQ(other.write(busy_lid, "*IDN?").error, VXI11_DEVICE_LOCKED) << "the waiting message's link";
    EXPECT_FALSE(written.load()) << "the other client was answered only after the setting gave up";
    EXPECT_EQ(g_setting, 0);
    mtxMainThread.unlock();
    writer.join();
    EXPECT_EQ(write.error, 0);
    EXPECT_EQ(g_setting, 7);
    EXPECT_EQ(busy.read(busy_lid).data, "after\r\n") << "the rest of the message ran";
    const std::string err = busy.query(busy_lid, ":SYSTem:ERRor?");
    EXPECT_EQ(err.rfind("0,", 0), 0u) << err;
}

// A message of several units that each hold "mtxMainThread" for a while: another client's
// setting that waits for the lock gets it between two of them, not after the whole message
// (nor does it run out of its 5 s, as it would behind many of them).
TEST_F(Vxi11ServerTest, SettingWaitingForTheMainLockGetsItBetweenAnotherMessagesUnits) {
    static scpi_cmd_group group(":LOCKtest", kLockTable);
    constexpr int kUnits = 10;
    Client busy(port()), setter(port());
    long busy_lid = 0, lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    ASSERT_EQ(setter.link("inst0", &lid), 0);
    busy.set_timeout(120);
    setter.set_timeout(60);
    std::string message;
    for (int i = 0; i < kUnits; ++i)
        message += ":LOCKtest:HOLD 300;";
    g_holds_done = 0;
    g_setting = 0;
    ASSERT_EQ(busy.write(busy_lid, message).error, 0);
    ASSERT_TRUE(eventually([] { return g_holds_done.load() > 0; }));
    EXPECT_EQ(setter.write(lid, ":LOCKtest:SET 9").error, 0);
    const int holds_by_then = g_holds_done.load();
    EXPECT_EQ(busy.read(busy_lid).error, 0) << "the message ran to its end";
    EXPECT_EQ(g_holds_done.load(), kUnits);
    EXPECT_EQ(g_setting, 9);
    EXPECT_LT(holds_by_then, kUnits) << "the setting waited for the whole message";
    EXPECT_EQ(setter.query(lid, ":SYSTem:ERRor?").substr(0, 2), "0,");
}

// Another client's long unit (an autoset) holding "mtxMainThread" for longer than a handler's
// 5 s is not the setting's own wait: it counts only while the lock is held by other work, so
// the setting runs once the unit lets the lock go, instead of failing with -200 behind it.
TEST_F(Vxi11ServerTest, SettingBehindAnotherClientsLongUnitIsNotChargedItsLength) {
    static scpi_cmd_group group(":LOCKtest", kLockTable);
    osc::ScopedFakeClock clock;
    Client busy(port()), setter(port());
    long busy_lid = 0, lid = 0;
    ASSERT_EQ(busy.link("inst0", &busy_lid), 0);
    ASSERT_EQ(setter.link("inst0", &lid), 0);
    busy.set_timeout(60);
    setter.set_timeout(60);
    g_holds_done = 0;
    g_setting = 0;
    g_setting_waits = false;
    ASSERT_EQ(busy.write(busy_lid, ":LOCKtest:CLOCkhold 8000;:TEST:ECHO? busy").error, 0);
    EXPECT_EQ(setter.write(lid, ":LOCKtest:SET 11").error, 0);
    EXPECT_EQ(g_holds_done.load(), 1) << "the setting ran only after the long unit";
    EXPECT_EQ(g_setting, 11);
    EXPECT_EQ(setter.query(lid, ":SYSTem:ERRor?").substr(0, 2), "0,");
    EXPECT_EQ(busy.read(busy_lid).data, "busy\r\n");
}

// Two clients' long units at once: the second runs beside the first, a third client is
// answered while both run, and each message then ends whole.
TEST_F(Vxi11ServerTest, LongUnitsOfTwoClientsLeaveAThirdServed) {
    Client a(port()), b(port()), other(port());
    long la = 0, lb = 0, lid = 0;
    ASSERT_EQ(a.link("inst0", &la), 0);
    ASSERT_EQ(b.link("inst0", &lb), 0);
    ASSERT_EQ(other.link("inst0", &lid), 0);
    a.set_timeout(60);
    b.set_timeout(60);
    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = u.fail = false;
    u.running = 0;
    vxi11_test::WriteResult wa = a.write(la, ":TEST:HOLD;:TEST:ECHO? a");
    ASSERT_TRUE(eventually([&] { return u.running.load() == 1; }));
    vxi11_test::WriteResult wb = b.write(lb, ":TEST:HOLD;:TEST:ECHO? b");
    EXPECT_TRUE(eventually([&] { return u.running.load() == 2; })) << "the second long unit runs beside the first";
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    EXPECT_EQ(u.running.load(), 2) << "the query waited for a long unit";
    EXPECT_EQ(other.write(la, "*IDN?").error, VXI11_DEVICE_LOCKED);
    EXPECT_EQ(other.write(lb, "*IDN?").error, VXI11_DEVICE_LOCKED);
    u.release = true;
    EXPECT_EQ(wa.error, 0);
    EXPECT_EQ(wb.error, 0);
    EXPECT_EQ(a.read(la).data, "a\r\n");
    EXPECT_EQ(b.read(lb).data, "b\r\n");
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
}

// Each message ends with its own work: a message sent on another link while one runs does not
// hold the first one's end back until it ends too, and a third client is answered all along.
TEST_F(Vxi11ServerTest, MessagesOfTwoLinksEndEachWithItsOwnWork) {
    constexpr int kUnits = 300;
    Client a(port()), b(port()), other(port());
    long la = 0, lb = 0, lid = 0;
    ASSERT_EQ(a.link("inst0", &la), 0);
    ASSERT_EQ(b.link("inst0", &lb), 0);
    ASSERT_EQ(other.link("inst0", &lid), 0);
    a.set_timeout(60);
    b.set_timeout(60);
    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = u.fail = false;
    u.running = 0;
    ASSERT_EQ(a.write(la, ":TEST:HOLD;:TEST:ECHO? a").error, 0);
    std::string message;
    for (int i = 0; i < kUnits; ++i)
        message += ":TEST:WAIT 20;";
    message += ":TEST:ECHO? b";
    vxi11_test::waits_done() = 0;
    std::atomic<bool> b_written{false};
    std::thread tb([&] {
        b.write(lb, message);
        b_written = true;
    });
    ASSERT_TRUE(eventually([] { return vxi11_test::waits_done().load() > 0; }));
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    u.release = true;
    EXPECT_EQ(a.read(la).data, "a\r\n");
    const int units_by_then = vxi11_test::waits_done().load();
    EXPECT_FALSE(b_written.load()) << "the first message waited for the second";
    EXPECT_LT(units_by_then, kUnits);
    EXPECT_EQ(other.query(lid, "*IDN?"), kIdn);
    tb.join();
    EXPECT_EQ(b.read(lb).data, "b\r\n");
}

// A read on a link whose message runs waits at most its io_timeout (error 15, the reply kept
// for a later read); calls of the link's own connection run in their order after the message.
TEST_F(Vxi11ServerTest, CallsOnABusyLinkWaitForItsMessageInOrder) {
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    c.set_timeout(60);
    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = u.fail = false;
    ASSERT_EQ(c.write(lid, ":TEST:HOLD;:TEST:ECHO? first").error, 0);
    c.set_io_timeout(50);
    EXPECT_EQ(c.read(lid).error, VXI11_IO_TIMEOUT);
    EXPECT_FALSE(u.ended.load());
    c.set_io_timeout(60000);
    // The next message waits for the running one, which it then interrupts (its reply unread).
    vxi11_test::WriteResult second;
    std::thread writer([&] { second = c.write(lid, ":TEST:ECHO? second"); });
    u.release = true;
    writer.join();
    EXPECT_EQ(second.error, 0);
    EXPECT_TRUE(u.ended.load());
    EXPECT_EQ(c.read(lid).data, "second\r\n");
    EXPECT_EQ(c.query(lid, ":SYSTem:ERRor?").substr(0, 5), "-410,") << "the first reply was never read";
}

// What ends a busy link's message early: device_abort from anywhere (a call waiting on the
// link answers error 23), device_clear and destroy_link from the link's own connection. The
// running unit ends; the units behind it do not run.
TEST_F(Vxi11ServerTest, AbortClearAndDestroyReachABusyLink) {
    struct Case {
        const char* name;
        int stop;
    };
    enum { kAbort, kClear, kDestroy };
    for (const Case& k : {Case{"abort", kAbort}, Case{"clear", kClear}, Case{"destroy", kDestroy}}) {
        SCOPED_TRACE(k.name);
        Client c(port()), other(port());
        long lid = 0, other_lid = 0;
        ASSERT_EQ(c.link("inst0", &lid), 0);
        ASSERT_EQ(other.link("inst0", &other_lid), 0);
        c.set_timeout(60);
        vxi11_test::LongUnit& u = vxi11_test::long_unit();
        u.started = u.ended = u.release = u.fail = false;
        ASSERT_EQ(c.write(lid, ":TEST:HOLD;:TEST:ECHO? after").error, 0);
        EXPECT_EQ(other.generic(device_clear, lid), VXI11_DEVICE_LOCKED) << "another connection's clear";
        vxi11_test::ReadResult waiting;
        std::thread reader;
        if (k.stop == kAbort) {
            reader = std::thread([&] { waiting = c.read(lid); });
            ASSERT_TRUE(eventually([&] { return server_.waiting_calls() == 1; }));
            EXPECT_EQ(vxi11_test::abort_link(port(), lid), 0);
            reader.join();
            EXPECT_EQ(waiting.error, VXI11_ABORTED);
        } else if (k.stop == kClear) {
            EXPECT_EQ(c.generic(device_clear, lid), 0);
        } else {
            EXPECT_EQ(c.unlink(lid), 0);
        }
        u.release = true;
        if (k.stop == kDestroy) {
            EXPECT_TRUE(eventually([&] { return server_.link_count() == 1; }));
            EXPECT_EQ(c.write(lid, "*IDN?").error, VXI11_INVALID_LINK);
            continue;
        }
        EXPECT_EQ(c.read(lid).data, "") << "the unit behind the running one did not run";
        EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
    }

    // An abort while the write itself still waits: the write answers error 23.
    Client c(port());
    long lid = 0;
    ASSERT_EQ(c.link("inst0", &lid), 0);
    c.set_timeout(60);
    std::string message;
    for (int i = 0; i < 200; ++i)
        message += ":TEST:WAIT 20;";
    vxi11_test::waits_done() = 0;
    vxi11_test::WriteResult w;
    std::thread writer([&] { w = c.write(lid, message); });
    ASSERT_TRUE(eventually([] { return vxi11_test::waits_done().load() > 0; }));
    EXPECT_EQ(vxi11_test::abort_link(port(), lid), 0);
    writer.join();
    EXPECT_EQ(w.error, VXI11_ABORTED);
    EXPECT_EQ(c.query(lid, "*IDN?"), kIdn);
    EXPECT_LT(vxi11_test::waits_done().load(), 200);
}

// The connection that made a link closes while a message sent on that link over another
// connection runs: the message ends whole, and the link with it.
TEST_F(Vxi11ServerTest, LinkOfARunningMessageEndsWithTheMessage) {
    auto maker = std::make_unique<Client>(port());
    long lid = 0;
    ASSERT_EQ(maker->link("inst0", &lid), 0);
    Client sender(port());
    sender.set_timeout(60);
    std::string message;
    for (int i = 0; i < 40; ++i)
        message += ":TEST:WAIT 20;";
    vxi11_test::waits_done() = 0;
    vxi11_test::WriteResult long_write;
    std::thread writer([&] { long_write = sender.write(lid, message); });
    ASSERT_TRUE(eventually([] { return vxi11_test::waits_done().load() > 0; }));
    maker.reset();
    writer.join();
    EXPECT_EQ(long_write.error, 0);
    EXPECT_EQ(vxi11_test::waits_done().load(), 40);
    EXPECT_TRUE(eventually([&] { return server_.link_count() == 0; })) << server_.link_count();
    EXPECT_EQ(sender.write(lid, "*IDN?").error, VXI11_INVALID_LINK);
}

// Clients that send a long message and leave without its answer (their call gave up, or they
// never meant to read it): each message ends after its running unit, and each link, whose
// connection has gone, frees its slot, so that a new client links at once. Before, the links
// lived on for as long as their messages ran, and every create_link meanwhile answered 9. The
// same holds for a message already answered because it reached a long unit.
TEST_F(Vxi11ServerTest, ClientsThatLeaveTakeTheirMessagesAndFreeTheirSlots) {
    std::string message;
    for (int i = 0; i < 2000; ++i)
        message += ":TEST:WAIT 50;"; // 100 s of work in one write
    vxi11_test::waits_done() = 0;
    std::vector<std::thread> leaving;
    for (int i = 0; i < VXI11_MAX_LINKS; ++i)
        leaving.emplace_back([&] {
            Client c(port());
            long lid = 0;
            ASSERT_EQ(c.link("inst0", &lid), 0);
            c.set_timeout(1);
            c.write(lid, message); // gives up after a second; the client then leaves
        });
    for (std::thread& t : leaving)
        t.join();
    EXPECT_TRUE(eventually([&] { return server_.link_count() == 0; })) << server_.link_count();
    {
        Client next(port());
        long lid = 0;
        ASSERT_EQ(next.link("inst0", &lid), 0);
        EXPECT_EQ(next.query(lid, "*IDN?"), kIdn);
    }
    EXPECT_LT(vxi11_test::waits_done().load(), VXI11_MAX_LINKS * 2000) << "the messages ended early";

    // Answered at its long unit, then left: the rest of the message does not run.
    vxi11_test::LongUnit& u = vxi11_test::long_unit();
    u.started = u.ended = u.release = u.fail = false;
    auto client = std::make_unique<Client>(port());
    long lid = 0;
    ASSERT_EQ(client->link("inst0", &lid), 0);
    ASSERT_EQ(client->write(lid, ":TEST:HOLD;" + message).error, 0);
    client.reset();
    EXPECT_TRUE(eventually([&] { return u.started.load(); }));
    const int before = vxi11_test::waits_done().load();
    u.release = true;
    EXPECT_TRUE(eventually([&] { return server_.link_count() == 0; })) << server_.link_count();
    EXPECT_LE(vxi11_test::waits_done().load(), before + 1) << "at most the unit running when the client left";
}
