#include "fft_main_screen.h"

#include "fft_views.h"
#include "main_screen_parts.h"

void connect_fft_main_screen() { get_main_screen_parts().clear_fft_hold = clear_fft_engine_hold; }
