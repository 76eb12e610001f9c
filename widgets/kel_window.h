#pragma once
// The base of every window: an optional title bar with title and buttons, a background whose
// transparency follows the display settings, the window's Menu.txt texts, exclusion between
// windows by level, closing on outside presses and dragging by the title bar.
#include <vector>

#include "data/lvgl_interface/kel_widget.h"
#include "data/language/kel_language_win.h"

class kel_img;
class kel_label;

struct window_texts {
    menu_text* table = nullptr;
    kel_language_win* loader = nullptr;
};

inline constexpr int kWindowTitleHeight = 36;
inline constexpr const char* kWinTitlePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/window/window_title100.png";
inline constexpr const char* kWinBgPic = "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/win_bg100.png";
inline constexpr const char* kWinClosePic = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/window/close1.png";
inline constexpr const char* kWinHelpPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/widget/window/question1.png";
inline constexpr const char* kWinSettingPic = "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/setting.png";

class kel_window : public kel_widget {
public:
    kel_window(kel_obj* parent, int16_t title_height);
    kel_window(kel_obj* parent, int16_t title_height, int16_t width, int16_t height);
    kel_window(kel_obj* parent, int16_t title_height, const char* menu_name, bool has_title, bool has_close,
               bool has_help);
    ~kel_window() override;

    virtual void create(kel_obj* parent, int16_t title_height);
    virtual void on_close() {}
    virtual void update();
    virtual void update_language();
    virtual void on_press_outside() {}
    // A press outside closes the window (outside_close): runs first, as on_close does for the
    // close button. Nothing unless the window leaves the same way by either.
    virtual void on_outside_close() {}
    virtual void on_setting() {}
    virtual void on_help() {}

    void set_exclude(uint8_t level, bool coexist);
    void set_title(const char* text);
    void set_title_color(uint32_t rgb);
    void set_title_fixed(bool fixed) { title_fixed = fixed; }
    kel_label* get_title_label() { return title_label; }
    // The first child: the title picture, or the background without a title bar.
    kel_obj* get_title_bar();
    kel_img* get_background() { return background; }
    void set_size(int16_t width, int16_t height);
    // Centred on its parent; a window on the screen that fits between the main screen's top and
    // bottom bars is centred between them instead, so that it covers neither.
    void center();
    void add_close_btn();
    void add_help_btn();
    void add_setting_btn();
    void hide_close_btn();
    void hide_help_btn();
    void enable_title_drag();
    // Moves the window the least that puts it whole on the screen (one taller or wider than the
    // screen keeps its top or left edge on it). A window that grows where it stands calls it:
    // a drag keeps the window on the screen only while it is dragged.
    void keep_on_screen();
    void set_outside_close(bool on) { outside_close = on; }
    bool is_dragging() const { return dragging; }

    // A menu row's text, "without menu" when the row is missing.
    const char* row_text(int row) const;
    // Copies the item texts of a row into option_texts ("menu error" twice when it has
    // none); returns the item count.
    int fill_options(int row);

    window_texts* texts = nullptr;
    const char* menu_name = nullptr;
    const char* option_texts[50] = {};
    bool outside_close = false;
    bool dragging = false;
    bool notify_outside = false;
    bool has_title = false;
    bool title_fixed = false;
    kel_label* title_label = nullptr;
    kel_img* title_bar = nullptr;
    kel_img* background = nullptr;
    kel_img* close_btn = nullptr;
    kel_img* help_btn = nullptr;
    bool has_close = false;
    bool has_help = false;
    uint8_t exclude_level = 255;
    bool coexist = false;
    int16_t width = 100;
    int16_t height = 100;

private:
    void load_texts();
    void free_texts();
    void on_bg_update(kas_event_t*);
    void on_title_update(kas_event_t*);
    void on_exclude(kas_event_t* e);
    void on_close_click(kas_event_t*);
    void on_help_click(kas_event_t*);
    void on_setting_click(kas_event_t*);
    void drag_pressed(kas_event_t*);
    void drag_pressing(kas_event_t*);
    void drag_released(kas_event_t*);
    // Puts the window at (x, y) of its parent for good.
    void place_at(int x, int y);
    kel_img* title_button(const char* picture, int16_t x);
};

// The screen rows between the main screen's top and bottom bars (first and last), set by the
// main screen when it builds them; until then the whole screen.
void set_window_work_rows(int16_t first, int16_t last);

// Every live window in creation order (the last is on top). UI thread or "mtx_lvgl" only.
std::vector<kel_window*>& window_vec();
// A new touch press at screen (x, y): closes the windows it is outside of, newest first,
// until one contains it.
void window_press_dispatch(uint16_t x, uint16_t y);
