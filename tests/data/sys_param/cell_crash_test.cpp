// A power loss (here: SIGKILL of the writing process) never leaves a cell file empty or
// half written.
#include "cell_factory.h"
#include "cell_fixture.h"

#include <csignal>
#include <random>
#include <regex>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST_F(CellTest, KilledWriterLeavesACompleteFile) {
    std::mt19937 rng(1234);
    std::uniform_int_distribution<int> pause_us(0, 3000);
    const std::regex complete("crash:[0-9]+;\n");
    int files_seen = 0;
    for (int round = 0; round < 300; ++round) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int v = 0;
            auto* c = newDataCellIO<int>(0, "crash", &v, 0, 0, 1 << 30, nullptr);
            sys_param_init();
            for (int i = round * 100000 + 1;; ++i)
                c->set(i, false);
        }
        ::usleep(static_cast<useconds_t>(pause_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (!has_cell_file("crash"))
            continue;
        ++files_seen;
        std::string content = cell_file("crash");
        ASSERT_TRUE(std::regex_match(content, complete)) << "round " << round << ": '" << content
                                                         << "'";
    }
    EXPECT_GT(files_seen, 0);
}

} // namespace
