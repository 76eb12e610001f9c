#include "ui/10_3_inch/bode/kel_bode_result.h"

#include "plugins/bode/bode_control.h"
#include "ui/10_3_inch/bode/kel_bode_file_export_win.h"
#include "ui/10_3_inch/bode/kel_bode_load_view.h"
#include "ui/10_3_inch/bode/kel_bode_scale.h"
#include "ui/10_3_inch/bode/kel_bode_table.h"
#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"

namespace {
bode_model& model() { return bode_control::instance()->model(); }

kel_btn* text_button(kel_obj* parent, const char* text) {
    auto* b = new kel_btn(parent);
    b->set_text(text);
    b->set_img_width(static_cast<int16_t>(b->get_text_width() + 20));
    return b;
}
} // namespace

kel_bode_result::kel_bode_result(kel_obj* parent) : kel_page(parent, "BODE_RESULT") {
    buttons_step_ = std::make_unique<kel_deferred>(this, [this] { enable_buttons(); });
    plot = new kel_bode_scale(this);
    table_switch = new kel_checkbox(this, page_row_caption(this, 0));
    table_switch->set_pos(550, 0);
    table_switch->update_layout();
    model().bind_table_select(table_switch);
    model().bind_apply(table_switch);
    table_switch->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_bode_result::cb_switch);
    table_switch->add_event(get_event_update(), this, &kel_bode_result::up_refresh);
    table_panel = new kel_widget(this);
    table_panel->set_pos(kTableX, kTableY);
    table = new kel_bode_table(table_panel);
    table_panel->set_size(table->get_width(), table->get_height());
    export_btn = text_button(this, page_row_caption(this, 1));
    export_btn->set_pos(static_cast<int16_t>(table_switch->get_x2() + 20), table_switch->get_y());
    export_btn->add_event(LV_EVENT_CLICKED, this, &kel_bode_result::cb_export);
    load_btn = text_button(this, page_row_caption(this, 2));
    load_btn->set_pos(static_cast<int16_t>(export_btn->get_x2() + 15), export_btn->get_y());
    load_btn->add_event(LV_EVENT_CLICKED, this, &kel_bode_result::cb_load);
    refresh();
    enable_buttons();
}

kel_bode_result::~kel_bode_result() {
    if (kel_bode_file_export_win::get_instance())
        kel_bode_file_export_win::new_del_instance(gScreen());
    if (kel_bode_load_view::get_instance())
        kel_bode_load_view::new_del_instance(gScreen());
}

void kel_bode_result::refresh() {
    const bool shown = model().get_table_select();
    for (kel_obj* o : {static_cast<kel_obj*>(table_panel), static_cast<kel_obj*>(export_btn),
                       static_cast<kel_obj*>(load_btn)})
        o->set_hidden(!shown);
    plot->set_plot_width(shown ? kPlotWithTable : kPlotAlone);
    table_switch->set_checked(shown);
}

void kel_bode_result::up_refresh(kas_event_t*) {
    refresh();
    buttons_step_->request();
}

void kel_bode_result::enable_buttons() {
    const bool running = model().get_bode_apply_raw();
    export_btn->set_disabled(running);
    load_btn->set_disabled(running);
}

void kel_bode_result::cb_switch(kas_event_t*) { model().set_table_select(table_switch->is_checked(), true); }
void kel_bode_result::cb_export(kas_event_t*) { kel_bode_file_export_win::new_del_instance(gScreen()); }
void kel_bode_result::cb_load(kas_event_t*) { kel_bode_load_view::new_del_instance(gScreen()); }
