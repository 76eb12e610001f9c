#include "ui/10_3_inch/storage/kel_img_preview.h"

#include <algorithm>

#include "data/lvgl_interface/kel_btn.h"
#include "plugins/storage/kel_file_system.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "plugins/storage/storage.h"

kel_img_preview* kel_img_preview::instance = nullptr;

namespace {

std::string preview_pic(const std::string& name) { return std::string(kPreviewPictures) + name; }

kel_img_set same_three(const std::string& name) {
    const std::string p = preview_pic(name);
    return {p, p, p};
}

const std::string kNoPicture;

} // namespace

kel_img_preview* kel_img_preview::new_del_instance(kel_obj* parent, const std::string& folder,
                                                   const std::string& file_name) {
    if (instance) {
        instance->close();
        instance = nullptr;
        return nullptr;
    }
    instance = new kel_img_preview(parent, folder, file_name);
    instance->center();
    return instance;
}

kel_img_preview::kel_img_preview(kel_obj* parent, const std::string& f, const std::string& n)
    : kel_window(parent, kWindowTitleHeight, "IMG_PREVIEW", true, true, true), folder(f), file_name(n) {
    FileNameList list;
    FileSystem::list_files_by_type(folder, list, kPictureTypes);
    paths = std::move(list.paths);
    names = std::move(list.names);
    count = (uint32_t)paths.size();
    build();
    size_window();
    enable_title_drag();
    update();
}

kel_img_preview::~kel_img_preview() {
    if (instance == this)
        instance = nullptr;
}

void kel_img_preview::update() {
    kel_window::update();
    if (background && background->data && background->data->valid()) {
        background->data->set_alpha(255);
        if (background->obj)
            lv_obj_invalidate(background->obj);
    }
}

const std::string& kel_img_preview::current_path() const {
    return count ? paths[(size_t)current] : kNoPicture;
}

void kel_img_preview::build() {
    const auto it = std::find(names.begin(), names.end(), file_name);
    if (it != names.end())
        current = (int32_t)(it - names.begin());
    kel_obj* bar = get_title_bar();
    name_label = new kel_label(bar, 16, "");
    name_label->set_width(300);
    lv_label_set_long_mode(name_label->obj, LV_LABEL_LONG_SCROLL_CIRCULAR);
    name_label->center();
    // Checked: the large view, showing the button that shrinks it again.
    zoom_btn = new kel_btn(bar, same_three("zoom.png"), same_three("max.png"), true);
    lv_obj_add_flag(zoom_btn->obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
    // Left of the help and close buttons.
    lv_obj_align(zoom_btn->obj, LV_ALIGN_RIGHT_MID, -88, 0);
    zoom_btn->add_event(LV_EVENT_CLICKED, this, &kel_img_preview::cb_zoom_clicked);
    holder = new kel_widget(background);
    holder->set_size(max_width, max_height);
    holder->clear_flag(LV_OBJ_FLAG_SCROLLABLE);
    holder->center();
    picture = new kel_img(holder, (const char*)nullptr);
    prev_btn = new kel_btn(background, {preview_pic("left.png"), preview_pic("left_hold.png"), preview_pic("left_hov.png")});
    prev_btn->add_event(LV_EVENT_CLICKED, this, &kel_img_preview::on_prev);
    next_btn = new kel_btn(background, {preview_pic("right.png"), preview_pic("right_hold.png"), preview_pic("right_hov.png")});
    next_btn->add_event(LV_EVENT_CLICKED, this, &kel_img_preview::on_next);
    show_current();
}

// The picture scaled down to the view (never up); the error picture when it does not decode.
void kel_img_preview::show_current() {
    const std::string& path = current_path();
    name_label->set_text(real_path_to_display(path).c_str());
    picture->set_src(path.empty() ? nullptr : path.c_str());
    kel_img_data* d = picture->data;
    if (!path.empty() && d && d->valid() && d->width() > 0 && d->height() > 0) {
        const int w = std::min<int>(d->width(), max_width);
        const int h = std::min<int>(d->height(), max_height);
        if (w != d->width() || h != d->height())
            picture->resize(w, h);
    } else {
        picture->set_src(preview_pic("img_error.png").c_str());
    }
    picture->center();
    lv_obj_align(prev_btn->obj, LV_ALIGN_LEFT_MID, 20, 0);
    lv_obj_align(next_btn->obj, LV_ALIGN_RIGHT_MID, -20, 0);
}

void kel_img_preview::size_window() {
    set_size((int16_t)(max_width + 10), (int16_t)(max_height + 45));
    holder->set_size(max_width, max_height);
    holder->center();
}

void kel_img_preview::show_next() {
    if (!count)
        return;
    current = (uint32_t)current + 1 > count - 1 ? 0 : current + 1;
    show_current();
}

void kel_img_preview::show_previous() {
    if (!count)
        return;
    current = current - 1 < 0 ? (int32_t)count - 1 : current - 1;
    show_current();
}

void kel_img_preview::on_prev(kas_event_t*) { show_previous(); }
void kel_img_preview::on_next(kas_event_t*) { show_next(); }

void kel_img_preview::cb_zoom_clicked(kas_event_t*) {
    large = !large;
    max_width = large ? kLargeWidth : kSmallWidth;
    max_height = large ? kLargeHeight : kSmallHeight;
    size_window();
    center();
    show_current();
}
