#include "plugins/cursor/cursor_links.h"

#include "core/measure/kel_meas_control.h"

#include <cstdint>

cursor_links& get_cursor_links() {
    static cursor_links l;
    return l;
}

cursor_links cursor_program_links() {
    return {
        .set_meas_area = [](int area, bool notify) {
            kel_meas_control::instance().set_meas_area(static_cast<std::uint8_t>(area), notify);
        },
    };
}
