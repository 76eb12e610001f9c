#include "ui/10_3_inch/main_ui/kel_home_shortcut.h"

#include "toolkit/lvgl.h"
#include "ui/10_3_inch/main_ui/main_screen_parts.h"

kel_home_shortcut::kel_home_shortcut(kel_obj* parent)
    : kel_btn(parent, kel_img_set{kHomeShortcutOff, kHomeShortcutOffHold, kHomeShortcutOffHov}) {
    add_event(LV_EVENT_CLICKED, this, &kel_home_shortcut::on_click);
}

void kel_home_shortcut::on_click(kas_event_t*) {
    clicks++;
    if (auto& t = get_main_screen_parts().toolbar; t.toggle_apps)
        t.toggle_apps();
}
