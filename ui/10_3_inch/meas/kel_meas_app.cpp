#include "ui/10_3_inch/meas/kel_meas_app.h"

#include <string>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "core/measure/kel_meas_control.h"
#include "ui/10_3_inch/meas/kel_meas_set.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/meas/meas_app_links.h"
#include "ui/10_3_inch/meas/meas_window_help.h"

namespace {

kel_meas_app* g_app_window = nullptr;

constexpr int16_t kX = 724;
constexpr int16_t kY = 60;
constexpr int16_t kWidth = 200;
constexpr int16_t kHeight = 380;
constexpr std::uint8_t kExcludeLevel = 5;
const std::string kAppPictures = std::string(kPictureDir) + "/measure/app/";

kel_img_set picture_set(const char* name, const char* state) {
    const std::string base = kAppPictures + name + "_" + state;
    return {base + ".png", base + "_hold.png", base + "_hov.png"};
}

// The pictures of each button; the two-state ones also have an "on" set.
struct AppButton {
    const char* picture;
    bool two_state;
};
constexpr AppButton kButtonTable[kel_meas_app::kButtons] = {
    {"counter", false}, {"dvm", false}, {"snap", true}, {"meas", true},
    {"stati", true},    {"add", false}, {"clear", false}, {"set", false},
};

kel_meas_control& meas() { return kel_meas_control::instance(); }

} // namespace

meas_app_links& get_meas_app_links() {
    static meas_app_links l;
    return l;
}

kel_meas_app* kel_meas_app::get_instance() { return g_app_window; }

void kel_meas_app::new_del_instance(kel_obj* parent) {
    if (g_app_window) {
        kel_meas_app* w = g_app_window;
        g_app_window = nullptr;
        w->close();
        return;
    }
    g_app_window = new kel_meas_app(parent);
}

void kel_meas_app::close_all_results() {
    const meas_app_links& l = get_meas_app_links();
    if (l.counter_readouts_off)
        l.counter_readouts_off();
    if (l.dvm_readouts_off)
        l.dvm_readouts_off();
    meas().clear_items();
}

kel_meas_app::kel_meas_app(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "MEAS_APP", true, true, true) {
    set_pos(kX, kY);
    enable_title_drag();
    set_size(kWidth, kHeight);
    set_outside_close(true);
    set_exclude(kExcludeLevel, true);
    build();
}

kel_meas_app::~kel_meas_app() {
    if (g_app_window == this)
        g_app_window = nullptr;
}

void kel_meas_app::on_delete(kas_event_t* e) {
    if (g_app_window == this)
        g_app_window = nullptr;
    kel_window::on_delete(e);
}

void kel_meas_app::on_help() { open_meas_help(kMeasHelpCatalog); }

void kel_meas_app::build() {
    using handler = void (kel_meas_app::*)(kas_event_t*);
    static constexpr handler kClicked[kButtons] = {&kel_meas_app::cb_counter, &kel_meas_app::cb_dvm, nullptr,
                                                   nullptr, nullptr, &kel_meas_app::cb_add,
                                                   &kel_meas_app::cb_clear, &kel_meas_app::cb_set};
    static constexpr handler kChanged[kButtons] = {nullptr, nullptr, &kel_meas_app::cb_snap, &kel_meas_app::cb_meas,
                                                   &kel_meas_app::cb_stati, nullptr, nullptr, nullptr};
    kel_btn* above = nullptr;
    for (int i = 0; i < kButtons; i++) {
        const AppButton& b = kButtonTable[i];
        kel_btn* btn = b.two_state
                           ? new kel_btn(background, picture_set(b.picture, "on"), picture_set(b.picture, "off"), true)
                           : new kel_btn(background, picture_set(b.picture, "off"));
        btn->set_text(row_text(i));
        if (!above) {
            if (btn->obj)
                lv_obj_align(btn->obj, LV_ALIGN_TOP_MID, 0, 10);
        } else {
            above->update_layout();
            btn->set_pos(above->get_x(), static_cast<int16_t>(above->get_y() + above->get_height()));
        }
        if (kClicked[i])
            btn->add_event(LV_EVENT_CLICKED, this, kClicked[i]);
        if (kChanged[i])
            btn->add_event(LV_EVENT_VALUE_CHANGED, this, kChanged[i]);
        buttons[i] = btn;
        above = btn;
    }
    meas().bind_snap_is_on(buttons[kSnap]);
    buttons[kSnap]->add_event(get_event_update(), this, &kel_meas_app::refresh_snap);
    meas().bind_meas_is_on(buttons[kMeas]);
    buttons[kMeas]->add_event(get_event_update(), this, &kel_meas_app::refresh_meas);
    meas().bind_stati_is_on(buttons[kStati]);
    buttons[kStati]->add_event(get_event_update(), this, &kel_meas_app::refresh_stati);
    refresh_snap(nullptr);
    refresh_meas(nullptr);
    refresh_stati(nullptr);
}

void kel_meas_app::cb_counter(kas_event_t*) {
    if (get_meas_app_links().toggle_counter_window)
        get_meas_app_links().toggle_counter_window(gScreen());
}

void kel_meas_app::cb_dvm(kas_event_t*) {
    if (get_meas_app_links().toggle_dvm_window)
        get_meas_app_links().toggle_dvm_window(gScreen());
}

void kel_meas_app::cb_snap(kas_event_t*) { meas().set_snap_is_on(buttons[kSnap]->is_checked(), true); }
void kel_meas_app::cb_meas(kas_event_t*) { meas().set_meas_is_on(buttons[kMeas]->is_checked(), true); }
void kel_meas_app::cb_stati(kas_event_t*) { meas().set_stati_is_on(buttons[kStati]->is_checked(), true); }

void kel_meas_app::cb_add(kas_event_t*) {
    meas().set_meas_is_on(true, true);
    if (get_meas_app_links().open_meas_add)
        get_meas_app_links().open_meas_add(gScreen());
}

void kel_meas_app::cb_clear(kas_event_t*) { close_all_results(); }
void kel_meas_app::cb_set(kas_event_t*) { kel_meas_set::new_del_instance(gScreen()); }

void kel_meas_app::refresh_snap(kas_event_t*) { buttons[kSnap]->set_checked(meas().get_snap_is_on()); }
void kel_meas_app::refresh_meas(kas_event_t*) { buttons[kMeas]->set_checked(meas().get_meas_is_on()); }
void kel_meas_app::refresh_stati(kas_event_t*) { buttons[kStati]->set_checked(meas().get_stati_is_on()); }
