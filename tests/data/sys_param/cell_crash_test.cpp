// A power loss (here: SIGKILL of the writing process) never leaves a cell file empty or
// half written.
#include "data/sys_param/cell_factory.h"
#include "tests/data/sys_param/cell_fixture.h"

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
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            int v = 0;
            auto* c = newDataCellIO<int>(0, "crash", &v, 0, 0, 1 << 30, nullptr);
            sys_param_init();
            for (int i = round * 100000 + 1;; ++i) {
                c->set(i, false);
                if (ready[1] >= 0) {
                    // One complete write exists from here on.
                    (void)!::write(ready[1], "r", 1);
                    ::close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        ::close(ready[1]);
        char r;
        ASSERT_EQ(::read(ready[0], &r, 1), 1);
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(pause_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(has_cell_file("crash")) << "round " << round;
        ++files_seen;
        std::string content = cell_file("crash");
        ASSERT_TRUE(std::regex_match(content, complete)) << "round " << round << ": '" << content
                                                         << "'";
    }
    EXPECT_EQ(files_seen, 300);
}

} // namespace
