#pragma once
// The invisible object of the main screen that keeps the event-list windows in step with the
// settings: per bus the list switch, the decode type and the I2S format, and the timebase and
// acquisition status. On every change it closes and re-creates the list windows (none in scan
// or roll mode), and a list window the user closes turns its bus's list switch off.
//
// Updates arrive with the cell lock held; closing windows and writing the switches wait for
// the UI timer's next pass (kel_deferred), outside that delivery. UI thread only.
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_obj.h"

#include <array>
#include <cstdint>
#include <functional>

class kel_event_list_decode;

// Makes the list window of a bus.
using event_list_factory = kel_event_list_decode* (*)(std::uint8_t bus);
// Slot of the TDM list (I2S format 3) beside the decode types 0..14.
constexpr int EVENT_LIST_TDM_SLOT = 15;
constexpr int EVENT_LIST_SLOTS = 16;
// Registers the list class of a decode type (or of EVENT_LIST_TDM_SLOT).
void register_event_list(int slot, event_list_factory make);
// The factory of a bus's decode type and I2S format; null: no list for it.
event_list_factory event_list_factory_for(int type, int i2s_format);
// Registers the list of every protocol (and TDM) of this folder.
void register_event_list_classes();

// Whether the acquisition runs in scan or roll mode (the acquisition core's answer unless a
// test gives its own).
std::function<bool()>& event_list_scan_running();

// The list window open for each bus (null: none).
std::array<kel_event_list_decode*, 4>& event_list_windows();

class kel_event_list_dcd_monitor : public kel_obj {
public:
    kel_event_list_dcd_monitor();
    ~kel_event_list_dcd_monitor() override;

    // Compares the cells with the snapshot; asks for update_event_list when needed.
    void check_lists();
    // Closes and re-creates the list windows of all four buses.
    void update_event_list();
    bool update_pending() const { return pending.pending(); }

private:
    struct entry {
        std::uint8_t on = 0;
        std::uint8_t type = 0;
        std::uint8_t i2s_format = 0;
    };
    void cb_update(kas_event_t*) { check_lists(); }
    void cb_event_list_dcd_del(kas_event_t* e);
    void close_window(int bus);

    std::array<entry, 4> snapshot{};
    std::array<lv_obj_t*, 4> window_objs{};
    kel_deferred pending{this, [this] { update_event_list(); }};
};
