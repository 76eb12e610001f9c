// Draws the instrument's widget pictures in a flat style and writes them as PNG files below
// the output folder (the runtime root's "picture_suc" tree). A plain picture is a row of the
// table below: add new ones there. Pictures that carry a drawing of their own (application
// faces, playback buttons, the logo) are drawn in app_pictures.cpp.
#include <png.h>

#include "tools/picture_gen/app_pictures.h"
#include "widgets/keyboard_test_table.h"
#include "meas_lib/meas_lib.h"
#include "tools/picture_gen/picture_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace pic;

// vline and hline: a 2-pixel line of the fill colour along the middle of a transparent picture.
enum class Shape {
    rect, round_rect, pill, switch_off, switch_on, arrow, frame, close_cross, circle, question, gear, vline, hline,
    // Measurement pictures: histogram placeholder, statistics axes, amplitude method sketches
    // (the radius field picks the variant: 0 normal, 1 upper, 2 lower, 3 both).
    bars, axes, threshold
};
// A white sign drawn over the shape (keyboard keys).
// stop and play: the outline of a square and of a right-pointing triangle (the run/stop state).
// video: a screen with a sync pulse under it; window: two level lines with a trace crossing
// them; pattern: a run of high and low bits. The input path's signs: dc a solid line over a
// dashed one, ac one period of a sine, ground the earth sign, wire a plain line (the input is
// not grounded). The channel tile's small signs (tile_*) are the same input path signs drawn to
// the picture's size, and its invert state as a pulse, upright or upside down.
enum class Glyph { none, left, right, up, down, back, shaft_left, shaft_right, plus, minus, magnifier, stop, play,
                   video, window, pattern, dc, ac, ground, wire, tile_dc, tile_ac, tile_ground, tile_upright,
                   tile_inverted };
// A small scope-screen drawing over the shape (the pictures of the help pages).
// wiring: a supply, the device under test and the probes between them (the power-analysis
// wiring diagrams; the radius field picks the variant: 0 voltage and current, 1 current only,
// 2 input and output voltage, 3 one voltage). bode_wiring: the generator, the device under test
// and the two channels of a frequency-response measurement.
enum class Sketch { none, sine, edge, pulse, spectrum, cursors, bus, wiring, bode_wiring };

struct Picture {
    const char* path; // below picture_suc
    int w, h;
    Shape shape;
    uint32_t fill;   // 0xAARRGGBB
    uint32_t border; // 0xAARRGGBB, alpha 0: none
    int radius;
    Glyph glyph = Glyph::none;
    Sketch sketch = Sketch::none;
};

