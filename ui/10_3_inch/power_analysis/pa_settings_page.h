#pragma once
// The common frame of an analysis settings page: the source selectors on top, the first row,
// the decorative line, the value boxes and selectors bound to their cells, and the command
// buttons. Every value lives in a cell of the power-analysis control; a widget's change sets
// the cell with notification and a cell's update (from anywhere) reloads the widget.
#include <cstdint>
#include <memory>
#include <vector>

#include "widgets/kel_page.h"
#include "widgets/keyboard_limits.h"

class kel_btn;
class kel_drop_btn_title;
class kel_img;
class kel_one_check_box;
class kel_power_analysis_input_src;
class kel_spinbox_copy_title;
class kel_switch;
class kel_widget_title;

class pa_settings_page : public kel_page {
public:
    static constexpr int16_t kButtonWidth = 120, kBoxWidth = 140, kRowGap = 30;

    pa_settings_page(kel_obj* parent, const char* menu, int type);
    ~pa_settings_page() override;

    kel_power_analysis_input_src* get_sources() { return sources; }
    kel_img* get_line() { return line; }
    kel_btn* get_auto_btn() { return auto_btn; }
    kel_btn* get_apply_btn() { return apply_btn; }
    kel_btn* get_wiring_btn() { return wiring_btn; }
    // Every bound widget shows its cell.
    void refresh();

protected:
    using get_fn = double (*)();
    using set_fn = void (*)(double);
    // Spin-box kinds of the value formatter's unit rows.
    enum : uint8_t { kKindTime = 2, kKindVolt = 4, kKindWatt = 5, kKindOhm = 17, kKindAmp = 18 };

    int16_t half() { return static_cast<int16_t>(get_width() / 2); }
    // The source block, the first row's y, the line under a given bottom.
    void add_sources(bool in_v, bool in_i, bool out_v);
    int16_t first_row_y();
    int16_t add_line(int16_t below);
    kel_btn* add_button(int row, int16_t x, int16_t y);
    void add_auto_btn(int row, int16_t x, int16_t y);
    // Apply and wiring side by side at y; the page ends below them.
    void add_apply_wiring(int apply_row, int wiring_row, int16_t y);
    // A value box: keyboard limits {unit, caption, default, maximum, minimum}.
    kel_spinbox_copy_title* add_value_box(int row, int16_t x, int16_t y, const char* cell, get_fn get, set_fn set,
                                          uint8_t kind, int16_t width, double def, double max, double min);
    kel_drop_btn_title* add_drop(int row, int16_t x, int16_t y, const char* cell, get_fn get, set_fn set);
    kel_one_check_box* add_check(int row, int16_t x, int16_t y, const char* cell, get_fn get, set_fn set);
    kel_switch* add_switch(int row, int16_t x, int16_t y, const char* cell, get_fn get, set_fn set);
    // After a bound widget was loaded from its cell (the page's own dependent rules).
    virtual void on_shown(kel_obj* /*widget*/) {}
    static int16_t below(kel_obj* o, int16_t gap);

private:
    struct binding {
        kel_widget_title* widget = nullptr;
        int kind = 0;  // 0 value box, 1 drop, 2 check, 3 switch
        const char* cell = nullptr;
        get_fn get = nullptr;
        set_fn set = nullptr;
        keyboard_limits limits;
        char text[32] = {};
    };
    binding* find(kas_event_t* e);
    binding& add_binding(kel_widget_title* w, int kind, const char* cell, get_fn get, set_fn set);
    void show(binding& b);
    void on_changed(kas_event_t* e);
    void on_typed(kas_event_t* e);
    void on_update(kas_event_t* e);
    void on_auto(kas_event_t*);
    void on_apply(kas_event_t*);
    void on_wiring(kas_event_t*);

    int type_;
    kel_power_analysis_input_src* sources = nullptr;
    kel_img* line = nullptr;
    kel_btn* auto_btn = nullptr;
    kel_btn* apply_btn = nullptr;
    kel_btn* wiring_btn = nullptr;
    std::vector<std::unique_ptr<binding>> bindings;
};
