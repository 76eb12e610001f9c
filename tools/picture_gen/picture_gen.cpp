// Draws the instrument's widget pictures in a flat style and writes them as PNG files below
// the output folder (the runtime root's "picture_suc" tree). A plain picture is a row of the
// table below: add new ones there. Pictures that carry a drawing of their own (application
// faces, playback buttons, the logo) are drawn in app_pictures.cpp.
#include "tools/picture_gen/app_pictures.h"
#include "widgets/keyboard_test_table.h"
#include "meas_lib/meas_lib.h"
#include "tools/picture_gen/picture_canvas.h"
#include "tools/picture_gen/picture_files.h"
#include "tools/picture_gen/picture_item_icons.h"
#include "tools/picture_gen/picture_table.h"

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
    // The generator window: channel tabs (G1 green, G2 teal when chosen, shades dark enough
    // for the tab's white caption to read: the lighter yellow-green and cyan kept about 2:1)
    // and the preview's zero line and indicators.
    {"widget/AWG/awga_on_nor.png", 60, 30, Shape::round_rect, 0xFF558B2F, 0xFFE0E0E0, 6},
    {"widget/AWG/awga_on_hold.png", 60, 30, Shape::round_rect, 0xFF33691E, 0xFFE0E0E0, 6},
    {"widget/AWG/awga_on_hov.png", 60, 30, Shape::round_rect, 0xFF689F38, 0xFFE0E0E0, 6},
    {"widget/AWG/awga_off_nor.png", 60, 30, Shape::round_rect, 0xFF2E3239, 0xFF8BC34A, 6},
    {"widget/AWG/awga_off_hold.png", 60, 30, Shape::round_rect, 0xFF3A3F47, 0xFF8BC34A, 6},
    {"widget/AWG/awga_off_hov.png", 60, 30, Shape::round_rect, 0xFF353A42, 0xFF8BC34A, 6},
    {"widget/AWG/awgb_on_nor.png", 60, 30, Shape::round_rect, 0xFF00838F, 0xFFE0E0E0, 6},
    {"widget/AWG/awgb_on_hold.png", 60, 30, Shape::round_rect, 0xFF006064, 0xFFE0E0E0, 6},
    {"widget/AWG/awgb_on_hov.png", 60, 30, Shape::round_rect, 0xFF0097A7, 0xFFE0E0E0, 6},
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
    {"channel/topo/dc_7inch.png", 60, 40, Shape::round_rect, 0xFF1E88E5, 0xFFFFFFFF, 6, Glyph::dc, Sketch::none, 10},
    {"channel/topo/dc_7inch_hold.png", 60, 40, Shape::round_rect, 0xFF1E88E5, 0xFF90CAF9, 6, Glyph::dc, Sketch::none, 10},
    {"channel/topo/dc_7inch_hov.png", 60, 40, Shape::round_rect, 0xFF1E88E5, 0xFF9AA1AC, 6, Glyph::dc, Sketch::none, 10},
    {"channel/topo/ac_7inch.png", 60, 40, Shape::round_rect, 0xFFF9A825, 0xFFFFFFFF, 6, Glyph::ac, Sketch::none, 10},
    {"channel/topo/ac_7inch_hold.png", 60, 40, Shape::round_rect, 0xFFF9A825, 0xFF90CAF9, 6, Glyph::ac, Sketch::none, 10},
    {"channel/topo/ac_7inch_hov.png", 60, 40, Shape::round_rect, 0xFFF9A825, 0xFF9AA1AC, 6, Glyph::ac, Sketch::none, 10},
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
        if (p.clear_top > 0) {
            Canvas tall(p.w, p.h + p.clear_top);
            std::copy(c.px.begin(), c.px.end(), tall.px.begin() + static_cast<std::ptrdiff_t>(p.clear_top) * p.w);
            c = std::move(tall);
        }
        if (!save(p.path, c))
            return 1;
    }
    // The drawn pictures: application faces, playback buttons, logo.
    for (const DrawnPicture& d : drawn_pictures())
        if (!save(d.path, d.canvas))
            return 1;
    return 0;
}
