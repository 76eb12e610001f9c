#include "ui/10_3_inch/search/kel_event_list_mark.h"

#include "plugins/navigation/MarkControl.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/search/kel_mark_set_view.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_page_table.h"
#include "toolkit/lvgl.h"
#include "data/language/utility_basic_control.h"
#include "usr_lib/window_services.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kTitleRoom = 130;
constexpr const char* kWithoutMenu = "without menu";
MarkControl& mc() { return MarkControl::instance(); }
} // namespace

kel_event_list_mark::kel_event_list_mark() : kel_dock_window("EVENT_LIST_MARK") {
    set_title_fixed(true);
    set_title("");
    add_setting_btn();
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    title_text = new kel_label(title_bar ? static_cast<kel_obj*>(title_bar) : bg, 16, "");
    if (title_text->obj) {
        lv_label_set_long_mode(title_text->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
        lv_obj_align(title_text->obj, LV_ALIGN_LEFT_MID, 10, 0);
    }
    std::vector<const char*> titles;
    for (int i = 0; i < 2; ++i)
        titles.push_back(fill_options(0) > i ? option_texts[i] : "menu error");
    const std::uint16_t widths[2] = {1, 2};
    table = new kel_page_table(bg, titles.data(), widths, 2, 1, true);
    table->set_pos(4, 0);
    table->set_text_provider([](int row, std::uint16_t column) {
        return mc().get_row_text(static_cast<std::size_t>(row), column);
    });
    table->add_event(get_event_selected(), this, &kel_event_list_mark::cb_selected);
    utility_basic_control::instance().bind_language(this);
    mc().bind("mark_update_flag", this);
    add_event(get_event_update(), this, &kel_event_list_mark::cb_update);
    dock_cont = new kel_dock_cont(this);
    dock_cont->append_to_root_cont();
    on_layout();
}

kel_event_list_mark::~kel_event_list_mark() = default;

void kel_event_list_mark::on_setting() { kel_mark_set_view::new_del_instance(gScreen()); }

void kel_event_list_mark::on_help() {
    if (const auto& f = get_help_services().open_help)
        f("NAVIGATION");
}

void kel_event_list_mark::on_layout() {
    if (!background)
        return;
    background->update_layout();
    const int w = background->get_width(), h = background->get_height();
    if (w > 8 && h > 0)
        table->set_size(static_cast<std::int16_t>(w - 8), static_cast<std::int16_t>(h));
    mc().set_mark_update_flag(1, true);
}

void kel_event_list_mark::refresh() {
    mc().refresh_rows();
    shown = static_cast<std::uint32_t>(mc().get_rows().size());
    const int w = get_width();
    if (w > kTitleRoom) {
        const char* caption = texts && texts->table && !texts->table->rows.empty() && texts->table->rows[0] &&
                                      texts->table->rows[0]->label
                                  ? texts->table->rows[0]->label
                                  : kWithoutMenu;
        char text[80];
        std::snprintf(text, sizeof text, "%s(%u)", caption, shown);
        title_text->set_text(text);
        title_text->set_width(static_cast<std::int16_t>(w - kTitleRoom));
    } else {
        title_text->set_text("");
    }
    table->set_row_total(shown);
    table->refresh_rows();
}

void kel_event_list_mark::select_text(const char* text) {
    if (!text)
        return;
    const char* p = text;
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    if (!std::isdigit(static_cast<unsigned char>(*p)))
        return;
    char* end = nullptr;
    const long n = std::strtol(p, &end, 10);
    if (n > 0 && n <= MarkControl::kMaxIndex)
        mc().set_mark_index(static_cast<int>(n), true);
}

void kel_event_list_mark::cb_selected(kas_event_t*) {
    const int row = table->get_selected_row();
    if (row >= 0)
        select_text(table->get_cell_text(row, 0));
}
