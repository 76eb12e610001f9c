#pragma once
// Readers of the event record as handlers receive it.
#include "toolkit/lvgl.h"

typedef lv_event_t kas_event_t;

inline lv_obj_t* kas_event_get_target(kas_event_t* e) { return lv_event_get_target(e); }
inline lv_obj_t* kas_event_get_current_target(kas_event_t* e) { return lv_event_get_current_target(e); }
inline lv_event_code_t kas_event_get_code(kas_event_t* e) { return lv_event_get_code(e); }
inline void* kas_event_get_param(kas_event_t* e) { return lv_event_get_param(e); }
