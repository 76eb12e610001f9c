#include "tests/support/stand_ins.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fs = std::filesystem;

namespace osc::test {

bool install_stand_ins(const TempRoot& root) {
    const char* env = std::getenv("OSC_TEST_SRC");
    fs::path src = fs::path(env ? env : OSC_SOURCE_DIR) / "board" / "sim" / "bin";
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

bool write_ipk(const TempRoot& root, std::string_view instrument_path, std::string_view name,
               std::string_view version, const std::vector<std::pair<std::string, std::string>>& files) {
    const char* env = std::getenv("OSC_TEST_SRC");
    fs::path tool = fs::path(env ? env : OSC_SOURCE_DIR) / "board" / "sim" / "packages" / "make_ipk.py";
    std::vector<std::string> argv = {"/usr/bin/python3", tool.string(), root.host(instrument_path),
                                     std::string(name), std::string(version)};
    // Contents travel as files of their own, so any byte reaches the package.
    fs::path staging = root.host("/.ipk-staging");
    std::error_code ec;
    fs::create_directories(staging, ec);
    fs::create_directories(fs::path(root.host(instrument_path)).parent_path(), ec);
    int n = 0;
    for (const auto& [path, content] : files) {
        fs::path f = staging / std::to_string(n++);
        std::ofstream(f, std::ios::binary) << content;
        argv.push_back(path + "=" + f.string());
    }
    pid_t pid = -1;
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    bool ok = posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0;
    int status = 0;
    ok = ok && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    fs::remove_all(staging, ec);
    return ok;
}

} // namespace osc::test
