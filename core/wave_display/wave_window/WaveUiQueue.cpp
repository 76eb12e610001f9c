#include "core/wave_display/wave_window/WaveUiQueue.h"

DeferredActions& wave_ui_queue() {
    static DeferredActions queue;
    return queue;
}

std::size_t run_wave_ui_actions() {
    return wave_ui_queue().run_pending();
}
