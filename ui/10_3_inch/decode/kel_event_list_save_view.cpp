#include "ui/10_3_inch/decode/kel_event_list_save_view.h"

#include "plugins/decode/DecodeControl.h"
#include "data/language/PromptManager.h"
#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn_title.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"
#include "ui/10_3_inch/decode/kel_event_list_decode.h"
#include "plugins/storage/kel_file_system.h"
#include "widgets/kel_label_box.h"
#include "widgets/kel_path_box.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"
#include "usr_lib/window_services.h"

#include <cstring>

namespace {

kel_event_list_save_view* g_view = nullptr;

constexpr std::int32_t kSuffixBits[] = {0x20, 0x20000, 0x4000}; // .csv, .html, .pdf
constexpr std::size_t kTextCell = 255;

DecodeControl* control() { return DecodeControl::instance(); }

void prompt(int id) { show_prompt_default(id); }

} // namespace

bool event_save_name_ok(const std::string& base) {
    return !base.empty() && base != "." && base != ".." && is_legal_file_name(base);
}

int save_event_list(int bus, int type, const std::string& base, const std::string& real_dir,
                    const std::string& shown_dir, bool* writer_ran) {
    if (writer_ran)
        *writer_ran = false;
    if (real_dir.empty() || !FileSystem::file_exists(real_dir)) {
        prompt(EVENT_SAVE_PROMPT_NO_PATH);
        return EVENT_SAVE_PROMPT_NO_PATH;
    }
    if (base.empty()) {
        prompt(EVENT_SAVE_PROMPT_NAME_EMPTY);
        return EVENT_SAVE_PROMPT_NAME_EMPTY;
    }
    // A name with a folder in it would write elsewhere than the chosen folder.
    if (!event_save_name_ok(base) || type < 0 || type > 2) {
        prompt(EVENT_SAVE_PROMPT_FAIL);
        return EVENT_SAVE_PROMPT_FAIL;
    }
    const std::string name =
        FileSystem::append_index_to_file_name(real_dir, base + get_file_suffix(kSuffixBits[type]));
    kel_event_list_decode* list = bus >= 0 && bus < 4 ? event_list_windows()[static_cast<std::size_t>(bus)] : nullptr;
    if (!list) {
        prompt(EVENT_SAVE_PROMPT_FAIL);
        return EVENT_SAVE_PROMPT_FAIL;
    }
    if (writer_ran)
        *writer_ran = true;
    int result = -1;
    switch (type) {
    case 0: result = list->save_file_csv(real_dir, name); break;
    case 1: result = list->save_file_html(real_dir, name); break;
    default: result = list->save_file_pdf(real_dir, name); break;
    }
    if (result == -1) {
        prompt(EVENT_SAVE_PROMPT_FAIL);
        return EVENT_SAVE_PROMPT_FAIL;
    }
    show_prompt_with_text(EVENT_SAVE_PROMPT_PATH, join_path(shown_dir, name).c_str(), 2, PROMPT_LEVEL_AUTO, 5);
    return 0;
}

void kel_event_list_save_view::new_del_instance(kel_obj* parent) {
    if (g_view) {
        kel_event_list_save_view* v = g_view;
        g_view = nullptr;
        v->close();
        return;
    }
    g_view = new kel_event_list_save_view(parent);
    g_view->center();
}

kel_event_list_save_view* kel_event_list_save_view::instance() { return g_view; }

