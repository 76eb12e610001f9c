#pragma once
// The picture of the screen that a failing test saves (its "screenshot" stop action), taken by
// the storage windows' screenshot saver. Empty: no saver, no picture.
#include "runtime_utils/hook_members.h"

#include <functional>

struct PassFailScreenshotLinks {
    std::function<void()> save_screenshot_now;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = PassFailScreenshotLinks;
        OSC_FILLS(save_screenshot_now);
    }
};
PassFailScreenshotLinks& pass_fail_screenshot_links();
