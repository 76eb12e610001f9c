#pragma once
// The widgets: declarations of every widget class and its functions.
#include "toolkit/lv_arc.h"
#include "toolkit/lv_bar.h"
#include "toolkit/lv_btnmatrix.h"
#include "toolkit/lv_calendar.h"
#include "toolkit/lv_colorwheel.h"
#include "toolkit/lv_dropdown.h"
#include "toolkit/lv_img.h"
#include "toolkit/lv_label.h"
#include "toolkit/lv_line.h"
#include "toolkit/lv_roller.h"
#include "toolkit/lv_table.h"
#include "toolkit/lv_textarea.h"
