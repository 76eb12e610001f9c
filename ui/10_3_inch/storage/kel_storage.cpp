#include "ui/10_3_inch/storage/kel_storage.h"


#include <string>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "ui/10_3_inch/storage/kel_file_explorer.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "widgets/kel_one_check_btns.h"
#include "ui/10_3_inch/storage/kel_ref_set.h"
#include "ui/10_3_inch/storage/kel_save.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"
#include "ui/10_3_inch/storage/kel_setting_load.h"
#include "plugins/storage/kel_storage_control.h"
#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"
#include "usr_lib/window_services.h"

namespace {

constexpr std::int16_t kWidth = 576, kHeight = 450;
constexpr std::int16_t kModeButtonWidth = 288;
constexpr std::int16_t kManagerWidth = 100;
constexpr int kPageGap = 10;
constexpr const char* kPictures = "/run/media/mmcblk0p7/oscillograph/picture_suc/";

kel_storage* g_storage = nullptr;

kel_img_set pictures(const char* dir, const char* normal, const char* hold, const char* hover) {
    const std::string d = std::string(kPictures) + dir;
    return {d + normal, d + hold, d + hover};
}

} // namespace

kel_storage* kel_storage::instance() { return g_storage; }

kel_storage* kel_storage::new_del_instance(kel_obj* parent) {
    if (kel_storage* open = g_storage) {
        g_storage = nullptr;
        open->close();
        return nullptr;
    }
    g_storage = new kel_storage(parent ? parent : gScreen());
    return g_storage;
}

kel_storage::kel_storage(kel_obj* parent) : kel_window(parent, kWindowTitleHeight, "STORAGE", true, true, true) {
    set_size(kWidth, kHeight);
    kel_obj* bg = get_background();
    const int n = fill_options(0);
    mode = new kel_one_check_btns(bg, n, n, true);
    mode->add_text(option_texts, n);
    mode->set_btn_width(kModeButtonWidth);
    // The selected mode shows the "off" pictures: lit against the dark row.
    mode->set_all_btn_images(pictures("storage/window/", "btn_off.png", "btn_off_hold.png", "btn_off_hov.png"),
                             pictures("storage/window/", "btn_on.png", "btn_on_hold.png", "btn_on_hov.png"));
    auto& sc = kel_storage_control::instance();
    sc.bind_sto_type(mode);
    mode->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_storage::on_mode_changed);
    mode->add_event(get_event_update(), this, &kel_storage::on_mode_update);

    manager_btn = new kel_btn(bg, pictures("widget/btn/", "left_nor.png", "left_hold.png", "left_hov.png"));
    manager_btn->set_text_at(row_text(1), 20, 10);
    manager_btn->set_img_width(kManagerWidth);
    lv_obj_align(manager_btn->obj, LV_ALIGN_BOTTOM_LEFT, 20, -20);
    manager_btn->add_event(LV_EVENT_CLICKED, this, &kel_storage::on_manager_click);

    show_page();
    set_exclude(5, false);
    enable_title_drag();
    set_pos(220, 50);
}

kel_storage::~kel_storage() {
    if (g_storage == this)
        g_storage = nullptr;
    if (kel_file_explorer* m = manager) {
        manager = nullptr;
        m->close();
    }
}

void kel_storage::on_delete(kas_event_t* e) {
    if (g_storage == this)
        g_storage = nullptr;
    if (kel_file_explorer* m = manager) {
        manager = nullptr;
        m->close();
    }
    kel_window::on_delete(e);
}

void kel_storage::on_help() {
    if (get_window_services().open_help)
        get_window_services().open_help("STORAGE");
}

void kel_storage::show_page() {
    const int kind = kel_storage_control::instance().get_sto_type();
    mode->set_selected(kind);
    if (page && kind == page_kind)
        return;
    if (kel_obj* old = page) {
        page = nullptr;
        old->close();
    }
    page_kind = kind;
    kel_obj* bg = get_background();
    if (kind == 0)
        page = new kel_save(bg);
    else if (kind == 1)
        page = new kel_setting_load(bg);
    if (!page)
        return;
    page->set_pos(0, sto_page_y());
    // A page scrolls in its own height; the room down to the manager button shows more of it
    // (the save page's name field), so the page grows into it.
    if (manager_btn) {
        manager_btn->update_layout();
        const int room = manager_btn->get_y() - kPageGap - page->get_y();
        if (room > page->get_height())
            page->set_height(static_cast<std::int16_t>(room));
    }
    page->add_event(LV_EVENT_DELETE, this, &kel_storage::on_page_gone);
}

std::int16_t kel_storage::sto_page_y() {
    mode->update_layout();
    return static_cast<std::int16_t>(mode->get_y2() + 20);
}

void kel_storage::on_page_gone(kas_event_t*) { page = nullptr; }

void kel_storage::on_mode_changed(kas_event_t*) {
    kel_storage_control::instance().set_sto_type(static_cast<std::uint8_t>(mode->get_selected()), true);
    show_page();
}

void kel_storage::on_mode_update(kas_event_t*) { page_step.request(); }

void kel_storage::on_manager_click(kas_event_t*) {
    if (kel_file_explorer* m = manager) {
        manager = nullptr;
        m->close();
        return;
    }
    manager = new kel_file_explorer(gScreen());
    manager->center();
    manager->add_event(LV_EVENT_DELETE, this, &kel_storage::on_manager_gone);
}

void kel_storage::on_manager_gone(kas_event_t*) { manager = nullptr; }

storage_screen_parts storage_main_screen_parts() {
    return {
        .toggle_ref = [] { toggle_ref_app(); },
        .toggle_storage = [] { kel_storage::new_del_instance(gScreen()); },
        .save_screenshot_now = save_screenshot_now,
        .request_save = post_save_request,
    };
}

void connect_storage_windows() { get_main_screen_parts().storage = storage_main_screen_parts(); }
