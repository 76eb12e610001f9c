#include "wave_window_mso.h"

#include "MsoLoopHooks.h"
#include "WaveDisplayHooks.h"
#include "WaveWindow.h"
#include "mso_thread.h"

void install_wave_window_hooks() {
    wave_display_hooks().run_unlocked = [](const std::function<void()>& fn) { mso_unlocked(fn); };
    mso_loop_hooks().wave_window_disp = [](bool sweeping, bool hand_over) { wave_window_disp(sweeping, hand_over); };
}
