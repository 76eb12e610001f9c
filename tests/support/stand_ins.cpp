#include "stand_ins.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace osc::test {

bool install_stand_ins(const TempRoot& root) {
    const char* env = std::getenv("OSC_TEST_SRC");
    fs::path src = fs::path(env ? env : OSC_SOURCE_DIR) / "sim" / "bin";
    fs::path dst = root.host("/sim-bin");
    std::error_code ec;
    fs::create_directories(dst, ec);
    bool any = false;
    for (const auto& e : fs::directory_iterator(src, ec)) {
        if (!e.is_regular_file())
            continue;
        fs::copy_file(e.path(), dst / e.path().filename(), fs::copy_options::overwrite_existing, ec);
        fs::permissions(dst / e.path().filename(), fs::perms::owner_all | fs::perms::group_read |
                                                       fs::perms::group_exec | fs::perms::others_read |
                                                       fs::perms::others_exec, ec);
        any = true;
    }
    return any;
}

void add_stand_in(const TempRoot& root, std::string_view name, std::string_view body) {
    std::string path = "/sim-bin/" + std::string(name);
    root.write(path, "#!/bin/sh\n" + std::string(body) + "\n");
    fs::permissions(root.host(path), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
}

} // namespace osc::test
