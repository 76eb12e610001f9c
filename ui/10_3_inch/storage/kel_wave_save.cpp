#include "ui/10_3_inch/storage/kel_wave_save.h"

#include "data/lvgl_interface/kel_btn.h"
#include "widgets/kel_checkbox.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"
#include "ui/10_3_inch/storage/storage_cell_widgets.h"

namespace {
constexpr std::int16_t kWidth = 540, kHeight = 260;
constexpr std::int16_t kSecondColumn = 300;
constexpr std::int16_t kMinButtonWidth = 100;
constexpr int kFormatCsv = 1;
constexpr int kSourceDigital = 8;
constexpr int kSourceAllAnalog = 9;
constexpr int kLastChannelSource = 7;
// Waveform file type bits by format: .dat, .csv, .bsv.
constexpr std::uint32_t kFormatFilter[] = {0x10, 0x20, 0x40};
kel_storage_control& sc() { return kel_storage_control::instance(); }
} // namespace

kel_wave_save::kel_wave_save(kel_obj* parent) : kel_page(parent, "WAVE_SAVE") {
    set_size(kWidth, kHeight);
    clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    add_flag(LV_OBJ_FLAG_CLICKABLE); // a drag on the page scrolls the save page around it
    std::vector<const char*> formats = page_row_options(this, 0);
    format = new kel_drop_btn_title(this, page_row_caption(this, 0), static_cast<int>(formats.size()), formats.data(), 1,
                                    160, 0);
    format->set_pos(0, 0);
    std::vector<const char*> sources = page_row_options(this, 1);
    source = new kel_drop_btn_title(this, page_row_caption(this, 1), static_cast<int>(sources.size()), sources.data(),
                                    1, 140, 0);
    source->set_pos(kSecondColumn, 0);
    source->set_list_hidden(kSourceDigital, true);

    folder = new kel_sto_path_box(this, page_row_caption(this, 3), FILE_TYPE_ALL, STO_TEXT_CELL(wave_save_path));
    folder->set_pos(0, sto_below(format));
    csv_time = new kel_checkbox(this, page_row_caption(this, 2));
    csv_time->set_pos(sto_right_of(folder), folder->get_y());
    csv_time->set_hidden(true);
    name = new kel_sto_name_box(this, page_row_caption(this, 4), STO_TEXT_CELL(wave_save_name));
    name->set_pos(0, sto_below(folder));
    suffix = new kel_sto_choice(this, page_row_caption(this, 5), page_row_options(this, 5),
                                STO_BYTE_CELL(wave_name_suffix), true);
    suffix->set_pos(0, sto_below(name));
    suffix->set_check_look(true);
    suffix->set_btn_width(100);
    save_btn = sto_button(this, page_row_caption(this, 6), kMinButtonWidth);
    save_btn->set_pos(sto_right_of(suffix), suffix->get_y());

    sc().bind_data_source(format);
    sc().bind_wave_source(source);
    format->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_save::on_format_changed);
    format->add_event(get_event_update(), this, &kel_wave_save::on_format_update);
    source->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_save::on_source_changed);
    source->add_event(get_event_update(), this, &kel_wave_save::on_source_update);
    csv_time->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_wave_save::on_time_changed);
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_wave_save::on_save);

    format_refresh();
    source_refresh();
    csv_time->set_checked(sc().get_save_csv_time_en());
}

void kel_wave_save::apply_folder_filter() {
    const int f = sc().get_data_source();
    folder->set_file_type(f >= 0 && f < 3 ? kFormatFilter[f] : FILE_TYPE_ALL);
}

void kel_wave_save::format_refresh() {
    const int f = sc().get_data_source();
    format->set_selected(f);
    apply_folder_filter();
    if (f == kFormatCsv) {
        source->set_list_hidden(kSourceDigital, true);
        source->set_list_hidden(kSourceAllAnalog, false);
        csv_time->set_hidden(sc().get_wave_source() == kSourceDigital);
    } else if (f == 0 || f == 2) {
        // Digital and all-channel sources exist only as CSV.
        if (sc().get_wave_source() > kLastChannelSource)
            sc().set_wave_source(0, true);
        source->set_list_hidden(kSourceDigital, true);
        source->set_list_hidden(kSourceAllAnalog, true);
        csv_time->set_hidden(true);
    }
}

void kel_wave_save::source_refresh() {
    const int s = sc().get_wave_source();
    source->set_selected(s);
    csv_time->set_hidden(format->get_selected() != kFormatCsv || s == kSourceDigital);
}

void kel_wave_save::on_format_changed(kas_event_t*) {
    sc().set_data_source(static_cast<std::uint8_t>(format->get_selected()), true);
    format_refresh();
}

void kel_wave_save::on_source_changed(kas_event_t*) {
    sc().set_wave_source(static_cast<std::uint8_t>(source->get_selected()), true);
    apply_folder_filter();
    source_refresh();
}

void kel_wave_save::on_time_changed(kas_event_t*) { sc().set_save_csv_time_en(csv_time->is_checked(), true); }

void kel_wave_save::on_save(kas_event_t*) {
    kel_waveform_save::get_instance();
    sc().set_save_request(kel_storage_control::REQ_WAVE_SAVE, true);
}
