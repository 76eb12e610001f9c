#include "ui/10_3_inch/decode/kel_event_list_decode.h"
#include "platform/command_policy.h"

#include "core/acquire/AcquireControl.h"
#include "usr_lib/Assistant.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/hardware/DeferredActions.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeFieldValues.h"
#include "base/console_log.h"
#include "ui/10_3_inch/decode/kel_decode_set_view.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "widgets/kel_drop_btn.h"
#include "plugins/storage/kel_file_system.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/decode/kel_language_update.h"
#include "data/language/kel_language_win.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_page_table.h"
#include "widgets/kel_text_edit.h"
#include "widgets/floating_windows.h"
#include "toolkit/lvgl.h"
#include "plugins/capture/screen_capture.h"
#include "platform/sys_path.h"
#include "data/language/utility_basic_control.h"
#include "usr_lib/window_services.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr const char* kMenuError = "menu error";
constexpr const char* kWithoutMenu = "without menu";
constexpr std::uint16_t kSelectorWidth = 140;
constexpr std::int16_t kSearchWidth = 100;
constexpr int kTitleRoom = 130;
constexpr int kUnitSecond = 1, kMultiplePico = 0;
const std::string kPictures = "/run/media/mmcblk0p7/oscillograph/picture_suc/";

kel_img_set picture_set(const std::string& stem) {
    return {kPictures + stem + ".png", kPictures + stem + "_hold.png", kPictures + stem + "_hov.png"};
}

bool blank(const char* t) {
    for (; t && *t; ++t)
        if (!std::isspace(static_cast<unsigned char>(*t)))
            return false;
    return true;
}

DecodeControl* control() { return DecodeControl::instance(); }

} // namespace

const char* decode_help_topic(int type) {
    static const char* const topics[] = {"RS232_DE",  "I2C_DE", "SPI_DE",         "CAN_DE",  "CAN_FD_DE",
                                         "LIN_DE",    "FLEXRAY_DE", "I2S_DE",      "1553B_DE", "MANCHESTER_DE",
                                         "SENT_DE",   "ARINC429_DE"};
    return type >= 0 && type < static_cast<int>(std::size(topics)) ? topics[type] : nullptr;
}

kel_event_list_decode::kel_event_list_decode(const char* id, const std::uint16_t* column_ratios,
                                             std::uint16_t columns, std::uint8_t bus_index)
    : kel_dock_window(id), bus(bus_index), window_id(id ? id : ""), column_count(columns) {
    // The window's own title stays empty: the list title lives in the content area.
    set_title_fixed(true);
    set_title("");
    ratios.assign(column_ratios, column_ratios + columns);
    for (std::uint16_t r : ratios)
        if (OSC_LOG_ON())
            std::printf("total_ratio++=%d\n", r);
    printed_widths = printed_column_widths(ratios.data(), column_count);
    create_widgets();
    add_setting_btn();
    dock_cont = new kel_dock_cont(this);
    dock_cont->append_to_root_cont();
    layout_changed_handle();
}

kel_event_list_decode::~kel_event_list_decode() {
    // The title label's language handler goes with the label; the relay keeps none of ours.
    // No relay is made once the toolkit is gone (a test's teardown).
    if (!lv_disp_get_default())
        return;
    kel_language_update& relay = kel_language_update::instance();
    const bool removed =
        relay.obj && lv_obj_remove_event_cb_with_user_data(
                         relay.obj, kel_obj::event_trampoline,
                         get_event_record(this, &kel_event_list_decode::cb_update_language));
    if (OSC_LOG_ON())
        std::printf("lv_obj_remove_event_cb=%d\n", removed ? 1 : 0);
}

