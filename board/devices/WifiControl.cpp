#include "board/api/WifiControl.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "data/sys_param/text_cell.h"

#include <mutex>

void WifiControl::init() { cells(); }

void WifiControl::cells() {
    static std::once_flag once;
    std::call_once(once, [this] {
        work_status_cell_ = newDataCellIO<unsigned char>(CELL_STORE_VOLATILE, "wifi_work_status", &work_status_, 0,
                                                         0, 4, clamp_to_limits<unsigned char>, false, false);
        host_cell_ = newDataCellArray<char>(CELL_STORE_VOLATILE, "wifi_host", kTextSize, host_, accept_any<char>,
                                            nullptr, false, false);
        password_cell_ = newDataCellArray<char>(CELL_STORE_VOLATILE, "wifi_password", kTextSize, password_,
                                                accept_any<char>, nullptr, false, false);
    });
}

std::uint8_t WifiControl::get_wifi_work_status() {
    cells();
    return work_status_cell_->get();
}
bool WifiControl::set_wifi_work_status(std::uint8_t v, bool notify) {
    cells();
    return work_status_cell_->set(v, notify);
}
int WifiControl::bind_wifi_work_status(kel_obj* obj) {
    cells();
    return work_status_cell_->bind(obj);
}
int WifiControl::unbind_wifi_work_status(kel_obj* obj) {
    cells();
    return work_status_cell_->unbind(obj);
}

bool WifiControl::get_wifi_host(char* buffer, unsigned size) {
    cells();
    return get_text_cell(host_cell_, buffer, size);
}
bool WifiControl::get_wifi_password(char* buffer, unsigned size) {
    cells();
    return get_text_cell(password_cell_, buffer, size);
}
bool WifiControl::set_wifi_host(const char* text, unsigned size, bool notify) {
    cells();
    return set_text_cell(host_cell_, text, size, notify);
}
bool WifiControl::set_wifi_password(const char* text, unsigned size, bool notify) {
    cells();
    return set_text_cell(password_cell_, text, size, notify);
}
int WifiControl::bind_wifi_host(kel_obj* obj) {
    cells();
    return host_cell_->bind(obj);
}
int WifiControl::unbind_wifi_host(kel_obj* obj) {
    cells();
    return host_cell_->unbind(obj);
}
int WifiControl::bind_wifi_password(kel_obj* obj) {
    cells();
    return password_cell_->bind(obj);
}
int WifiControl::unbind_wifi_password(kel_obj* obj) {
    cells();
    return password_cell_->unbind(obj);
}
