#include "widgets/kel_label_edit_win.h"

#include "data/lvgl_interface/kel_obj_sample.h"

namespace {
kel_label_edit_win* g_win = nullptr;
}

kel_label_edit_win::kel_label_edit_win() : kel_window(gScreen(), kWindowTitleHeight, "REF", true, true, true) {
    set_size(600, 500);
    center();
}

kel_label_edit_win::~kel_label_edit_win() {
    if (g_win == this)
        g_win = nullptr;
}

kel_label_edit_win* kel_label_edit_win::instance() { return g_win; }

void kel_label_edit_win::toggle() {
    if (g_win && g_win->obj) {
        kel_label_edit_win* w = g_win;
        g_win = nullptr;
        w->close();
        return;
    }
    g_win = new kel_label_edit_win();
}