void kel_event_list_decode::create_widgets() {
    move_background();
    if (DecodeControl* c = control()) {
        c->bind_decode_list(bus, this);
        c->bind_dis_format(bus, this);
    }
    add_event(get_event_update(), this, &kel_event_list_decode::cb_update);
    kel_obj* content = background ? static_cast<kel_obj*>(background) : this;

    // The list title stands in the title bar, left of its buttons (the window title is empty).
    title_text = new kel_label(title_bar ? static_cast<kel_obj*>(title_bar) : content, 16, "");
    if (title_text->obj) {
        lv_label_set_long_mode(title_text->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
        lv_obj_align(title_text->obj, LV_ALIGN_LEFT_MID, 10, 0);
    }
    utility_basic_control::instance().bind_language(title_text);
    title_text->add_event(get_event_update(), this, &kel_event_list_decode::cb_update_language);

    set_widget_titles();
    column_selector = new kel_drop_btn(content, static_cast<int>(title_ptrs.size()), title_ptrs.data(),
                                       kSelectorWidth, 0);
    column_selector->set_pos(4, 5);
    search_field = new kel_text_edit(content, row_text(0), kSearchWidth);
    search_field->set_text("");
    search_field->set_pos(static_cast<std::int16_t>(column_selector->get_x2() + 1), 5);
    clear_btn = new kel_btn(content, picture_set("widget/keyboard_btn/clear"));
    search_btn = new kel_btn(content, picture_set("decode/search"));
    clear_btn->add_event(LV_EVENT_CLICKED, this, &kel_event_list_decode::cb_clear);
    search_btn->add_event(LV_EVENT_CLICKED, this, &kel_event_list_decode::cb_search);

    std::vector<std::uint16_t> widths = ratios;
    table = new kel_page_table(content, title_ptrs.data(), widths.data(), column_count, 1, true);
    column_selector->update_layout();
    table->set_pos(column_selector->get_x(),
                   static_cast<std::int16_t>(column_selector->get_y() + column_selector->get_height() + 5));
    table->set_cell_provider([this](int row, std::uint16_t column) {
        const kas_color_data_str_t c = get_cell_data(static_cast<std::uint32_t>(row), column);
        return page_cell{c.text, static_cast<std::int32_t>(c.color)};
    });
    if (DecodeControl* c = control()) {
        if (table->page_size_button)
            table->page_size_button->set_selected(c->get_event_list_content_per_page());
        table->apply_page_size();
    }
    table->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_event_list_decode::cb_page_size);
    table->add_event(get_event_selected(), this, &kel_event_list_decode::cb_selected);
}

std::vector<std::string> kel_event_list_decode::column_titles() const {
    const menu_text* t = texts ? texts->table : nullptr;
    if (!t || t->rows.empty() || !t->rows[0] || t->rows[0]->items.empty())
        return {kMenuError, kMenuError};
    std::vector<std::string> out;
    for (const char* item : t->rows[0]->items)
        out.emplace_back(item ? item : "");
    return out;
}

void kel_event_list_decode::set_widget_titles() {
    // The table has its columns whatever the language package holds: missing titles read
    // "menu error".
    titles = column_titles();
    titles.resize(column_count, kMenuError);
    title_ptrs.clear();
    for (const std::string& t : titles)
        title_ptrs.push_back(t.c_str());
}

std::string kel_event_list_decode::list_title() const {
    const menu_text* t = texts ? texts->table : nullptr;
    return t && t->title ? t->title : "";
}

std::string kel_event_list_decode::get_time_text(std::uint32_t sample) const {
    AcquireControl* acq = get_acquire_controller();
    const int ch = ChannelOrder::instance().get_current_channel();
    if (!acq || !acq->get_model(ch))
        return "";
    const DATA_ZOOM_INFO info = acq->published_source_info(ch);
    Assistant a;
    a.set_value((static_cast<double>(sample) - static_cast<double>(info.Trigger)) * info.SampleTime, kUnitSecond,
                kMultiplePico);
    char buf[32];
    a.LogicValueToStr(buf, sizeof buf, 2, 4, true);
    return buf;
}

std::string kel_event_list_decode::get_value_text(int code, std::uint32_t data) const {
    return event_value_text(code, data, bus);
}

