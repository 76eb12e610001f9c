#include "platform/command_policy.h"

#include "platform/sys_path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace osc {
namespace {

// Host programs allowed besides the stand-ins. Those that write files are safe because every
// path they are given is checked to lie inside the root and they run inside it.
constexpr std::string_view kHostTools[] = {
    "[",      "basename", "cat",    "chmod", "clear",    "cmp",   "cp",     "cut",  "dd",
    "df",     "diff",     "dirname", "du",   "echo",     "egrep", "exit",   "expr", "false",
    "fgrep",  "grep",     "head",   "ls",    "md5sum",   "mkdir", "mv",     "od",   "printf",
    "pwd",    "readlink", "realpath", "rm",  "rmdir",    "seq",   "sha256sum", "sleep", "sort",
    "stat",   "tail",     "tee",    "test",  "touch",    "tr",    "true",   "truncate", "uniq",
    "wc",     "ln",       ":",
};

// Host files that any command may name: reading or writing them changes nothing.
constexpr std::string_view kHostFiles[] = {
    "/dev/null", "/dev/zero", "/dev/full", "/dev/urandom", "/dev/random", "/dev/stdin", "/dev/stdout", "/dev/stderr",
};

bool is_host_tool(std::string_view name) {
    return std::find(std::begin(kHostTools), std::end(kHostTools), name) != std::end(kHostTools);
}

bool is_stand_in(std::string_view name) {
    if (sys_root().empty() || name.empty())
        return false;
    std::string p = sys_root() + "/sim-bin/" + std::string(name);
    return ::access(p.c_str(), X_OK) == 0;
}

// A pattern component that starts with '.' or holds a bracket expression may match "..".
bool pattern_may_climb(std::string_view w) {
    size_t i = 0;
    while (i <= w.size()) {
        size_t j = w.find('/', i);
        if (j == std::string_view::npos)
            j = w.size();
        std::string_view part = w.substr(i, j - i);
        bool pattern = part.find_first_of("*?[") != std::string_view::npos;
        if (pattern && (part.front() == '.' || part.find('[') != std::string_view::npos))
            return true;
        i = j + 1;
    }
    return false;
}

bool is_host_file(std::string_view abs) {
    return std::find(std::begin(kHostFiles), std::end(kHostFiles), abs) != std::end(kHostFiles);
}

// "" when the word names no path outside the root. `glob` tells that the shell will expand
// pattern characters in it; `written` that the command writes there, so symbolic links on
// the way count.
std::string check_path_word(std::string_view w, bool glob = false, bool written = false) {
    if (glob && pattern_may_climb(w))
        return "pattern that may name a path outside the runtime root: " + std::string(w);
    if (w.find('/') == std::string_view::npos && w != ".." && w.rfind("../", 0) != 0)
        return {};
    if (w.find("://") != std::string_view::npos)
        return {};
    std::string abs;
    size_t slash = w.find('/');
    if (w.front() == '/') {
        abs = std::string(w);
    } else if (w.front() == '-' || w.substr(0, slash).find('=') != std::string_view::npos) {
        // Option or assignment carrying a path: "--dir=/x", "of=/x", "-o/x".
        abs = std::string(w.substr(slash));
    } else {
        abs = sys_root() + "/" + std::string(w);
    }
    if (is_host_file(abs))
        return {};
    if (!path_inside_root(abs))
        return "path outside the runtime root: " + std::string(w);
    if (written && !is_host_file(resolve_links(abs)) && !path_resolves_inside_root(abs))
        return "path resolves outside the runtime root: " + std::string(w);
    return {};
}

std::string check_command_name(std::string_view name) {
    if (name.find('/') != std::string_view::npos) {
        if (name.front() == '/' && path_inside_root(name))
            return {};
        return "program outside the runtime root: " + std::string(name);
    }
    if (is_stand_in(name) || is_host_tool(name))
        return {};
    return "program not among the stand-ins: " + std::string(name);
}

struct Token {
    enum Kind { word, separator, redirect, redirect_fd } kind;
    std::string text;
    bool glob = false;  // holds unquoted pattern characters
};

// Splits a shell line into words, separators and redirections, refusing what cannot be checked.
std::string tokenize(std::string_view s, std::vector<Token>& out) {
    std::string cur;
    bool have_word = false;
    bool glob = false;
    auto flush = [&] {
        if (have_word)
            out.push_back({Token::word, cur, glob});
        cur.clear();
        have_word = false;
        glob = false;
    };
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\'') {
            size_t j = s.find('\'', i + 1);
            if (j == std::string_view::npos)
                return "unterminated quote";
            cur.append(s.substr(i + 1, j - i - 1));
            have_word = true;
            i = j;
        } else if (c == '"') {
            size_t j = i + 1;
            for (; j < s.size() && s[j] != '"'; ++j) {
                if (s[j] == '$' || s[j] == '`')
                    return "shell expansion";
                if (s[j] == '\\' && j + 1 < s.size() &&
                    (s[j + 1] == '"' || s[j + 1] == '\\' || s[j + 1] == '$' || s[j + 1] == '`')) {
                    cur += s[++j];
                    continue;
                }
                cur += s[j];
            }
            if (j >= s.size())
                return "unterminated quote";
            have_word = true;
            i = j;
        } else if (c == '\\') {
            if (i + 1 < s.size())
                cur += s[++i];
            have_word = true;
        } else if (c == '$' || c == '`') {
            return "shell expansion";
        } else if (c == '~' && !have_word) {
            return "home folder expansion";
        } else if (c == ' ' || c == '\t') {
            flush();
        } else if (c == ';' || c == '|' || c == '&' || c == '(' || c == ')' || c == '\n' || c == '{' ||
                   c == '}') {
            if ((c == '{' || c == '}') && have_word) {
                cur += c;
                continue;
            }
            flush();
            out.push_back({Token::separator, std::string(1, c)});
        } else if (c == '>' || c == '<') {
            // A word of digits right before is the descriptor number, not a word.
            bool fd_prefix = have_word && !cur.empty() &&
                             std::all_of(cur.begin(), cur.end(), [](char d) { return std::isdigit(static_cast<unsigned char>(d)); });
            if (fd_prefix) {
                cur.clear();
                have_word = false;
            } else {
                flush();
            }
            std::string op(1, c);
            if (i + 1 < s.size() && (s[i + 1] == '>' || s[i + 1] == '<' || s[i + 1] == '&' || s[i + 1] == '|'))
                op += s[++i];
            if (op == "<<")
                return "here-document";
            out.push_back({(op == ">&" || op == "<&") ? Token::redirect_fd : Token::redirect, op});
        } else {
            if (c == '*' || c == '?' || c == '[')
                glob = true;
            cur += c;
            have_word = true;
        }
    }
    flush();
    return {};
}

} // namespace

