#include "tests/support/temp_root.h"

#include "platform/sys_path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace osc::test {

TempRoot::TempRoot() : previous_(sys_root()) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "osc-root-XXXXXX").string();
    if (!mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
    set_sys_root(path_);
}

TempRoot::~TempRoot() {
    set_sys_root(previous_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string TempRoot::host(std::string_view p) const { return path_ + std::string(p); }

void TempRoot::write(std::string_view p, std::string_view content) const {
    std::filesystem::path h = host(p);
    std::filesystem::create_directories(h.parent_path());
    std::ofstream f(h, std::ios::binary);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

std::string TempRoot::read(std::string_view p) const {
    std::ifstream f(host(p), std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool TempRoot::exists(std::string_view p) const { return std::filesystem::exists(host(p)); }

} // namespace osc::test
