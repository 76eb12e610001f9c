#include "board/sim/fpga/SimCpuAccount.h"
#include "platform/atomic_file.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace osc::sim {
namespace {

constexpr std::int64_t kReportEveryNs = 250'000'000;

std::int64_t clock_ns(clockid_t id) {
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

const char* report_path() {
    static const char* const path = [] {
        const char* p = std::getenv("OSC_SIM_CPU_REPORT");
        return p && *p ? p : nullptr;
    }();
    return path;
}

// One thread's account: written by that thread, read under the lock by the one writing the file.
struct ThreadAccount {
    long tid = 0;
    char name[16] = {};
    std::int64_t board_ns = 0, thread_ns = 0, mono_ns = 0;
};

struct Accounts {
    std::mutex mtx;
    std::vector<std::unique_ptr<ThreadAccount>> threads;
    std::int64_t written_ns = 0;
};

Accounts& accounts() {
    // Never destroyed: threads may leave the board while the static destructors run.
    static Accounts* const a = new Accounts;
    return *a;
}

struct ThreadState {
    int depth = 0;
    ThreadAccount* account = nullptr;
};
thread_local ThreadState t_state;

ThreadAccount* own_account() {
    if (t_state.account)
        return t_state.account;
    auto acc = std::make_unique<ThreadAccount>();
    acc->tid = static_cast<long>(syscall(SYS_gettid));
    pthread_getname_np(pthread_self(), acc->name, sizeof acc->name);
    for (char& c : acc->name)
        if (c == ' ')
            c = '_';
    Accounts& a = accounts();
    std::lock_guard<std::mutex> lk(a.mtx);
    t_state.account = acc.get();
    a.threads.push_back(std::move(acc));
    return t_state.account;
}

void write_report(std::int64_t now_ns) {
    Accounts& a = accounts();
    std::string text;
    {
        std::lock_guard<std::mutex> lk(a.mtx);
        if (now_ns - a.written_ns < kReportEveryNs)
            return;
        a.written_ns = now_ns;
        for (const auto& t : a.threads) {
            char line[160];
            std::snprintf(line, sizeof line, "%ld %s %lld %lld %lld\n", t->tid, t->name[0] ? t->name : "-",
                          static_cast<long long>(t->board_ns), static_cast<long long>(t->thread_ns),
                          static_cast<long long>(t->mono_ns));
            text += line;
        }
    }
    write_file_atomic(report_path(), text.data(), text.size(), false);
}

} // namespace

bool SimCpuAccount::on() { return report_path() != nullptr; }

SimCpuAccount::Scope::Scope() {
    if (!on() || t_state.depth++ > 0)
        return;
    start_ns_ = clock_ns(CLOCK_THREAD_CPUTIME_ID);
}

SimCpuAccount::Scope::~Scope() {
    if (!on())
        return;
    --t_state.depth;
    if (start_ns_ < 0)
        return;
    const std::int64_t end = clock_ns(CLOCK_THREAD_CPUTIME_ID);
    ThreadAccount* acc = own_account();
    const std::int64_t mono = clock_ns(CLOCK_MONOTONIC);
    {
        std::lock_guard<std::mutex> lk(accounts().mtx);
        acc->board_ns += end - start_ns_;
        acc->thread_ns = end;
        acc->mono_ns = mono;
    }
    // The file is written outside the time counted: it is the report's cost, not the board's.
    write_report(mono);
}

} // namespace osc::sim
