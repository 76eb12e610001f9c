#include "ui/10_3_inch/bode/kel_bode_diagram.h"

#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "toolkit/lvgl.h"
#include "usr_lib/window_services.h"

namespace {
kel_bode_diagram* g_instance = nullptr;
constexpr int16_t kWidth = 600, kHeight = 500;
constexpr int kDialogBodeInstruction = 80;
constexpr int kDiagramItem = 21;
constexpr const char* kPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/bode/bode.png";
} // namespace

kel_bode_diagram* kel_bode_diagram::get_instance() { return g_instance; }

kel_bode_diagram* kel_bode_diagram::new_del_instance(kel_obj* parent) {
    if (g_instance) {
        kel_bode_diagram* w = g_instance;
        g_instance = nullptr;
        w->close();
        return nullptr;
    }
    g_instance = new kel_bode_diagram(parent);
    g_instance->center();
    g_instance->add_event(LV_EVENT_DELETE, g_instance, &kel_bode_diagram::cb_deleted);
    return g_instance;
}

void kel_bode_diagram::cb_deleted(kas_event_t*) {
    if (g_instance == this)
        g_instance = nullptr;
}

kel_bode_diagram::~kel_bode_diagram() {
    if (g_instance == this)
        g_instance = nullptr;
}

void kel_bode_diagram::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("BODE");
}

kel_bode_diagram::kel_bode_diagram(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "BODE", true, true, true) {
    set_title(row_text(kDiagramItem));
    set_size(kWidth, kHeight);
    kel_obj* bg = get_background();
    instruction = new kel_label(bg, 20, get_dialog_content(kDialogBodeInstruction).c_str());
    instruction->set_pos(20, 20);
    instruction->set_width(static_cast<int16_t>(kWidth - 40));
    if (instruction->obj)
        lv_label_set_long_mode(instruction->obj, LV_LABEL_LONG_WRAP);
    picture = new kel_img(bg, kPicture);
    picture->set_pos(instruction->get_x(), static_cast<int16_t>(instruction->get_y2() + 40));
    enable_title_drag();
    set_outside_close(true);
}
