#include "boot_updater/src/ui/src/lvglPopup.h"

std::unordered_map<lv_obj_t*, LvglPopup*> LvglPopup::instanceMap;

namespace {
void set_opa(void* obj, int32_t v) {
    lv_obj_set_style_opa((lv_obj_t*)obj, (lv_opa_t)v, 0);
}

void fade(lv_obj_t* box, int32_t from, int32_t to, uint32_t ms, lv_anim_path_cb_t path, lv_anim_completed_cb_t done) {
    lv_anim_t a;
    lv_anim_init(&a);
    lv_anim_set_var(&a, box);
    lv_anim_set_values(&a, from, to);
    lv_anim_set_duration(&a, ms);
    lv_anim_set_exec_cb(&a, set_opa);
    lv_anim_set_path_cb(&a, path);
    if (done)
        lv_anim_set_completed_cb(&a, done);
    lv_anim_start(&a);
}
} // namespace

LvglPopup::LvglPopup(lv_obj_t* parent) : mParent(parent ? parent : lv_screen_active()) {
    initUI();
}

LvglPopup::~LvglPopup() {
    instanceMap.erase(mContainer);
    if (lv_obj_is_valid(mContainer)) {
        lv_anim_del(mContainer, nullptr);
        lv_obj_delete(mContainer);
    }
    if (lv_obj_is_valid(mBackground))
        lv_obj_delete(mBackground);
}

void LvglPopup::initUI() {
    mBackground = lv_obj_create(mParent);
    lv_obj_remove_style_all(mBackground);
    lv_obj_set_size(mBackground, LV_PCT(100), LV_PCT(100));
    lv_obj_set_style_bg_color(mBackground, lv_color_black(), 0);
    lv_obj_set_style_bg_opa(mBackground, 127, 0);
    lv_obj_set_style_radius(mBackground, 0, 0);
    lv_obj_remove_flag(mBackground, LV_OBJ_FLAG_SCROLLABLE);

    mContainer = lv_obj_create(mParent);
    lv_obj_set_width(mContainer, LV_PCT(80));
    lv_obj_set_height(mContainer, LV_SIZE_CONTENT);
    lv_obj_set_style_radius(mContainer, 10, 0);
    lv_obj_set_style_bg_color(mContainer, lv_color_black(), 0);
    lv_obj_set_style_shadow_width(mContainer, 20, 0);
    lv_obj_set_style_shadow_opa(mContainer, 76, 0);
    lv_obj_align(mContainer, LV_ALIGN_CENTER, 0, 0);
    lv_obj_remove_flag(mContainer, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_set_style_pad_all(mContainer, 20, 0);

    mTitleLabel = lv_label_create(mContainer);
    lv_label_set_text(mTitleLabel, mTitle.c_str());
    lv_obj_set_width(mTitleLabel, LV_PCT(100));
    lv_obj_set_style_text_font(mTitleLabel, &lv_font_montserrat_18, 0);
    lv_obj_set_style_text_align(mTitleLabel, LV_TEXT_ALIGN_CENTER, 0);
    lv_obj_set_style_text_color(mTitleLabel, lv_color_black(), 0);

    mContentLabel = lv_label_create(mContainer);
    lv_label_set_text(mContentLabel, mContent.c_str());
    lv_obj_set_width(mContentLabel, LV_PCT(100));
    lv_obj_set_style_text_align(mContentLabel, LV_TEXT_ALIGN_LEFT, 0);
    lv_obj_set_style_text_color(mContentLabel, lv_color_white(), 0);
    lv_obj_set_style_text_font(mContentLabel, &lv_font_montserrat_18, 0);
    lv_obj_set_style_pad_top(mContentLabel, 20, 0);
    lv_obj_set_style_pad_bottom(mContentLabel, 20, 0);

    mButton = lv_button_create(mContainer);
    lv_obj_set_width(mButton, LV_PCT(60));
    lv_obj_set_height(mButton, 40);
    lv_obj_align(mButton, LV_ALIGN_BOTTOM_MID, 0, 0);
    lv_obj_set_style_radius(mButton, 8, 0);
    lv_obj_add_event_cb(mButton, buttonEventCallback, LV_EVENT_CLICKED, this);
    lv_obj_t* label = lv_label_create(mButton);
    lv_label_set_text(label, mButtonText.c_str());
    lv_obj_center(label);

    lv_obj_add_flag(mBackground, LV_OBJ_FLAG_HIDDEN);
    lv_obj_add_flag(mContainer, LV_OBJ_FLAG_HIDDEN);
    instanceMap[mContainer] = this;
}

LvglPopup& LvglPopup::setTitle(const std::string& title) {
    mTitle = title;
    if (mTitleLabel)
        lv_label_set_text(mTitleLabel, mTitle.c_str());
    return *this;
}

LvglPopup& LvglPopup::setContent(const std::string& content) {
    mContent = content;
    if (mContentLabel)
        lv_label_set_text(mContentLabel, mContent.c_str());
    return *this;
}

LvglPopup& LvglPopup::setButtonText(const std::string& text) {
    mButtonText = text;
    if (mButton)
        lv_label_set_text(lv_obj_get_child(mButton, 0), mButtonText.c_str());
    return *this;
}

LvglPopup& LvglPopup::setButtonCallback(ButtonCallback cb) {
    mCallback = std::move(cb);
    return *this;
}

LvglPopup& LvglPopup::setSize(int width, int height) {
    lv_obj_set_size(mContainer, (lv_coord_t)width, (lv_coord_t)height);
    return *this;
}

void LvglPopup::show(bool animate) {
    lv_obj_remove_flag(mBackground, LV_OBJ_FLAG_HIDDEN);
    lv_obj_remove_flag(mContainer, LV_OBJ_FLAG_HIDDEN);
    if (animate) {
        fade(mContainer, 0, 255, 300, lv_anim_path_ease_out, nullptr);
    } else {
        lv_anim_del(mContainer, set_opa);
        lv_obj_set_style_opa(mContainer, LV_OPA_COVER, 0);
    }
}

void LvglPopup::hide(bool animate) {
    if (!animate) {
        lv_anim_del(mContainer, set_opa);
        lv_obj_add_flag(mBackground, LV_OBJ_FLAG_HIDDEN);
        lv_obj_add_flag(mContainer, LV_OBJ_FLAG_HIDDEN);
        return;
    }
    fade(mContainer, 255, 0, 200, lv_anim_path_ease_in, [](lv_anim_t* a) {
        auto* box = (lv_obj_t*)a->var;
        lv_obj_add_flag(box, LV_OBJ_FLAG_HIDDEN);
        auto it = instanceMap.find(box);
        if (it != instanceMap.end())
            lv_obj_add_flag(it->second->mBackground, LV_OBJ_FLAG_HIDDEN);
    });
}

bool LvglPopup::isVisible() const {
    return !lv_obj_has_flag(mContainer, LV_OBJ_FLAG_HIDDEN);
}

void LvglPopup::buttonEventCallback(lv_event_t* e) {
    lv_obj_t* box = lv_obj_get_parent(lv_event_get_target_obj(e));
    auto it = instanceMap.find(box);
    if (it == instanceMap.end())
        return;
    LvglPopup* popup = it->second;
    if (popup->mCallback)
        popup->mCallback(e);
    popup->hide(true);
}
