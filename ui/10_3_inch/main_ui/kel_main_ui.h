#pragma once
// The instrument's main screen: the screen object with its key callback (the entry of every
// front-panel key), the top bar, the main waveform window, the monitors and the bottom bar,
// built once at start-up under "mtx_lvgl" and never destroyed.
#include <cstdint>

#include "ui/10_3_inch/main_ui/factory_key_sequence.h"
#include "data/lvgl_interface/kel_obj.h"

class kel_top_bar;

class kel_main_ui : public kel_obj {
public:
    kel_main_ui();
    ~kel_main_ui() override = default;

    void init_screen();
    // The key value: low 16 bits the key code, high 16 bits the knob detents.
    void cb_key_enent(kas_event_t* e);
    void cb_screen_update(kas_event_t* e);
    // One key as the screen receives it, without the toolkit event (the dispatch after the
    // keyboard-test check): the focused dock window when `to_focused`, then the screen's own
    // handling, then the top bar and the bottom bar.
    void dispatch_key(uint32_t key_value, bool to_focused);
    void handle_key(uint32_t key_value);

    void handle_y_scale(uint16_t k);
    void handle_y_pos(uint16_t k, int steps);
    void handle_x_scale(uint16_t k);
    void handle_x_pos(uint16_t k, int steps);
    void handle_trigger_level(uint16_t k, int steps);
    void handle_ch_key(int ch);
    void handle_quick();
    void handle_touch_lock();
    void handle_run_stop();
    void handle_single();
    void handle_probe(uint16_t k);
    void handle_mouse_scroll(uint16_t k);
    void watch_factory_sequence(uint16_t k);
    // CLEar: the temporary CSV file of the root, then the channel view.
    void handle_clear();

    kel_top_bar* top_bar = nullptr;
    kel_obj* bott_bar = nullptr;
    FactoryKeySequence factory_sequence;
    int factory_openings = 0;
};

// The one main screen, set by create_main_ui.
extern kel_main_ui* main_ui_instance;
// The boot logo object left on the screen by start-up (null when none); create_main_ui
// closes it.
extern lv_obj_t* boot_logo_obj;
// Builds the main screen (once, under "mtx_lvgl").
void create_main_ui();
// The time per point of the current channel's main record, in seconds.
double get_sample_interval_s();

inline constexpr const char* kTempCsvPath = "/TEMP.CSV";
