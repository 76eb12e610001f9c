#include "ui/10_3_inch/math/fft_windows.h"

#include <utility>

#include "ui/10_3_inch/math/kel_fft_set.h"
#include "ui/10_3_inch/math/kel_marklist_result.h"
#include "data/lvgl_interface/kel_obj_sample.h"

void close_fft_mark_list_window(int id) { kel_marklist_result::request_close(id); }
