#include "sys_path.h"

#include <cstdlib>
#include <mutex>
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
        return strip_trailing_slashes(env ? env : "");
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

bool path_inside_root(std::string_view host_path) {
    const std::string& root = sys_root();
    if (root.empty())
        return true;
    std::string n = normalise(host_path);
    std::string r = normalise(root);
    return n == r || (n.size() > r.size() && n.compare(0, r.size(), r) == 0 && n[r.size()] == '/');
}

} // namespace osc
