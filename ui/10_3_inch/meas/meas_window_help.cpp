#include "meas_window_help.h"

#include "window_services.h"

void open_meas_help(const char* catalog) {
    if (get_window_services().open_help)
        get_window_services().open_help(catalog);
}
