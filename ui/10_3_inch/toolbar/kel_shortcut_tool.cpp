#include "ui/10_3_inch/toolbar/kel_shortcut_tool.h"

#include "ui/10_3_inch/toolbar/app_table.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_control.h"
#include "ui/10_3_inch/toolbar/kel_toolbar_out_btn.h"
#include "ui/10_3_inch/main_ui/kel_top_bar.h"

#include <cstring>

std::vector<kel_toolbar_out_btn*>& shortcut_btns() {
    static std::vector<kel_toolbar_out_btn*> v;
    return v;
}

kel_obj* toolbar_app_button(int app_id) {
    auto& b = shortcut_btns();
    return app_id >= 0 && static_cast<std::size_t>(app_id) < b.size() ? b[static_cast<std::size_t>(app_id)] : nullptr;
}

std::vector<kel_toolbar_out_btn*>& toolbar_btns() {
    static std::vector<kel_toolbar_out_btn*> v;
    return v;
}

int16_t toolbar_origin_x() { return std::strcmp(kel_top_bar::logo_path(), kLogoPic) == 0 ? 764 : 640; }

int16_t toolbar_slot_x(int i) {
    // 53 = 212 / 4: four buttons fill the 212 px before the APPS button.
    return static_cast<int16_t>(toolbar_origin_x() + static_cast<int>(212.0f * static_cast<float>(i) * 0.25f));
}

kel_shortcut_tool::kel_shortcut_tool(kel_obj* parent) : kel_widget(parent) {
    set_size(0, 0);
    auto& btns = shortcut_btns();
    btns.clear();
    toolbar_btns().clear();
    for (int id = 0; id < kAppCount; ++id)
        btns.push_back(new kel_toolbar_out_btn(gScreen(), id));
    kel_toolbar_control::instance().bind_toolbar(this);
    add_event(get_event_update(), this, &kel_shortcut_tool::cb_update);
    update_layout();
}

kel_shortcut_tool::~kel_shortcut_tool() {
    // The buttons live on the screen; once the toolbar is gone nothing may reach them through it.
    shortcut_btns().clear();
    toolbar_btns().clear();
}

void kel_shortcut_tool::update_layout() {
    auto& btns = shortcut_btns();
    auto& shown = toolbar_btns();
    shown.clear();
    kel_toolbar_control& c = kel_toolbar_control::instance();
    for (int slot = 0; slot < kToolbarSlots; ++slot) {
        const std::uint8_t id = c.get_app_id(slot);
        if (id == kEmptySlot || id >= btns.size())
            continue;
        shown.push_back(btns[id]);
    }
    for (auto* b : btns)
        b->set_hidden(true);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        shown[i]->set_hidden(false);
        shown[i]->set_pos(toolbar_slot_x(static_cast<int>(i)), 0);
    }
}
