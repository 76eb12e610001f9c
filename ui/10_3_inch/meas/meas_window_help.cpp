#include "ui/10_3_inch/meas/meas_window_help.h"

#include "usr_lib/window_services.h"

void open_meas_help(const char* catalog) {
    if (get_help_services().open_help)
        get_help_services().open_help(catalog);
}
