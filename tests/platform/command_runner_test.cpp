#include "platform/command_policy.h"
#include "platform/command_runner.h"
#include "platform/mono_clock.h"
#include "platform/runSystemCMD.h"
#include "platform/shell_quote.h"
#include "tests/support/stand_ins.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using osc::test::TempRoot;

class CommandRunner : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(osc::test::install_stand_ins(root)); }
    std::string R(const std::string& p) const { return root.host(p); }
    TempRoot root;
};

TEST_F(CommandRunner, ShellLinesOutsideTheStandInsOrTheRootAreRefused) {
    struct Case {
        std::string line;
        bool allowed;
    } cases[] = {
        {"echo hi | grep h; true && ls " + R("/") + " 2>/dev/null", true},
        {"reboot", true},  // the stand-in
        {"insmod " + R("/drv/x.ko") + " interrupt_mode=0", true},
        {"rm -rf " + R("/run/media/mmcblk0p8/fpga_debug_new.csv"), true},
        {"echo \"[0x08f<reg>:0x5]\" >> " + R("/x.csv"), true},
        {"echo 'a$b'", true},
        {"ls " + R("/dev") + "/xdma0_*", true},
        {"/sbin/reboot", false},
        {"mkfs.ext4 /dev/sda1", false},
        {"sh -c reboot", false},
        {"rm -rf /etc/x", false},
        {"rm -rf " + R("/../x"), false},
        {"cp a ../../x", false},
        {"echo x > /etc/passwd", false},
        {"echo x >&/etc/passwd", false},
        {"echo x 2>&1 >|" + R("/log"), true},
        {"dd if=/dev/zero of=/etc/x", false},
        {"cat $(ls)", false},
        {"echo `id`", false},
        {"echo \"$HOME\"", false},
        {"PATH=/tmp ls", false},
        {"ls .*", false},
        {"cat <<EOF", false},
        {"cd ~", false},
        {"echo ok; poweroff; kill 1", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(osc::check_shell_line(c.line).empty(), c.allowed) << c.line << " -> " << osc::check_shell_line(c.line);
}

TEST_F(CommandRunner, ArgumentVectorsPassOutsideTextWithoutAShell) {
    EXPECT_FALSE(osc::check_argv({"insmod", "/etc/evil.ko"}).empty());
    EXPECT_FALSE(osc::check_argv({"bash"}).empty());
    std::string out;
    osc::CommandOptions opt;
    opt.merge_stderr = true;
    // A name full of shell syntax reaches the program as one word and does nothing else.
    auto r = osc::run_argv({"rmmod", "x; reboot"}, &out, opt);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_NE(out.find("not currently loaded"), std::string::npos) << out;
    EXPECT_FALSE(root.exists("/sim-state/power.log"));
}

TEST_F(CommandRunner, RefusalDoesNotRunAndIsLogged) {
    std::string out;
    auto r = osc::run_shell("touch " + R("/made") + "; /sbin/reboot", &out);
    EXPECT_TRUE(r.refused);
    EXPECT_EQ(r.rc, -1);
    EXPECT_EQ(out, "Failed to execute command");
    EXPECT_FALSE(root.exists("/made"));
    EXPECT_NE(root.read(osc::kCommandRefusalLog).find("/sbin/reboot"), std::string::npos);

    std::string saved = osc::sys_root();
    osc::set_sys_root("");
    EXPECT_TRUE(osc::run_shell("echo hi", &out).refused);  // no root: nothing runs at all
    osc::set_sys_root(saved);
}

TEST_F(CommandRunner, StandInsKeepTheirStateInsideTheRoot) {
    std::string out;
    EXPECT_EQ(osc::run_shell("reboot; touch made-here", &out).rc, 0);
    EXPECT_NE(root.read("/sim-state/power.log").find("reboot"), std::string::npos);
    EXPECT_TRUE(root.exists("/made-here"));  // commands run inside the root
}

TEST_F(CommandRunner, ReportsExitStatusAndCanMergeStandardError) {
    std::string out = "kept:";
    osc::CommandOptions opt;
    opt.merge_stderr = true;
    auto r = osc::run_shell("echo a; echo b >&2; exit 3", &out, opt);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(out, "kept:a\nb\n");
}

// Moves 600 ms on every reading, as if a line arrived every 600 ms.
class TickingClock : public osc::Clock {
public:
    std::int64_t now_ns() override { return t_ += 600'000'000; }
    void sleep_ns(std::int64_t) override {}

private:
    std::int64_t t_ = 0;
};

TEST_F(CommandRunner, TimeOutStopsReadingAfterThePieceThatPassedIt) {
    osc::test::add_stand_in(root, "ticker", "echo one; echo two; echo three");
    TickingClock clk;
    osc::set_clock(&clk);
    std::string out;
    int rc = runSystemCMD::runSystemsCMD("ticker", out, 1000);
    osc::set_clock(nullptr);
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(out, "one\ntwo\n");

    std::string all;
    EXPECT_EQ(runSystemCMD::runSystemsCMD("ticker; exit 1", all, 0), 0);  // exit status is not looked at
    EXPECT_EQ(all, "one\ntwo\nthree\n");
}

TEST_F(CommandRunner, LongLinesArriveWhole) {
    std::string line(300, 'z');
    std::string out;
    EXPECT_EQ(runSystemCMD::runSystemsCMD("echo " + line, out, 0), 0);
    EXPECT_EQ(out, line + "\n");
}

TEST_F(CommandRunner, EchoHookSeesCommandAndOutput) {
    std::vector<std::string> seen;
    runSystemCMD::set_echo([&](const std::string& s) { seen.push_back(s); });
    std::string out;
    runSystemCMD::runSystemsCMD("echo hi", out, 0);
    runSystemCMD::runArgv({"echo", "a b"}, out, 0);
    runSystemCMD::set_echo(nullptr);
    runSystemCMD::runSystemsCMD("echo quiet", out, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"cmd =echo hi\n", "hi\n", "cmd =echo a b\n", "hi\na b\n"}));
}

