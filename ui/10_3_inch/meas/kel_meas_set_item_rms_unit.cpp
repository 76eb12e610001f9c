#include "ui/10_3_inch/meas/kel_meas_set_item_rms_unit.h"

#include <algorithm>
#include <mutex>
#include <string>

#include "base/console_log.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/language/kel_language_win.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/meas_item_controls.h"

namespace {
const char* const kWithoutMenu = "without menu";
}

std::vector<kel_meas_set_item_rms_unit*> kel_meas_set_item_rms_unit::instances;

void kel_meas_set_item_rms_unit::new_instance() {
    if (instances.empty())
        new kel_meas_set_item_rms_unit();
}

kel_meas_set_item_rms_unit::kel_meas_set_item_rms_unit() : kel_dialog_win("", "") {
    table = new menu_text;
    loader = new kel_language_win;
    {
        std::lock_guard<std::mutex> l(menu_text_mtx);
        loader->load_menu_str("MEAS_ADVAN_SET_ITEM", table);
    }
    instances.push_back(this);
    hide_help_btn();
    set_title(table->title ? table->title : kWithoutMenu);
    set_message(std::string(entry(0)) + " " + entry(1));
    set_ok_text(entry(2));
    set_cancel_text(entry(3));
    // The buttons were sized for the base's texts.
    if (ok_btn)
        set_ok_width(static_cast<int16_t>(ok_btn->get_text_width() + 40));
    if (cancel_btn)
        set_cancel_width(static_cast<int16_t>(cancel_btn->get_text_width() + 40));
}

kel_meas_set_item_rms_unit::~kel_meas_set_item_rms_unit() {
    {
        std::lock_guard<std::mutex> l(menu_text_mtx);
        delete table;
    }
    delete loader;
    forget();
}

void kel_meas_set_item_rms_unit::forget() {
    instances.erase(std::remove(instances.begin(), instances.end(), this), instances.end());
}

// The dialog leaves the list as soon as its object is gone, not only at the deferred destruction:
// a dBm choice right after closing opens a new one.
void kel_meas_set_item_rms_unit::on_delete(kas_event_t* e) {
    forget();
    kel_dialog_win::on_delete(e);
}

const char* kel_meas_set_item_rms_unit::entry(int i) const {
    if (!table || i < 0 || i >= (int)table->rows.size() || !table->rows[i]->label)
        return kWithoutMenu;
    return table->rows[i]->label;
}

void kel_meas_set_item_rms_unit::confirm_execute_cb() {
    log_warning("yes....\n");
    kel_meas_control::instance().set_rms_unit(kRmsUnitDbm, true);
    close();
}

void kel_meas_set_item_rms_unit::cencel_execute_cb() {
    log_warning("no....\n");
    kel_meas_control& m = kel_meas_control::instance();
    m.set_rms_unit(m.get_rms_unit(), true);
    close();
}

void kel_meas_set_item_rms_unit::handle_close_click() {
    log_warning("handle_close_click....\n");
    cencel_execute_cb();
}

bool kel_meas_set_item_rms_unit::on_confirm() {
    confirm_execute_cb();
    return true;
}

bool kel_meas_set_item_rms_unit::on_cancel() {
    cencel_execute_cb();
    return true;
}

void kel_meas_set_item_rms_unit::on_close() { handle_close_click(); }
