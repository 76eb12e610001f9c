#include "ui/10_3_inch/bode/kel_bode_view.h"

#include "plugins/bode/bode_control.h"
#include "ui/10_3_inch/bode/kel_bode_basic_set.h"
#include "ui/10_3_inch/bode/kel_bode_result.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_tabview.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
kel_bode_view* g_instance = nullptr;
constexpr int kResultTab = 1;

bode_control& ctl() { return *bode_control::instance(); }
} // namespace

kel_bode_view* kel_bode_view::get_instance() { return g_instance; }

kel_bode_view* kel_bode_view::new_del_instance(kel_obj* parent) {
    if (g_instance) {
        kel_bode_view* w = g_instance;
        g_instance = nullptr;
        w->close();
        return nullptr;
    }
    g_instance = new kel_bode_view(parent);
    g_instance->center();
    g_instance->add_event(LV_EVENT_DELETE, g_instance, &kel_bode_view::cb_deleted);
    return g_instance;
}

void bode_launcher_entry() {
    if (!bode_control::instance())
        return;
    if (!ctl().get_bode_apply()) {
        kel_bode_view::new_del_instance(gScreen());
        return;
    }
    if (!kel_bode_view::get_instance())
        kel_bode_view::new_del_instance(gScreen());
    if (kel_bode_view* w = kel_bode_view::get_instance())
        w->set_active_tab(kResultTab);
}

kel_bode_view::kel_bode_view(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "BODE", true, true, true) {
    set_size(kWidth, kHeight);
    center();
    set_outside_close(true);
    const int n = fill_options(0);
    // The tab view fills the body below the title bar, with a small margin at the bottom.
    tabview = new kel_tabview(get_background(), static_cast<int16_t>(kWidth - 10),
                              static_cast<int16_t>(kHeight - kWindowTitleHeight - 4), n, 0);
    tabview->set_btn_texts(n, option_texts);
    if (tabview->content && tabview->content->obj)
        lv_obj_clear_flag(tabview->content->obj, LV_OBJ_FLAG_SCROLLABLE);
    tabview->set_pos(5, 0);
    if (n > 0)
        basic = new kel_bode_basic_set(tabview->get_tab(0));
    if (n > 1) {
        result = new kel_bode_result(tabview->get_tab(1));
    }
    settle_scroll();
    modal_step_ = std::make_unique<kel_deferred>(this, [this] { apply_modal(); });
    ctl().model().bind_apply(this);
    add_event(get_event_update(), this, &kel_bode_view::up_apply);
    enable_title_drag();
    set_exclude(5, false);
}

kel_bode_view::~kel_bode_view() {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_bode_view::up_apply(kas_event_t*) { modal_step_->request(); }

void kel_bode_view::cb_deleted(kas_event_t*) {
    modal_step_->cancel();
    // Closing the window while a sweep runs ends the sweep.
    if (bode_control::instance() && ctl().get_bode_apply())
        ctl().start_stop(false, true);
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_bode_view::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("BODE");
}

void kel_bode_view::settle_scroll() {
    // Building the pages hands the input focus around, and a focused object scrolls its
    // parents to show itself; the window, the tab view and the result page (whose plot stands
    // still under the cursors' drags) keep their places instead.
    lv_obj_t* fixed[] = {get_background() ? get_background()->obj : nullptr, tabview ? tabview->obj : nullptr,
                         tabview && tabview->pages.size() > 1 ? tabview->pages[1] : nullptr};
    for (lv_obj_t* o : fixed) {
        if (!o)
            continue;
        lv_obj_scroll_to(o, 0, 0, LV_ANIM_OFF);
        lv_obj_clear_flag(o, LV_OBJ_FLAG_SCROLLABLE);
    }
    if (tabview && tabview->content && tabview->content->obj)
        lv_obj_scroll_to_y(tabview->content->obj, 0, LV_ANIM_OFF);
    if (tabview && !tabview->pages.empty())
        lv_obj_scroll_to_y(tabview->pages[0], 0, LV_ANIM_OFF);
}

void kel_bode_view::set_active_tab(int index) {
    if (tabview)
        tabview->set_active(index);
}

void kel_bode_view::apply_modal() {
    if (ctl().get_bode_apply()) {
        if (!backdrop) {
            lv_obj_t* back = lv_obj_create(lv_disp_get_layer_top(lv_disp_get_default()));
            lv_obj_remove_style_all(back);
            lv_obj_set_size(back, LV_PCT(100), LV_PCT(100));
            lv_obj_set_style_bg_opa(back, 0, 0);
            lv_obj_add_flag(back, LV_OBJ_FLAG_CLICKABLE);
            lv_obj_clear_flag(back, LV_OBJ_FLAG_GESTURE_BUBBLE);
            backdrop = kel_obj_sample::wrap(back);
        }
        set_parent(backdrop);
        add_flag(LV_OBJ_FLAG_WIDGET_1);
        set_outside_close(false);
        // The close button stays: closing the window ends the sweep (cb_deleted), the way out
        // of a repeated sweep that never ends by itself. The help would open under the
        // backdrop, out of reach.
        if (close_btn)
            close_btn->set_hidden(false);
        else
            add_close_btn();
        hide_help_btn();
        set_active_tab(kResultTab);
        settle_scroll();
    } else {
        set_parent(gScreen());
        if (backdrop) {
            kel_obj* b = backdrop;
            backdrop = nullptr;
            clear_flag(LV_OBJ_FLAG_WIDGET_1);
            b->close();
        }
        set_outside_close(true);
        // The title buttons come back as they were built.
        if (close_btn)
            close_btn->set_hidden(false);
        else
            add_close_btn();
        if (help_btn)
            help_btn->set_hidden(false);
        else
            add_help_btn();
    }
    center();
}
