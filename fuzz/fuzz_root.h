#pragma once
// A private runtime root for one fuzzing process, removed when the process ends normally.
// File loaders take paths, so each input is written to a file below the root first.
#include "platform/sys_path.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <string>

namespace fuzz {

class FuzzRoot {
public:
    FuzzRoot() {
        // In memory where the machine offers it: rewriting a file on a disk costs milliseconds.
        char templ[] = "/dev/shm/osc-fuzz-XXXXXX";
        if (::access("/dev/shm", W_OK) != 0)
            std::memcpy(templ, "/tmp/osc-fuzz-XXXXXX", sizeof "/tmp/osc-fuzz-XXXXXX");
        if (!::mkdtemp(templ))
            std::abort();
        dir_ = templ;
        osc::set_sys_root(dir_);
    }
    ~FuzzRoot() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    FuzzRoot(const FuzzRoot&) = delete;
    FuzzRoot& operator=(const FuzzRoot&) = delete;

    // Writes the bytes to an instrument path below the root (folders made); its host path.
    std::string put(const std::string& instrument_path, const std::uint8_t* data, std::size_t size) {
        std::string host = osc::sys_path(instrument_path);
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(host).parent_path(), ec);
        std::FILE* f = std::fopen(host.c_str(), "wb");
        if (!f)
            std::abort();
        if (size)
            std::fwrite(data, 1, size, f);
        std::fclose(f);
        return host;
    }

private:
    std::string dir_;
};

inline FuzzRoot& root() {
    static FuzzRoot r;
    return r;
}

} // namespace fuzz
