#include "kel_dock_cont.h"

#include "console_log.h"
#include "kel_custom_events.h"
#include "kel_window.h"

kel_dock_cont* root_dock_cont = nullptr;

kel_dock_cont::kel_dock_cont(kel_window* w) : window(w) {}

void kel_dock_cont::set_pos_size(int16_t x, int16_t y, int16_t w, int16_t h) {
    if ((int16_t)pos_x == x && (int16_t)pos_y == y && width == w && high == h)
        return;
    pos_x = (uint16_t)x;
    pos_y = (uint16_t)y;
    width = w;
    high = h;
    if (distribut_type != 2 || !window || !window->obj)
        return;
    layouts_++;
    window->set_pos(x, y);
    window->kel_obj::set_size(w, h);
    window->set_size(w, h);
    window->update_layout();
    window->send_event(get_event_layout(), nullptr);
}

void kel_dock_cont::get_pos_size(int16_t* x, int16_t* y, int16_t* w, int16_t* h) const {
    *x = (int16_t)pos_x;
    *y = (int16_t)pos_y;
    *w = width;
    *h = high;
}

void kel_dock_cont::set_def_pos_size(int16_t x, int16_t y, int16_t w, int16_t h) {
    def_pos_x = x;
    def_pos_y = y;
    def_width = w;
    def_high = h;
}

void kel_dock_cont::get_def_pos_size(int16_t* x, int16_t* y, int16_t* w, int16_t* h) const {
    *x = def_pos_x;
    *y = def_pos_y;
    *w = def_width;
    *h = def_high;
}

void kel_dock_cont::execute_def_pos_size() {
    DEBUG_PRINT("def_pos_x=%d,def_pos_y=%d,def_width=%d,def_high=%d\r\n", def_pos_x, def_pos_y, def_width, def_high);
    set_pos_size(def_pos_x, def_pos_y, def_width, def_high);
}

void kel_dock_cont::distribute() {
    const int n = (int)child_cont.size();
    if (n == 0) // a leaf has nothing to share (and nothing to divide by)
        return;
    if (distribut_type == 0) {
        const int share = width / n;
        for (int i = 0; i < n; i++)
            child_cont[i]->set_pos_size((int16_t)(pos_x + share * i), (int16_t)pos_y, (int16_t)share, high);
    } else if (distribut_type == 1) {
        const int share = high / n;
        for (int i = 0; i < n; i++)
            child_cont[i]->set_pos_size((int16_t)pos_x, (int16_t)(pos_y + share * i), width, (int16_t)share);
    }
}

void kel_dock_cont::update() {
    distribute();
    for (kel_dock_cont* c : child_cont)
        c->update();
}
