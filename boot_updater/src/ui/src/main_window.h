#pragma once
// The upgrade program's single screen: background, package roller, "Upgrades" button, the
// installed-version window, the log window and the busy animation; the record of its objects;
// and the screen log that any thread writes into.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/lvgl.h"
#include "boot_updater/src/logic/src/syscall_manager.h"

class LvglPopup;

struct main_win_obj {
    LvglPopup* popup = nullptr;       // success
    LvglPopup* popup_error = nullptr; // failure
    lv_obj_t* button = nullptr;
    lv_obj_t* main_win = nullptr; // the tile that holds everything
    lv_obj_t* win = nullptr;      // installed versions
    lv_obj_t* roller = nullptr;
    lv_obj_t* spangroup = nullptr; // of the log window (its parent is scrolled)
    uint8_t upgread_status = 0;    // result of the last installation, 0: success
    lv_obj_t* progress_bar = nullptr;   // share of a microcontroller image written
    lv_obj_t* progress_label = nullptr; // the installation's current step
    // The packages the roller lists, row by row: a row shows its name escaped (one that holds
    // a newline would be two rows), the installation takes the path itself.
    std::vector<std::string> packages;
};

main_win_obj* get_main_win_obj();

// Builds the screen on the active screen (main thread, before the UI thread runs).
void init_main_window();
// Sets the package roller's options (normal mode) and selects the entry at index 2.
void update_roller_options(lv_obj_t* roller, const char* options);
// A label with the text at the end of the window's column.
lv_obj_t* add_label_to_flex(lv_obj_t* window, const char* text);
// The busy animation on the parent, hidden; "/update/load.json" into a 300 x 300 buffer.
void lv_example_lottie_2(lv_obj_t* parent);
void lv_set_lottie_visible(bool visible);
lv_obj_t* get_busy_animation();
// Completion of an installation call: hides the busy animation.
void completionCallBack(const syscall_mgr::SyscallResult<void>& result);

// Appends one formatted piece of text (callers end lines with "\n") to the log window, from
// any thread; cut to 255 characters. Lines reach the window at the UI thread's next pass, in
// the order they were written; lines written before the window exists wait for it.
void printf_to_spangroup(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Drops lines held for a log window that was never built (a start that ended before its screen).
void screen_log_discard_held();
// Appends a span with the text at once (UI thread).
lv_span_t* add_text_to_spangroup(lv_obj_t* spangroup, const char* text);

// The end of an installation call (worker thread): the result goes to the UI thread, which
// shows the success or the failure popup, enables the button and hides the animation. A call
// that ended in an error (the install threw) shows the failure popup too.
void upgrade_result_cb(const syscall_mgr::SyscallResult<int>& result);

// The upgrade button's work on the worker thread (exposed for tests): installs the roller's
// selected package (the listed package of that row, else the row's text); its code, 0 on
// success.
int longSystemCall(int number, std::string text);

// The failure popup's text for an installation result (code of the install, 255: nothing
// selected or the call failed).
const char* failure_text(uint8_t status);
// Fills the installed-version window anew, one line per package kind.
void fill_version_window();
// Shows a step of the installation (any thread): the text and, 0..100, the bar (-1 hides it).
void show_progress(const std::string& text, int percent);
// Called after the success popup's OK has started the reboot.
void set_after_reboot(std::function<void()> cb);
