#pragma once
// The widgets: declarations of every widget class and its functions.
#include "lv_arc.h"
#include "lv_bar.h"
#include "lv_btnmatrix.h"
#include "lv_calendar.h"
#include "lv_colorwheel.h"
#include "lv_dropdown.h"
#include "lv_img.h"
#include "lv_label.h"
#include "lv_line.h"
#include "lv_roller.h"
#include "lv_table.h"
#include "lv_textarea.h"
