#include "platform/command_runner.h"

#include "platform/command_policy.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <regex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace osc {
namespace {

#ifdef OSC_BOARD_HW
constexpr bool kSimulated = false;
#else
constexpr bool kSimulated = true;
#endif

// Environment of a command: ours, with the stand-ins first on PATH and the root exported
// so that the stand-ins keep their state below it.
struct ChildEnv {
    std::vector<std::string> vars;
    std::vector<char*> ptrs;
    std::string path;

    ChildEnv() {
        const char* host_path = std::getenv("PATH");
        path = host_path ? host_path : "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";
        if (kSimulated)
            path = sys_root() + "/sim-bin:" + path;
        for (char** e = environ; e && *e; ++e) {
            if (std::strncmp(*e, "PATH=", 5) == 0 || std::strncmp(*e, "OSC_ROOT=", 9) == 0)
                continue;
            vars.emplace_back(*e);
        }
        vars.push_back("PATH=" + path);
        if (kSimulated)
            vars.push_back("OSC_ROOT=" + sys_root());
        for (auto& v : vars)
            ptrs.push_back(v.data());
        ptrs.push_back(nullptr);
    }
};

// The commands between their start and the wait for their end, and whether the process is
// ending. A command's child holds a copy of every descriptor of the instrument from its fork
// until its exec, and then runs in the root as the instrument's: the end waits for every one
// of them, and none starts after it, so nothing the instrument started outlives it.
struct Commands {
    std::mutex m;
    std::condition_variable cv;
    int running = 0;
    bool ending = false;
};

Commands& commands() {
    static Commands* c = new Commands;  // lives for the process: threads may start a command as it ends
    return *c;
}

// One command's place among the running ones, from before its child exists until the child
// has been waited for.
class CommandTurn {
public:
    CommandTurn() {
        Commands& c = commands();
        std::unique_lock<std::mutex> lk(c.m);
        // Once the end has begun the thread waits here until the process is gone: the command
        // neither starts nor reports a failure that would make its caller do more.
        c.cv.wait(lk, [&] { return !c.ending; });
        ++c.running;
    }
    ~CommandTurn() {
        Commands& c = commands();
        {
            std::lock_guard<std::mutex> lk(c.m);
            --c.running;
        }
        c.cv.notify_all();
    }
    CommandTurn(const CommandTurn&) = delete;
    CommandTurn& operator=(const CommandTurn&) = delete;
};

std::string find_program(const std::string& name, const std::string& path) {
    if (name.find('/') != std::string::npos)
        return name;
    size_t i = 0;
    while (i <= path.size()) {
        size_t j = path.find(':', i);
        if (j == std::string::npos)
            j = path.size();
        std::string dir = path.substr(i, j - i);
        if (dir.empty())
            dir = ".";
        std::string cand = dir + "/" + name;
        if (::access(cand.c_str(), X_OK) == 0)
            return cand;
        i = j + 1;
    }
    return {};
}

CommandResult spawn_and_read(const std::string& program, const std::vector<std::string>& args,
                             std::string* output, const CommandOptions& opt) {
    CommandResult res;
    ChildEnv env;
    std::string exe = program.empty() ? find_program(args[0], env.path) : program;
    if (exe.empty()) {
        if (output)
            *output += kCommandStartFailure;
        return res;
    }
    std::vector<char*> argv;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    CommandTurn turn;
    int fds[2] = {-1, -1};
    if (output && ::pipe2(fds, O_CLOEXEC) != 0) {
        *output += kCommandStartFailure;
        return res;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (output) {
        posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
        if (opt.merge_stderr)
            posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    }
    std::string cwd = kSimulated ? sys_root() : std::string();
    if (!cwd.empty())
        posix_spawn_file_actions_addchdir_np(&fa, cwd.c_str());

    // Our buffered console output must not come after the command's. Only standard output:
    // flushing every stream would wait for each stream's lock, and a thread reading another
    // command's output holds its stream's lock until that command ends, so commands started
    // by different threads would run one after another.
    std::fflush(stdout);
    pid_t pid = -1;
    int err = posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv.data(), env.ptrs.data());
    posix_spawn_file_actions_destroy(&fa);
    if (output)
        ::close(fds[1]);
    if (err != 0) {
        if (output) {
            ::close(fds[0]);
            *output += kCommandStartFailure;
        }
        return res;
    }

    bool timed_out = false;
    if (output) {
        const std::int64_t start = mono_ms();
        FILE* in = ::fdopen(fds[0], "r");
        if (!in) {
            ::close(fds[0]);
        } else {
            char buf[128];
            while (std::fgets(buf, sizeof buf, in)) {
                *output += buf;
                if (opt.timeout_ms != 0 &&
                    mono_ms() - start > static_cast<std::int64_t>(opt.timeout_ms)) {
                    timed_out = true;
                    break;
                }
            }
            std::fclose(in);
        }
    }
    int status = 0;
    pid_t w;
    do {
        w = ::waitpid(pid, &status, 0);
    } while (w < 0 && errno == EINTR);
    if (w == pid && WIFEXITED(status))
        res.exit_status = WEXITSTATUS(status);
    res.timed_out = timed_out;
    res.rc = timed_out ? -1 : 0;
    return res;
}

// The simulated board writes a line of the form "echo WORD > FILE" (a setting of a device
// file: a GPIO line, the PWM channel, the fan) itself, as the shell would: WORD and a line
// end into FILE, created or emptied first. A start runs a few dozen of them; a shell for each
// costs more than all the rest of their work. False for any other line, which the shell runs.
bool write_like_echo(const std::string& line, CommandResult& res) {
    static const std::regex kEchoLine(R"(echo ([A-Za-z0-9_.:+][A-Za-z0-9_.:+-]*) > (?:'([^']+)'|([A-Za-z0-9_./:+-]+)))");
    std::smatch m;
    if (!std::regex_match(line, m, kEchoLine))
        return false;
    std::string path = m[2].matched ? m[2].str() : m[3].str();
    if (path.front() != '/')
        path = sys_root() + "/" + path;  // the commands run inside the root
    const std::string text = m[1].str() + "\n";
    std::fflush(stdout);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        std::fprintf(stderr, "sh: 1: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
        res.rc = 0;
        res.exit_status = 2;
        return true;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    if (!written)
        std::fprintf(stderr, "sh: 1: echo: I/O error\n");
    ::close(fd);
    res.rc = 0;
    res.exit_status = written ? 0 : 1;
    return true;
}

// A line of plain words (letters, digits and _ . / : + , % @ = -, or single-quoted texts
// without a quote inside), naming a program and not a builtin, keyword or assignment of the
// shell: the words the shell would pass to the program, which is then started as the shell
// would start it. False for any other line (redirection, pipe, list, expansion, globbing,
// escape, a program not on PATH), which the shell runs. A start runs a few dozen such
// commands; a shell in front of each costs as much again.
bool plain_words(const std::string& line, std::vector<std::string>& words) {
    static const char* const kShellWords[] = {
        ".",        ":",        "alias",  "bg",    "break", "case",    "cd",     "command", "continue",
        "do",       "done",     "echo",   "elif",  "else",  "esac",    "eval",   "exec",    "exit",
        "export",   "false",    "fc",     "fg",    "fi",    "for",     "getopts", "hash",   "if",
        "in",       "jobs",     "kill",   "local", "printf", "pwd",    "read",   "readonly", "return",
        "set",      "shift",    "test",   "then",  "times", "trap",    "true",   "type",    "ulimit",
        "umask",    "unalias",  "unset",  "until", "wait",  "while"};
    auto plain = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::strchr("_./:+,%@=-", c) != nullptr;
    };
    words.clear();
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n) {
        while (i < n && line[i] == ' ')
            ++i;
        if (i == n)
            break;
        std::string w;
        bool quoted = false;
        while (i < n && line[i] != ' ') {
            if (line[i] == '\'') {
                const std::size_t end = line.find('\'', i + 1);
                if (end == std::string::npos)
                    return false;
                w.append(line, i + 1, end - i - 1);
                quoted = true;
                i = end + 1;
            } else if (plain(line[i])) {
                w += line[i++];
            } else {
                return false;
            }
        }
        if (words.empty() && (quoted || w.find('=') != std::string::npos))
            return false;
        words.push_back(std::move(w));
    }
    if (words.empty())
        return false;
    for (const char* b : kShellWords)
        if (words[0] == b)
            return false;
    return true;
}

