#include "platform/sys_path.h"
#include "platform/runtime_root.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace osc {
namespace {

std::string strip_trailing_slashes(std::string s) {
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    if (s == "/")
        s.clear();
    return s;
}

std::mutex root_mtx;

std::string& root_storage() {
    static std::string root = [] {
        const char* env = std::getenv("OSC_ROOT");
        std::string r = strip_trailing_slashes(env ? env : "");
        // A relative root is taken from the starting folder, as the paths below it are.
        char cwd[PATH_MAX];
        if (!r.empty() && r.front() != '/' && ::getcwd(cwd, sizeof cwd))
            r = strip_trailing_slashes(std::string(cwd) + "/" + r);
        return r;
    }();
    return root;
}

// Lexical normalisation: folds "//", "." and "..", never climbing above "/".
std::string normalise(std::string_view p) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string_view::npos)
            j = p.size();
        std::string_view part = p.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (auto part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

} // namespace

const std::string& sys_root() {
    std::lock_guard<std::mutex> g(root_mtx);
    return root_storage();
}

bool runtime_root_ready(const char* program) {
#if defined(OSC_BOARD_SIM)
    if (sys_root().empty()) {
        std::fprintf(stderr,
                     "%s: no runtime root: set OSC_ROOT to the folder that holds the simulated board's files "
                     "(make run lays out ./run-root and sets it); nothing outside that folder is touched\n",
                     program);
        return false;
    }
#else
    (void)program;
#endif
    return true;
}

void set_sys_root(std::string_view root) {
    std::lock_guard<std::mutex> g(root_mtx);
    root_storage() = strip_trailing_slashes(std::string(root));
}

std::string sys_path(std::string_view instrument_path) {
    if (instrument_path.empty() || instrument_path.front() != '/')
        return std::string(instrument_path);
    const std::string& root = sys_root();
    if (root.empty())
        return std::string(instrument_path);
    // A path already below the root (a caller mapped it before) is not mapped twice.
    if (instrument_path.size() >= root.size() && instrument_path.compare(0, root.size(), root) == 0 &&
        (instrument_path.size() == root.size() || instrument_path[root.size()] == '/'))
        return std::string(instrument_path);
    return root + std::string(instrument_path);
}

std::string instrument_path(std::string_view host_path) {
    const std::string& root = sys_root();
    if (root.empty() || host_path.size() <= root.size() || host_path.compare(0, root.size(), root) != 0 ||
        host_path[root.size()] != '/')
        return std::string(host_path);
    return std::string(host_path.substr(root.size()));
}

namespace {

bool lies_below(const std::string& n, const std::string& r) {
    return n == r || r == "/" || (n.size() > r.size() && n.compare(0, r.size(), r) == 0 && n[r.size()] == '/');
}

// Pushes the components of p onto a stack so that the first component is on top.
void push_components(std::string_view p, std::vector<std::string>& stack) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string_view::npos)
            j = p.size();
        if (j > i)
            parts.emplace_back(p.substr(i, j - i));
        i = j + 1;
    }
    stack.insert(stack.end(), parts.rbegin(), parts.rend());
}

} // namespace

bool path_inside_root(std::string_view host_path) {
    const std::string& root = sys_root();
    if (root.empty())
        return true;
    return lies_below(normalise(host_path), normalise(root));
}

std::string resolve_links(std::string_view host_path) {
    std::string start;
    if (host_path.empty() || host_path.front() != '/') {
        char cwd[PATH_MAX];
        start = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        start += '/';
    }
    start += host_path;
    std::vector<std::string> todo;
    push_components(start, todo);
    std::string done;  // resolved so far, without a trailing slash ("" is "/")
    bool exists = true;
    int links = 0;
    while (!todo.empty()) {
        std::string part = std::move(todo.back());
        todo.pop_back();
        if (part == ".")
            continue;
        if (part == "..") {
            done.erase(std::min(done.size(), done.rfind('/')));
            continue;
        }
        std::string next = done + "/" + part;
        struct stat st;
        if (exists && ::lstat(next.c_str(), &st) != 0)
            exists = false;
        if (exists && S_ISLNK(st.st_mode) && ++links <= 40) {
            char target[PATH_MAX];
            ssize_t n = ::readlink(next.c_str(), target, sizeof target);
            if (n > 0) {
                if (target[0] == '/')
                    done.clear();
                push_components(std::string_view(target, static_cast<size_t>(n)), todo);
                continue;
            }
        }
        done = std::move(next);
    }
    return done.empty() ? "/" : done;
}

bool path_resolves_inside_root(std::string_view host_path) {
    const std::string& root = sys_root();
    if (root.empty())
        return true;
    return lies_below(resolve_links(host_path), resolve_links(root));
}

} // namespace osc
