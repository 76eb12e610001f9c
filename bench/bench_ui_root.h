#pragma once
// The runtime of a bench that draws windows: the pictures, fonts and language packages
// installed by the project's own script, and the UI toolkit started on the display port.
// The bench's CMakeLists.txt gives OSC_SOURCE_DIR and OSC_BUILD_DIR.
#include "data/language/language_package.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace osc::bench {

// Installs the assets into a runtime root; false (with a line on the error output) when the
// script fails, and the windows then draw without pictures and fonts.
inline bool install_assets(const std::string& root) {
    const std::string cmd = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " + root + " " +
                            std::string(OSC_BUILD_DIR) + " >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0)
        return true;
    std::fprintf(stderr, "assets not installed: the windows draw without pictures and fonts\n");
    return false;
}

// A private runtime root below /tmp with the assets, made the process root, its language texts
// loaded; "" when no folder could be made. The bench removes it when it ends.
inline std::string make_ui_root(const char* what) {
    std::string path = "/tmp/osc-" + std::string(what) + "-bench-XXXXXX";
    if (!mkdtemp(path.data()))
        return "";
    install_assets(path);
    setenv("OSC_ROOT", path.c_str(), 1);
    load_language_texts();
    return path;
}

// The UI toolkit on the display port, with the program's own events.
inline lv_disp_t* start_ui() {
    lv_init();
    lv_disp_t* disp = lv_port_disp_init();
    register_custom_events();
    return disp;
}

} // namespace osc::bench