std::string check_shell_line(std::string_view line) {
    if (sys_root().empty())
        return "no runtime root";
    std::vector<Token> toks;
    std::string why = tokenize(line, toks);
    if (!why.empty())
        return why;
    bool command_position = true;
    for (size_t i = 0; i < toks.size(); ++i) {
        const Token& t = toks[i];
        switch (t.kind) {
        case Token::separator:
            command_position = true;
            break;
        case Token::redirect:
        case Token::redirect_fd:
            if (i + 1 >= toks.size() || toks[i + 1].kind != Token::word)
                return "redirection without a target";
            ++i;
            if (t.kind == Token::redirect) {
                why = check_path_word(toks[i].text, toks[i].glob, t.text.find('>') != std::string::npos);
                if (!why.empty())
                    return why;
            } else if (toks[i].text != "-" &&
                       !std::all_of(toks[i].text.begin(), toks[i].text.end(),
                                    [](char d) { return std::isdigit(static_cast<unsigned char>(d)); })) {
                return "descriptor redirection to a file";
            }
            break;
        case Token::word:
            if (t.text.empty() && command_position)
                return "empty program name";
            if (command_position) {
                if (t.text.find('=') != std::string::npos && t.text.front() != '=' &&
                    t.text.find('/') > t.text.find('='))
                    return "variable assignment";
                why = check_command_name(t.text);
                command_position = false;
            } else {
                why = check_path_word(t.text, t.glob);
            }
            if (!why.empty())
                return why;
            break;
        }
    }
    return {};
}