// An executable file that the kernel starts itself (a program or a script with its
// interpreter line); anything else the shell reports or runs in its own way.
bool startable(const std::string& path) {
    if (path.empty() || ::access(path.c_str(), X_OK) != 0)
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[4] = {};
    const ssize_t got = ::read(fd, head, sizeof head);
    ::close(fd);
    return (got >= 2 && head[0] == '#' && head[1] == '!') ||
           (got == 4 && head[0] == 0x7f && head[1] == 'E' && head[2] == 'L' && head[3] == 'F');
}

CommandResult refuse(const std::string& why, const std::string& shown, std::string* output) {
    log_command_refusal(why, shown);
    if (output)
        *output += kCommandStartFailure;
    CommandResult r;
    r.refused = true;
    return r;
}

} // namespace

CommandResult run_shell(const std::string& line, std::string* output, const CommandOptions& opt) {
    if (kSimulated) {
        std::string why = check_shell_line(line);
        if (!why.empty())
            return refuse(why, line, output);
        CommandResult direct;
        if (write_like_echo(line, direct))
            return direct;
        std::vector<std::string> words;
        if (plain_words(line, words) && (words[0].front() == '/' || words[0].find('/') == std::string::npos)) {
            const std::string program = find_program(words[0], ChildEnv().path);
            if (startable(program))
                return spawn_and_read(program, words, output, opt);
        }
    }
    return spawn_and_read("/bin/sh", {"sh", "-c", line}, output, opt);
}

bool end_commands(long wait_ms) {
    Commands& c = commands();
    const std::int64_t deadline = mono_ms() + std::max<long>(wait_ms, 0);
    std::unique_lock<std::mutex> lk(c.m);
    c.ending = true;
    while (c.running > 0) {
        const std::int64_t left = deadline - mono_ms();
        if (left <= 0)
            return false;
        // Short slices, so that a replaced (test) clock is noticed; a command's end wakes the
        // wait at once.
        c.cv.wait_for(lk, std::chrono::milliseconds(std::min<std::int64_t>(left, 10)));
    }
    return true;
}

CommandResult run_argv(const std::vector<std::string>& argv, std::string* output, const CommandOptions& opt) {
    std::string shown;
    for (std::size_t i = 0; i < argv.size(); ++i)
        shown += (i ? " " : "") + ((opt.secret_text && i >= opt.text_args_from) ? std::string("***") : argv[i]);
    if (argv.empty() || argv[0].empty())
        return refuse("empty program name", shown, output);
    if (kSimulated) {
        std::string why = check_argv(argv, opt.text_args_from);
        if (!why.empty())
            return refuse(why, shown, output);
    }
    return spawn_and_read({}, argv, output, opt);
}

} // namespace osc
