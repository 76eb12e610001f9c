#pragma once
// The UI toolkit: the programming interface of the version 8 line of the well-known embedded
// graphics library, implemented by this project. Everything runs under the caller's UI lock
// except lv_tick_inc.
#include "lv_anim.h"
#include "lv_color.h"
#include "lv_disp.h"
#include "lv_event.h"
#include "lv_flex.h"
#include "lv_font_default.h"
#include "lv_group.h"
#include "lv_indev.h"
#include "lv_ll.h"
#include "lv_log.h"
#include "lv_mem.h"
#include "lv_obj.h"
#include "lv_obj_pos.h"
#include "lv_obj_scroll.h"
#include "lv_obj_style.h"
#include "lv_style.h"
#include "lv_theme.h"
#include "lv_timer.h"
#include "lv_types.h"
