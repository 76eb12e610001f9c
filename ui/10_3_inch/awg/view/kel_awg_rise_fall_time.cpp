#include "ui/10_3_inch/awg/view/kel_awg_rise_fall_time.h"

#include "plugins/awg/awg_model.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "ui/10_3_inch/awg/view/kel_awg_value_editor.h"
#include "widgets/kel_spinbox_copy.h"
#include "toolkit/lvgl.h"

namespace {
// One of the two rows: the edge time cell, its setter and its limit object.
class edge_row : public kel_awg_value_editor {
  public:
    edge_row(kel_obj* parent, uint8_t ch, bool is_fall)
        : kel_awg_value_editor(parent, ch, {is_fall ? "TI_Fall_Name" : "TI_Rise_Name", 18, 8, -9, 2, 0, 0, 0, 0}),
          fall(is_fall) {
        kel_awg_set_contr* c = kel_awg_set_contr::instance();
        if (!obj || !c || !c->model())
            return;
        const awg_channel_cells& cells = c->model()->ch(channel);
        watch(fall ? cells.fall_time : cells.rise_time);
        refresh();
    }
    void refresh() override {
        kel_awg_value_editor::refresh();
        kel_awg_set_contr* c = kel_awg_set_contr::instance();
        if (!c)
            return;
        keyboard_limits l = spin->limits;
        l.title = nullptr;
        l.type = 0;
        l.def_value = fall ? c->fall_contr().min : c->rise_contr().min;
        l.max_value = fall ? c->fall_contr().get_current_max_value(channel) : c->rise_contr().get_current_max_value(channel);
        l.min_value = fall ? c->fall_contr().get_current_min_value(channel) : c->rise_contr().get_current_min_value(channel);
        spin->set_input_limits(l);
    }

  protected:
    double cell_value() const override {
        kel_awg_set_contr* c = kel_awg_set_contr::instance();
        if (!c || !c->model())
            return 0;
        return fall ? c->model()->ch(channel).fall_time->get() : c->model()->ch(channel).rise_time->get();
    }
    void apply(double v) override {
        kel_awg_set_contr* c = kel_awg_set_contr::instance();
        if (!c)
            return;
        if (fall)
            c->set_fall_time((awg_ch_id_t)channel, true, v);
        else
            c->set_rise_time((awg_ch_id_t)channel, true, v);
    }

  private:
    bool fall = false;
};
} // namespace

kel_awg_rise_fall_time::kel_awg_rise_fall_time(kel_obj* parent, uint8_t ch) : kel_widget(parent), channel(ch) {
    if (!obj)
        return;
    set_size(330, 90);
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    rise = new edge_row(this, ch, false);
    fall = new edge_row(this, ch, true);
    fall->set_pos(0, 50);
}
