#include "app/process_startup.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"


#include "base/ThreadStartBarrier.h"
#include "platform/mono_clock.h"
#include "base/run_switches.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// Held open for the whole process: closing it would drop the record lock and let a second
// instance drive the same FPGA, serial links and EEPROM. A classic record lock, owned by this
// process alone, so it goes when the process ends, however it ends. A lock of the open file
// description would be shared by every copy of the descriptor, and each command the
// instrument starts holds a copy from its fork until its exec: a command caught half-started
// at the end kept the lock, and the restarted instrument refused to come up. In exchange, a
// close of any other descriptor of the pid file in this process would drop the lock: nothing
// else in the process opens that file.
int pid_fd = -1;

ThreadCreator thread_creator = &pthread_create;

// Which process keeps the instance from starting: the one to look at when a restart refuses.
void report_lock_holder(int fd) {
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    if (::fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK && fl.l_pid > 0)
        std::fprintf(stderr, "Pid:lock held by process %d\n", static_cast<int>(fl.l_pid));
}

} // namespace

int try_take_pid_lock() {
    const std::string path = osc::sys_path(kPidFilePath);
    // Written like every other file: never through a link out of the runtime root.
    int fd = osc::write_allowed(path) ? ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666) : -1;
    if (fd < 0) {
        std::perror("Pid:Fail to open");
        return 1;
    }
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    if (::fcntl(fd, F_GETLK, &fl) < 0) {
        std::perror("Pid:Fail to fcntl F_GETLK");
        ::close(fd);
        return 2;
    }
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;
    if (::fcntl(fd, F_SETLK, &fl) < 0) {
        std::perror("Pid:Fail to fcntl F_SETLK");
        report_lock_holder(fd);
        ::close(fd);
        return 3;
    }
    // Truncated first: a shorter pid must not leave digits of an older, longer one behind.
    char text[32];
    const int n = std::snprintf(text, sizeof text, "%d\n", static_cast<int>(::getpid()));
    if (::ftruncate(fd, 0) < 0 || ::pwrite(fd, text, n, 0) != n) {
        std::perror("Pid:Fail to write");
        ::close(fd);
        return 4;
    }
    if (pid_fd >= 0)
        ::close(pid_fd);
    pid_fd = fd;
    return 0;
}

void take_pid_lock() {
    if (try_take_pid_lock() != 0)
        std::exit(1);
}

void remove_torn_writes() {
    // A write the last run did not finish (a kill, a power loss) left its temporary file beside
    // the name, which still holds the old file or none: the temporary file goes.
    struct Place {
        const char* dir;
        bool recursive;
    };
    static constexpr Place kPlaces[] = {
        {"/run/media/mmcblk0p7", true}, {"/run/media/mmcblk0p8", true}, {"/home", true}, {"/", false}};
    // A folder that is not there (a fresh root) is no error of the start's to report later.
    const int saved_errno = errno;
    int removed = 0;
    for (const Place& p : kPlaces)
        removed += osc::remove_staged_files(osc::sys_path(p.dir), p.recursive);
    errno = saved_errno;
    if (removed > 0)
        std::printf("start: removed %d temporary file(s) of unfinished writes\n", removed);
}

void install_staged_update() {
    system_printf("cp %s %s -rf", osc::shell_quoted(osc::sys_path("/run/media/mmcblk0p7/update")).c_str(),
                  osc::shell_quoted(osc::sys_path("/")).c_str());
    system_printf("sync");
    system_printf("mount -o remount,rw %s", osc::shell_quoted(osc::sys_path("/run/media/mmcblk0p7")).c_str());
}

void setup_pwm_channel() {
    struct Step {
        const char* value;
        const char* path;
    };
    static constexpr Step steps[] = {
        {"0", "/sys/class/pwm/pwmchip2/export"},
        {"100000", "/sys/class/pwm/pwmchip2/pwm0/period"},
        {"50000", "/sys/class/pwm/pwmchip2/pwm0/duty_cycle"},
        {"normal", "/sys/class/pwm/pwmchip2/pwm0/polarity"},
        {"1", "/sys/class/pwm/pwmchip2/pwm0/enable"},
    };
    for (const Step& s : steps)
        system_printf("echo %s > %s", s.value, osc::shell_quoted(osc::sys_path(s.path)).c_str());
    osc::sleep_ms(5);
}

void print_build_banner() {
    std::printf("\033[0;32;31mapp buld time:%s\033[m\r", __DATE__);
    std::printf("main start");
}

int parse_run_switches(int argc, char** argv) {
    if (argc < 2)
        return argc;
    for (int i = 1; i < argc; ++i) {
        std::printf("argv[%d] = %p:%s\r\n", i, static_cast<void*>(argv[i]), argv[i]);
        if (std::strncmp(argv[i], "uart", 4) == 0) {
            run_switches.enUart = 1;
            std::printf("enUart = %d\r\n", 1);
        }
        if (std::strncmp(argv[i], "no_fpga", 7) == 0) {
            run_switches.enFpga = 0;
            std::printf("enFpga = %d\r\n", 0);
        }
    }
    return argc;
}

void quiet_stdout_unless_uart() {
    if (run_switches.enUart)
        return;
    std::fflush(stdout);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    if (!std::freopen("/dev/null", "w", stdout))
        std::perror("stdout");
}

void set_thread_creator(ThreadCreator creator) { thread_creator = creator ? creator : &pthread_create; }

pthread_t start_ordered_thread(void* (*body)(void*), const char* name) {
    int* index = new_thread_start_index();
    pthread_t t{};
    const int rc = thread_creator(&t, nullptr, body, index);
    if (rc != 0) {
        std::fprintf(stderr, "\033[1;31moscillograph: error: cannot create thread %s (start index %d): %s\033[m\n",
                     name, *index, std::strerror(rc));
        std::fflush(stdout);
        std::exit(1);
    }
    return t;
}

void skip_thread_turn() { wait_thread_turn(new_thread_start_index(), nullptr); }
