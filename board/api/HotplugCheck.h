#pragma once
// Attachment states (LAN cable, USB disks, USB device port, mouse, keyboard, logic probe)
// published as volatile cells, and the monitor loop that keeps them current.
#include "data/sys_param/DataCellIO.h"
#include "board/api/HotplugPort.h"
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

class kel_obj;

class HotplugCheck : public Singleton_template<HotplugCheck> {
public:
    enum Cell { NETWORK, UDISK, USBTMC, HDMI, MOUSE, KEYBOARD, LOGIC_PORT, CELL_COUNT };

    static HotplugPort& port();

    bool get(Cell c) const { return cells_[c]->get(); }
    bool set(Cell c, bool v, bool notify) { return cells_[c]->set(v, notify); }
    int bind(Cell c, kel_obj* o) { return cells_[c]->bind(o); }
    int unbind(Cell c, kel_obj* o) { return cells_[c]->unbind(o); }

    bool get_network_status() const { return get(NETWORK); }
    bool get_udisk_status() const { return get(UDISK); }
    bool get_usbtmc_status() const { return get(USBTMC); }
    bool get_hdmi_status() const { return get(HDMI); }
    bool get_mouse_status() const { return get(MOUSE); }
    bool get_keyboard_status() const { return get(KEYBOARD); }
    bool get_logic_port_status() const { return get(LOGIC_PORT); }
    bool set_network_status(bool v, bool notify);
    bool set_mouse_status(bool v, bool notify) { return set(MOUSE, v, notify); }

    bool check_network();
    bool check_udisk();
    // The disks of sticks already in at power-on, listed once by the start-up before the remote
    // links and the windows serve: the monitor thread starts last and its first detection takes
    // seconds. Publishing and announcing them stays the monitor's first pass.
    void list_udisks_at_start();
    bool check_usb_device();
    bool check_hid(std::uint8_t& pending, int& state);
    // The logic probe's detect line (GPIO 4, low or unreadable: attached); a change is
    // published, and announced with its prompt unless `announce` is false (the start-up read).
    bool check_logic_port(bool announce = true);

    // One pass of the monitor loop after its wait; msg is the received uevent (null: none).
    void loop_step(std::uint8_t& pending, int& state, const char* msg, long len);

    // Back to the state at creation (tests share the process-wide object).
    void reset_for_test();

private:
    friend class Singleton_template<HotplugCheck>;
    HotplugCheck();

    std::uint32_t hid_counter_ = 0;
    std::uint8_t last_mouse_ = 0;
    bool values_[CELL_COUNT] = {};
    DataCellIO<bool>* cells_[CELL_COUNT];
};
