#include "core/wave_display/la_wave_overlay.h"

#include "core/logic_analyzer/LaDraw.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"

WaveOverlay la_wave_overlay() {
    return {
        .draw = [](const WaveLayerTarget& t) {
            draw_logic_analyzer(t.window, LaRect{t.rect.x, t.rect.y, t.rect.width, t.rect.height}, t.layer == 1);
        },
    };
}
