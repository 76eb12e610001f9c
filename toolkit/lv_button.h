#pragma once
// Buttons: clickable, not scrollable objects sized to their content.
#include "toolkit/lv_obj.h"

extern const lv_obj_class_t lv_button_class;

lv_obj_t* lv_button_create(lv_obj_t* parent);
