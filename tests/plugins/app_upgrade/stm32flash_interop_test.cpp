// An independent host tool for the ROM serial bootloader (Debian's stm32flash) reads back
// through the simulated bootloader what our flasher wrote: both ends speak the same protocol.
#include "board/sim/mcu_bootloader/RomBootloaderSim.h"
#include "plugins/app_upgrade/mcu_upgrade.h"
#include "board/sim/mcu_bootloader/sim_gpio_lines.h"
#include "tests/support/temp_root.h"
#include "tests/plugins/app_upgrade/upgrade_test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

int run_tool(const std::vector<std::string>& args, const std::string& log_path) {
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&fa, 1, 2);
    pid_t pid = -1;
    int err = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (err != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Stm32flashInterop, ReadsBackTheImageWeWrote) {
    if (::access("/usr/bin/stm32flash", X_OK) != 0)
        GTEST_SKIP() << "stm32flash is not installed (scripts/install-deps.sh installs it: apt-get install stm32flash)";
    osc::test::TempRoot root;
    osc::test::LogCapture log;
    ASSERT_TRUE(osc::sim::create_sim_gpio_lines());
    osc::sim::RomBootloaderSim sim({});
    ASSERT_TRUE(sim.start());

    // Both erase commands: a part with Erase and a part that offers only Extended Erase.
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "Extended Erase" : "Erase");
        osc::sim::RomBootloaderSim::Faults f;
        f.extended_erase = extended;
        sim.set_faults(f);
        std::mt19937 gen(extended ? 12 : 11);
        std::string image(1000, '\0');
        for (auto& c : image)
            c = static_cast<char>(gen());
        root.write("/mcu_bin/CORVAN_QB.bin", image);
        root.write(kKeyboardRunFlag, "");
        ASSERT_EQ(key_board_upgrade(), MCU_UPDATE_SUCCESS);

        // Reset into the bootloader, as the tool's user would with the board's straps. A
        // pseudo-terminal carries no parity bit, so the tool is told to use none.
        osc::sim::set_sim_gpio_level(65, true);
        osc::sim::set_sim_gpio_level(66, false);
        osc::sim::set_sim_gpio_level(66, true);

        const std::string out = root.host("/readback.bin");
        const std::string tool_log = root.host("/stm32flash.log");
        int rc = run_tool({"/usr/bin/timeout", "30", "/usr/bin/stm32flash", "-b", "115200", "-m", "8n1", "-S",
                           "0x08000000:1000", "-r", out, root.host("/dev/ttyS4")},
                          tool_log);
        EXPECT_EQ(rc, 0) << root.read("/stm32flash.log");
        EXPECT_NE(root.read("/stm32flash.log").find("0x0440"), std::string::npos) << "the chip id it read";
        EXPECT_EQ(root.read("/readback.bin"), image) << root.read("/stm32flash.log");
    }
}

} // namespace
