#include "core/mso/main_screen_parts.h"

main_screen_parts& get_main_screen_parts() {
    static main_screen_parts p;
    return p;
}
