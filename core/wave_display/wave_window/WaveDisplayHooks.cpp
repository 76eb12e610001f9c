#include "WaveDisplayHooks.h"

WaveDisplayHooks& wave_display_hooks() {
    static WaveDisplayHooks hooks;
    return hooks;
}