kel_event_list_save_view::kel_event_list_save_view(kel_obj* parent)
    : kel_window(parent, kWindowTitleHeight, "EVENT_LIST_SAVE", true, true, true) {
    set_size(520, 200);
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    DecodeControl* c = control();

    const int n = fill_options(0);
    // Captions above their boxes: beside it, the format's caption and 140-pixel button would run
    // under the file-name box 200 pixels to the right.
    save_type = new kel_drop_btn_title(bg, row_text(0), n, option_texts, 1, 140, 0);
    save_type->set_pos(20, 10);
    save_type->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_event_list_save_view::cb_type);
    save_type->add_event(get_event_update(), this, &kel_event_list_save_view::cb_type_update);

    file_name = new kel_label_box(bg, row_text(1), 200, 1);
    file_name->set_pos(200, save_type->get_y());
    file_name->add_event(get_event_keyboard(), this, &kel_event_list_save_view::cb_name);
    file_name->add_event(get_event_update(), this, &kel_event_list_save_view::cb_name_update);

    save_type->update_layout();
    dir_box = new kel_path_box(bg, row_text(2), 200, FILE_TYPE_DIR, 0);
    dir_box->set_pos(save_type->get_x(), static_cast<std::int16_t>(save_type->get_y2() + 20));
    dir_box->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_event_list_save_view::cb_dir);
    dir_box->add_event(get_event_update(), this, &kel_event_list_save_view::cb_dir_update);

    dir_box->update_layout();
    save_btn = new kel_btn(bg);
    save_btn->set_img_width(120);  // one picture 120 wide, not the default one repeated
    save_btn->set_text(row_text(3));
    save_btn->set_pos(static_cast<std::int16_t>(dir_box->get_x2() + 10), static_cast<std::int16_t>(dir_box->get_y() + 24));
    save_btn->add_event(LV_EVENT_CLICKED, this, &kel_event_list_save_view::cb_save_cilcked);

    if (c) {
        c->bind_event_list_save_type(save_type);
        c->bind_event_list_file_path(file_name);
        c->bind_event_list_save_location(dir_box);
    }
    load_cells();
    enable_title_drag();
}

kel_event_list_save_view::~kel_event_list_save_view() {
    if (g_view == this)
        g_view = nullptr;
}

void kel_event_list_save_view::load_cells() {
    cb_type_update(nullptr);
    cb_name_update(nullptr);
    cb_dir_update(nullptr);
}

void kel_event_list_save_view::cb_type_update(kas_event_t*) {
    if (DecodeControl* c = control(); c && c->get_event_list_save_type() < save_type->get_count())
        save_type->set_selected(c->get_event_list_save_type());
}

void kel_event_list_save_view::cb_name_update(kas_event_t*) {
    if (DecodeControl* c = control())
        file_name->set_text(c->get_event_list_file_path().c_str());
}

void kel_event_list_save_view::cb_dir_update(kas_event_t*) {
    if (DecodeControl* c = control())
        dir_box->set_text(c->get_event_list_save_location().c_str());
}

void kel_event_list_save_view::cb_type(kas_event_t*) {
    if (DecodeControl* c = control())
        c->set_event_list_save_type(static_cast<std::uint8_t>(save_type->get_selected()), true);
}

namespace {
// A text cell's value: the text padded with zeros to the cell's 255 bytes.
void store_text(bool (DecodeControl::*set)(const char*, std::uint32_t, bool), const std::string& text) {
    char buf[kTextCell] = {};
    std::strncpy(buf, text.c_str(), kTextCell - 1);
    if (DecodeControl* c = control())
        (c->*set)(buf, static_cast<std::uint32_t>(kTextCell), true);
}
} // namespace

void kel_event_list_save_view::cb_name(kas_event_t*) {
    store_text(&DecodeControl::set_event_list_file_path, file_name->get_text());
}

void kel_event_list_save_view::cb_dir(kas_event_t*) {
    store_text(&DecodeControl::set_event_list_save_location, dir_box->get_path());
}

void kel_event_list_save_view::on_help() {
    const auto& open_help = get_help_services().open_help;
    if (!open_help)
        return;
    DecodeControl* c = control();
    const char* topic = decode_help_topic(c ? c->get_decode_type(c->get_decode_bus_id()) : 0);
    open_help(topic ? topic : "");
}

void kel_event_list_save_view::cb_save_cilcked(kas_event_t*) {
    // The report's screen picture must not show this window.
    set_hidden(true);
    for (lv_disp_t* d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d))
        lv_refr_now(d);
    DecodeControl* c = control();
    const int bus = c ? c->get_decode_bus_id() : 0;
    const int type = save_type->get_selected();
    const std::string base = file_name->get_text();
    bool wrote = false;
    save_event_list(bus, type, base, dir_box->get_edit_text(), dir_box->get_path(), &wrote);
    // A refused folder or name, or a bus without a list, leaves the window hidden until it is
    // toggled again.
    if (wrote) {
        if (g_view == this)
            g_view = nullptr;
        close();
    }
}
