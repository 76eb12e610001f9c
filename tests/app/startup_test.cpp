// The process's own start-up steps: switches, the single-instance lock, the staged update
// copy, the PWM channel and the ordered thread start.
#include "base/ThreadStartBarrier.h"
#include "app/process_startup.h"
#include "base/run_switches.h"
#include "tests/support/stand_ins.h"
#include "platform/sysfs_gpio.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct SwitchCase {
    const char* name;
    std::vector<std::string> args;
    int en_uart;
    int en_fpga;
};

class RunSwitchesTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(RunSwitchesTest, LeadingCharactersSetTheSwitchesAndEachArgumentIsEchoed) {
    const SwitchCase& c = GetParam();
    run_switches = {1, 0};
    std::vector<std::string> storage = {"oscillograph"};
    storage.insert(storage.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& s : storage)
        argv.push_back(s.data());
    testing::internal::CaptureStdout();
    parse_run_switches(static_cast<int>(argv.size()), argv.data());
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(run_switches.enUart, c.en_uart);
    EXPECT_EQ(run_switches.enFpga, c.en_fpga);
    if (c.args.empty())
        EXPECT_EQ(out, "");
    for (std::size_t i = 0; i < c.args.size(); ++i) {
        const std::string line = "argv[" + std::to_string(i + 1) + "] = ";
        const std::size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_NE(out.find(":" + c.args[i] + "\r\n", at), std::string::npos) << out;
    }
    run_switches = {1, 0};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunSwitchesTest,
    ::testing::Values(SwitchCase{"none", {}, 0, 1}, SwitchCase{"uart_no_fpga", {"uart", "no_fpga"}, 1, 0},
                      SwitchCase{"uartx", {"uartx"}, 1, 1}, SwitchCase{"no_fpg", {"no_fpg"}, 0, 1},
                      SwitchCase{"no_fpga_x", {"no_fpga_x"}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RunSwitches, SwitchLinesFollowTheirArgumentLines) {
    run_switches = {1, 0};
    char a0[] = "oscillograph", a1[] = "uart", a2[] = "no_fpga";
    char* argv[] = {a0, a1, a2};
    testing::internal::CaptureStdout();
    parse_run_switches(3, argv);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::size_t l1 = out.find("argv[1] = "), u = out.find("enUart = 1\r\n"), l2 = out.find("argv[2] = "),
                      f = out.find("enFpga = 0\r\n");
    ASSERT_NE(f, std::string::npos) << out;
    EXPECT_LT(l1, u);
    EXPECT_LT(u, l2);
    EXPECT_LT(l2, f);
    EXPECT_NE(out.find(":uart\r\n"), std::string::npos);
    run_switches = {1, 0};
}

// A child process stands for the second instance: record locks are per process.
int second_instance_result() {
    const pid_t child = fork();
    if (child == 0)
        _exit(try_take_pid_lock());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The pid file as another process reads it: a read in the holding process would drop the
// lock at its close, as any close of a descriptor of the file there does.
std::string read_elsewhere(const osc::test::TempRoot& root, std::string_view path) {
    int out[2];
    if (pipe(out) != 0)
        return "(no pipe)";
    const pid_t child = fork();
    if (child == 0) {
        const std::string text = root.read(path);
        _exit(write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string text;
    char buf[64];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return text;
}

TEST(PidLock, HeldForTheLifeOfTheProcessWithExactlyThePid) {
    osc::test::TempRoot root;
    root.write(kPidFilePath, "1234567890123\n");  // a longer pid of an earlier run
    ASSERT_EQ(try_take_pid_lock(), 0);
    const std::string pid = std::to_string(getpid());
    EXPECT_EQ(read_elsewhere(root, kPidFilePath), pid + "\n");
    // Still held after start-up went on: a second instance fails at the lock, every time, and
    // names the holder.
    testing::internal::CaptureStderr();
    EXPECT_EQ(second_instance_result(), 3);
    EXPECT_EQ(second_instance_result(), 3);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Pid:Fail to fcntl F_SETLK"), std::string::npos) << err;
    EXPECT_NE(err.find("Pid:lock held by process " + pid + "\n"), std::string::npos) << err;
    EXPECT_EQ(read_elsewhere(root, kPidFilePath), pid + "\n");
}

// Every command the instrument starts is a child holding a copy of its descriptors until the
// child's exec. One caught half-started as the instrument ends must not keep the instrument's
// lock: the next start comes up while that child still lives.
TEST(PidLock, EndsWithItsProcessThoughAChildStillHoldsTheDescriptor) {
    osc::test::TempRoot root;
    root.write(kPidFilePath, "");
    int held[2], release[2];
    ASSERT_EQ(pipe(held), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t instance = fork();
    if (instance == 0) {
        close(release[1]);
        if (try_take_pid_lock() != 0)
            _exit(1);
        if (fork() == 0) {  // the half-started command: every descriptor copied, no exec
            char c;
            (void)!write(held[1], "h", 1);
            (void)!read(release[0], &c, 1);  // until the test lets it go
            _exit(0);
        }
        _exit(0);  // the instrument ends at once
    }
    close(release[0]);
    close(held[1]);
    char c;
    EXPECT_EQ(read(held[0], &c, 1), 1);
    close(held[0]);
    int status = 0;
    waitpid(instance, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(second_instance_result(), 0);
    close(release[1]);
}

TEST(PidLock, SecondInstanceEndsWithStatusOne) {
    osc::test::TempRoot root;
    root.write(kPidFilePath, "");
    ASSERT_EQ(try_take_pid_lock(), 0);
    EXPECT_EXIT(
        {
            // The death-test child is a process of its own, like a second instance.
            take_pid_lock();
            _exit(0);
        },
        ::testing::ExitedWithCode(1), "Pid:Fail to fcntl F_SETLK");
}

TEST(PidLock, UnopenableFileFails) {
    osc::test::TempRoot root;  // no /var/run folder below it
    testing::internal::CaptureStderr();
    EXPECT_EQ(try_take_pid_lock(), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Pid:Fail to open"), std::string::npos);
}

TEST(BoardSetup, StagedUpdateReachesTheTopOfTheRootAndThePwmChannelIsSet) {
    osc::test::TempRoot root;
    ASSERT_TRUE(osc::test::install_stand_ins(root));
    root.write("/run/media/mmcblk0p7/update/logo/boot.png", "png");
    root.write("/run/media/mmcblk0p7/update/upgrade.ini", "[a]\n");
    root.write("/sys/class/pwm/pwmchip2/export", "");
    root.write("/sys/class/pwm/pwmchip2/pwm0/period", "");
    install_staged_update();
    setup_pwm_channel();
    EXPECT_EQ(root.read("/update/logo/boot.png"), "png");
    EXPECT_EQ(root.read("/update/upgrade.ini"), "[a]\n");
    EXPECT_EQ(root.read("/sys/class/pwm/pwmchip2/export"), "0\n");
    EXPECT_EQ(root.read("/sys/class/pwm/pwmchip2/pwm0/period"), "100000\n");
    EXPECT_EQ(root.read("/sys/class/pwm/pwmchip2/pwm0/duty_cycle"), "50000\n");
    EXPECT_EQ(root.read("/sys/class/pwm/pwmchip2/pwm0/polarity"), "normal\n");
    EXPECT_EQ(root.read("/sys/class/pwm/pwmchip2/pwm0/enable"), "1\n");
}

TEST(BoardSetup, GpioValueIsOneForAnyNonZeroLevel) {
    osc::test::TempRoot root;
    ASSERT_TRUE(osc::test::install_stand_ins(root));
    root.write("/sys/class/gpio/gpio37/value", "");
    testing::internal::CaptureStdout();
    gpio_set_val(37, 5);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(root.read("/sys/class/gpio/gpio37/value"), "1\n");
}

int failing_creator(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) { return EAGAIN; }

void* quick_body(void* index) {
    wait_thread_turn(index, nullptr);
    return nullptr;
}

TEST(OrderedThreads, AThreadThatCannotBeCreatedEndsStartUpNamingIt) {
    EXPECT_EXIT(
        {
            set_thread_creator(failing_creator);
            start_ordered_thread(quick_body, "meas_calculate_thread");
        },
        ::testing::ExitedWithCode(1), "cannot create thread meas_calculate_thread");
}

TEST(OrderedThreads, ASkippedIndexStillHandsOnItsTurn) {
    ThreadStartBarrier& b = thread_start_barrier();
    // Bring the process-wide barrier to a clean point: every index taken so far has had its turn.
    ASSERT_EQ(b.turn(), 0);
    pthread_t first = start_ordered_thread(quick_body, "first");
    skip_thread_turn();  // index 1 has no thread in this program
    pthread_t third = start_ordered_thread(quick_body, "third");
    pthread_join(first, nullptr);
    pthread_join(third, nullptr);
    EXPECT_EQ(b.turn(), 3);
}

} // namespace
