#include "toolkit/lv_button.h"

namespace {
void constructor(const lv_obj_class_t*, lv_obj_t* obj) {
    lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
    lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
}
} // namespace

const lv_obj_class_t lv_button_class = {&lv_obj_class,
                                        constructor,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        LV_SIZE_CONTENT,
                                        LV_SIZE_CONTENT,
                                        LV_OBJ_CLASS_EDITABLE_INHERIT,
                                        LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                        sizeof(lv_obj_t)};

lv_obj_t* lv_button_create(lv_obj_t* parent) {
    lv_obj_t* obj = lv_obj_class_create_obj(&lv_button_class, parent);
    lv_obj_class_init_obj(obj);
    return obj;
}
