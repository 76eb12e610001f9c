#pragma once
// The base of every window that lives in the tiled waveform area: a numbered title, a leaf in
// the dock container tree, one keyboard focus shared by all dock windows (the focused window
// sees the front-panel keys first), a focused look, and re-docking by dragging the title onto
// another window. UI thread only ("mtx_lvgl"); the shared state below has no lock of its own.
#include <cstdint>
#include <vector>

#include "widgets/kel_window.h"

class kel_dock_cont;
class kel_img;

inline constexpr const char* kSplitTitlePic = "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/split_window_title.png";
inline constexpr const char* kSplitTitleFocusPic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/split_window_title_focus.png";
inline constexpr const char* kSplitBgPic = "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/split_win_bg.png";
inline constexpr const char* kSplitBgFocusPic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/split_win_bg_focus.png";
inline constexpr const char* kSplitBg1Pic = "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/split_win_bg1.png";
inline constexpr const char* kSplitBgFocus1Pic =
    "/run/media/mmcblk0p7/oscillograph/picture_suc//widget/window/split_win_bg_focus1.png";
inline constexpr const char* kSplitSelectorPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/grid/split_selector.png";
inline constexpr const char* kSelFillPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/grid/sel_fill.png";

// The state of the current title drag.
struct dock_drop_zone {
    uint8_t armed = 0;
    uint8_t zone = 0; // 0 top, 1 bottom, 2 left, 3 right
    class kel_dock_window* dragged = nullptr;
    class kel_dock_window* target = nullptr;
};

class kel_dock_window : public kel_window {
public:
    // Texts section `name`; title, close and help button on; first counter.
    explicit kel_dock_window(const char* name);
    // Title flags from the arguments (the spare flag is ignored); second counter.
    kel_dock_window(const char* name, bool title, bool close, bool help, bool spare);
    ~kel_dock_window() override;

    void update() override {} // a dock window keeps its own background look

    virtual void on_header_release() {}
    virtual void show_focus(bool focused);
    virtual void gesture_handle(kas_event_t*) {}
    // Called by the dock container after each change of the window's rectangle.
    virtual void on_layout() {}
    // The full key value: low 16 bits the key code, high 16 bits the knob steps.
    virtual void handle_key(uint32_t key_value);

    // Redraws every dock window unfocused, then the focused one focused.
    static void update_focus();
    // The zone (0 top, 1 bottom, 2 left, 3 right) of pointer (px, py) around a target's centre
    // (cx, cy); -1 outside all four.
    static int drop_zone_of(int cx, int cy, int px, int py);
    // One pressing step of this window's title drag with the pointer at screen (px, py).
    void header_pressing_at(int16_t px, int16_t py);
    // The title's release: re-docks on an armed drop zone.
    void header_release();

    uint16_t window_no = 0;
    kel_dock_cont* dock_cont = nullptr;
    kel_img* drag_img = nullptr;

protected:
    // The waveform windows' constructor (third counter, section "TRIGGER").
    struct wave_tag {};
    explicit kel_dock_window(wave_tag);

private:
    void init_dock(uint16_t* counter);
    void init_dock_events();
    void on_window_delete(kas_event_t*);
    void cb_header_pressed(kas_event_t*);
    void cb_header_pressing(kas_event_t*);
    void drag_follow(kas_event_t*);
    void cb_header_release(kas_event_t*);
    void cb_bg_clicked(kas_event_t*);
    void cb_gesture(kas_event_t*);
};

// Shared by all dock windows.
std::vector<kel_dock_window*>& split_window_list();
extern kel_dock_window* focus_win;
extern kel_img* split_selector;
extern kel_img* sel_fill;
extern dock_drop_zone drop_zone;
// The three constructor counters (never reset by the program; tests may).
extern uint16_t dock_window_counter[3];
