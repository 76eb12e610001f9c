#pragma once
// The simulated board keeps its own runtime root (the process's root once it exists):
// windows built over it find their pictures and language packages there once these are
// installed, once per process, and the language table is read again.
#include <cstdlib>
#include <string>

#include "data/language/language_package.h"
#include "platform/sys_path.h"

namespace osc::test {

inline bool install_board_assets() {
    static const bool done = [] {
        const std::string& root = osc::sys_root();
        if (root.empty())
            return false;
        const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " + root + " " +
                                std::string(OSC_BUILD_DIR) + " 2>/dev/null";
        return std::system(cmd.c_str()) == 0;
    }();
    load_language_texts();
    return done;
}

} // namespace osc::test
