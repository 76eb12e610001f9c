#include "ui/10_3_inch/utility/kel_utility.h"

#include <mutex>
#include <string>

#include "data/lvgl_interface/kel_label.h"
#include "data/language/kel_language_win.h"
#include "toolkit/lvgl.h"

namespace {
constexpr const char* kWithoutMenu = "without menu";
constexpr const char* kMenuError = "menu error";

std::string pic(const char* name) { return std::string(kUtilityPics) + name; }
} // namespace

int16_t utility_bottom_of(kel_obj* o) {
    o->update_layout();
    return (int16_t)(o->get_y() + o->get_height());
}

int16_t utility_right_of(kel_obj* o) {
    o->update_layout();
    return (int16_t)(o->get_x() + o->get_width());
}

kel_utility::kel_utility(kel_obj* parent, const char* name, int16_t height, int16_t width)
    : kel_img(parent, pic("1/utility_set_bg.png").c_str()), menu_name(name) {
    title_img = new kel_img(this, pic("2/title_bg.png").c_str());
    title_img->set_pos(0, 4);
    build_title();
    // The background picture stretched to the page, not repeated over it.
    set_img_width(width);
    set_img_height(height);
    set_size(width, height);
    bind_scroll();
}

kel_utility::~kel_utility() {
    std::lock_guard<std::mutex> l(menu_text_mtx);
    texts_.reset();
}

void kel_utility::build_title() {
    {
        std::lock_guard<std::mutex> l(menu_text_mtx);
        texts_ = std::make_unique<menu_text>();
        loader_ = std::make_unique<kel_language_win>();
        loader_->load_menu_str(menu_name, texts_.get());
    }
    title_label = new kel_label(title_img, 20, section_title());
    if (title_label->obj)
        lv_obj_align(title_label->obj, LV_ALIGN_LEFT_MID, 10, 0);
    const int16_t w = (int16_t)(title_label->get_text_width() + 20);
    title_label->set_width(w);
    title_img->set_width(w);
    // Kept for the selected and normal pictures that replace this one.
    title_img->set_img_width(w);
}

const char* kel_utility::section_title() const {
    return texts_ && texts_->title ? texts_->title : kWithoutMenu;
}

void kel_utility::set_title_selected() { title_img->set_src(pic("2/title_selected_bg.png").c_str()); }
void kel_utility::set_title_normal() { title_img->set_src(pic("2/title_bg.png").c_str()); }

const char* kel_utility::entry_text(int i) const {
    if (!texts_ || i < 0 || i >= (int)texts_->rows.size() || !texts_->rows[i]->label)
        return kWithoutMenu;
    return texts_->rows[i]->label;
}

int kel_utility::entry_choices(int i) {
    if (!texts_ || i < 0 || i >= (int)texts_->rows.size() || texts_->rows[i]->items.empty()) {
        item_texts[0] = kMenuError;
        item_texts[1] = kMenuError;
        return 2;
    }
    const auto& items = texts_->rows[i]->items;
    const int n = (int)std::min<std::size_t>(items.size(), kItemSlots);
    for (int k = 0; k < n; ++k)
        item_texts[k] = items[k];
    return n;
}
