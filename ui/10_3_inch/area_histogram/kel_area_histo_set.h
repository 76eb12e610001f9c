#pragma once
// The "HISTO_SET" window: the histogram on/off, type, source and statistics window, the four
// region edges on knob boxes, clearing the data and the default region. At most one is open.
#include <vector>

#include "widgets/kel_window.h"

class kel_switch;
class kel_one_check_box;
class kel_drop_btn_title;
class kel_histo_bodder;
class kel_btn;

class kel_area_histo_set : public kel_window {
public:
    static void toggle(kel_obj* parent);
    static const std::vector<kel_area_histo_set*>& open_windows();
    ~kel_area_histo_set() override;
    void on_help() override;

    kel_switch* get_on_off() { return on_off; }
    kel_one_check_box* get_type() { return type; }
    kel_switch* get_statistics() { return statistics; }
    kel_drop_btn_title* get_source() { return source; }
    kel_histo_bodder* get_edge(int kind) { return kind >= 0 && kind < 4 ? edges[kind] : nullptr; }
    kel_btn* get_clear() { return clear_btn; }
    kel_btn* get_default() { return default_btn; }

private:
    explicit kel_area_histo_set(kel_obj* parent);
    void forget();
    void refresh_all(kas_event_t*);
    void on_on_off(kas_event_t*);
    void on_type(kas_event_t*);
    void on_statistics(kas_event_t*);
    void on_source(kas_event_t*);
    void on_clear(kas_event_t*);
    void on_default(kas_event_t*);

    kel_switch* on_off = nullptr;
    kel_one_check_box* type = nullptr;
    kel_switch* statistics = nullptr;
    kel_drop_btn_title* source = nullptr;
    kel_histo_bodder* edges[4] = {};
    kel_btn* clear_btn = nullptr;
    kel_btn* default_btn = nullptr;
};