// A thread reading a long-running command's output must not hold up a command that another
// thread starts meanwhile: the waiter gives up after 30 s unless the second command runs first.
TEST_F(CommandRunner, CommandsOfDifferentThreadsRunSideBySide) {
    osc::test::add_stand_in(root, "waiter",
                            "echo started; touch \"$OSC_ROOT/started\"; i=0\n"
                            "while [ ! -e \"$OSC_ROOT/go\" ] && [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done\n"
                            "if [ -e \"$OSC_ROOT/go\" ]; then echo seen; else echo gave up; fi");
    std::string out;
    std::thread reader([&] { osc::run_shell("waiter", &out); });
    const std::int64_t end = osc::mono_ms() + 60'000;
    while (!root.exists("/started") && osc::mono_ms() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    osc::CommandResult r = osc::run_shell("touch " + R("/go"), nullptr);
    reader.join();
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(out, "started\nseen\n");
}

// The end of the process's commands: a command running when the end comes keeps it waiting
// until the command has ended (the child waited for), up to the bound and no longer. The end
// is for the rest of the process, so it runs in a child of the test.
TEST_F(CommandRunner, EndWaitsForTheRunningCommandUpToItsBound) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            osc::test::add_stand_in(root, "holder",
                                    "touch \"$OSC_ROOT/started\"; read line < \"$OSC_ROOT/release\"\n"
                                    "touch \"$OSC_ROOT/ended\"");
            const std::string fifo = R("/release");
            if (::mkfifo(fifo.c_str(), 0600) != 0)
                _exit(2);
            bool released = false;
            // The command opens its end of the fifo in its own time.
            auto release = [&] {
                int fd = -1;
                osc::test::eventually([&] { return (fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; },
                                      std::chrono::seconds(30));
                released = fd >= 0 && ::write(fd, "\n", 1) == 1;
                if (fd >= 0)
                    ::close(fd);
                return released;
            };
            // A failing step still lets the command go: it would hold the test's output open.
            auto fail = [&](const char* why) {
                std::fprintf(stderr, "%s\n", why);
                if (!released)
                    release();
                _exit(1);
            };
            std::thread command([] { osc::run_shell("holder", nullptr); });
            command.detach();
            if (!osc::test::eventually([&] { return root.exists("/started"); }, std::chrono::seconds(30)))
                fail("the command did not start");
            if (osc::end_commands(50))
                fail("the end did not wait for the command still running");
            if (!release())
                fail("the command could not be let go");
            if (!osc::end_commands(static_cast<long>(osc::test::ceiling(std::chrono::seconds(30)).count())))
                fail("the command let go did not end within the bound");
            if (!root.exists("/ended"))
                fail("the end came before the command's end");
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Module loads and removals started by different threads keep every module in the board's
// list: a removal that rewrites the list never drops a module loaded meanwhile.
TEST_F(CommandRunner, ModuleCommandsOfDifferentThreadsKeepEveryModule) {
    constexpr int kLoads = 12;
    for (int i = 0; i < kLoads; ++i)
        root.write("/drv/b" + std::to_string(i) + ".ko", "module");
    root.write("/drv/a.ko", "module");
    std::thread reloads([&] {
        for (int i = 0; i < kLoads; ++i) {
            osc::run_argv({"insmod", R("/drv/a.ko")}, nullptr);
            osc::run_argv({"rmmod", "a"}, nullptr);
        }
    });
    for (int i = 0; i < kLoads; ++i)
        osc::run_argv({"insmod", R("/drv/b" + std::to_string(i) + ".ko")}, nullptr);
    reloads.join();
    const std::string list = root.read("/sim-state/modules");
    for (int i = 0; i < kLoads; ++i)
        EXPECT_NE(list.find("b" + std::to_string(i) + " "), std::string::npos) << "b" << i << " lost:\n" << list;
    EXPECT_EQ(list.find("a "), std::string::npos) << list;
}

// Device-file settings ("echo WORD > FILE") leave what the shell leaves, whether the board
// writes them itself or not: the file emptied first, a relative name inside the root, a
// missing folder reported as the shell's failure.
TEST_F(CommandRunner, EchoIntoAFileEndsAsTheShellLeavesIt) {
    struct Case {
        std::string line;
        std::string file;
        int status;
        std::string text;
    } cases[] = {
        {"echo 7 > " + osc::shell_quoted(R("/sys/gpio/value")), "/sys/gpio/value", 0, "7\n"},
        {"echo normal > " + R("/sys/pwm/polarity"), "/sys/pwm/polarity", 0, "normal\n"},
        {"echo 20000 > fan_period", "/fan_period", 0, "20000\n"},
        {"echo -n 5 > " + R("/sys/gpio/n"), "/sys/gpio/n", 0, "5"},
        {"echo 1 2 > " + R("/sys/gpio/two"), "/sys/gpio/two", 0, "1 2\n"},
        {"echo 8 >> " + R("/sys/gpio/value"), "/sys/gpio/value", 0, "7\n8\n"},
        {"echo 9 > " + R("/no/such/folder"), "/no/such/folder", 2, ""},
    };
    root.write("/sys/gpio/value", "123456\n");
    root.write("/sys/pwm/keep", "");
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        osc::CommandResult r = osc::run_shell(c.line, nullptr);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(r.rc, 0) << c.line;
        EXPECT_EQ(r.exit_status, c.status) << c.line;
        if (c.status == 0)
            EXPECT_EQ(root.read(c.file), c.text) << c.line;
        else
            EXPECT_FALSE(root.exists(c.file)) << c.line;
    }
}

// A line of plain words is started without a shell in front, and ends as the shell would
// end it: the same words reach the program (quoted texts as one word), the same output and
// exit status come back; whatever only the shell can do still goes through the shell.
TEST_F(CommandRunner, PlainLinesEndAsTheShellEndsThem) {
    root.write("/a file", "one two\n");
    root.write("/stand-in.sh", "echo \"$#:$1|$2\"\nexit 5\n");  // no interpreter line: the shell's business
    root.write("/args.sh", "#!/bin/sh\necho \"$0 $#:$1|$2|$3\"\nexit 4\n");
    for (const char* script : {"/stand-in.sh", "/args.sh"})
        ASSERT_EQ(::chmod(R(script).c_str(), 0755), 0);
    struct Case {
        std::string line;
        int status;
        std::string out;
    } cases[] = {
        {"cat " + osc::shell_quoted(R("/a file")), 0, "one two\n"},
        {"wc -w " + osc::shell_quoted(R("/a file")), 0, "2 " + R("/a file") + "\n"},
        {"mkdir " + osc::shell_quoted(R("/new dir")), 0, ""},
        {"mkdir " + osc::shell_quoted(R("/new dir")), 1, "mkdir: cannot create directory "},  // quotes follow the locale
        {"cat " + osc::shell_quoted(R("/a file")) + " | wc -l", 0, "1\n"},
        {R("/stand-in.sh") + " 'x y' z", 5, "2:x y|z\n"},
        {R("/args.sh") + " 'x y'  z=1 ''", 4, R("/args.sh") + " 3:x y|z=1|\n"},
        {"true", 0, ""},
    };
    osc::CommandOptions opt;
    opt.merge_stderr = true;
    for (const auto& c : cases) {
        std::string out;
        osc::CommandResult r = osc::run_shell(c.line, &out, opt);
        EXPECT_EQ(r.rc, 0) << c.line;
        EXPECT_EQ(r.exit_status, c.status) << c.line;
        EXPECT_EQ(out.substr(0, c.out.size()), c.out) << c.line;
        if (c.status == 0)
            EXPECT_EQ(out, c.out) << c.line;
    }
    EXPECT_TRUE(root.exists("/new dir"));
}

TEST_F(CommandRunner, SystemPrintfResults) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(system_printf("exit %d", 2), 0);
    EXPECT_EQ(system_printf("exit %d", 0), 1);
    EXPECT_EQ(system_printf("echo %s", "shown"), 1);
    EXPECT_EQ(system_printf("/sbin/reboot"), -1);
    std::string target = R("/long");
    std::string pad(520, 'p');
    // Cut to 511 characters the command would still be valid: it must not run at all.
    EXPECT_EQ(system_printf("touch %s # %s", target.c_str(), pad.c_str()), -1);
    std::fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shown\n");
    EXPECT_FALSE(root.exists("/long"));
}

} // namespace

