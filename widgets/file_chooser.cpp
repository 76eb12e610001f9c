#include "widgets/file_chooser.h"

file_chooser_links& get_file_chooser_links() {
    static file_chooser_links links;
    return links;
}

kel_window* open_file_chooser(const file_chooser_request& request) {
    const file_chooser_links& l = get_file_chooser_links();
    return l.open ? l.open(request) : nullptr;
}

std::string file_chooser_choice(kel_window* chooser) {
    const file_chooser_links& l = get_file_chooser_links();
    return chooser && l.selected_path ? l.selected_path(chooser) : std::string();
}
