#include "ui/10_3_inch/storage/kel_img_save.h"

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "ui/10_3_inch/storage/kel_storage.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/storage/storage_cell_widgets.h"

namespace {
constexpr std::int16_t kWidth = 540, kHeight = 340;
constexpr std::int16_t kSecondColumn = 300;
constexpr std::int16_t kMinButtonWidth = 100;
// Picture type bits by format: .png, .bmp, .jpg.
constexpr std::uint32_t kFormatFilter[] = {0x1, 0x2, 0x4};
// Every picture type: the box's filter before a format is chosen.
constexpr std::uint32_t kAllPictures = 0x0F;
} // namespace

kel_img_save::kel_img_save(kel_obj* parent) : kel_page(parent, "IMG_SAVE") {
    set_size(kWidth, kHeight);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    add_flag(LV_OBJ_FLAG_CLICKABLE); // a drag on the page scrolls the save page around it
    format = new kel_sto_choice(this, page_row_caption(this, 0), page_row_options(this, 0), STO_BYTE_CELL(img_type),
                                false);
    format->set_pos(0, 0);
    format->set_check_look(true);
    format->set_btn_width(100);
    format->changed = [this] { apply_folder_filter(); };

    color = new kel_sto_choice(this, page_row_caption(this, 1), page_row_options(this, 1), STO_BYTE_CELL(img_color),
                               false);
    color->set_pos(0, sto_below(format));
    color->set_btn_width(110);

    header = new kel_sto_switch(this, page_row_caption(this, 2), STO_BYTE_CELL(page_header));
    header->set_pos(0, sto_below(color));
    invert = new kel_sto_switch(this, page_row_caption(this, 3), STO_BYTE_CELL(color_invert));
    invert->set_pos(kSecondColumn, header->get_y());

    folder = new kel_sto_path_box(this, page_row_caption(this, 4), kAllPictures, STO_TEXT_CELL(img_save_path));
    folder->set_pos(0, sto_below(header));
    name = new kel_sto_name_box(this, page_row_caption(this, 5), STO_TEXT_CELL(img_save_name));
    name->set_pos(0, sto_below(folder));
    suffix = new kel_sto_choice(this, page_row_caption(this, 6), page_row_options(this, 6),
                                STO_BYTE_CELL(img_name_suffix), false);
    suffix->set_pos(0, sto_below(name));
    suffix->set_btn_width(100);

    save_btn = sto_button(this, page_row_caption(this, 7), kMinButtonWidth);
    save_btn->set_pos(sto_right_of(suffix), suffix->get_y());
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_img_save::on_save);
    apply_folder_filter();
}

void kel_img_save::apply_folder_filter() {
    const int f = kel_storage_control::instance().get_img_type();
    folder->set_file_type(f >= 0 && f < 3 ? kFormatFilter[f] : kAllPictures);
}

void kel_img_save::on_save(kas_event_t*) {
    // The window goes first, so that it is not in the picture.
    if (kel_storage::instance())
        kel_storage::new_del_instance(nullptr);
    kel_print_screen::get_instance();
    kel_storage_control::instance().set_save_request(kel_storage_control::REQ_SCREENSHOT, true);
}
