#include "ui/10_3_inch/storage/kel_setting_load.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "ui/10_3_inch/storage/kel_storage.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/storage/storage_cell_widgets.h"

namespace {
constexpr std::int16_t kWidth = 556, kHeight = 200;
constexpr std::uint32_t kSetupFiles = 0x100;
} // namespace

kel_setting_load::kel_setting_load(kel_obj* parent) : kel_page(parent, "SETTING_LOAD") {
    set_size(kWidth, kHeight);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    std::vector<const char*> types = page_row_options(this, 0);
    type = new kel_drop_btn_title(this, page_row_caption(this, 0), static_cast<int>(types.size()), types.data(), 1,
                                  140, 0);
    type->set_pos(20, 0);
    file = new kel_sto_path_box(this, page_row_caption(this, 1), kSetupFiles, STO_TEXT_CELL(setting_load_file));
    file->set_edit_mode(0);
    file->set_pos(type->get_x(), sto_below(type));
    load_btn = new kel_btn(this);
    load_btn->set_text(page_row_caption(this, 2));
    load_btn->set_img_width(static_cast<std::int16_t>(load_btn->get_text_width() + 20));
    load_btn->set_pos(sto_right_of(file), file->get_y());
    load_btn->add_event(LV_EVENT_CLICKED, this, &kel_setting_load::on_load);
}

void kel_setting_load::on_load(kas_event_t*) {
    SettingLoad::instance();
    kel_storage_control::instance().set_save_request(kel_storage_control::REQ_SETUP_LOAD, true);
    // The load itself runs later, on the acquisition thread: the window is gone by then.
    if (kel_storage::instance())
        kel_storage::new_del_instance(nullptr);
}
