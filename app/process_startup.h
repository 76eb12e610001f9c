#pragma once
// The steps of the instrument's start-up that belong to the process itself: the
// single-instance lock, the staged update files, the PWM channel, the command-line switches
// and the ordered start of the long-lived threads.
#include <pthread.h>

// The pid file of the running instrument.
inline constexpr const char* kPidFilePath = "/var/run/this.pid";

// Takes the single-instance lock: the pid file is locked for writing and keeps its lock for
// the life of the process (the descriptor is never closed), then holds exactly "<pid>\n".
// The lock is this process's own: no process it starts shares it, and it goes when the
// process ends. Returns 0, or the step that failed after its system error report: 1 open
// ("Pid:Fail to open"), 2 lock query ("Pid:Fail to fcntl F_GETLK"), 3 lock ("Pid:Fail to fcntl
// F_SETLK", another instance runs; "Pid:lock held by process <pid>" follows when the holder
// is known), 4 write ("Pid:Fail to write").
int try_take_pid_lock();
// try_take_pid_lock, ending the process with status 1 on failure.
void take_pid_lock();

// Removes the temporary files that writes an earlier run did not finish left on the
// instrument's partitions (the names keep the old file or none). Run once the instance lock is
// held, before anything reads a file.
void remove_torn_writes();
// Copies the staged update directory of the application partition over the root file system,
// flushes and remounts the application partition read-write; results are not examined.
void install_staged_update();
// Exports PWM channel 0 of pwmchip2 and sets period 100000 ns, 50 % duty, normal polarity,
// enabled; results are not examined.
void setup_pwm_channel();
// "\033[0;32;31mapp buld time:<build date>\033[m\r" then "main start".
void print_build_banner();

// The switches "uart" (console output on) and "no_fpga" (run without the FPGA), compared on
// their leading characters; each argument is echoed. Returns the argument count.
int parse_run_switches(int argc, char** argv);
// Without console output, standard output is flushed and reopened on /dev/null; standard
// error stays.
void quiet_stdout_unless_uart();

// The creation of one long-lived thread, replaceable by tests (pthread_create's form).
using ThreadCreator = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
void set_thread_creator(ThreadCreator creator);

// Starts a thread with default attributes and a new start index as its argument. A thread
// that cannot be created would leave every higher index waiting forever: the failure is
// reported on standard error naming the thread and the process ends with status 1.
pthread_t start_ordered_thread(void* (*body)(void*), const char* name);
// A start index whose thread does not exist in this program: the caller takes the turn
// itself (waiting for the lower indexes), so every higher index still gets its turn.
void skip_thread_turn();
