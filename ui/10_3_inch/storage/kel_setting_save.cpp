#include "ui/10_3_inch/storage/kel_setting_save.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"
#include "ui/10_3_inch/storage/storage_cell_widgets.h"

namespace {
constexpr std::int16_t kWidth = 540, kHeight = 280;
} // namespace

kel_setting_save::kel_setting_save(kel_obj* parent) : kel_page(parent, "SETTING_SAVE") {
    set_size(kWidth, kHeight);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    add_flag(LV_OBJ_FLAG_CLICKABLE); // a drag on the page scrolls the save page around it
    std::vector<const char*> types = page_row_options(this, 0);
    type = new kel_drop_btn_title(this, page_row_caption(this, 0), static_cast<int>(types.size()), types.data(), 1,
                                  140, 0);
    type->set_pos(0, 0);
    folder = new kel_sto_path_box(this, page_row_caption(this, 1), FILE_TYPE_ALL, STO_TEXT_CELL(setting_save_path));
    folder->set_pos(type->get_x(), sto_below(type));
    name = new kel_sto_name_box(this, page_row_caption(this, 3), STO_TEXT_CELL(setting_save_name));
    name->set_pos(folder->get_x(), sto_below(folder));
    rule = new kel_sto_choice(this, page_row_caption(this, 4), page_row_options(this, 4),
                              STO_BYTE_CELL(setting_name_suffix), false);
    rule->set_pos(name->get_x(), sto_below(name));
    rule->set_check_look(true);
    rule->set_btn_width(100);
    save_btn = new kel_btn(this);
    save_btn->set_text(page_row_caption(this, 5));
    save_btn->set_pos(static_cast<std::int16_t>(sto_right_of(rule) + 20), rule->get_y());
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_setting_save::on_save);
}

void kel_setting_save::on_save(kas_event_t*) {
    SettingSave::instance();
    kel_storage_control::instance().set_save_request(kel_storage_control::REQ_SETUP_SAVE, true);
}