event_value_fn kel_event_list_decode::value_formatter() const {
    DecodeControl* c = control();
    const int format = c ? c->get_dis_format(bus) : 2;
    // Bit widths read once per code and rebuild: a rebuild may format 100 000 fields.
    auto widths = std::make_shared<std::array<int, 128>>();
    widths->fill(-1);
    const int b = bus;
    return [format, widths, b](int code, std::uint32_t data) {
        int& w = (*widths)[static_cast<std::size_t>(code) & 127];
        if (w < 0)
            w = get_field_bit_width(get_decode_bus(), code, b);
        char buf[32];
        format_decode_value(buf, data, sizeof buf, format, w);
        return std::string(buf);
    };
}

kas_color_data_str_t kel_event_list_decode::get_cell_data(std::uint32_t shown_row, std::uint16_t column) {
    std::uint32_t row = shown_row;
    if (filter_active) {
        if (shown_row >= filter_list.size())
            return event_cell_beyond_filter();
        row = filter_list[shown_row];
    }
    return get_cell(row, column);
}

std::string kel_event_list_decode::get_cell_text(std::uint32_t shown_row, std::uint16_t column) {
    return get_cell_data(shown_row, column).text;
}

void kel_event_list_decode::refresh() {
    rebuild_rows();
    if (filter_active) {
        apply_filter();
        shown_rows = static_cast<std::uint32_t>(filter_list.size());
    }
    update_title();
    if (table) {
        table->set_row_total(shown_rows);
        table->refresh_rows();
    }
}

void kel_event_list_decode::update_title() {
    if (!title_text)
        return;
    const int w = background ? background->get_width() : 0;
    if (w > kTitleRoom) {
        char text[50];
        std::snprintf(text, sizeof text, "Bus%d %s(%u)", bus + 1, list_title().c_str(), shown_rows);
        title_text->set_text(text);
        title_text->set_width(static_cast<std::int16_t>(w - kTitleRoom));
    } else {
        title_text->set_text("");
    }
}

void kel_event_list_decode::apply_filter() {
    filter_list.clear();
    const char* wanted = search_field ? search_field->get_text() : "";
    const std::uint16_t column = column_selector ? static_cast<std::uint16_t>(column_selector->get_selected()) : 0;
    for (std::uint32_t i = 0; i < row_total; ++i) {
        const std::string text = get_cell(i, column).text;
        if (!text.empty() && text.find(wanted) != std::string::npos)
            filter_list.push_back(i);
    }
}

void kel_event_list_decode::search() {
    filter_active = 1;
    if (blank(search_field ? search_field->get_text() : "")) {
        filter_active = 0;
        return;
    }
    refresh();
}

void kel_event_list_decode::clear_search() {
    if (search_field)
        search_field->set_text("");
    if (filter_active) {
        filter_active = 0;
        refresh();
    }
}

std::int32_t kel_event_list_decode::select_row(const char* text) {
    if (!text || blank(text))
        return -1;
    const long n = std::strtol(text, nullptr, 10);
    const std::int32_t row = static_cast<std::int32_t>(n - 1);
    const long start = get_row_start(row), end = get_row_end(row);
    if (start == -1 && end == -1)
        return -1;
    // Centring reads the acquired record and moves the timebase: the acquisition thread's work.
    post_deferred_action(
        [start, end] {
            if (DecodeControl* c = control())
                c->set_frame_center(start, end);
        },
        "set_frame_center");
    return row;
}

void kel_event_list_decode::cb_selected(kas_event_t*) {
    if (!table)
        return;
    const int row = table->get_selected_row();
    if (row < 0)
        return;
    select_row(table->get_cell_text(row, 0));
}

void kel_event_list_decode::cb_page_size(kas_event_t*) {
    if (DecodeControl* c = control(); c && table && table->page_size_button)
        c->set_event_list_content_per_page(static_cast<std::uint8_t>(table->page_size_button->get_selected()), false);
}

void kel_event_list_decode::cb_update_language(kas_event_t*) {
    update_language();
    update_title();
    apply_column_titles();
}

