#pragma once
// The common ground of the eleven search condition views: a page on the trigger settings base
// that takes its captions from the view's Menu.txt section, with builders for the widget kinds
// the views share (bands, bus-4 sources and thresholds, choice boxes, time boxes, pictures,
// the channel-state grid) that bind each widget to its cell and refresh it from the cell. A
// view holds no state of its own besides its widgets. UI thread only.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"
#include "ui/10_3_inch/trigger/trigger_pattern_grid.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class kel_decode_level;
class kel_decode_source;
class kel_img;
class kel_knob_box_num;
class kel_matrix_btns;
class kel_one_check_box;
class kel_search_control;
class kel_search_time_width;

// Which time boxes a condition shows: 0 the lower, 1 the upper, 2 both; 3 both for the delay
// rule, neither for the runt rule, unchanged otherwise; higher values leave them as they are.
enum class limit_rule { plain, delay, runt };
void show_search_limits(limit_rule rule, int condition, kel_obj* lower, kel_obj* upper);

class kel_search_view : public kel_trigger_conf_base {
public:
    kel_search_view(kel_obj* parent, const char* section);
    ~kel_search_view() override;

    // Runs every refresh the view registered (the end of construction).
    void refresh_all();

    static constexpr std::int16_t kView = 760;
    std::int16_t W() const { return view_w; }

protected:
    // One cell-bound widget's two handlers.
    struct link {
        std::function<void()> changed, updated;
        void cb_changed(kas_event_t*) {
            if (changed)
                changed();
        }
        void cb_updated(kas_event_t*) {
            if (updated)
                updated();
        }
    };
    link& make_link(kel_obj* widget, std::function<void()> changed, std::function<void()> updated);

    kel_img* band(std::int16_t x, std::int16_t y);
    // Stretches a band to the view's band width and to 10 below its lowest child.
    void fit_band(kel_img* b);
    kel_decode_source* source(kel_obj* parent, int entry, int line, bool digital, std::int16_t x, std::int16_t y);
    kel_decode_level* level(kel_obj* parent, int entry, int line, int lvl, std::int16_t x, std::int16_t y);
    // A choice box over a search cell; `after` runs after each refresh (pictures, visibility).
    kel_one_check_box* choice(kel_obj* parent, int entry, bool check_look, std::int16_t width, std::int16_t x,
                              std::int16_t y, std::function<int()> get, std::function<void(int)> set,
                              std::function<void(kel_obj*)> bind, std::function<void()> after = nullptr);
    // A time box over a scalar time cell or one element of a two-element cell.
    kel_search_time_width* time_box(kel_obj* parent, int entry, double factor, std::int16_t x, std::int16_t y,
                                    std::function<std::uint64_t()> get, std::function<void(std::uint64_t)> set,
                                    std::function<void(kel_obj*)> bind);
    // The upper (element 1) and lower (element 0) boxes of a two-element cell, the lower one
    // 20 below the upper; both follow the whole cell.
    struct width_cell {
        std::function<std::uint64_t(int)> get;
        std::function<void(int, std::uint64_t)> set;
        std::function<void(kel_obj*)> bind;
    };
    void limit_boxes(int upper_entry, int lower_entry, double factor, std::int16_t x, std::int16_t y,
                     const width_cell& cell);
    kel_img* picture(kel_obj* parent, std::int16_t x, std::int16_t y, const char* file);
    // Shows picture number n of files (the picture of 0 for a number without one).
    static void show_picture(kel_img* img, const std::vector<const char*>& files, int n);
    // The channel-state grid over a 20-byte code cell with its keypad.
    void code_grid(bool pattern, const char* const* keys, int key_count);

    kel_search_control* control();
    std::int16_t view_w = kView;
    std::vector<std::unique_ptr<link>> links_;
    std::vector<std::function<void()>> refreshers_;

public:
    kel_search_time_width* upper = nullptr;
    kel_search_time_width* lower = nullptr;
    kel_search_time_width* time = nullptr;
    kel_one_check_box* condition = nullptr;
    kel_img* graph = nullptr;
    std::vector<kel_decode_source*> sources;
    std::vector<kel_decode_level*> levels;
    trigger_pattern_grid grid;
    kel_matrix_btns* keypad = nullptr;
    bool pattern_keys = false;
    void press_key(const char* key);
    void select_cell(int cell);
    void refresh_grid();
};

// The view of a search type (0..10) in parent; null for another type.
kel_search_view* make_search_view(int type, kel_obj* parent);
// The menu section of a search type ("" for another type).
const char* search_view_section(int type);
