#include "ui/10_3_inch/awg/view/kel_awg_param_arb.h"

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_view_modes.h"
#include "base/console_log.h"
#include "ui/10_3_inch/awg/view/kel_arb_file_explorer.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_one_check_btns.h"

kel_awg_param_arb::kel_awg_param_arb(kel_obj* parent, uint8_t ch) : kel_awg_param_base(parent, ch) {
    if (!obj)
        return;
    caption = awg_caption_button(this, "TI_Arb_Name", 2, 0);
    file_button = new kel_btn(this, widget_img_set("list/list_off.png", "list/list_hold.png", "list/list_hov.png"));
    file_button->stretch_width(216);
    file_button->set_pos(114, 0);
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance(); c && c->model())
        c->model()->ch(channel).arb_path->bind(file_button);
    file_button->add_event(get_event_update(), this, &kel_awg_param_arb::cb_file_update);
    file_button->add_event(LV_EVENT_CLICKED, this, &kel_awg_param_arb::cb_file_clicked);
    add_editors(11, 50);
    cb_file_update(nullptr);
}

void kel_awg_param_arb::cb_file_update(kas_event_t* e) {
    // Every live page previews the new file.
    if (e)
        for (kel_awg_output_base* page : output_page_list())
            page->request_preview();
    char name[kAwgPathSize] = {};
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->get_arb_name((awg_ch_id_t)channel, name, sizeof name);
    file_button->set_text(name);
}

void kel_awg_param_arb::cb_file_clicked(kas_event_t*) {
    kel_arb_file_explorer* x = kel_arb_file_explorer::get(gScreen());
    x->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_param_arb::cb_arb_sel_changed);
}

void kel_awg_param_arb::cb_arb_sel_changed(kas_event_t*) {
    kel_arb_file_explorer* x = arb_explorer_list().empty() ? nullptr : arb_explorer_list().front();
    if (!x)
        return;
    const std::string path = x->get_selected_real_path();
    // An empty choice changes nothing and leaves the explorer open.
    if (path.empty())
        return;
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance())
        c->set_arb_path((awg_ch_id_t)channel, path.c_str(), true);
    DEBUG_PRINT("pathname:%s\r\n", path.c_str());
    x->close();
}