namespace {

TEST_F(CommandRunner, BoardStandInsAnswerAndKeepStateUnderTheRoot) {
    EXPECT_TRUE(osc::test::write_ipk(root, "/pkg/app_1.2_arm.ipk", "pkg", "1"));
    struct Case {
        std::string line;
        std::string expect_in_output;  // "" : only the exit status 0 is checked
    } cases[] = {
        {"mount " + R("/dev/sda1") + " " + R("/mnt/usb") + "; mount", R("/mnt/usb")},
        {"umount " + R("/mnt/usb") + "; mount", ""},
        {"systemctl start webd; systemctl is-active webd", "active"},
        {"opkg install " + R("/pkg/app_1.2_arm.ipk") + "; opkg list-installed", "app - 1.2"},
        {"timedatectl set-timezone Europe/Oslo; timedatectl", "Europe/Oslo"},
        {"hwclock -w; modetest -M drm; sync; wpa_supplicant -Dnl80211 -iwlan0 -c " + R("/etc/wpa_supplicant.conf") +
             " -B; wpa_cli -i wlan0 status",
         "wpa_state="},
        {"poweroff; halt; shutdown -h now", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        auto r = osc::run_shell(c.line, &out);
        EXPECT_EQ(r.exit_status, 0) << c.line << "\n" << out;
        EXPECT_NE(out.find(c.expect_in_output), std::string::npos) << c.line << "\n" << out;
    }
    EXPECT_TRUE(root.exists("/mnt/usb"));
    EXPECT_EQ(root.read("/sim-state/power.log"), "poweroff \nhalt \nshutdown -h now\n");
}

} // namespace
