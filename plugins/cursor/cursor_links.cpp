#include "plugins/cursor/cursor_links.h"

cursor_links& get_cursor_links() {
    static cursor_links l;
    return l;
}
