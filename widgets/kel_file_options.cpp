#include "widgets/kel_file_options.h"

#include <mutex>
#include <string>

#include "widgets/kel_btn_title.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_img.h"
#include "toolkit/lvgl.h"
#include "data/language/utility_basic_control.h"

namespace {
constexpr const char* kFolder = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_explorer/";
const char* const kPictures[kel_file_options::kButtons] = {"preview", "create", "new_name", "copy",
                                                          "paste",   "delete", "clear",    "muti_choice"};
const char* const kMenuError[] = {"menu error", "menu error"};
constexpr int16_t kButtonStep = 96;

kel_img_set picture_set(int i) {
    const std::string b = std::string(kFolder) + kPictures[i];
    return {b + ".png", b + "_hold.png", b + "_hov.png"};
}
} // namespace

kel_file_options::kel_file_options(kel_img* parent) : kel_page(parent, "FILE_OPTIONS") {
    const int n = read_captions();
    for (int i = 0; i < n; i++) {
        auto* b = new kel_btn_title(this, option_texts[i], picture_set(i), 1);
        b->set_pos((int16_t)(kButtonStep * i), 0);
        b->add_event(LV_EVENT_CLICKED, this, &kel_file_options::cb_btn_clicked);
        buttons.push_back(b);
    }
    utility_basic_control::instance().bind_language(this);
    add_event(get_event_update(), this, &kel_file_options::on_update);
}

int kel_file_options::read_captions() {
    int n = 0;
    if (menu && menu->section && !menu->section->rows.empty() && menu->section->rows[0])
        for (char* item : menu->section->rows[0]->items)
            // One button per picture set: captions past them have none.
            if (n < kButtons)
                option_texts[n++] = item;
    if (n == 0) {
        option_texts[0] = kMenuError[0];
        option_texts[1] = kMenuError[1];
        n = 2;
    }
    return n;
}

void kel_file_options::cb_btn_clicked(kas_event_t* e) {
    lv_obj_t* target = lv_event_get_target(e);
    for (size_t i = 0; i < buttons.size(); i++)
        if (buttons[i]->obj == target) {
            selected_id = (uint32_t)i;
            send_event(LV_EVENT_VALUE_CHANGED, nullptr);
            return;
        }
}

void kel_file_options::set_button_disabled(uint8_t index, bool disabled) {
    if (index < buttons.size())
        buttons[index]->set_disabled(disabled);
}

void kel_file_options::on_update(kas_event_t*) { load_texts(); }

void kel_file_options::load_texts() {
    if (!menu)
        return;
    {
        std::lock_guard<std::mutex> l(menu_text_mtx);
        menu->section->release();
        menu->loader->load_menu_str("FILE_OPTIONS", menu->section);
    }
    const int n = read_captions();
    for (int i = 0; i < n && i < (int)buttons.size(); i++)
        buttons[i]->set_title(option_texts[i]);
}