std::string check_argv(const std::vector<std::string>& argv, std::size_t text_from) {
    if (sys_root().empty())
        return "no runtime root";
    if (argv.empty() || argv[0].empty())
        return "empty program name";
    std::string why = check_command_name(argv[0]);
    for (size_t i = 1; why.empty() && i < argv.size() && i < text_from; ++i)
        if (!argv[i].empty())
            why = check_path_word(argv[i]);
    return why;
}

namespace {

// "<what> refused (<reason>): <subject>" on standard error, "<reason>: <subject>" in the log.
void log_refusal(const char* what, std::string_view reason, std::string_view subject) {
    std::fprintf(stderr, "%s refused (%.*s): %.*s\n", what, static_cast<int>(reason.size()), reason.data(),
                 static_cast<int>(subject.size()), subject.data());
    if (sys_root().empty())
        return;
    // The log is written only where a write may land: a log (or its folder) that is a link out
    // of the root is left alone, and the refusal stays on standard error.
    const std::string log = sys_path(kCommandRefusalLog);
    const std::string folder = std::filesystem::path(log).parent_path().string();
    if (!path_resolves_inside_root(folder))
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!path_resolves_inside_root(log))
        return;
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    if (FILE* f = ::fdopen(fd, "a")) {
        std::fprintf(f, "%.*s: %.*s\n", static_cast<int>(reason.size()), reason.data(),
                     static_cast<int>(subject.size()), subject.data());
        std::fclose(f);
    } else {
        ::close(fd);
    }
}

} // namespace

void log_command_refusal(std::string_view reason, std::string_view command) {
    log_refusal("command", reason, command);
}

bool write_allowed(const std::string& host_path) {
    // A check, not an operation: looking up parts that do not exist yet leaves no error number
    // behind for the caller's own report.
    const int saved_errno = errno;
    if (sys_root().empty() || path_resolves_inside_root(host_path) || is_host_file(resolve_links(host_path))) {
        errno = saved_errno;
        return true;
    }
    log_refusal("write", "path resolves outside the runtime root", host_path);
    return false;
}

} // namespace osc

namespace osc {

std::FILE* open_for_write(const std::string& host_path, const char* mode) {
    if (host_path.empty() || !write_allowed(host_path))
        return nullptr;
    return std::fopen(host_path.c_str(), mode);
}

bool remove_allowed(const std::string& host_path) {
    if (sys_root().empty())
        return true;
    std::string entry = host_path;
    while (entry.size() > 1 && entry.back() == '/')
        entry.pop_back();
    const std::filesystem::path p(entry);
    const std::string name = p.filename().string();
    // "x/." or "x/.." name a folder by another entry's name: what goes is unclear, nothing goes.
    const int saved_errno = errno;
    if (name != "." && name != ".." && !name.empty() && path_resolves_inside_root(p.parent_path().string())) {
        errno = saved_errno;
        return true;
    }
    log_refusal("remove", "path resolves outside the runtime root", host_path);
    return false;
}

bool remove_checked(const std::string& host_path) {
    if (host_path.empty() || !remove_allowed(host_path))
        return false;
    std::error_code ec;
    // remove_all looks at the entry itself (a link is not followed) and at each entry below it.
    std::filesystem::remove_all(host_path, ec);
    return !ec;
}

} // namespace osc
