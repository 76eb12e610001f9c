#pragma once
// Start-up of the upgrade program: display and input, the screen, the installed versions, the
// USB stick and its packages; then the UI loop.
#include <atomic>
#include <string>
#include <vector>

#include "toolkit/lvgl.h"

extern bool is_hdmi;
extern const lv_image_dsc_t mouse_cursor_icon;

// The upgrade engine's progress lines and every command with its output go to the screen log.
void connect_screen_log();

std::string getenv_default(const char* name, const char* default_value);
void lv_linux_disp_init();
void lv_linux_init_input_pointer(lv_display_t* disp);
void discovery_cb(lv_indev_t* indev, lv_evdev_type_t type, void* user_data);
void indev_deleted_cb(lv_event_t* e);

// Mount points of USB mass-storage partitions, in the order of /proc/mounts.
std::vector<std::string> findUsbDrives();
// Package files in root and its direct sub-folders, in directory order, each file once (under
// the first name that leads to it); entries that cannot be read are skipped.
std::vector<std::string> findIpkFiles(const std::string& root, bool findUninstalled);
void removeTrailingNewline(std::string& text);
void init_install_version_win();
// A name as one row of text: control characters (a newline, a tab, ...) and the backslash
// written as backslash escapes ("\n", "\t", "\x1B", "\\").
std::string shown_name(const std::string& name);
// The roller text of a package list: the paths one a line (as shown_name writes them), no final
// newline.
std::string roller_text(const std::vector<std::string>& packages);

// Steps up to the UI loop; -1 when no USB drive is found, else 0.
int updater_start();
void interactiveTask(int id);
// Ends the UI loop after its current pass (the simulated board's reboot).
void end_ui_loop();
void lv_linux_run_loop(int id, const std::atomic<bool>& completed);
std::string exec(const char* cmd);

// The display made at start-up (null before).
lv_display_t* updater_display();