void kel_event_list_decode::apply_column_titles() {
    set_widget_titles();
    if (OSC_LOG_ON())
        std::printf("update_language now!!!!, size = %d\n", static_cast<int>(column_titles().size()));
    if (column_selector)
        column_selector->set_items(title_ptrs.data(), static_cast<int>(title_ptrs.size()));
    if (table)
        table->set_titles(title_ptrs.data(), static_cast<std::uint16_t>(title_ptrs.size()));
}

void kel_event_list_decode::layout_changed_handle() {
    if (!background || !table)
        return;
    background->update_layout();
    const int w = background->get_width() - 8;
    const int h = background->get_height();
    if (OSC_LOG_ON())
        std::printf("win_width:%d, win_high:%d\n", w, h);
    const int fixed = kSelectorWidth + clear_btn->get_width() + search_btn->get_width();
    const int field = w >= fixed ? w - fixed - 8 : 0;
    // A picture cannot be zero wide: a field without room is hidden instead.
    search_field->set_hidden(field <= 0);
    if (field > 0)
        search_field->set_img_width(static_cast<std::int16_t>(field));
    const std::int16_t x = static_cast<std::int16_t>(column_selector->get_x() + column_selector->get_width());
    search_field->set_pos(x, 5);
    clear_btn->set_pos(static_cast<std::int16_t>(x + (field > 0 ? field : 0)), 5);
    search_btn->set_pos(static_cast<std::int16_t>(clear_btn->get_x() + clear_btn->get_width()), 5);
    table->set_size(static_cast<std::int16_t>(w), static_cast<std::int16_t>(h - table->get_y() - 3));
    if (DecodeControl* c = control())
        c->set_decode_list(bus, 1, true);
}

void kel_event_list_decode::on_setting() {
    if (DecodeControl* c = control())
        c->set_decode_bus_id(bus, false);
    kel_decode_set_view::new_del_instance(gScreen());
}

void kel_event_list_decode::on_help() {
    const auto& open_help = get_help_services().open_help;
    if (!open_help)
        return;
    DecodeControl* c = control();
    const int type = c ? c->get_decode_type(c->get_decode_bus_id()) : 0;
    const char* topic = decode_help_topic(type);
    open_help(topic ? topic : "");
}

event_table_view kel_event_list_decode::table_view() {
    event_table_view v;
    DecodeControl* c = control();
    v.bus = c ? c->get_decode_bus_id() : bus;
    v.columns = column_titles();
    {
        // The report's title and heading as the language package has them now.
        menu_text section;
        std::lock_guard<std::mutex> l(menu_text_mtx);
        kel_language_win().load_menu_str(window_id.c_str(), &section);
        v.title = section.title ? section.title : "";
        v.heading = !section.rows.empty() && section.rows[0] && section.rows[0]->label ? section.rows[0]->label
                                                                                       : kWithoutMenu;
    }
    v.printed_widths = printed_widths;
    v.printed_widths.resize(v.columns.size(), 0);
    v.rows = shown_rows;
    v.cell = [this](std::uint32_t row, std::uint16_t column) { return get_cell_data(row, column); };
    return v;
}

namespace {
// The screen as the report shows it, at its real path. A picture of an earlier save is
// removed first: a report must never carry an old screen.
std::string write_screen_picture() {
    const std::string real = osc::sys_path(kEventListPicture);
    FileSystem::create_dir(osc::sys_path("/home/root"));
    osc::remove_checked(real);
    // The picture shows the waveform: the decode settings window the save was started from
    // and any other dialog stay out of it.
    const std::function<void()> show_again = hide_floating_windows();
    save_screen_image(kEventListPicture, CAPTURE_PNG, 0, 0, 0);
    show_again();
    return real;
}
} // namespace

int kel_event_list_decode::save_file_csv(const std::string& dir, const std::string& name) {
    return write_event_csv(dir, name, table_view());
}

int kel_event_list_decode::save_file_html(const std::string& dir, const std::string& name) {
    const std::string picture = write_screen_picture();
    return write_event_html(dir, name, table_view(), picture);
}

int kel_event_list_decode::save_file_pdf(const std::string& dir, const std::string& name) {
    const std::string picture = write_screen_picture();
    return write_event_pdf(dir, name, table_view(), picture);
}