constexpr Picture kPictures[] = {
    {"widget/disabled.png", 16, 16, Shape::rect, 0x8C2A2A2A, 0, 0},
    {"widget/mutu_switch/mutu_off.png", 60, 30, Shape::round_rect, 0xFF4A4F57, 0xFF6B717B, 8},
    {"widget/mutu_switch/mutu_off1.png", 60, 30, Shape::round_rect, 0xFF4A4F57, 0xFF6B717B, 8},
    {"widget/mutu_switch/mutu_off_hold.png", 60, 30, Shape::round_rect, 0xFF3A3E45, 0xFF8A919C, 8},
    {"widget/mutu_switch/mutu_off_hov.png", 60, 30, Shape::round_rect, 0xFF565C65, 0xFF9AA1AC, 8},
    {"widget/mutu_switch/mutu_on.png", 60, 30, Shape::round_rect, 0xFF1E88E5, 0xFF64B5F6, 8},
    {"widget/mutu_switch/mutu_on_hold.png", 60, 30, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 8},
    {"widget/mutu_switch/mutu_on_hov.png", 60, 30, Shape::round_rect, 0xFF2196F3, 0xFFBBDEFB, 8},
    {"widget/mouse/mouse.png", 16, 24, Shape::arrow, 0xFFFFFFFF, 0xFF000000, 0},
    {"widget/window/window_title100.png", 100, 36, Shape::round_rect, 0xFF2C3038, 0, 6},
    {"widget/window/win_bg100.png", 100, 100, Shape::round_rect, 0xFF202328, 0xFF4A4F57, 6},
    {"widget/window/close1.png", 32, 32, Shape::close_cross, 0x00000000, 0xFFE0E0E0, 0},
    {"widget/window/question1.png", 32, 32, Shape::question, 0x00000000, 0xFF90CAF9, 0},
    {"widget/window/setting.png", 32, 32, Shape::gear, 0x00000000, 0xFFE0E0E0, 0},
    {"widget/window/back_btn_bg.png", 100, 100, Shape::round_rect, 0xFF202328, 0xFF4A4F57, 6},
    {"widget/msgbox/prompt.png", 40, 40, Shape::circle, 0xFF1E88E5, 0xFFFFFFFF, 0},
    {"widget/msgbox/warning.png", 40, 40, Shape::circle, 0xFFF9A825, 0xFFFFFFFF, 0},
    {"widget/msgbox/error.png", 40, 40, Shape::close_cross, 0xFFE53935, 0xFFFFFFFF, 0},
    {"widget/msgbox/question.png", 40, 40, Shape::question, 0xFF43A047, 0xFFFFFFFF, 0},
    {"widget/window/window_background2.png", 120, 60, Shape::round_rect, 0xFF202328, 0xFF4A4F57, 8},
    {"widget/window/window_background3.png", 450, 70, Shape::round_rect, 0xFF202328, 0xFF4A4F57, 8},
    {"widget/tip/touch_lock.png", 64, 64, Shape::round_rect, 0xFF2C3038, 0xFFE0E0E0, 10},
    {"msgbox/normal.png", 32, 32, Shape::circle, 0xFF1E88E5, 0xFFFFFFFF, 0},
    {"msgbox/warnning.png", 32, 32, Shape::circle, 0xFFF9A825, 0xFFFFFFFF, 0},
    {"msgbox/error.png", 32, 32, Shape::close_cross, 0xFFE53935, 0xFFFFFFFF, 0},
    {"disabled_bg.png", 16, 16, Shape::rect, 0x80000000, 0, 0},
    {"main_ui/grid/sel_fill.png", 16, 16, Shape::rect, 0x601E88E5, 0, 0},
    {"main_ui/status_bar/temp_over.png", 32, 32, Shape::circle, 0xFFE53935, 0xFFFFFFFF, 0},
    // Dock windows of the waveform area and their drop preview.
    {"widget/window/split_window_title.png", 100, 36, Shape::rect, 0xFF25292F, 0, 0},
    {"widget/window/split_window_title_focus.png", 100, 36, Shape::rect, 0xFF1E5A96, 0, 0},
    {"widget/window/split_win_bg.png", 100, 100, Shape::frame, 0x00000000, 0xFF3A3F47, 0},
    {"widget/window/split_win_bg_focus.png", 100, 100, Shape::frame, 0x00000000, 0xFF1E88E5, 0},
    {"widget/window/split_win_bg1.png", 100, 100, Shape::frame, 0x00000000, 0xFF3A3F47, 0},
    {"widget/window/split_win_bg_focus1.png", 100, 100, Shape::frame, 0x00000000, 0xFF1E88E5, 0},
    {"main_ui/grid/split_selector.png", 106, 106, Shape::frame, 0x801E88E5, 0xFFFFFFFF, 8},
    // Main screen: top bar, the customised logo's plate (the logo and the APPS button:
    // app_pictures.cpp).
    {"main_ui/top_bar_bg.png", 1024, 44, Shape::rect, 0xFF16181C, 0, 0},
    {"main_ui/logo/customized.png", 120, 44, Shape::round_rect, 0xFF2C3038, 0xFF1E88E5, 6},
    // Overlays of the main waveform: channel position markers (recoloured per channel), trigger
    // and decode level lines with their markers, the record miniature and the trigger marker.
    {"main_ui/channel_label/ch1.png", 22, 18, Shape::pill, 0xFFFFFFFF, 0, 9},
    {"main_ui/channel_label/m1.png", 28, 18, Shape::pill, 0xFFFFFFFF, 0, 9},
    {"main_ui/trigger_line/trigger_line.png", 1000, 2, Shape::rect, 0xFF9E9E9E, 0, 0},
    {"main_ui/trigger_line/trigger_line1.png", 1000, 2, Shape::rect, 0x99FFFF00, 0, 0},
    {"main_ui/trigger_line/trigger_line1_real.png", 1000, 2, Shape::rect, 0xFFFFFF00, 0, 0},
    {"main_ui/trigger_line/trigger_line2.png", 1000, 2, Shape::rect, 0x9900FFFF, 0, 0},
    {"main_ui/trigger_line/trigger_line2_real.png", 1000, 2, Shape::rect, 0xFF00FFFF, 0, 0},
    {"main_ui/trigger_line/trigger_line3.png", 1000, 2, Shape::rect, 0x9900FF00, 0, 0},
    {"main_ui/trigger_line/trigger_line3_real.png", 1000, 2, Shape::rect, 0xFF00FF00, 0, 0},
    {"main_ui/trigger_line/trigger_line4.png", 1000, 2, Shape::rect, 0x99FF00FF, 0, 0},
    {"main_ui/trigger_line/trigger_line4_real.png", 1000, 2, Shape::rect, 0xFFFF00FF, 0, 0},
    {"main_ui/trigger_line/T.png", 20, 18, Shape::pill, 0xFFFF8F00, 0xFFFFFFFF, 9},
    {"main_ui/trigger_line/TH.png", 20, 18, Shape::pill, 0xFFFFB300, 0xFFFFFFFF, 9},
    {"main_ui/trigger_line/TL.png", 20, 18, Shape::pill, 0xFFF57C00, 0xFFFFFFFF, 9},
    {"main_ui/trigger_line/T1.png", 20, 18, Shape::pill, 0xFFFFFF00, 0xFFFFFFFF, 9},
    {"main_ui/trigger_line/T2.png", 20, 18, Shape::pill, 0xFF00FFFF, 0xFFFFFFFF, 9},
    {"main_ui/trigger_line/T3.png", 20, 18, Shape::pill, 0xFF00FF00, 0xFFFFFFFF, 9},
    {"main_ui/trigger_line/T4.png", 20, 18, Shape::pill, 0xFFFF00FF, 0xFFFFFFFF, 9},
    {"main_ui/scr_pos_miniature/bg.png", 200, 12, Shape::round_rect, 0xFF3A3F47, 0xFF6B717B, 4},
    {"main_ui/scr_pos_miniature/pointer.png", 6, 16, Shape::rect, 0xFF1E88E5, 0, 0},
    {"main_ui/scr_pos_miniature/trigger_depth.png", 14, 12, Shape::round_rect, 0xFFFF8F00, 0, 3},
    {"main_ui/scr_pos_miniature/trigger_depth_h.png", 14, 12, Shape::arrow, 0xFFFF8F00, 0xFF000000, 0},
    // Keyboards: key faces in three states, the sign keys, the entry field and its cursor.
    {"widget/keyboard/btn_off.png", 55, 45, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 5},
    {"widget/keyboard/btn_hold.png", 55, 45, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 5},
    {"widget/keyboard/btn_hov.png", 55, 45, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 5},
    {"widget/keyboard/full/btn_off.png", 47, 45, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 5},
    {"widget/keyboard/full/btn_hold.png", 47, 45, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 5},
    {"widget/keyboard/full/btn_hov.png", 47, 45, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 5},
#define OSC_KEY_SET(name, w, glyph)                                                                  \
    {"widget/keyboard/" name ".png", w, 45, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 5, glyph},      \
        {"widget/keyboard/" name "_hold.png", w, 45, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 5, glyph}, \
        {"widget/keyboard/" name "_hov.png", w, 45, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 5, glyph}
    OSC_KEY_SET("left", 55, Glyph::left),
    OSC_KEY_SET("right", 55, Glyph::right),
    OSC_KEY_SET("up", 55, Glyph::up),
    OSC_KEY_SET("down", 55, Glyph::down),
    OSC_KEY_SET("delete", 55, Glyph::back),
    OSC_KEY_SET("backspace", 82, Glyph::back),
    OSC_KEY_SET("left_shift", 82, Glyph::shaft_left),
    OSC_KEY_SET("right_shift", 82, Glyph::shaft_right),
    OSC_KEY_SET("full/big_left", 89, Glyph::shaft_left),
    OSC_KEY_SET("full/big_right", 89, Glyph::shaft_right),
#undef OSC_KEY_SET
    {"widget/keyboard/textarea.png", 260, 40, Shape::round_rect, 0xFF101215, 0xFF6B717B, 4},
    {"widget/keyboard/cursor.png", 4, 30, Shape::rect, 0xFFFFFFFF, 0, 0},
    {"storage/file_explorer/line1.png", 2, 16, Shape::rect, 0xFF6B717B, 0, 0},
    {"storage/file_explorer/line2.png", 16, 2, Shape::rect, 0xFF6B717B, 0, 0},
    // Line edits: normal, held and focused field; the name plates of the digital channels.
    {"widget/line_edit/edit_off.png", 120, 32, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 4},
    {"widget/line_edit/edit_off_hold.png", 120, 32, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4},
    {"widget/line_edit/edit_on.png", 120, 32, Shape::round_rect, 0xFF2C3038, 0xFF1E88E5, 4},
    {"digital/label_off_nor.png", 220, 40, Shape::round_rect, 0xFF25292F, 0xFF4A4F57, 6},
    {"digital/label_on_nor.png", 220, 40, Shape::round_rect, 0xFF1E3A5A, 0xFF1E88E5, 6},
    // The digital channel indicator: its plate (analyzer off, on) and the lamps of its 4 x 4 field.
    {"digital/digital_off_nor.png", 110, 80, Shape::round_rect, 0xFF1B1E23, 0xFF4A4F57, 6},
    {"digital/digital_on_hov.png", 110, 80, Shape::round_rect, 0xFF1E2A38, 0xFF1E88E5, 6},
    {"digital/ch_off.png", 10, 10, Shape::round_rect, 0xFF3A3F47, 0, 2},
    {"digital/ch_on.png", 10, 10, Shape::round_rect, 0xFF43A047, 0, 2},
    {"digital/ch_focus.png", 10, 10, Shape::round_rect, 0xFFFFD600, 0xFFFFFFFF, 2},
    {"digital/ch_clk.png", 10, 10, Shape::round_rect, 0xFF1E88E5, 0xFFFFFFFF, 2},
    // Value controls: "+" and "-" buttons of add/sub boxes and zoom factor boxes, the knob sign
    // of spin boxes, bar track, fill, knob and progress background, the zoom timebase switch and
    // the playback speed pictures (left and right, brighter with speed).
#define OSC_BTN_SET(name, w, h, glyph)                                                                   \
    {"widget/add_sub_box/" name ".png", w, h, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, glyph},       \
        {"widget/add_sub_box/" name "_hold.png", w, h, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4, glyph}, \
        {"widget/add_sub_box/" name "_hov.png", w, h, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 4, glyph}
    OSC_BTN_SET("add_off", 32, 32, Glyph::plus),
    OSC_BTN_SET("sub_off", 32, 32, Glyph::minus),
    OSC_BTN_SET("jia", 27, 27, Glyph::plus),
    OSC_BTN_SET("jian", 27, 27, Glyph::minus),
#undef OSC_BTN_SET
    {"widget/knob/knob_ab.png", 16, 16, Shape::circle, 0xFF1E88E5, 0xFFFFFFFF, 0},
    {"widget/bar/wks.png", 100, 20, Shape::round_rect, 0xFF2C3038, 0xFF4A4F57, 6},
    {"widget/bar/bar.png", 100, 20, Shape::round_rect, 0xFF1E88E5, 0, 6},
    {"widget/bar/knob_off.png", 20, 20, Shape::circle, 0xFFE0E0E0, 0xFF6B717B, 0},
    {"widget/bar/knob_hold.png", 20, 20, Shape::circle, 0xFF90CAF9, 0xFF1565C0, 0},
    {"widget/bar/knob_hov.png", 20, 20, Shape::circle, 0xFFFFFFFF, 0xFF9AA1AC, 0},
    {"widget/bar/progress_bar_bg.png", 100, 60, Shape::round_rect, 0xFF202328, 0xFF4A4F57, 8},
    {"main_ui/zoom_on1.png", 44, 32, Shape::round_rect, 0xFF1E88E5, 0xFF90CAF9, 6},
    {"main_ui/zoom_off1.png", 44, 32, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 6},
    {"record/left_1.png", 48, 32, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 6, Glyph::left},
    {"record/left_2.png", 48, 32, Shape::round_rect, 0xFF1565C0, 0xFF6B717B, 6, Glyph::left},
    {"record/left_3.png", 48, 32, Shape::round_rect, 0xFF1E88E5, 0xFF90CAF9, 6, Glyph::left},
    {"record/right_1.png", 48, 32, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 6, Glyph::right},
    {"record/right_2.png", 48, 32, Shape::round_rect, 0xFF1565C0, 0xFF6B717B, 6, Glyph::right},
    {"record/right_3.png", 48, 32, Shape::round_rect, 0xFF1E88E5, 0xFF90CAF9, 6, Glyph::right},
    // Choice controls: drop buttons and their lists, check rows and boxes, switches, tab views,
    // the dropdown picture and the folder-tree rows of the file explorer.
    {"widget/dropdown/dropdown_btn/off.png", 120, 32, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 4},
    {"widget/dropdown/dropdown_btn/off_hov.png", 120, 32, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4},
    {"widget/dropdown/dropdown_btn/dir_down.png", 24, 24, Shape::rect, 0x00000000, 0, 0, Glyph::down},
    {"widget/list/list_off.png", 120, 32, Shape::rect, 0xFF25292F, 0, 0},
    {"widget/list/list_hov.png", 120, 32, Shape::rect, 0xFF3A3F47, 0, 0},
    {"widget/list/list_hold.png", 120, 32, Shape::rect, 0xFF1E88E5, 0, 0},
#define OSC_SET6(dir, prefix, w, h, shape_on, shape_off, r)                                                         \
    {"widget/" dir prefix "on.png", w, h, shape_on, 0xFF1E88E5, 0xFF64B5F6, r},                                     \
        {"widget/" dir prefix "on_hold.png", w, h, shape_on, 0xFF1565C0, 0xFF90CAF9, r},                            \
        {"widget/" dir prefix "on_hov.png", w, h, shape_on, 0xFF2196F3, 0xFFBBDEFB, r},                             \
        {"widget/" dir prefix "off.png", w, h, shape_off, 0xFF4A4F57, 0xFF6B717B, r},                               \
        {"widget/" dir prefix "off_hold.png", w, h, shape_off, 0xFF3A3E45, 0xFF8A919C, r},                          \
        {"widget/" dir prefix "off_hov.png", w, h, shape_off, 0xFF565C65, 0xFF9AA1AC, r}
    OSC_SET6("one_check_btns/", "check_", 100, 30, Shape::round_rect, Shape::round_rect, 4),
    OSC_SET6("checkbox/", "check_", 24, 24, Shape::round_rect, Shape::round_rect, 4),
    OSC_SET6("switch/", "", 80, 30, Shape::switch_on, Shape::switch_off, 15),
    OSC_SET6("tabview/", "btn_", 100, 36, Shape::rect, Shape::rect, 0),
#undef OSC_SET6
    {"widget/tabview/tabview_bg.png", 100, 100, Shape::rect, 0xFF202328, 0, 0},
    // Storage window: the save/load selector (checked = "off" set) and the manager button.
    {"storage/window/btn_on.png", 288, 36, Shape::rect, 0xFF2C3038, 0xFF4A4F57, 0},
    {"storage/window/btn_on_hold.png", 288, 36, Shape::rect, 0xFF1565C0, 0xFF90CAF9, 0},
    {"storage/window/btn_on_hov.png", 288, 36, Shape::rect, 0xFF3A3F47, 0xFF6B717B, 0},
    {"storage/window/btn_off.png", 288, 36, Shape::rect, 0xFF1E5A96, 0xFF64B5F6, 0},
    {"storage/window/btn_off_hold.png", 288, 36, Shape::rect, 0xFF1565C0, 0xFF90CAF9, 0},
    {"storage/window/btn_off_hov.png", 288, 36, Shape::rect, 0xFF2A6AAA, 0xFF90CAF9, 0},
    {"widget/btn/left_nor.png", 100, 34, Shape::round_rect, 0xFF3A3F47, 0xFF6B717B, 5},
    {"widget/btn/left_hold.png", 100, 34, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 5},
    {"widget/btn/left_hov.png", 100, 34, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 5},
    {"widget/dropdown/dropdown_bg.png", 120, 32, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 4},
    {"widget/dropdown/dropdown_bg_press.png", 120, 32, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4},
    {"storage/file_list/file_list_on_nor.png", 250, 32, Shape::rect, 0xFF1E5A96, 0, 0},
    {"storage/file_list/file_list_off_nor.png", 250, 32, Shape::rect, 0xFF25292F, 0, 0},
    {"storage/icon/arrow_down.png", 24, 24, Shape::rect, 0x00000000, 0, 0, Glyph::down},
    {"storage/icon/arrow_left.png", 24, 24, Shape::rect, 0x00000000, 0, 0, Glyph::left},
    {"storage/icon/folder_icon.png", 24, 20, Shape::round_rect, 0xFFF9A825, 0xFFFFCA28, 3},
    {"storage/icon/file_icon.png", 18, 22, Shape::round_rect, 0xFFE0E0E0, 0xFF9AA1AC, 2},
    // Tables: the scroll bar of the paged tables, the page buttons of the paged list and the
    // file explorer's option buttons and header.
    {"decode/event_list/bg.png", 36, 100, Shape::rect, 0xFF25292F, 0, 0},
    {"decode/event_list/slider.png", 36, 36, Shape::round_rect, 0xFF6B717B, 0, 6},
#define OSC_ICON_SET(folder, name, w, h, glyph)                                                          \
    {folder name ".png", w, h, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, glyph},                      \
        {folder name "_hold.png", w, h, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4, glyph},             \
        {folder name "_hov.png", w, h, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 4, glyph}
    OSC_ICON_SET("decode/event_list/", "up", 36, 36, Glyph::up),
    OSC_ICON_SET("decode/event_list/", "down", 36, 36, Glyph::down),
    // The search and clear buttons of the event lists' search field.
    OSC_ICON_SET("decode/", "search", 36, 36, Glyph::magnifier),
    OSC_ICON_SET("widget/keyboard_btn/", "clear", 36, 36, Glyph::back),
    // The grab strip over a decode bus's trace (drawn invisible; its size is the touch area).
    {"decode/decode_bus/bus.png", 1000, 24, Shape::rect, 0x40FFFFFF, 0, 0},
    OSC_ICON_SET("record/", "kt", 42, 36, Glyph::shaft_left),
    OSC_ICON_SET("record/", "syj", 42, 36, Glyph::left),
    OSC_ICON_SET("record/", "xyj", 42, 36, Glyph::right),
    OSC_ICON_SET("record/", "kj", 42, 36, Glyph::shaft_right),
    // The record window and its replay bar: the end-prompt button and the two bars' track and
    // fill (the other buttons' pictures are drawn in app_pictures.cpp).
    // The end-prompt button carries its state's word ("Off", "On"): no sign, lit when on.
    {"record/end_promt_on.png", 56, 36, Shape::round_rect, 0xFF1E88E5, 0xFF64B5F6, 4},
    {"record/end_promt_on_hold.png", 56, 36, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4},
    {"record/end_promt_on_hov.png", 56, 36, Shape::round_rect, 0xFF2196F3, 0xFFBBDEFB, 4},
    OSC_ICON_SET("record/", "end_promt_off", 56, 36, Glyph::none),
    // The mark and navigation windows' own buttons, and the fold button of the search event list.
    OSC_ICON_SET("navigation/", "collapse", 36, 28, Glyph::up),
    OSC_ICON_SET("navigation/", "expand", 36, 28, Glyph::down),
    OSC_ICON_SET("navigation/", "mark_add", 42, 36, Glyph::plus),
    OSC_ICON_SET("navigation/", "mark_delete", 42, 36, Glyph::minus),
    OSC_ICON_SET("navigation/", "mark_clear", 42, 36, Glyph::back),
    OSC_ICON_SET("navigation/", "search", 42, 36, Glyph::magnifier),
    OSC_ICON_SET("decode/event_list/", "fold", 36, 36, Glyph::down),
    OSC_ICON_SET("decode/event_list/", "unfold", 36, 36, Glyph::right),
    {"record/bar_bg.png", 100, 20, Shape::round_rect, 0xFF2C3038, 0xFF4A4F57, 6},
    {"record/play_bar.png", 100, 20, Shape::round_rect, 0xFF1E88E5, 0, 6},
    OSC_ICON_SET("storage/file_explorer/", "back", 36, 36, Glyph::left),
    OSC_ICON_SET("storage/file_explorer/", "forward", 36, 36, Glyph::right),
    OSC_ICON_SET("storage/file_explorer/", "cdup", 36, 36, Glyph::up),
    OSC_ICON_SET("storage/file_explorer/", "refresh", 36, 36, Glyph::shaft_right),
    OSC_ICON_SET("storage/file_explorer/", "preview", 80, 40, Glyph::none),
    OSC_ICON_SET("storage/file_explorer/", "create", 80, 40, Glyph::plus),
    OSC_ICON_SET("storage/file_explorer/", "new_name", 80, 40, Glyph::none),
    OSC_ICON_SET("storage/file_explorer/", "copy", 80, 40, Glyph::none),
    OSC_ICON_SET("storage/file_explorer/", "paste", 80, 40, Glyph::none),
    OSC_ICON_SET("storage/file_explorer/", "delete", 80, 40, Glyph::back),
    OSC_ICON_SET("storage/file_explorer/", "clear", 80, 40, Glyph::minus),
    OSC_ICON_SET("storage/file_explorer/", "muti_choice", 80, 40, Glyph::none),
#undef OSC_ICON_SET
    {"storage/file_list/file_list_title_bg.png", 250, 36, Shape::rect, 0xFF1A1D22, 0, 0},
    // Measurements: result tile backgrounds (plain and statistics look), the tile's delete button,
    // the histogram miniature before its first drawing, the axes of the statistics windows and
    // the amplitude method illustrations of the advanced settings window.
    {"measure/measure_unit_bg.png", 120, 46, Shape::round_rect, 0xFF25292F, 0xFF4A4F57, 4},
    {"measure/statiscs_unit_bg.png", 120, 216, Shape::round_rect, 0xFF25292F, 0xFF4A4F57, 4},
    {"measure/custom_meas_del.png", 20, 20, Shape::close_cross, 0xFF3A3F47, 0xFFE0E0E0, 0},
    {"measure/hist.png", 100, 40, Shape::bars, 0xFF000000, 0xFF5A1E1E, 0},
    {"measure/coor.png", 404, 180, Shape::axes, 0x00000000, 0xFF9AA1AC, 0},
    {"measure/threshold_normal.png", 220, 100, Shape::threshold, 0xFF16181C, 0xFFFFFF00, 0},
    {"measure/threshold_upper.png", 220, 100, Shape::threshold, 0xFF16181C, 0xFFFFFF00, 1},
    {"measure/threshold_lower.png", 220, 100, Shape::threshold, 0xFF16181C, 0xFFFFFF00, 2},
    {"measure/threshold_both.png", 220, 100, Shape::threshold, 0xFF16181C, 0xFFFFFF00, 3},
    // The result area's statistics figure switch (off: histogram, on: trend), its add button
    // and the statistics restart button; the time-trend window's information box.
    {"measure/stati_figuer/off.png", 36, 36, Shape::bars, 0xFF3A3F47, 0xFF9AA1AC, 0},
    {"measure/stati_figuer/off_hold.png", 36, 36, Shape::bars, 0xFF1565C0, 0xFF90CAF9, 0},
    {"measure/stati_figuer/off_hov.png", 36, 36, Shape::bars, 0xFF4A505A, 0xFFBBDEFB, 0},
    {"measure/stati_figuer/on.png", 36, 36, Shape::axes, 0xFF3A3F47, 0xFF9AA1AC, 0},
    {"measure/stati_figuer/on_hold.png", 36, 36, Shape::axes, 0xFF1565C0, 0xFF90CAF9, 0},
    {"measure/stati_figuer/on_hov.png", 36, 36, Shape::axes, 0xFF4A505A, 0xFFBBDEFB, 0},
    {"measure/add.png", 32, 32, Shape::circle, 0xFF2E7D32, 0xFFFFFFFF, 0, Glyph::plus},
    {"measure/statiscs_update.png", 28, 28, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::back},
    {"measure/statiscs_update_hold.png", 28, 28, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4, Glyph::back},
    {"measure/statiscs_update_hov.png", 28, 28, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 4, Glyph::back},
    {"power_analysis/harmonics/table_info_bg.png", 100, 80, Shape::round_rect, 0xFF2C3038, 0, 4},
    // The harmonics bar chart: axes, chart carrier, order cursor, the four verdict swatches of
    // its legend and the order and page stepping buttons.
    {"power_analysis/harmonics/hist_coord.png", 720, 262, Shape::axes, 0x00000000, 0xFF9AA1AC, 0},
    {"power_analysis/harmonics/hist_status_pass.png", 16, 16, Shape::rect, 0xFF00FF00, 0, 0},
    {"power_analysis/harmonics/hist_status_fail.png", 16, 16, Shape::rect, 0xFFFF0000, 0, 0},
    {"power_analysis/harmonics/hist_status_margin.png", 16, 16, Shape::rect, 0xFFFFFF00, 0, 0},
    {"power_analysis/harmonics/hist_status_non_spec.png", 16, 16, Shape::rect, 0xFFFFFFFF, 0, 0},
    {"power_analysis/harmonics/curr_index.png", 20, 20, Shape::rect, 0x00000000, 0, 0, Glyph::down},
    {"power_analysis/harmonics/previous_one/off.png", 48, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::left},
    {"power_analysis/harmonics/previous_one/hold.png", 48, 32, Shape::round_rect, 0xFF1565C0, 0xFF5A606B, 4, Glyph::left},
    {"power_analysis/harmonics/previous_one/hov.png", 48, 32, Shape::round_rect, 0xFF4A505A, 0xFF5A606B, 4, Glyph::left},
    {"power_analysis/harmonics/next_one/off.png", 48, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::right},
    {"power_analysis/harmonics/next_one/hold.png", 48, 32, Shape::round_rect, 0xFF1565C0, 0xFF5A606B, 4, Glyph::right},
    {"power_analysis/harmonics/next_one/hov.png", 48, 32, Shape::round_rect, 0xFF4A505A, 0xFF5A606B, 4, Glyph::right},
    {"power_analysis/harmonics/previous_page/off.png", 48, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::shaft_left},
    {"power_analysis/harmonics/previous_page/hold.png", 48, 32, Shape::round_rect, 0xFF1565C0, 0xFF5A606B, 4, Glyph::shaft_left},
    {"power_analysis/harmonics/previous_page/hov.png", 48, 32, Shape::round_rect, 0xFF4A505A, 0xFF5A606B, 4, Glyph::shaft_left},
    {"power_analysis/harmonics/next_page/off.png", 48, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::shaft_right},
    {"power_analysis/harmonics/next_page/hold.png", 48, 32, Shape::round_rect, 0xFF1565C0, 0xFF5A606B, 4, Glyph::shaft_right},
    {"power_analysis/harmonics/next_page/hov.png", 48, 32, Shape::round_rect, 0xFF4A505A, 0xFF5A606B, 4, Glyph::shaft_right},
    // Wiring diagrams of the ten analyses.
    {"power_analysis/wiring_diagram/quality.png", 420, 240, Shape::rect, 0xFF202328, 0, 0, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/harmonics.png", 420, 240, Shape::rect, 0xFF202328, 0, 0, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/inrush.png", 420, 240, Shape::rect, 0xFF202328, 0, 1, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/rds_on.png", 420, 240, Shape::rect, 0xFF202328, 0, 0, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/switching.png", 420, 240, Shape::rect, 0xFF202328, 0, 0, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/slew_rate.png", 420, 240, Shape::rect, 0xFF202328, 0, 0, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/soa.png", 420, 240, Shape::rect, 0xFF202328, 0, 0, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/modulation.png", 420, 240, Shape::rect, 0xFF202328, 0, 3, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/ripple.png", 420, 240, Shape::rect, 0xFF202328, 0, 3, Glyph::none, Sketch::wiring},
    {"power_analysis/wiring_diagram/turn_onoff.png", 420, 240, Shape::rect, 0xFF202328, 0, 2, Glyph::none, Sketch::wiring},
    // Cursor lines ("_off1" selected, "_on1" not selected: a shade darker, still plain to see over
    // the traces), the histogram and zoom handles, the
    // XY readout's background, the XY source icons and the histogram region.
    {"cursor/AX_off1.png", 32, 480, Shape::vline, 0xFFFFD54F, 0, 0},
    {"cursor/BX_off1.png", 32, 480, Shape::vline, 0xFFFFD54F, 0, 0},
    {"cursor/AY_off1.png", 1000, 28, Shape::hline, 0xFF4FC3F7, 0, 0},
    {"cursor/BY_off1.png", 1000, 28, Shape::hline, 0xFF4FC3F7, 0, 0},
    {"cursor/AX_on1.png", 32, 480, Shape::vline, 0xD9C8B060, 0, 0},
    {"cursor/BX_on1.png", 32, 480, Shape::vline, 0xD9C8B060, 0, 0},
    {"cursor/AY_on1.png", 1000, 28, Shape::hline, 0xD970B4D0, 0, 0},
    {"cursor/BY_on1.png", 1000, 28, Shape::hline, 0xD970B4D0, 0, 0},
    {"cursor/cursor_on.png", 32, 32, Shape::rect, 0x00000000, 0, 0},
    {"cursor/AX_off.png", 16, 200, Shape::vline, 0xFFFF7043, 0, 0},
    {"cursor/AY_off.png", 200, 16, Shape::hline, 0xFFFF7043, 0, 0},
    {"cursor/cursor_res_xy_bg.png", 310, 280, Shape::round_rect, 0xFF25292F, 0xFF4A4F57, 6},
    {"main_ui/T_/ch1.png", 36, 22, Shape::pill, 0xFFFFD54F, 0, 11},
    {"main_ui/T_/ch2.png", 36, 22, Shape::pill, 0xFF4FC3F7, 0, 11},
    {"main_ui/T_/ch3.png", 36, 22, Shape::pill, 0xFFEC407A, 0, 11},
    {"main_ui/T_/ch4.png", 36, 22, Shape::pill, 0xFF66BB6A, 0, 11},
    {"trigger/area_histo_bg.png", 16, 16, Shape::frame, 0x301E88E5, 0xFF64B5F6, 0},
    // The TRIGGER window: one list icon per timing type, one for every bus type, and the lines
    // above and below the type's settings band.
#define OSC_TRIG_ICON(name, fill, glyph) {"trigger/icon/" name ".png", 24, 24, Shape::round_rect, fill, 0xFFE0E0E0, 4, glyph}
    OSC_TRIG_ICON("edge", 0xFF1E88E5, Glyph::up),
    OSC_TRIG_ICON("pulse_width", 0xFF43A047, Glyph::plus),
    OSC_TRIG_ICON("video", 0xFF8E24AA, Glyph::video),
    OSC_TRIG_ICON("slope", 0xFF00897B, Glyph::right),
    OSC_TRIG_ICON("runt", 0xFFF4511E, Glyph::down),
    OSC_TRIG_ICON("over", 0xFF3949AB, Glyph::window),
    OSC_TRIG_ICON("delay", 0xFF6D4C41, Glyph::shaft_right),
    OSC_TRIG_ICON("timeout", 0xFFC0CA33, Glyph::back),
    OSC_TRIG_ICON("duration", 0xFF546E7A, Glyph::minus),
    OSC_TRIG_ICON("setuphold", 0xFFD81B60, Glyph::shaft_left),
    OSC_TRIG_ICON("Nth_edge", 0xFF039BE5, Glyph::up),
    OSC_TRIG_ICON("pattern", 0xFF7CB342, Glyph::pattern),
    OSC_TRIG_ICON("bus", 0xFFFB8C00, Glyph::right),
#undef OSC_TRIG_ICON
    {"trigger/decorate_line.png", 100, 2, Shape::rect, 0xFF4A4F57, 0, 0},
    // The settings views: the band behind a source row, slope pictures and condition diagrams.
    {"trigger/decorate_band.png", 100, 40, Shape::round_rect, 0xFF262A30, 0, 6},
    {"trigger/edge/rise.png", 48, 48, Shape::round_rect, 0x00000000, 0xFFFFB300, 4, Glyph::up},
    {"trigger/edge/fall.png", 48, 48, Shape::round_rect, 0x00000000, 0xFFFFB300, 4, Glyph::down},
    {"trigger/edge/arb.png", 48, 48, Shape::round_rect, 0x00000000, 0xFFFFB300, 4, Glyph::plus},
    {"trigger/Nth_edge/rise.png", 48, 48, Shape::round_rect, 0x00000000, 0xFFFFB300, 4, Glyph::up},
    {"trigger/Nth_edge/fall.png", 48, 48, Shape::round_rect, 0x00000000, 0xFFFFB300, 4, Glyph::down},
    {"trigger/delay_graph.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::shaft_right},
    {"trigger/duration_graph.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::minus},
    {"trigger/pulse_width/active.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::up},
    {"trigger/pulse_width/passive.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::down},
    {"trigger/slope_rise.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::right},
    {"trigger/slope_fall.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::left},
    {"trigger/timeout/rise.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::up},
    {"trigger/timeout/fall.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::down},
    {"trigger/timeout/arb.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::plus},
    {"trigger/over/rise_enter.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::up},
    {"trigger/over/rise_exit.png", 120, 48, Shape::round_rect, 0xFF22262C, 0xFFFFB300, 6, Glyph::up},
    {"trigger/over/rise_time.png", 120, 48, Shape::round_rect, 0xFF2A2E35, 0xFFFFB300, 6, Glyph::up},
    {"trigger/over/fall_enter.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::down},
    {"trigger/over/fall_exit.png", 120, 48, Shape::round_rect, 0xFF22262C, 0xFFFFB300, 6, Glyph::down},
    {"trigger/over/fall_time.png", 120, 48, Shape::round_rect, 0xFF2A2E35, 0xFFFFB300, 6, Glyph::down},
    {"trigger/over/arb_enter.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::plus},
    {"trigger/over/arb_exit.png", 120, 48, Shape::round_rect, 0xFF22262C, 0xFFFFB300, 6, Glyph::plus},
    {"trigger/over/arb_time.png", 120, 48, Shape::round_rect, 0xFF2A2E35, 0xFFFFB300, 6, Glyph::plus},
    {"trigger/pattem_graph.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::none},
    {"trigger/video_graph.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::shaft_right},
    // The generator window: channel tabs (G1 yellow-green, G2 cyan when chosen) and the
    // preview's zero line and indicators.
    {"widget/AWG/awga_on_nor.png", 60, 30, Shape::round_rect, 0xFF8BC34A, 0xFFE0E0E0, 6},
    {"widget/AWG/awga_on_hold.png", 60, 30, Shape::round_rect, 0xFF689F38, 0xFFE0E0E0, 6},
    {"widget/AWG/awga_on_hov.png", 60, 30, Shape::round_rect, 0xFF9CCC65, 0xFFE0E0E0, 6},
    {"widget/AWG/awga_off_nor.png", 60, 30, Shape::round_rect, 0xFF2E3239, 0xFF8BC34A, 6},
    {"widget/AWG/awga_off_hold.png", 60, 30, Shape::round_rect, 0xFF3A3F47, 0xFF8BC34A, 6},
    {"widget/AWG/awga_off_hov.png", 60, 30, Shape::round_rect, 0xFF353A42, 0xFF8BC34A, 6},
    {"widget/AWG/awgb_on_nor.png", 60, 30, Shape::round_rect, 0xFF26C6DA, 0xFFE0E0E0, 6},
    {"widget/AWG/awgb_on_hold.png", 60, 30, Shape::round_rect, 0xFF0097A7, 0xFFE0E0E0, 6},
    {"widget/AWG/awgb_on_hov.png", 60, 30, Shape::round_rect, 0xFF4DD0E1, 0xFFE0E0E0, 6},
    {"widget/AWG/awgb_off_nor.png", 60, 30, Shape::round_rect, 0xFF2E3239, 0xFF26C6DA, 6},
    {"widget/AWG/awgb_off_hold.png", 60, 30, Shape::round_rect, 0xFF3A3F47, 0xFF26C6DA, 6},
    {"widget/AWG/awgb_off_hov.png", 60, 30, Shape::round_rect, 0xFF353A42, 0xFF26C6DA, 6},
    {"awg/x.png", 200, 1, Shape::rect, 0xFF5A5F67, 0, 0},
    {"awg/amp_ind.png", 8, 16, Shape::rect, 0xFFFFB300, 0, 0},
    {"awg/freq_ind.png", 16, 8, Shape::rect, 0xFFFFB300, 0, 0},
    {"awg/phase.png", 16, 8, Shape::rect, 0xFFFF7043, 0, 0},
    {"awg/gnd_ind.png", 16, 2, Shape::rect, 0xFF4FC3F7, 0, 0},
    {"awg/offset.png", 8, 16, Shape::rect, 0xFF4FC3F7, 0, 0},
    {"trigger/extremum/max_demo.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::up},
    {"trigger/extremum/min_demo.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::down},
    // Region-trigger zones (stretched over the zone: a see-through fill in a frame) and the
    // zone panel's background and buttons.
    {"trigger/area_bg_a.png", 16, 16, Shape::frame, 0x3066BB6A, 0xFF66BB6A, 0},
    {"trigger/area_bg_b.png", 16, 16, Shape::frame, 0x30EF5350, 0xFFEF5350, 0},
    {"trigger/area_set_sel_bg.png", 120, 200, Shape::rect, 0xFF1E2126, 0, 0},
    {"trigger/area_set_sel.png", 120, 30, Shape::round_rect, 0xFF2E3239, 0xFF4A4F57, 4},
    {"trigger/area_set_sel_hov.png", 120, 30, Shape::round_rect, 0xFF3A3F47, 0xFF64B5F6, 4},
    {"trigger/area_set_sel_hold.png", 120, 30, Shape::round_rect, 0xFF1E88E5, 0xFF64B5F6, 4},
    {"trigger/runt_graph.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::minus},
    {"trigger/setuphold/setup.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::shaft_left},
    {"trigger/setuphold/hold.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::shaft_right},
    {"trigger/setuphold/setuphold.png", 120, 48, Shape::round_rect, 0xFF1A1D22, 0xFFFFB300, 6, Glyph::plus},
    // The top bar's run/stop pictures and timebase button.
    {"main_ui/auto/stop.png", 72, 40, Shape::round_rect, 0xFFE53935, 0xFFFFFFFF, 6, Glyph::stop},
    {"main_ui/auto/armed.png", 72, 40, Shape::round_rect, 0xFFF9A825, 0xFFFFFFFF, 6, Glyph::play},
    {"main_ui/auto/ready.png", 72, 40, Shape::round_rect, 0xFFF9A825, 0xFFFFFFFF, 6, Glyph::play},
    {"main_ui/auto/triged.png", 72, 40, Shape::round_rect, 0xFF43A047, 0xFFFFFFFF, 6, Glyph::play},
    {"main_ui/auto/auto.png", 72, 40, Shape::round_rect, 0xFF43A047, 0xFFFFFFFF, 6, Glyph::play},
    {"main_ui/auto/scan.png", 72, 40, Shape::round_rect, 0xFF1E88E5, 0xFFFFFFFF, 6, Glyph::play},
    {"main_ui/auto/roll.png", 72, 40, Shape::round_rect, 0xFF1565C0, 0xFFFFFFFF, 6, Glyph::play},
    {"main_ui/auto/reset.png", 72, 40, Shape::round_rect, 0xFF6B717B, 0xFFFFFFFF, 6},
    {"main_ui/auto/play.png", 72, 40, Shape::round_rect, 0xFF8E24AA, 0xFFFFFFFF, 6, Glyph::play},
    {"main_ui/auto/image.png", 72, 40, Shape::round_rect, 0xFF00897B, 0xFFFFFFFF, 6},
    {"main_ui/auto/record.png", 72, 40, Shape::round_rect, 0xFFD81B60, 0xFFFFFFFF, 6},
    {"main_ui/H_/h_off.png", 150, 44, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 6},
    {"main_ui/H_/h_off_hold.png", 150, 44, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6},
    {"main_ui/H_/h_off_hov.png", 150, 44, Shape::round_rect, 0xFF3A3F47, 0xFF9AA1AC, 6},
    // The bottom bar, its channel tiles and the status bar.
    {"main_ui/status_bar/status_bar_bg.png", 101, 86, Shape::rect, 0xFF16181C, 0, 0},
    {"main_ui/status_bar/usb_on.png", 28, 20, Shape::round_rect, 0xFF43A047, 0xFFFFFFFF, 4},
    {"main_ui/status_bar/no_net.png", 32, 32, Shape::close_cross, 0x00000000, 0xFF6B717B, 0},
    {"main_ui/status_bar/net_off_nor.png", 32, 24, Shape::round_rect, 0xFF1E88E5, 0xFFFFFFFF, 4},
    {"wifi/signal_4.png", 32, 24, Shape::round_rect, 0xFF43A047, 0xFFFFFFFF, 4, Glyph::up},
    {"wifi/wifi_cont_off.png", 340, 80, Shape::round_rect, 0xFF25292F, 0xFF4A4F57, 6},
    // The Wi-Fi list rows: signal buckets, lock, joined marker, info button, open and closed row.
    {"wifi/signal_0.png", 32, 24, Shape::round_rect, 0xFF6B717B, 0xFFFFFFFF, 4},
    {"wifi/signal_1.png", 32, 24, Shape::round_rect, 0xFFE53935, 0xFFFFFFFF, 4},
    {"wifi/signal_2.png", 32, 24, Shape::round_rect, 0xFFF9A825, 0xFFFFFFFF, 4},
    {"wifi/signal_3.png", 32, 24, Shape::round_rect, 0xFF7CB342, 0xFFFFFFFF, 4},
    {"wifi/lock.png", 16, 20, Shape::round_rect, 0xFF9AA1AC, 0xFFFFFFFF, 3},
    {"wifi/connect.png", 16, 16, Shape::pill, 0xFF43A047, 0xFFFFFFFF, 8},
    {"wifi/info.png", 28, 28, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4},
    {"wifi/info_hold.png", 28, 28, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4},
    {"wifi/info_hov.png", 28, 28, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 4},
    {"wifi/wifi_cont_off_hold.png", 340, 80, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6},
    {"wifi/wifi_cont_off_hov.png", 340, 80, Shape::round_rect, 0xFF3A3F47, 0xFF9AA1AC, 6},
    {"wifi/wifi_cont_on.png", 340, 80, Shape::round_rect, 0xFF1E2A38, 0xFF1E88E5, 6},
    {"wifi/wifi_cont_on_hold.png", 340, 80, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6},
    {"wifi/wifi_cont_on_hov.png", 340, 80, Shape::round_rect, 0xFF2A3A4C, 0xFF9AA1AC, 6},
    // The self-test screens: backdrop and the touch test's 16 x 10 cells; the panel's key and
    // LED pictures follow the key test's table (self_test_pictures below).
    {"self_test/blak_bg.png", 1024, 600, Shape::rect, 0xFF101214, 0, 0},
    {"self_test/touch_test/touch_off_7inch.png", 64, 60, Shape::rect, 0xFF202328, 0xFF4A4F57, 0},
    {"self_test/touch_test/touch_on_7inch.png", 64, 60, Shape::rect, 0xFF43A047, 0xFFA5D6A7, 0},
    // The screen test's full-screen colours and the power-off screen.
    {"self_test/screen_test/red.png", 1024, 600, Shape::rect, 0xFFFF0000, 0, 0},
    {"self_test/screen_test/green.png", 1024, 600, Shape::rect, 0xFF00FF00, 0, 0},
    {"self_test/screen_test/blue.png", 1024, 600, Shape::rect, 0xFF0000FF, 0, 0},
    {"self_test/screen_test/black.png", 1024, 600, Shape::rect, 0xFF000000, 0, 0},
    {"self_test/screen_test/white.png", 1024, 600, Shape::rect, 0xFFFFFFFF, 0, 0},
    {"big_logo_7inch.png", 1024, 600, Shape::rect, 0xFF0B0D10, 0, 0},
    // The UTILITY window: menu column, page column, page background and title strips.
    {"utility/1/btn_bg.png", 100, 480, Shape::rect, 0xFF1B1E23, 0, 0},
    {"utility/1/utility_bg.png", 600, 480, Shape::rect, 0xFF16181C, 0, 0},
    {"utility/1/utility_set_bg.png", 600, 400, Shape::rect, 0xFF16181C, 0, 0},
    {"utility/2/title_bg.png", 120, 28, Shape::rect, 0xFF2A2E35, 0, 0},
    {"utility/2/title_selected_bg.png", 120, 28, Shape::rect, 0xFF1E5A96, 0, 0},
    {"channel/ch_prev_next/bott_bg.png", 1012, 86, Shape::rect, 0xFF101215, 0, 0},
    {"channel/ch_prev_next/bott_ch_bg_7inch.png", 835, 84, Shape::rect, 0xFF14161A, 0, 0},
    {"channel/ch_prev_next/prev_off.png", 48, 84, Shape::round_rect, 0xFF2C3038, 0xFF4A4F57, 6, Glyph::left},
    {"channel/ch_prev_next/prev_off_hold.png", 48, 84, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6, Glyph::left},
    {"channel/ch_prev_next/prev_off_hov.png", 48, 84, Shape::round_rect, 0xFF3A3F47, 0xFF9AA1AC, 6, Glyph::left},
    {"channel/ch_prev_next/next_off.png", 48, 84, Shape::round_rect, 0xFF2C3038, 0xFF4A4F57, 6, Glyph::right},
    {"channel/ch_prev_next/next_off_hold.png", 48, 84, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6, Glyph::right},
    {"channel/ch_prev_next/next_off_hov.png", 48, 84, Shape::round_rect, 0xFF3A3F47, 0xFF9AA1AC, 6, Glyph::right},
    {"channel/ch1/ch1_dark.png", 160, 84, Shape::round_rect, 0xFF1A1D22, 0xFF3A3F47, 6},
    {"channel/ch1/ch1_light.png", 160, 84, Shape::round_rect, 0xFF25292F, 0xB0FFFF00, 6},
    {"channel/ch1/ch1_focus.png", 160, 84, Shape::round_rect, 0xFF4D4D00, 0xFFFFFF00, 6},
    {"channel/ch1/ch1_on.png", 80, 30, Shape::round_rect, 0xFF4D4D00, 0xFFFFFF00, 4},
    {"channel/ch1/ch1_on_hold.png", 80, 30, Shape::round_rect, 0xFF4D4D00, 0xFFFFFFFF, 4},
    {"channel/ch1/ch1_on_hov.png", 80, 30, Shape::round_rect, 0xFF4D4D00, 0xFF9AA1AC, 4},
    {"channel/ch1/ch1_off.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFFFFFF00, 4},
    {"channel/ch1/ch1_off_hold.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFFFFFFFF, 4},
    {"channel/ch1/ch1_off_hov.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFF9AA1AC, 4},
    {"channel/ch2/ch2_dark.png", 160, 84, Shape::round_rect, 0xFF1A1D22, 0xFF3A3F47, 6},
    {"channel/ch2/ch2_light.png", 160, 84, Shape::round_rect, 0xFF25292F, 0xB000FFFF, 6},
    {"channel/ch2/ch2_focus.png", 160, 84, Shape::round_rect, 0xFF004D4D, 0xFF00FFFF, 6},
    {"channel/ch2/ch2_on.png", 80, 30, Shape::round_rect, 0xFF004D4D, 0xFF00FFFF, 4},
    {"channel/ch2/ch2_on_hold.png", 80, 30, Shape::round_rect, 0xFF004D4D, 0xFFFFFFFF, 4},
    {"channel/ch2/ch2_on_hov.png", 80, 30, Shape::round_rect, 0xFF004D4D, 0xFF9AA1AC, 4},
    {"channel/ch2/ch2_off.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFF00FFFF, 4},
    {"channel/ch2/ch2_off_hold.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFFFFFFFF, 4},
    {"channel/ch2/ch2_off_hov.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFF9AA1AC, 4},
    {"channel/ch3/ch3_dark.png", 160, 84, Shape::round_rect, 0xFF1A1D22, 0xFF3A3F47, 6},
    {"channel/ch3/ch3_light.png", 160, 84, Shape::round_rect, 0xFF25292F, 0xB000FF00, 6},
    {"channel/ch3/ch3_focus.png", 160, 84, Shape::round_rect, 0xFF004D00, 0xFF00FF00, 6},
    {"channel/ch3/ch3_on.png", 80, 30, Shape::round_rect, 0xFF004D00, 0xFF00FF00, 4},
    {"channel/ch3/ch3_on_hold.png", 80, 30, Shape::round_rect, 0xFF004D00, 0xFFFFFFFF, 4},
    {"channel/ch3/ch3_on_hov.png", 80, 30, Shape::round_rect, 0xFF004D00, 0xFF9AA1AC, 4},
    {"channel/ch3/ch3_off.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFF00FF00, 4},
    {"channel/ch3/ch3_off_hold.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFFFFFFFF, 4},
    {"channel/ch3/ch3_off_hov.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFF9AA1AC, 4},
    {"channel/ch4/ch4_dark.png", 160, 84, Shape::round_rect, 0xFF1A1D22, 0xFF3A3F47, 6},
    {"channel/ch4/ch4_light.png", 160, 84, Shape::round_rect, 0xFF25292F, 0xB0FF00FF, 6},
    {"channel/ch4/ch4_focus.png", 160, 84, Shape::round_rect, 0xFF4D004D, 0xFFFF00FF, 6},
    {"channel/ch4/ch4_on.png", 80, 30, Shape::round_rect, 0xFF4D004D, 0xFFFF00FF, 4},
    {"channel/ch4/ch4_on_hold.png", 80, 30, Shape::round_rect, 0xFF4D004D, 0xFFFFFFFF, 4},
    {"channel/ch4/ch4_on_hov.png", 80, 30, Shape::round_rect, 0xFF4D004D, 0xFF9AA1AC, 4},
    {"channel/ch4/ch4_off.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFFFF00FF, 4},
    {"channel/ch4/ch4_off_hold.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFFFFFFFF, 4},
    {"channel/ch4/ch4_off_hov.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFF9AA1AC, 4},
    // The channel tile's coupling and invert signs.
    {"channel/ch_state/coupling_dc.png", 26, 14, Shape::round_rect, 0xFF1E88E5, 0, 3, Glyph::tile_dc},
    {"channel/ch_state/coupling_ac.png", 26, 14, Shape::round_rect, 0xFFC77C00, 0, 3, Glyph::tile_ac},
    {"channel/ch_state/coupling_gnd.png", 26, 14, Shape::round_rect, 0xFF6B717B, 0, 3, Glyph::tile_ground},
    {"channel/ch_state/reverse_off.png", 26, 14, Shape::round_rect, 0xFF4A4F57, 0, 3, Glyph::tile_upright},
    {"channel/ch_state/reverse_on.png", 26, 14, Shape::round_rect, 0xFFE53935, 0, 3, Glyph::tile_inverted},
    {"channel/math/math_light.png", 160, 84, Shape::round_rect, 0xFF25292F, 0xFFFFFFFF, 6},
    {"channel/math/math_light_mod.png", 160, 84, Shape::frame, 0x00000000, 0xFFFFFFFF, 6},
    {"channel/math/math_dark.png", 160, 84, Shape::round_rect, 0xFF1A1D22, 0xFF3A3F47, 6},
    {"channel/math/math_focus.png", 160, 84, Shape::round_rect, 0xFF4B1A2E, 0xFFFFFFFF, 6},
    // The channel buttons of the math and FFT settings windows.
    {"channel/ref/ref_on.png", 80, 30, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4},
    {"channel/ref/ref_on_hold.png", 80, 30, Shape::round_rect, 0xFF1565C0, 0xFFFFFFFF, 4},
    {"channel/ref/ref_on_hov.png", 80, 30, Shape::round_rect, 0xFF1565C0, 0xFF9AA1AC, 4},
    {"channel/ref/ref_off.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFF4A4F57, 4},
    {"channel/ref/ref_off_hold.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFFFFFFFF, 4},
    {"channel/ref/ref_off_hov.png", 80, 30, Shape::round_rect, 0xFF2C3038, 0xFF9AA1AC, 4},
    // The expression editor's cursor and delete keys.
    {"widget/keyboard_btn/left_shift.png", 52, 40, Shape::round_rect, 0xFF2C3038, 0xFF4A4F57, 6, Glyph::left},
    {"widget/keyboard_btn/left_shift_hold.png", 52, 40, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6, Glyph::left},
    {"widget/keyboard_btn/left_shift_hov.png", 52, 40, Shape::round_rect, 0xFF3A3F47, 0xFF9AA1AC, 6, Glyph::left},
    {"widget/keyboard_btn/right_shift.png", 52, 40, Shape::round_rect, 0xFF2C3038, 0xFF4A4F57, 6, Glyph::right},
    {"widget/keyboard_btn/right_shift_hold.png", 52, 40, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6, Glyph::right},
    {"widget/keyboard_btn/right_shift_hov.png", 52, 40, Shape::round_rect, 0xFF3A3F47, 0xFF9AA1AC, 6, Glyph::right},
    {"widget/keyboard_btn/backspace.png", 52, 40, Shape::round_rect, 0xFF2C3038, 0xFFE57373, 6, Glyph::back},
    {"widget/keyboard_btn/backspace_hold.png", 52, 40, Shape::round_rect, 0xFFC62828, 0xFFFFFFFF, 6, Glyph::back},
    {"widget/keyboard_btn/backspace_hov.png", 52, 40, Shape::round_rect, 0xFF3A3F47, 0xFFE57373, 6, Glyph::back},
    // The FFT window's manual-mark line and waterfall slice line.
    {"math/mark_line.png", 16, 400, Shape::vline, 0xFFFF8A65, 0, 0},
    {"math/waterfall_line.png", 1000, 12, Shape::hline, 0xFFFFFFFF, 0, 0},
    {"channel/topo/topo_bg2_7inch.png", 728, 121, Shape::frame, 0xFF202328, 0xFF4A4F57, 8},
    {"channel/topo/topo_set.png", 80, 40, Shape::round_rect, 0xFF2C3038, 0xFF1E88E5, 6},
    {"channel/topo/dc_7inch.png", 60, 40, Shape::round_rect, 0xFF1E88E5, 0xFFFFFFFF, 6, Glyph::dc},
    {"channel/topo/dc_7inch_hold.png", 60, 40, Shape::round_rect, 0xFF1E88E5, 0xFF90CAF9, 6, Glyph::dc},
    {"channel/topo/dc_7inch_hov.png", 60, 40, Shape::round_rect, 0xFF1E88E5, 0xFF9AA1AC, 6, Glyph::dc},
    {"channel/topo/ac_7inch.png", 60, 40, Shape::round_rect, 0xFFF9A825, 0xFFFFFFFF, 6, Glyph::ac},
    {"channel/topo/ac_7inch_hold.png", 60, 40, Shape::round_rect, 0xFFF9A825, 0xFF90CAF9, 6, Glyph::ac},
    {"channel/topo/ac_7inch_hov.png", 60, 40, Shape::round_rect, 0xFFF9A825, 0xFF9AA1AC, 6, Glyph::ac},
    {"channel/topo/not_gnd_7inch.png", 60, 40, Shape::round_rect, 0xFF43A047, 0xFFFFFFFF, 6, Glyph::wire},
    {"channel/topo/not_gnd_7inch_hold.png", 60, 40, Shape::round_rect, 0xFF43A047, 0xFF90CAF9, 6, Glyph::wire},
    {"channel/topo/not_gnd_7inch_hov.png", 60, 40, Shape::round_rect, 0xFF43A047, 0xFF9AA1AC, 6, Glyph::wire},
    {"channel/topo/gnd_7inch.png", 60, 40, Shape::round_rect, 0xFF6B717B, 0xFFFFFFFF, 6, Glyph::ground},
    {"channel/topo/gnd_7inch_hold.png", 60, 40, Shape::round_rect, 0xFF6B717B, 0xFF90CAF9, 6, Glyph::ground},
    {"channel/topo/gnd_7inch_hov.png", 60, 40, Shape::round_rect, 0xFF6B717B, 0xFF9AA1AC, 6, Glyph::ground},
    {"widget/add_sub_box/scale_sub_off.png", 32, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::minus},
    {"widget/add_sub_box/scale_sub_off_hold.png", 32, 32, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4, Glyph::minus},
    {"widget/add_sub_box/scale_sub_off_hov.png", 32, 32, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 4, Glyph::minus},
    {"widget/add_sub_box/scale_add_off.png", 32, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::plus},
    {"widget/add_sub_box/scale_add_off_hold.png", 32, 32, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4, Glyph::plus},
    {"widget/add_sub_box/scale_add_off_hov.png", 32, 32, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 4, Glyph::plus},
    // Cursor lines ("_off1" selected, "_on1" not selected: a shade darker, still plain to see over
    // the traces), the histogram and zoom handles, the
    // XY readout's background, the XY source icons and the histogram region.
    {"cursor/AX_off1.png", 32, 480, Shape::vline, 0xFFFFD54F, 0, 0},
    {"cursor/BX_off1.png", 32, 480, Shape::vline, 0xFFFFD54F, 0, 0},
    {"cursor/AY_off1.png", 1000, 28, Shape::hline, 0xFF4FC3F7, 0, 0},
    {"cursor/BY_off1.png", 1000, 28, Shape::hline, 0xFF4FC3F7, 0, 0},
    {"cursor/AX_on1.png", 32, 480, Shape::vline, 0xD9C8B060, 0, 0},
    {"cursor/BX_on1.png", 32, 480, Shape::vline, 0xD9C8B060, 0, 0},
    {"cursor/AY_on1.png", 1000, 28, Shape::hline, 0xD970B4D0, 0, 0},
    {"cursor/BY_on1.png", 1000, 28, Shape::hline, 0xD970B4D0, 0, 0},
    {"cursor/cursor_on.png", 32, 32, Shape::rect, 0x00000000, 0, 0},
    {"cursor/AX_off.png", 16, 200, Shape::vline, 0xFFFF7043, 0, 0},
    {"cursor/AY_off.png", 200, 16, Shape::hline, 0xFFFF7043, 0, 0},
    {"cursor/cursor_res_xy_bg.png", 310, 280, Shape::round_rect, 0xFF25292F, 0xFF4A4F57, 6},
    {"main_ui/T_/ch1.png", 36, 22, Shape::pill, 0xFFFFD54F, 0, 11},
    {"main_ui/T_/ch2.png", 36, 22, Shape::pill, 0xFF4FC3F7, 0, 11},
    {"main_ui/T_/ch3.png", 36, 22, Shape::pill, 0xFFEC407A, 0, 11},
    {"main_ui/T_/ch4.png", 36, 22, Shape::pill, 0xFF66BB6A, 0, 11},
    {"trigger/area_histo_bg.png", 16, 16, Shape::frame, 0x301E88E5, 0xFF64B5F6, 0},
    // The help window: its catalogue rows (normal and highlighted) and the pictures of the
    // help pages.
    {"utility/btn1/btn_on_nor.png", 190, 26, Shape::rect, 0xFF25292F, 0, 0},
    {"utility/btn1/btn_on_hold.png", 190, 26, Shape::rect, 0xFF1565C0, 0, 0},
    {"utility/btn1/btn_on_hov.png", 190, 26, Shape::rect, 0xFF3A3F47, 0, 0},
    {"utility/btn1/btn_off_nor.png", 190, 26, Shape::rect, 0xFF1E5A96, 0, 0},
    {"utility/btn1/btn_off_hold.png", 190, 26, Shape::rect, 0xFF1565C0, 0, 0},
    {"utility/btn1/btn_off_hov.png", 190, 26, Shape::rect, 0xFF2A6AAA, 0, 0},
#define OSC_HELP_PIC(name, sketch) \
    {"help/" name ".png", 320, 160, Shape::round_rect, 0xFF101418, 0xFF4A4F57, 6, Glyph::none, sketch}
    OSC_HELP_PIC("sine", Sketch::sine),
    OSC_HELP_PIC("edge", Sketch::edge),
    OSC_HELP_PIC("pulse", Sketch::pulse),
    OSC_HELP_PIC("spectrum", Sketch::spectrum),
    OSC_HELP_PIC("cursors", Sketch::cursors),
    OSC_HELP_PIC("bus", Sketch::bus),
#undef OSC_HELP_PIC
    // The picture preview: zoom buttons, the step buttons and the picture shown for a file
    // that does not decode.
    {"storage/preview/max.png", 32, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::plus},
    {"storage/preview/zoom.png", 32, 32, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4, Glyph::minus},
    {"storage/preview/left.png", 40, 60, Shape::round_rect, 0x803A3F47, 0xFF5A606B, 6, Glyph::left},
    {"storage/preview/left_hold.png", 40, 60, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6, Glyph::left},
    {"storage/preview/left_hov.png", 40, 60, Shape::round_rect, 0xC04A505A, 0xFF9AA1AC, 6, Glyph::left},
    {"storage/preview/right.png", 40, 60, Shape::round_rect, 0x803A3F47, 0xFF5A606B, 6, Glyph::right},
    {"storage/preview/right_hold.png", 40, 60, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6, Glyph::right},
    {"storage/preview/right_hov.png", 40, 60, Shape::round_rect, 0xC04A505A, 0xFF9AA1AC, 6, Glyph::right},
    {"storage/preview/img_error.png", 120, 90, Shape::close_cross, 0xFF3A3F47, 0xFFE53935, 0},
    // The measurement menu's buttons: normal, held and hovered, and the checked sets of the
    // three switches.
#define OSC_APP_SET(name, state, fill, border)                                                                 \
    {"measure/app/" name "_" state ".png", 180, 40, Shape::round_rect, fill, border, 6},                       \
        {"measure/app/" name "_" state "_hold.png", 180, 40, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6},    \
        {"measure/app/" name "_" state "_hov.png", 180, 40, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 6}
    OSC_APP_SET("counter", "off", 0xFF2C3038, 0xFF6B717B),
    OSC_APP_SET("dvm", "off", 0xFF2C3038, 0xFF6B717B),
    OSC_APP_SET("snap", "off", 0xFF2C3038, 0xFF6B717B),
    OSC_APP_SET("snap", "on", 0xFF1E88E5, 0xFF64B5F6),
    OSC_APP_SET("meas", "off", 0xFF2C3038, 0xFF6B717B),
    OSC_APP_SET("meas", "on", 0xFF1E88E5, 0xFF64B5F6),
    OSC_APP_SET("stati", "off", 0xFF2C3038, 0xFF6B717B),
    OSC_APP_SET("stati", "on", 0xFF1E88E5, 0xFF64B5F6),
    OSC_APP_SET("add", "off", 0xFF2C3038, 0xFF6B717B),
    OSC_APP_SET("clear", "off", 0xFF2C3038, 0xFF6B717B),
    OSC_APP_SET("set", "off", 0xFF2C3038, 0xFF6B717B),
#undef OSC_APP_SET
    // The mark of a displayed item on its add button: a white disc the window recolours in the
    // source's colour, and the dark dot in its middle.
    {"measure/param_icon/sel_bg.png", 18, 18, Shape::circle, 0xFFFFFFFF, 0x00000000, 0},
    {"measure/param_icon/sel_mark.png", 8, 8, Shape::circle, 0xFF1A1D22, 0x00000000, 0},
    // The top bar's acquisition and trigger buttons: faces, acquisition-mode pictures, the
    // trigger source badges beyond CH1..CH4 and the small trigger-type pictures.
    {"main_ui/A_/a_off.png", 190, 44, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 6},
    {"main_ui/A_/a_off_hold.png", 190, 44, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 6},
    {"main_ui/A_/a_off_hov.png", 190, 44, Shape::round_rect, 0xFF3A3F47, 0xFF9AA1AC, 6},
    {"main_ui/A_/normal.png", 22, 18, Shape::round_rect, 0xFF43A047, 0, 4, Glyph::minus},
    {"main_ui/A_/peak.png", 22, 18, Shape::round_rect, 0xFFF4511E, 0, 4, Glyph::up},
    {"main_ui/A_/high_res.png", 22, 18, Shape::round_rect, 0xFF1E88E5, 0, 4, Glyph::plus},
    {"main_ui/A_/average.png", 22, 18, Shape::round_rect, 0xFF8E24AA, 0, 4, Glyph::shaft_right},
    {"main_ui/T_/t_off.png", 190, 44, Shape::round_rect, 0xFF2C3038, 0xFF6B717B, 6},
    {"main_ui/T_/t_off_hov.png", 190, 44, Shape::round_rect, 0xFF3A3F47, 0xFF9AA1AC, 6},
#define OSC_T_SRC(name) {"main_ui/T_/" name ".png", 36, 22, Shape::pill, 0xFF26A69A, 0, 11}
    OSC_T_SRC("D0"), OSC_T_SRC("D1"), OSC_T_SRC("D2"), OSC_T_SRC("D3"), OSC_T_SRC("D4"), OSC_T_SRC("D5"),
    OSC_T_SRC("D6"), OSC_T_SRC("D7"), OSC_T_SRC("D8"), OSC_T_SRC("D9"), OSC_T_SRC("D10"), OSC_T_SRC("D11"),
    OSC_T_SRC("D12"), OSC_T_SRC("D13"), OSC_T_SRC("D14"), OSC_T_SRC("D15"),
#undef OSC_T_SRC
    {"main_ui/T_/ext.png", 36, 22, Shape::pill, 0xFFBDBDBD, 0, 11},
    {"main_ui/T_/ext_5.png", 36, 22, Shape::pill, 0xFF9E9E9E, 0, 11},
    {"main_ui/T_/ac.png", 36, 22, Shape::pill, 0xFFFF7043, 0, 11},
#define OSC_T_TYPE(name, glyph) {"trigger/icon/" name ".png", 20, 20, Shape::round_rect, 0xFF3A3F47, 0xFFFFB300, 4, glyph}
    OSC_T_TYPE("edge_rise_s", Glyph::up), OSC_T_TYPE("edge_fall_s", Glyph::down), OSC_T_TYPE("edge_arb_s", Glyph::plus),
    OSC_T_TYPE("pulse_width_f", Glyph::down), OSC_T_TYPE("pulse_width_r", Glyph::up),
    OSC_T_TYPE("pulse_width_s", Glyph::plus), OSC_T_TYPE("video_s", Glyph::video), OSC_T_TYPE("slope_s", Glyph::right),
    OSC_T_TYPE("slope_fall", Glyph::left), OSC_T_TYPE("runt_s", Glyph::down), OSC_T_TYPE("over_s", Glyph::window),
    OSC_T_TYPE("delay_s", Glyph::shaft_right), OSC_T_TYPE("timeout_s", Glyph::back),
    OSC_T_TYPE("timeout_rise", Glyph::up), OSC_T_TYPE("timeout_fall", Glyph::down),
    OSC_T_TYPE("timeout_or", Glyph::plus), OSC_T_TYPE("duration_s", Glyph::minus),
    OSC_T_TYPE("setuphold_s", Glyph::shaft_left), OSC_T_TYPE("Nth_edge_s", Glyph::up),
    OSC_T_TYPE("pattern_s", Glyph::pattern), OSC_T_TYPE("bus_s", Glyph::right),
#undef OSC_T_TYPE
    // The HORIZON window's timebase buttons.
    {"widget/add_sub_box/hor_add_off.png", 32, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::plus},
    {"widget/add_sub_box/hor_add_off_hold.png", 32, 32, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4, Glyph::plus},
    {"widget/add_sub_box/hor_add_off_hov.png", 32, 32, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 4, Glyph::plus},
    {"widget/add_sub_box/hor_sub_off.png", 32, 32, Shape::round_rect, 0xFF3A3F47, 0xFF5A606B, 4, Glyph::minus},
    {"widget/add_sub_box/hor_sub_off_hold.png", 32, 32, Shape::round_rect, 0xFF1565C0, 0xFF90CAF9, 4, Glyph::minus},
    {"widget/add_sub_box/hor_sub_off_hov.png", 32, 32, Shape::round_rect, 0xFF4A505A, 0xFF9AA1AC, 4, Glyph::minus},
    // The Bode plot: the selected and the other cursor (a line along the middle of a 36-pixel
    // strip), the markers of cursor 1 and 2, and the wiring of the connection-diagram window.
    {"bode/cursor.png", 36, 360, Shape::vline, 0xFFFFFF00, 0, 0},
    {"bode/cursor1.png", 36, 360, Shape::vline, 0xFF9AA1AC, 0, 0},
    {"bode/circle.png", 12, 12, Shape::circle, 0xFFFFFF00, 0xFF000000, 0},
    {"bode/square.png", 12, 12, Shape::rect, 0xFFFFFF00, 0, 0},
    {"bode/bode.png", 480, 260, Shape::round_rect, 0xFF101418, 0xFF4A4F57, 6, Glyph::none, Sketch::bode_wiring},
    // The logo in the header of the timing-analysis HTML report.
    {"pdf/qorvex.png", 39, 8, Shape::round_rect, 0xFFB22222, 0, 2},
};

void draw(const Picture& p, Canvas& c) {
    switch (p.shape) {
    case Shape::rect:
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                c.blend(x, y, p.fill, 1);
        break;
    case Shape::round_rect:
    case Shape::pill:
    case Shape::frame:
        draw_rrect(c, p.fill, p.border, p.radius);
        break;
    case Shape::switch_off:
        draw_rrect(c, p.fill, p.border, p.radius);
        draw_disc(c, c.h / 2.0, c.h / 2.0, c.h / 2.0 - 4, 0xFFE8E8E8);
        break;
    case Shape::switch_on:
        draw_rrect(c, p.fill, p.border, p.radius);
        draw_disc(c, c.w - c.h / 2.0, c.h / 2.0, c.h / 2.0 - 4, 0xFFFFFFFF);
        break;
    case Shape::arrow: {
        // A pointer: outlined triangle with a short tail.
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++) {
                const bool body = y < 17 && x <= y * 0.7 && x >= 0;
                const bool tail = y >= 12 && y < 23 && x >= 4 + (y - 12) * 0.35 && x <= 7 + (y - 12) * 0.35;
                if (body || tail)
                    c.blend(x, y, p.border, 1);
                const bool inner = y >= 2 && y < 15 && x >= 1 && x <= y * 0.7 - 1.5;
                const bool itail = y >= 13 && y < 22 && x >= 5 + (y - 12) * 0.35 && x <= 6 + (y - 12) * 0.35;
                if (inner || itail)
                    c.blend(x, y, p.fill, 1);
            }
        break;
    }
    case Shape::close_cross: {
        if (p.fill >> 24)
            draw_disc(c, c.w / 2.0, c.h / 2.0, c.w / 2.0 - 1, p.fill);
        // Inset 9 from 30 pixels up; small buttons keep a cross of the same proportion.
        const double in = std::min(9.0, c.w * 0.3);
        draw_thick_line(c, in, in, c.w - in, c.h - in, c.w < 30 ? 2.0 : 2.5, p.border);
        draw_thick_line(c, c.w - in, in, in, c.h - in, c.w < 30 ? 2.0 : 2.5, p.border);
        break;
    }
    case Shape::bars:
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                c.blend(x, y, p.fill, 1);
        for (int k = 0; k < 9; k++) {
            const int x0 = 10 + k * 9, bar_h = (int)(c.h * 0.8 * std::exp(-std::pow((k - 4) / 2.2, 2)));
            for (int y = c.h - bar_h; y < c.h; y++)
                for (int x = x0; x < x0 + 6 && x < c.w; x++)
                    c.blend(x, y, p.border, 1);
        }
        break;
    case Shape::axes:
        // The x axis under the 175 rows and dotted guides at the five y labels (every 35 rows),
        // across the histogram plot (x 47..366), which also spans the trend plot (x 80..335).
        draw_thick_line(c, 46, 176, 368, 176, 1.2, p.border);
        for (int k = 0; k < 5; k++)
            for (int x = 48; x < 367; x += 6)
                c.blend(x, k * 35, p.border, 0.5);
        break;
    case Shape::threshold: {
        for (int y = 0; y < c.h; y++)
            for (int x = 0; x < c.w; x++)
                c.blend(x, y, p.fill, 1);
        // A pulse with an overshoot after the rising edge and an undershoot after the falling
        // edge; top and base levels dashed, at the flat parts (normal) or at the extremes.
        const double top = c.h * 0.25, base = c.h * 0.8, peak = c.h * 0.1, dip = c.h * 0.93;
        const double pts[][2] = {{8, base}, {50, base}, {59, peak}, {70, top}, {150, top}, {159, dip}, {170, base},
                                 {212, base}};
        for (int k = 0; k + 1 < 8; k++)
            draw_thick_line(c, pts[k][0], pts[k][1], pts[k + 1][0], pts[k + 1][1], 2.0, p.border);
        const bool upper = p.radius == 1 || p.radius == 3, lower = p.radius == 2 || p.radius == 3;
        const double top_line = upper ? peak : top, base_line = lower ? dip : base;
        for (int x = 4; x < c.w - 4; x += 10) {
            draw_thick_line(c, x, top_line, x + 5, top_line, 1.2, 0xFF64B5F6);
            draw_thick_line(c, x, base_line, x + 5, base_line, 1.2, 0xFFFF8A65);
        }
        break;
    }
    case Shape::question:
        if (p.fill >> 24)
            draw_disc(c, c.w / 2.0, c.h / 2.0, c.w / 2.0 - 1, p.fill);
        // A hook and a dot.
        for (int k = 0; k <= 12; k++) {
            const double a0 = 3.6 + k * 0.3, a1 = a0 + 0.3;
            const double r = c.w * 0.18;
            draw_thick_line(c, c.w / 2.0 + r * std::cos(a0), c.h * 0.4 + r * std::sin(a0), c.w / 2.0 + r * std::cos(a1),
                            c.h * 0.4 + r * std::sin(a1), 2.5, p.border);
        }
        draw_thick_line(c, c.w / 2.0, c.h * 0.4 + c.w * 0.18, c.w / 2.0, c.h * 0.65, 2.5, p.border);
        draw_disc(c, c.w / 2.0, c.h * 0.78, 1.8, p.border);
        break;
    case Shape::gear:
        for (int k = 0; k < 8; k++) {
            const double a = k * 3.14159265 / 4;
            draw_thick_line(c, c.w / 2.0, c.h / 2.0, c.w / 2.0 + c.w * 0.38 * std::cos(a),
                            c.h / 2.0 + c.h * 0.38 * std::sin(a), 4, p.border);
        }
        draw_disc(c, c.w / 2.0, c.h / 2.0, c.w * 0.28, p.border);
        draw_disc(c, c.w / 2.0, c.h / 2.0, c.w * 0.12, 0xFF202328);
        break;
    case Shape::vline:
        for (int y = 0; y < c.h; y++)
            for (int x = c.w / 2 - 1; x <= c.w / 2; x++)
                c.blend(x, y, p.fill, 1);
        break;
    case Shape::hline:
        for (int y = c.h / 2 - 1; y <= c.h / 2; y++)
            for (int x = 0; x < c.w; x++)
                c.blend(x, y, p.fill, 1);
        break;
    case Shape::circle:
        if (p.fill >> 24)
            draw_disc(c, c.w / 2.0, c.h / 2.0, c.w / 2.0 - 1, p.fill);
        draw_disc(c, c.w / 2.0, c.h / 2.0, c.w / 6.0, p.border);
        break;
    }
}

void draw_glyph(const Picture& p, Canvas& c) {
    const double cx = c.w / 2.0, cy = c.h / 2.0, a = 7, lw = 2.5;
    const uint32_t white = 0xFFFFFFFF;
    switch (p.glyph) {
    case Glyph::none:
        return;
    case Glyph::left:
    case Glyph::right: {
        const double d = p.glyph == Glyph::left ? -1 : 1;
        draw_thick_line(c, cx - d * a / 2, cy - a, cx + d * a / 2, cy, lw, white);
        draw_thick_line(c, cx + d * a / 2, cy, cx - d * a / 2, cy + a, lw, white);
        break;
    }
    case Glyph::up:
    case Glyph::down: {
        const double d = p.glyph == Glyph::up ? -1 : 1;
        draw_thick_line(c, cx - a, cy - d * a / 2, cx, cy + d * a / 2, lw, white);
        draw_thick_line(c, cx, cy + d * a / 2, cx + a, cy - d * a / 2, lw, white);
        break;
    }
    case Glyph::back:
        // A left-pointing tag with a cross in it.
        draw_thick_line(c, cx - 12, cy, cx - 5, cy - 8, 2, white);
        draw_thick_line(c, cx - 12, cy, cx - 5, cy + 8, 2, white);
        draw_thick_line(c, cx - 5, cy - 8, cx + 12, cy - 8, 2, white);
        draw_thick_line(c, cx - 5, cy + 8, cx + 12, cy + 8, 2, white);
        draw_thick_line(c, cx + 12, cy - 8, cx + 12, cy + 8, 2, white);
        draw_thick_line(c, cx - 1, cy - 4, cx + 7, cy + 4, 2, white);
        draw_thick_line(c, cx + 7, cy - 4, cx - 1, cy + 4, 2, white);
        break;
    case Glyph::shaft_left:
    case Glyph::shaft_right: {
        const double d = p.glyph == Glyph::shaft_left ? -1 : 1;
        draw_thick_line(c, cx - 12, cy, cx + 12, cy, lw, white);
        draw_thick_line(c, cx + d * 12, cy, cx + d * 5, cy - 7, lw, white);
        draw_thick_line(c, cx + d * 12, cy, cx + d * 5, cy + 7, lw, white);
        break;
    }
    case Glyph::plus:
        draw_thick_line(c, cx, cy - a, cx, cy + a, lw, white);
        [[fallthrough]];
    case Glyph::minus:
        draw_thick_line(c, cx - a, cy, cx + a, cy, lw, white);
        break;
    case Glyph::stop:
        // Outlines only: the picture's own colour stays in its middle.
        draw_thick_line(c, cx - a, cy - a, cx + a, cy - a, lw, white);
        draw_thick_line(c, cx + a, cy - a, cx + a, cy + a, lw, white);
        draw_thick_line(c, cx + a, cy + a, cx - a, cy + a, lw, white);
        draw_thick_line(c, cx - a, cy + a, cx - a, cy - a, lw, white);
        break;
    case Glyph::play:
        draw_thick_line(c, cx - a, cy - a, cx + a + 2, cy, lw, white);
        draw_thick_line(c, cx + a + 2, cy, cx - a, cy + a, lw, white);
        draw_thick_line(c, cx - a, cy + a, cx - a, cy - a, lw, white);
        break;
    case Glyph::video:
        // A small screen, and a sync pulse under it.
        draw_thick_line(c, cx - 8, cy - 7, cx + 8, cy - 7, 1.5, white);
        draw_thick_line(c, cx + 8, cy - 7, cx + 8, cy + 3, 1.5, white);
        draw_thick_line(c, cx + 8, cy + 3, cx - 8, cy + 3, 1.5, white);
        draw_thick_line(c, cx - 8, cy + 3, cx - 8, cy - 7, 1.5, white);
        draw_thick_line(c, cx - 8, cy + 8, cx - 2, cy + 8, 1.5, white);
        draw_thick_line(c, cx - 2, cy + 8, cx - 2, cy + 5, 1.5, white);
        draw_thick_line(c, cx - 2, cy + 5, cx + 2, cy + 5, 1.5, white);
        draw_thick_line(c, cx + 2, cy + 5, cx + 2, cy + 8, 1.5, white);
        draw_thick_line(c, cx + 2, cy + 8, cx + 8, cy + 8, 1.5, white);
        break;
    case Glyph::window:
        // The window's two levels, and a trace rising through both.
        draw_thick_line(c, cx - 9, cy - 4, cx + 9, cy - 4, 1.5, white);
        draw_thick_line(c, cx - 9, cy + 4, cx + 9, cy + 4, 1.5, white);
        draw_thick_line(c, cx - 9, cy + 8, cx - 3, cy + 8, lw, white);
        draw_thick_line(c, cx - 3, cy + 8, cx + 3, cy - 8, lw, white);
        draw_thick_line(c, cx + 3, cy - 8, cx + 9, cy - 8, lw, white);
        break;
    case Glyph::pattern: {
        // High, low, high, high: four bits as a logic trace.
        const int bits[4] = {1, 0, 1, 1};
        double y_prev = bits[0] ? cy - 5 : cy + 5;
        for (int i = 0; i < 4; i++) {
            const double x0 = cx - 10 + 5 * i, x1 = x0 + 5, y = bits[i] ? cy - 5 : cy + 5;
            if (y != y_prev)
                draw_thick_line(c, x0, y_prev, x0, y, 1.5, white);
            draw_thick_line(c, x0, y, x1, y, 1.5, white);
            y_prev = y;
        }
        break;
    }
    case Glyph::dc:
        draw_thick_line(c, cx - 12, cy - 4, cx + 12, cy - 4, lw, white);
        for (int i = 0; i < 3; i++)
            draw_thick_line(c, cx - 12 + 9 * i, cy + 4, cx - 6 + 9 * i, cy + 4, lw, white);
        break;
    case Glyph::ac: {
        const int steps = 24;
        for (int i = 0; i < steps; i++) {
            const double t0 = 6.2831853 * i / steps, t1 = 6.2831853 * (i + 1) / steps;
            draw_thick_line(c, cx - 12 + 24.0 * i / steps, cy - 6 * std::sin(t0), cx - 12 + 24.0 * (i + 1) / steps,
                            cy - 6 * std::sin(t1), lw, white);
        }
        break;
    }
    case Glyph::ground:
        draw_thick_line(c, cx, cy - 10, cx, cy - 2, lw, white);
        draw_thick_line(c, cx - 10, cy - 2, cx + 10, cy - 2, lw, white);
        draw_thick_line(c, cx - 6, cy + 3, cx + 6, cy + 3, lw, white);
        draw_thick_line(c, cx - 2, cy + 8, cx + 2, cy + 8, lw, white);
        break;
    case Glyph::wire:
        draw_thick_line(c, cx - 14, cy, cx + 14, cy, lw, white);
        draw_disc(c, cx - 14, cy, 2.5, white);
        draw_disc(c, cx + 14, cy, 2.5, white);
        break;
    case Glyph::tile_dc: {
        // A solid line over three dashes, across the picture less a margin.
        const double half = c.w / 2.0 - 5, w = 1.5, gap = 3, dash = (2 * half - 2 * gap) / 3;
        draw_thick_line(c, cx - half, cy - 2, cx + half, cy - 2, w, white);
        for (int i = 0; i < 3; i++) {
            const double x0 = cx - half + i * (dash + gap);
            draw_thick_line(c, x0, cy + 2.5, x0 + dash, cy + 2.5, w, white);
        }
        break;
    }
    case Glyph::tile_ac: {
        const double half = c.w / 2.0 - 5, amp = c.h / 2.0 - 3.5;
        std::vector<Point> pts;
        for (int i = 0; i <= 24; i++)
            pts.push_back({cx - half + 2 * half * i / 24, cy - amp * std::sin(6.2831853 * i / 24)});
        stroke_polyline(c, pts, 1.5, white);
        break;
    }
    case Glyph::tile_ground:
        draw_thick_line(c, cx, 2, cx, cy - 1, 1.4, white);
        draw_thick_line(c, cx - 6, cy - 1, cx + 6, cy - 1, 1.4, white);
        draw_thick_line(c, cx - 3.5, cy + 2, cx + 3.5, cy + 2, 1.4, white);
        draw_thick_line(c, cx - 1, cy + 5, cx + 1, cy + 5, 1.4, white);
        break;
    case Glyph::tile_upright:
    case Glyph::tile_inverted: {
        // One pulse: up from the base line as the input comes, down from it when inverted.
        const double half = c.w / 2.0 - 5, base = p.glyph == Glyph::tile_upright ? 3.5 : -3.5;
        stroke_polyline(c, {{cx - half, cy + base}, {cx - 3.5, cy + base}, {cx - 3.5, cy - base}, {cx + 3.5, cy - base},
                            {cx + 3.5, cy + base}, {cx + half, cy + base}},
                        1.5, white);
        break;
    }
    case Glyph::magnifier: {
        // A ring with its handle to the lower right.
        const int steps = 48;
        for (int i = 0; i < steps; i++) {
            const double t0 = 6.2831853 * i / steps, t1 = 6.2831853 * (i + 1) / steps;
            draw_thick_line(c, cx - 3 + 7 * std::cos(t0), cy - 3 + 7 * std::sin(t0), cx - 3 + 7 * std::cos(t1),
                            cy - 3 + 7 * std::sin(t1), 2, white);
        }
        draw_thick_line(c, cx + 2, cy + 2, cx + 10, cy + 10, 3, white);
        break;
    }
    }
}

// A screen grid of 8 x 4 divisions, then the sketch's traces in channel colours.
void draw_wiring(const Picture& p, Canvas& c) {
    const uint32_t wire = 0xFFB0B6BF, box = 0xFF3A3F47, volt = 0xFFFFFF00, amp = 0xFF00FFFF;
    auto rect = [&](double x0, double y0, double x1, double y1, uint32_t colour) {
        draw_thick_line(c, x0, y0, x1, y0, 3, colour);
        draw_thick_line(c, x1, y0, x1, y1, 3, colour);
        draw_thick_line(c, x1, y1, x0, y1, 3, colour);
        draw_thick_line(c, x0, y1, x0, y0, 3, colour);
    };
    const double w = c.w, h = c.h;
    // Supply on the left, device under test on the right, two wires between them.
    rect(w * 0.06, h * 0.25, w * 0.28, h * 0.75, box);
    rect(w * 0.72, h * 0.25, w * 0.94, h * 0.75, box);
    draw_thick_line(c, w * 0.28, h * 0.35, w * 0.72, h * 0.35, 2, wire);
    draw_thick_line(c, w * 0.28, h * 0.65, w * 0.72, h * 0.65, 2, wire);
    const int variant = p.radius;
    if (variant != 1) {
        // A voltage probe across the two wires (across the output for the second voltage).
        const double x = variant == 2 ? w * 0.36 : w * 0.42;
        draw_thick_line(c, x, h * 0.35, x, h * 0.65, 2, volt);
        draw_disc(c, x, h * 0.35, 5, volt);
        draw_disc(c, x, h * 0.65, 5, volt);
        draw_thick_line(c, x, h * 0.5, x - w * 0.06, h * 0.9, 2, volt);
    }
    if (variant == 2) {
        const double x = w * 0.98 - 8;
        draw_thick_line(c, x, h * 0.3, x, h * 0.7, 2, amp);
        draw_disc(c, x, h * 0.3, 5, amp);
        draw_disc(c, x, h * 0.7, 5, amp);
    } else if (variant != 3) {
        // A clamp around the upper wire.
        const double x = w * 0.58, y = h * 0.35;
        for (int i = 0; i < 64; i++) {
            const double a0 = 6.2831853 * i / 64, a1 = 6.2831853 * (i + 1) / 64;
            draw_thick_line(c, x + 16 * std::cos(a0), y + 16 * std::sin(a0), x + 16 * std::cos(a1), y + 16 * std::sin(a1),
                            3, amp);
        }
        draw_thick_line(c, x, y + 16, x + w * 0.05, h * 0.9, 2, amp);
    }
}

void draw_sketch(const Picture& p, Canvas& c) {
    if (p.sketch == Sketch::none)
        return;
    if (p.sketch == Sketch::wiring) {
        draw_wiring(p, c);
        return;
    }
    const double x0 = 10, y0 = 10, w = c.w - 20, h = c.h - 20;
    for (int i = 1; i < 8 && p.sketch != Sketch::bode_wiring; i++)
        draw_thick_line(c, x0 + w * i / 8, y0, x0 + w * i / 8, y0 + h, 1, 0xFF30363E);
    for (int i = 1; i < 4 && p.sketch != Sketch::bode_wiring; i++)
        draw_thick_line(c, x0, y0 + h * i / 4, x0 + w, y0 + h * i / 4, 1, 0xFF30363E);
    const uint32_t ch1 = 0xFFFFFF00, ch2 = 0xFF00FFFF, mark = 0xFFFF8F00;
    // A trace given as y (0 bottom .. 1 top) of t (0 .. 1), in short segments.
    auto trace = [&](uint32_t colour, auto&& f) {
        const int n = 200;
        for (int i = 0; i < n; i++) {
            const double t0 = (double)i / n, t1 = (double)(i + 1) / n;
            draw_thick_line(c, x0 + w * t0, y0 + h * (1 - f(t0)), x0 + w * t1, y0 + h * (1 - f(t1)), 2, colour);
        }
    };
    const double pi = 3.14159265358979;
    switch (p.sketch) {
    case Sketch::none:
    case Sketch::wiring:
        break;
    case Sketch::sine:
        trace(ch1, [&](double t) { return 0.5 + 0.35 * std::sin(2 * pi * 2 * t); });
        break;
    case Sketch::edge: {
        // A rising edge through the trigger level, the level line and the trigger point.
        trace(ch1, [](double t) { return t < 0.45 ? 0.2 : t > 0.55 ? 0.8 : 0.2 + (t - 0.45) * 6; });
        draw_thick_line(c, x0, y0 + h * 0.5, x0 + w, y0 + h * 0.5, 1.5, mark);
        draw_disc(c, x0 + w * 0.5, y0 + h * 0.5, 5, mark);
        break;
    }
    case Sketch::pulse:
        trace(ch1, [](double t) { return (t > 0.2 && t < 0.35) || (t > 0.6 && t < 0.85) ? 0.8 : 0.2; });
        draw_thick_line(c, x0 + w * 0.2, y0 + h * 0.1, x0 + w * 0.35, y0 + h * 0.1, 1.5, mark);
        break;
    case Sketch::spectrum:
        trace(ch2, [&](double t) {
            const double peak = std::exp(-std::pow((t - 0.25) / 0.015, 2)) * 0.75 +
                                std::exp(-std::pow((t - 0.5) / 0.015, 2)) * 0.35 +
                                std::exp(-std::pow((t - 0.75) / 0.015, 2)) * 0.2;
            return 0.08 + peak + 0.02 * std::sin(97 * t);
        });
        break;
    case Sketch::cursors:
        trace(ch1, [&](double t) { return 0.5 + 0.35 * std::sin(2 * pi * 2 * t); });
        draw_thick_line(c, x0 + w * 0.125, y0, x0 + w * 0.125, y0 + h, 1.5, 0xFFFFFFFF);
        draw_thick_line(c, x0 + w * 0.625, y0, x0 + w * 0.625, y0 + h, 1.5, 0xFFFFFFFF);
        break;
    case Sketch::bode_wiring: {
        // Generator -> device under test -> channel 2, with channel 1 on the generator side.
        auto box = [&](double bx, double by, double bw, double bh, uint32_t col) {
            draw_thick_line(c, bx, by, bx + bw, by, 2, col);
            draw_thick_line(c, bx + bw, by, bx + bw, by + bh, 2, col);
            draw_thick_line(c, bx + bw, by + bh, bx, by + bh, 2, col);
            draw_thick_line(c, bx, by + bh, bx, by, 2, col);
        };
        const uint32_t wire = 0xFFE0E0E0;
        box(x0 + w * 0.02, y0 + h * 0.35, w * 0.2, h * 0.3, mark);
        box(x0 + w * 0.4, y0 + h * 0.35, w * 0.2, h * 0.3, 0xFFFFFFFF);
        box(x0 + w * 0.78, y0 + h * 0.05, w * 0.2, h * 0.25, ch1);
        box(x0 + w * 0.78, y0 + h * 0.7, w * 0.2, h * 0.25, ch2);
        draw_thick_line(c, x0 + w * 0.22, y0 + h * 0.5, x0 + w * 0.4, y0 + h * 0.5, 2, wire);
        draw_thick_line(c, x0 + w * 0.31, y0 + h * 0.5, x0 + w * 0.31, y0 + h * 0.175, 2, wire);
        draw_thick_line(c, x0 + w * 0.31, y0 + h * 0.175, x0 + w * 0.78, y0 + h * 0.175, 2, wire);
        draw_thick_line(c, x0 + w * 0.6, y0 + h * 0.5, x0 + w * 0.69, y0 + h * 0.5, 2, wire);
        draw_thick_line(c, x0 + w * 0.69, y0 + h * 0.5, x0 + w * 0.69, y0 + h * 0.825, 2, wire);
        draw_thick_line(c, x0 + w * 0.69, y0 + h * 0.825, x0 + w * 0.78, y0 + h * 0.825, 2, wire);
        break;
    }
    case Sketch::bus:
        // Two digital lines: a clock and data.
        trace(ch2, [](double t) { return std::fmod(t * 8, 1.0) < 0.5 ? 0.85 : 0.6; });
        trace(ch1, [](double t) {
            static const int bits[8] = {1, 0, 1, 1, 0, 0, 1, 0};
            return bits[std::min(7, (int)(t * 8))] ? 0.4 : 0.15;
        });
        break;
    }
}

bool write_png(const std::string& path, const Canvas& c) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, c.w, c.h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)c.w * 4);
    for (int y = 0; y < c.h; y++) {
        for (int x = 0; x < c.w; x++) {
            const uint32_t p = c.px[(size_t)y * c.w + x];
            row[x * 4 + 0] = (uint8_t)(p >> 16);
            row[x * 4 + 1] = (uint8_t)(p >> 8);
            row[x * 4 + 2] = (uint8_t)p;
            row[x * 4 + 3] = (uint8_t)(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// A 24-bit BMP (bottom-up rows padded to four bytes), the format the upgrade program reads.
bool write_bmp(const std::string& path, const Canvas& c) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const uint32_t stride = ((uint32_t)c.w * 3 + 3) & ~3u, data = stride * (uint32_t)c.h;
    uint8_t head[54] = {'B', 'M'};
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            head[at + i] = (uint8_t)(v >> (8 * i));
    };
    put32(2, 54 + data);
    put32(10, 54);
    put32(14, 40);
    put32(18, (uint32_t)c.w);
    put32(22, (uint32_t)c.h);
    head[26] = 1;
    head[28] = 24;
    put32(34, data);
    put32(38, 2835); // 72 dpi
    put32(42, 2835);
    bool ok = std::fwrite(head, 1, sizeof head, f) == sizeof head;
    std::vector<uint8_t> row(stride, 0);
    for (int y = c.h - 1; ok && y >= 0; y--) {
        for (int x = 0; x < c.w; x++) {
            const uint32_t p = c.px[(size_t)y * c.w + x];
            row[x * 3 + 0] = (uint8_t)p;
            row[x * 3 + 1] = (uint8_t)(p >> 8);
            row[x * 3 + 2] = (uint8_t)(p >> 16);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return std::fclose(f) == 0 && ok;
}

// The upgrade program's background: a dark vertical blend with a soft band of light across it.
Canvas upgrade_background() {
    Canvas c(1024, 600);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            const double t = (double)y / (c.h - 1);
            uint32_t base = lerp(0xFF1B2A3A, 0xFF0B1118, t);
            const double band = std::exp(-std::pow((y - 0.35 * c.h - 0.15 * x) / 90.0, 2));
            c.blend(x, y, base, 1);
            c.blend(x, y, 0xFF2E6FA8, 0.25 * band);
        }
    return c;
}

// The pictures of the measurement items, named by the item table: in the icon's folder, the
// normal and checked sets of the item's button (the icon itself is item_icons()'s).
// Each row's path lives in `paths`.
std::vector<Picture> item_pictures(std::vector<std::string>& paths) {
    static const std::string kRoot = "/run/media/mmcblk0p7/oscillograph/picture_suc/";
    struct Look {
        const char* suffix;
        uint32_t fill, border;
    };
    static const Look kButtonLooks[] = {
        {"btn_off.png", 0xFF2C3038, 0xFF6B717B},     {"btn_off_hold.png", 0xFF1565C0, 0xFF90CAF9},
        {"btn_off_hov.png", 0xFF4A505A, 0xFF9AA1AC}, {"btn_on.png", 0xFF1E5A96, 0xFF64B5F6},
        {"btn_on_hold.png", 0xFF1565C0, 0xFF90CAF9}, {"btn_on_hov.png", 0xFF2196F3, 0xFFBBDEFB},
    };
    std::set<std::string> seen;
    std::vector<Picture> out;
    paths.clear();
    auto add = [&](const std::string& path, const Picture& look) {
        if (seen.insert(path).second) {
            paths.push_back(path);
            out.push_back(look);
        }
    };
    for (const meas_item& it : meas_item_table) {
        if (!it.icon || std::string(it.icon).rfind(kRoot, 0) != 0)
            continue;
        const std::string icon = std::string(it.icon).substr(kRoot.size());
        const std::string folder = icon.substr(0, icon.rfind('/') + 1);
        seen.insert(icon); // drawn by item_icons() below: each shows what its item measures
        for (const Look& l : kButtonLooks)
            add(folder + l.suffix, {nullptr, 96, 54, Shape::round_rect, l.fill, l.border, 6});
    }
    // The paths are complete: now they no longer move.
    for (size_t i = 0; i < out.size(); i++)
        out[i].path = paths[i].c_str();
    return out;
}

// The key test's pictures, named by its table: knobs round, knob arrows small, LEDs small
// bars, keys rounded plates; "check" and "on" variants light up.
std::vector<Picture> self_test_pictures(std::vector<std::string>& paths) {
    std::set<std::string> names;
    for (const key_test_record& r : kKeyTestTable)
        for (const char* n : {r.img, r.img_check, r.led_off, r.led_on})
            if (n)
                names.insert(n);
    names.insert(kRunStopStopPicture);
    std::vector<Picture> out;
    paths.clear();
    for (const std::string& n : names) {
        const bool lit = n.find("check") != std::string::npos || n.find("_led") != std::string::npos ||
                         n.find("run_check") != std::string::npos;
        const uint32_t fill = lit ? 0xFF1E88E5 : 0xFF3A3F47;
        const uint32_t border = lit ? 0xFFBBDEFB : 0xFF6B717B;
        Picture p{nullptr, 60, 40, Shape::round_rect, fill, border, 6};
        if (n == "none")
            p = {nullptr, 1, 1, Shape::rect, 0x00000000, 0, 0};
        else if (n.rfind("mpp_", 0) == 0 || n == "hoiz" || n == "trigger" || n == "v_scale" || n == "l_knob_check")
            p = {nullptr, 70, 70, Shape::circle, fill, border, 0};
        else if (n == "h_pos" || n == "v_pos" || n == "s_knob_check")
            p = {nullptr, 50, 50, Shape::circle, fill, border, 0};
        else if (n.rfind("l_left", 0) == 0 || n.rfind("s_left", 0) == 0)
            p = {nullptr, 20, 20, Shape::round_rect, fill, border, 4, Glyph::left};
        else if (n.rfind("l_right", 0) == 0 || n.rfind("s_right", 0) == 0)
            p = {nullptr, 20, 20, Shape::round_rect, fill, border, 4, Glyph::right};
        else if (n.rfind("rotate", 0) == 0 || n == "menu_led" || (n.size() <= 5 && n[0] >= '1' && n[0] <= '4'))
            p = {nullptr, 24, 10, Shape::pill, lit ? 0xFF43A047 : 0xFF2A2E34, border, 5};
        else if (n.rfind("rise", 0) == 0 || n.rfind("fall", 0) == 0 || n.rfind("ready", 0) == 0 ||
                 n.rfind("trigd", 0) == 0)
            p = {nullptr, 50, 20, Shape::pill, lit ? 0xFF43A047 : 0xFF2A2E34, border, 10};
        paths.push_back(std::string(kKeyTestPictureDir) + n + ".png");
        out.push_back(p);
    }
    for (size_t i = 0; i < out.size(); i++)
        out[i].path = paths[i].c_str();
    return out;
}

// ---- The measurement items' icons -----------------------------------------------------------
// The add window's description shows the selected item's icon: a small scope picture of what
// the item measures (a trace in channel yellow, a second source in cyan, the measured level,
// span, area or edges marked in orange), one per icon path of the item table.
namespace item_icon {

constexpr int kSize = 64;
constexpr uint32_t kPlate = 0xFF25292F, kFrame = 0xFF9AA1AC, kGrid = 0xFF30363E;
constexpr uint32_t kTraceA = 0xFFFFD54F, kTraceB = 0xFF4FC3F7, kMark = 0xFFFF8F00, kFill = 0x66FFD54F;
constexpr double kPi = 3.14159265358979;

// The picture's plot area: t 0..1 left to right, v 0..1 bottom to top.
double X(double t) { return 8 + 48 * t; }
double Y(double v) { return 54 - 42 * v; }

using Wave = double (*)(double);

// Traces, each v(t).
double sine(double t) { return 0.5 + 0.38 * std::sin(2 * kPi * 1.5 * t); }
double sine_b(double t) { return 0.5 + 0.2 * std::sin(2 * kPi * 1.5 * t - 0.9); }
double ramp_edge(double t, double at, double width) { return std::min(1.0, std::max(0.0, (t - at) / width)); }
// Two pulses: rises at 0.1 and 0.6, falls at 0.35 and 0.85, base 0.2, top 0.8.
double square(double t) {
    const double up = ramp_edge(t, 0.09, 0.03) - ramp_edge(t, 0.34, 0.03) + ramp_edge(t, 0.59, 0.03) -
                      ramp_edge(t, 0.84, 0.03);
    return 0.2 + 0.6 * up;
}
// One pulse with slow edges: rise 0.15..0.35, fall 0.6..0.8.
double slow_pulse(double t) { return 0.15 + 0.7 * (ramp_edge(t, 0.15, 0.2) - ramp_edge(t, 0.6, 0.2)); }
// One pulse with ringing after each edge (overshoot) or before it (preshoot).
double ring(double t, double at, double sign) {
    const double d = (t - at) * sign;
    return d > 0 ? 0.16 * std::exp(-d * 25) * std::cos(d * 60) : 0;
}
double over_pulse(double t) {
    return 0.2 + 0.55 * (ramp_edge(t, 0.25, 0.02) - ramp_edge(t, 0.65, 0.02)) + ring(t, 0.27, 1) - ring(t, 0.67, 1);
}
double pre_pulse(double t) {
    return 0.2 + 0.55 * (ramp_edge(t, 0.25, 0.02) - ramp_edge(t, 0.65, 0.02)) - ring(t, 0.25, -1) + ring(t, 0.65, -1);
}
// Two bursts of three pulses: 0.06..0.4 and 0.6..0.94.
double burst(double t) {
    const double in = t < 0.5 ? t - 0.06 : t - 0.6;
    if (in < 0 || in > 0.34)
        return 0.2;
    return std::fmod(in, 0.12) < 0.06 ? 0.8 : 0.2;
}
// The two sources of a two-source item: A a pulse in the upper band (rise 0.12, fall 0.6),
// B two pulses in the lower band (rises 0.3, 0.7, falls 0.5, 0.88).
double pulse_a(double t) { return 0.58 + 0.34 * (ramp_edge(t, 0.11, 0.02) - ramp_edge(t, 0.59, 0.02)); }
double pulse_b(double t) {
    return 0.08 + 0.34 * (ramp_edge(t, 0.29, 0.02) - ramp_edge(t, 0.49, 0.02) + ramp_edge(t, 0.69, 0.02) -
                          ramp_edge(t, 0.87, 0.02));
}
double dc_ripple(double t) { return 0.55 + 0.1 * std::sin(2 * kPi * 4 * t); }
double inrush(double t) { return t < 0.15 ? 0.2 : 0.3 + 0.6 * std::exp(-(t - 0.15) * 6) * std::fabs(std::cos((t - 0.15) * 18)); }
double slope(double t) { return 0.15 + 0.7 * ramp_edge(t, 0.25, 0.5); }
double step_up(double t, double at) { return ramp_edge(t, at, 0.06); }

void trace(Canvas& c, Wave f, uint32_t colour, double t0 = 0, double t1 = 1) {
    const int n = 160;
    for (int i = 0; i < n; i++) {
        const double a = t0 + (t1 - t0) * i / n, b = t0 + (t1 - t0) * (i + 1) / n;
        draw_thick_line(c, X(a), Y(f(a)), X(b), Y(f(b)), 1.8, colour);
    }
}
void level(Canvas& c, double v, uint32_t colour = kMark) {
    for (double x = X(0); x < X(1); x += 6)
        draw_thick_line(c, x, Y(v), std::min(x + 3.5, X(1)), Y(v), 1.4, colour);
}
void arrow_head(Canvas& c, double x, double y, double dx, double dy) {
    draw_thick_line(c, x, y, x - 3.5 * dx + 2.5 * dy, y - 3.5 * dy + 2.5 * dx, 1.4, kMark);
    draw_thick_line(c, x, y, x - 3.5 * dx - 2.5 * dy, y - 3.5 * dy - 2.5 * dx, 1.4, kMark);
}
// A span between two times at height v, with its ends ticked.
void time_span(Canvas& c, double t0, double t1, double v) {
    const double x0 = X(t0), x1 = X(t1), y = Y(v);
    draw_thick_line(c, x0, y, x1, y, 1.4, kMark);
    const double d = x1 > x0 ? 1 : -1;
    arrow_head(c, x1, y, d, 0);
    arrow_head(c, x0, y, -d, 0);
    draw_thick_line(c, x0, y - 4, x0, y + 4, 1.2, kMark);
    draw_thick_line(c, x1, y - 4, x1, y + 4, 1.2, kMark);
}
// A span between two levels at time t.
void level_span(Canvas& c, double t, double v0, double v1) {
    const double x = X(t);
    draw_thick_line(c, x, Y(v0), x, Y(v1), 1.4, kMark);
    arrow_head(c, x, Y(v1), 0, -1);
    arrow_head(c, x, Y(v0), 0, 1);
}
// The area between a trace and the level v0 from t0 to t1: above it (sign 1), below (-1) or both (0).
void area(Canvas& c, Wave f, double t0, double t1, double v0, int sign) {
    for (int x = (int)X(t0); x < (int)X(t1); x++) {
        const double v = f((x + 0.5 - 8) / 48.0);
        if ((sign > 0 && v < v0) || (sign < 0 && v > v0))
            continue;
        const double ya = std::min(Y(v), Y(v0)), yb = std::max(Y(v), Y(v0));
        for (int y = (int)ya; y <= (int)yb; y++)
            c.blend(x, y, kFill, 1);
    }
}
void edge_dot(Canvas& c, double t, double v) { draw_disc(c, X(t), Y(v), 2.6, kMark); }
// The thin guide from a trace's edge down (or up) to the height of a span.
void guide(Canvas& c, double t, double va, double vb) {
    for (double y = std::min(Y(va), Y(vb)); y < std::max(Y(va), Y(vb)); y += 4)
        draw_thick_line(c, X(t), y, X(t), y + 2, 1, 0xFFB0B6BF);
}

// Two sources with a span from an edge of A (at ta) to an edge of B (at tb).
void two_edges(Canvas& c, double ta, double tb) {
    trace(c, pulse_a, kTraceA);
    trace(c, pulse_b, kTraceB);
    guide(c, ta, 0.75, 0.5);
    guide(c, tb, 0.25, 0.5);
    time_span(c, ta, tb, 0.5);
}

// Draws the icon of the item whose name key is key; false for an unknown key.
bool sketch(const std::string& key, Canvas& c) {
    const auto is = [&](std::initializer_list<const char*> keys) {
        for (const char* k : keys)
            if (key == k)
                return true;
        return false;
    };
    // Levels of one sine.
    if (is({"MAX", "VCREST"})) { trace(c, sine, kTraceA); level(c, 0.88); return true; }
    if (key == "MIN") { trace(c, sine, kTraceA); level(c, 0.12); return true; }
    if (key == "PK_PK") { trace(c, sine, kTraceA); level(c, 0.88, 0xFF6B717B); level(c, 0.12, 0xFF6B717B); level_span(c, 0.5, 0.12, 0.88); return true; }
    if (key == "MID") { trace(c, square, kTraceA); level(c, 0.5); return true; }
    if (is({"AVG", "AVG_CYC"})) {
        trace(c, square, kTraceA);
        level(c, 0.44);
        if (key == "AVG_CYC") time_span(c, 0.1, 0.6, 0.95);
        return true;
    }
    if (is({"RMS", "RMS_CYC", "ACRMS", "ACRMS_CYC", "VRMS"})) {
        trace(c, sine, kTraceA);
        level(c, 0.5 + 0.38 / std::sqrt(2.0));
        if (key == "RMS_CYC" || key == "ACRMS_CYC") time_span(c, 0.0, 0.667, 0.98);
        return true;
    }
    if (key == "IRMS") { trace(c, sine, kTraceB); level(c, 0.5 + 0.38 / std::sqrt(2.0)); return true; }
    if (key == "ICREST") { trace(c, sine, kTraceB); level(c, 0.88); return true; }
    if (is({"VCREST_FACTOR", "ICREST_FACTOR"})) {
        trace(c, sine, key[0] == 'V' ? kTraceA : kTraceB);
        level(c, 0.88);
        level(c, 0.5 + 0.38 / std::sqrt(2.0), 0xFFB0B6BF);
        return true;
    }
    // Levels of a square.
    if (key == "TOP") { trace(c, square, kTraceA); level(c, 0.8); return true; }
    if (key == "BASE") { trace(c, square, kTraceA); level(c, 0.2); return true; }
    if (key == "AMPL") { trace(c, square, kTraceA); level_span(c, 0.47, 0.2, 0.8); return true; }
    // Areas against the zero line in the middle.
    if (is({"AREA", "AREA_CYC", "P_AREA", "N_AREA", "P_AREA_CYC", "N_AREA_CYC"})) {
        const bool cycle = key.find("_CYC") != std::string::npos;
        const int sign = key[0] == 'P' ? 1 : key[0] == 'N' ? -1 : 0;
        level(c, 0.5, 0xFF6B717B);
        area(c, sine, 0, cycle ? 0.667 : 1, 0.5, sign);
        trace(c, sine, kTraceA);
        return true;
    }
    // Over- and preshoot: the ringing marked against the settled level.
    if (is({"P_OVERSHT", "N_OVERSHT"})) {
        trace(c, over_pulse, kTraceA);
        if (key[0] == 'P') { level(c, 0.75); level_span(c, 0.36, 0.75, 0.91); }
        else { level(c, 0.2); level_span(c, 0.76, 0.2, 0.04); }
        return true;
    }
    if (is({"P_PRESHT", "N_PRESHT"})) {
        trace(c, pre_pulse, kTraceA);
        if (key[0] == 'P') { level(c, 0.2); level_span(c, 0.14, 0.2, 0.04); }
        else { level(c, 0.75); level_span(c, 0.54, 0.75, 0.91); }
        return true;
    }
    // Times of a square.
    if (key == "PERIOD") { trace(c, square, kTraceA); time_span(c, 0.105, 0.605, 0.93); return true; }
    if (key == "FREQ") {
        trace(c, square, kTraceA);
        time_span(c, 0.105, 0.605, 0.93);
        edge_dot(c, 0.105, 0.5); // the cycles counted per second: their rising edges
        edge_dot(c, 0.605, 0.5);
        return true;
    }
    if (key == "RISE_TIME") { trace(c, slow_pulse, kTraceA); level(c, 0.22, 0xFF6B717B); level(c, 0.78, 0xFF6B717B); time_span(c, 0.17, 0.33, 0.92); return true; }
    if (key == "FALL_TIME") { trace(c, slow_pulse, kTraceA); level(c, 0.22, 0xFF6B717B); level(c, 0.78, 0xFF6B717B); time_span(c, 0.62, 0.78, 0.92); return true; }
    if (key == "P_PULSE_WIDTH") { trace(c, square, kTraceA); time_span(c, 0.105, 0.355, 0.5); return true; }
    if (key == "N_PULSE_WIDTH") { trace(c, square, kTraceA); time_span(c, 0.355, 0.605, 0.5); return true; }
    if (is({"P_PULSE_DUTY", "N_PULSE_DUTY"})) {
        trace(c, square, kTraceA);
        time_span(c, 0.105, 0.605, 0.95);
        if (key[0] == 'P') time_span(c, 0.105, 0.355, 0.5);
        else time_span(c, 0.355, 0.605, 0.5);
        return true;
    }
    // Counts: the counted edges or pulses dotted.
    if (key == "P_PULSE_CNT") { trace(c, square, kTraceA); edge_dot(c, 0.22, 0.8); edge_dot(c, 0.72, 0.8); return true; }
    if (key == "N_PULSE_CNT") { trace(c, square, kTraceA); edge_dot(c, 0.47, 0.2); edge_dot(c, 0.97, 0.2); return true; }
    if (is({"RISE_EDGE_CNT", "FALL_EDGE_CNT", "SWITCHING_CNT"})) {
        trace(c, square, kTraceA);
        const bool fall = key[0] == 'F';
        edge_dot(c, fall ? 0.355 : 0.105, 0.5);
        edge_dot(c, fall ? 0.855 : 0.605, 0.5);
        return true;
    }
    // Bursts.
    if (is({"BURST_WIDTH", "BURST_INTERVAL", "BURST_PERIOD", "BURST_PERIOD_CNT"})) {
        trace(c, burst, kTraceA);
        if (key == "BURST_WIDTH") time_span(c, 0.06, 0.34, 0.93);
        else if (key == "BURST_INTERVAL") time_span(c, 0.34, 0.6, 0.93);
        else if (key == "BURST_PERIOD") time_span(c, 0.06, 0.6, 0.93);
        else { edge_dot(c, 0.2, 0.93); edge_dot(c, 0.74, 0.93); }
        return true;
    }
    // Two sources.
    if (is({"RATIO", "RATIO_CYC"})) {
        trace(c, sine, kTraceA);
        trace(c, sine_b, kTraceB);
        level_span(c, 0.167, 0.12, 0.88);
        level_span(c, 0.83, 0.3, 0.7);
        if (key == "RATIO_CYC") time_span(c, 0.0, 0.667, 0.98);
        return true;
    }
    if (key == "SETUP") { two_edges(c, 0.12, 0.3); return true; }
    if (key == "HOLD") { two_edges(c, 0.3, 0.6); return true; }
    if (key == "SETUP_HOLD_RATIO") {
        trace(c, pulse_a, kTraceA);
        trace(c, pulse_b, kTraceB);
        time_span(c, 0.12, 0.3, 0.5);
        time_span(c, 0.3, 0.6, 0.47);
        return true;
    }
    static const struct { const char* key; double ta, tb; } kEdges[] = {
        {"FRFR", 0.12, 0.3}, {"FRFF", 0.12, 0.5}, {"FFFR", 0.6, 0.7},  {"FFFF", 0.6, 0.88}, {"FRLF", 0.12, 0.88},
        {"FRLR", 0.12, 0.7}, {"FFLR", 0.6, 0.7},  {"FFLF", 0.6, 0.88}, {"DELAY_RR", 0.12, 0.3}, {"DELAY_FF", 0.6, 0.5},
    };
    for (const auto& e : kEdges)
        if (key == e.key) {
            two_edges(c, e.ta, e.tb);
            // The first/last choice: a dot on the edge of B it is measured to.
            edge_dot(c, e.tb, 0.25);
            return true;
        }
    if (is({"PHASE_RR", "PHASE_FF", "PHASE_ANGLE"})) {
        trace(c, sine, kTraceA);
        trace(c, sine_b, kTraceB);
        const bool fall = key == "PHASE_FF";
        const double ta = fall ? 1.0 / 3 : 0, tb = ta + 0.9 / (2 * kPi * 1.5);
        guide(c, ta, 0.5, 0.95);
        guide(c, tb, 0.5, 0.95);
        time_span(c, ta + 0.01, tb, 0.95);
        return true;
    }
    // Power: voltage yellow, current cyan.
    if (is({"ACTIVE_POWER", "REACTIVE_POWER", "APPARENT_POWER", "POWER_FACTOR"})) {
        area(c, [](double t) { return 0.5 + 0.8 * (sine(t) - 0.5) * (sine_b(t) - 0.5) / 0.2 + 0.05; }, 0, 1, 0.5, 0);
        trace(c, sine, kTraceA);
        trace(c, sine_b, kTraceB);
        if (key == "APPARENT_POWER") level(c, 0.88);
        if (key == "POWER_FACTOR") level_span(c, 0.95, 0.5, 0.88);
        return true;
    }
    if (key == "INRUSH") { trace(c, inrush, kTraceB); level(c, 0.9); return true; }
    if (key == "RDS") {
        trace(c, square, kTraceA);
        trace(c, [](double t) { return 0.06 + 0.25 * (square(t) - 0.2); }, kTraceB);
        level_span(c, 0.22, 0.06, 0.21);
        return true;
    }
    static const struct { const char* key; double t0, t1; } kLoss[] = {
        {"POWER_TON", 0.08, 0.14},   {"ENERGY_TON", 0.08, 0.14},   {"POWER_TCOND", 0.14, 0.33},
        {"ENERGY_TCOND", 0.14, 0.33}, {"POWER_TOFF", 0.33, 0.4},   {"ENERGY_TOFF", 0.33, 0.4},
        {"POWER_TOTAL", 0.08, 0.4},  {"ENERGY_TOTAL", 0.08, 0.4},
    };
    for (const auto& l : kLoss)
        if (key == l.key) {
            area(c, square, l.t0, l.t1, 0.2, 1);
            trace(c, square, kTraceA);
            time_span(c, l.t0, l.t1, 0.95);
            return true;
        }
    if (is({"SLEW_RATE_V", "SLEW_RATE_I"})) {
        trace(c, slope, key == "SLEW_RATE_V" ? kTraceA : kTraceB);
        draw_thick_line(c, X(0.3), Y(0.22), X(0.7), Y(0.78), 1.4, kMark);
        return true;
    }
    if (is({"RIPPLE_PKPK", "RIPPLE_RMS"})) {
        trace(c, dc_ripple, kTraceA);
        if (key == "RIPPLE_PKPK") level_span(c, 0.5, 0.45, 0.65);
        else level(c, 0.55 + 0.1 / std::sqrt(2.0));
        return true;
    }
    if (key == "TURN_ON") {
        trace(c, [](double t) { return 0.55 + 0.35 * step_up(t, 0.15); }, kTraceA);
        trace(c, [](double t) { return 0.08 + 0.35 * step_up(t, 0.55); }, kTraceB);
        time_span(c, 0.15, 0.55, 0.48);
        return true;
    }
    if (key == "TURN_OFF") {
        trace(c, [](double t) { return 0.9 - 0.35 * step_up(t, 0.15); }, kTraceA);
        trace(c, [](double t) { return 0.43 - 0.35 * step_up(t, 0.55); }, kTraceB);
        time_span(c, 0.15, 0.55, 0.48);
        return true;
    }
    return false;
}

} // namespace item_icon

// Draws the icon of every measurement item into out (below picture_suc); false when one
// cannot be written or an item has no drawing.
bool write_item_icons(const std::filesystem::path& out) {
    static const std::string kRoot = "/run/media/mmcblk0p7/oscillograph/picture_suc/";
    std::set<std::string> done;
    for (const meas_item& it : meas_item_table) {
        if (!it.icon || std::string(it.icon).rfind(kRoot, 0) != 0 || !done.insert(it.icon).second)
            continue;
        Canvas c(item_icon::kSize, item_icon::kSize);
        draw_rrect(c, item_icon::kPlate, item_icon::kFrame, 8);
        for (int i = 1; i < 4; i++) {
            draw_thick_line(c, item_icon::X(i / 4.0), item_icon::Y(0), item_icon::X(i / 4.0), item_icon::Y(1), 1,
                            item_icon::kGrid);
            draw_thick_line(c, item_icon::X(0), item_icon::Y(i / 4.0), item_icon::X(1), item_icon::Y(i / 4.0), 1,
                            item_icon::kGrid);
        }
        if (!item_icon::sketch(it.name, c)) {
            std::fprintf(stderr, "picture_gen: no icon drawing for the item %s\n", it.name);
            return false;
        }
        const std::filesystem::path file = out / std::string(it.icon).substr(kRoot.size());
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (!write_png(file.string(), c)) {
            std::fprintf(stderr, "picture_gen: cannot write %s\n", file.c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: picture_gen <output folder> [upgrade picture folder]\n");
        return 2;
    }
    if (argc == 3) {
        std::error_code ec;
        std::filesystem::create_directories(argv[2], ec);
        const std::string bg = (std::filesystem::path(argv[2]) / "update_bg_image.bmp").string();
        if (!write_bmp(bg, upgrade_background())) {
            std::fprintf(stderr, "picture_gen: cannot write %s\n", bg.c_str());
            return 1;
        }
    }
    const std::filesystem::path out = argv[1];
    std::vector<Picture> all(std::begin(kPictures), std::end(kPictures));
    std::vector<std::string> item_paths;
    const std::vector<Picture> items = item_pictures(item_paths);
    all.insert(all.end(), items.begin(), items.end());
    std::vector<std::string> self_test_paths;
    const std::vector<Picture> self_test = self_test_pictures(self_test_paths);
    all.insert(all.end(), self_test.begin(), self_test.end());
    auto save = [&](const std::string& path, const Canvas& c) {
        const std::filesystem::path file = out / path;
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        if (write_png(file.string(), c))
            return true;
        std::fprintf(stderr, "picture_gen: cannot write %s\n", file.c_str());
        return false;
    };
    if (!write_item_icons(out))
        return 1;
    for (const Picture& p : all) {
        Canvas c(p.w, p.h);
        draw(p, c);
        draw_glyph(p, c);
        draw_sketch(p, c);
        if (!save(p.path, c))
            return 1;
    }
    // The drawn pictures: application faces, playback buttons, logo.
    for (const DrawnPicture& d : drawn_pictures())
        if (!save(d.path, d.canvas))
            return 1;
    return 0;
}
