#include "ui/10_3_inch/factory/kel_tip_cali_dialog_win.h"

#include <mutex>

#include "data/lvgl_interface/kel_btn.h"
#include "ui/10_3_inch/factory/kel_cali_dialog_win.h"
#include "toolkit/lvgl.h"

namespace {
std::mutex g_mtx;  // leaf lock: the instance pointer
kel_tip_cali_dialog_win* g_instance = nullptr;
} // namespace

kel_tip_cali_dialog_win* kel_tip_cali_dialog_win::instance() {
    std::lock_guard<std::mutex> g(g_mtx);
    return g_instance;
}

kel_tip_cali_dialog_win::kel_tip_cali_dialog_win() : kel_dialog_win("cali", "calibation") {
    {
        std::lock_guard<std::mutex> g(g_mtx);
        g_instance = this;
    }
    close();
}

kel_tip_cali_dialog_win::~kel_tip_cali_dialog_win() {
    std::lock_guard<std::mutex> g(g_mtx);
    if (g_instance == this)
        g_instance = nullptr;
}

bool kel_tip_cali_dialog_win::on_confirm() {
    set_ok_hidden(true);
    if (cancel_btn && cancel_btn->obj)
        lv_obj_align(cancel_btn->obj, LV_ALIGN_BOTTOM_MID, 0, -30);
    kel_cali_dialog_win::open_started(kel_cali_dialog_win::kType8);
    close();
    return true;
}
