#pragma once
// The toolbar: an invisible widget of the top bar owning one button per application (on the
// screen, left of the APPS button); it shows the applications of the stored list in slot order
// and redraws whenever the list changes.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_widget.h"

class kel_toolbar_out_btn;

class kel_shortcut_tool : public kel_widget {
public:
    explicit kel_shortcut_tool(kel_obj* parent);
    ~kel_shortcut_tool() override;

    void update_layout();

private:
    void cb_update(kas_event_t*) { update_layout(); }
};

// The twenty toolbar buttons, index = application id (empty before the toolbar is built).
std::vector<kel_toolbar_out_btn*>& shortcut_btns();
// The button of an application, shown or hidden; null for another id and before the toolbar is
// built.
kel_obj* toolbar_app_button(int app_id);
// The buttons shown, in slot order.
std::vector<kel_toolbar_out_btn*>& toolbar_btns();
// x of the first toolbar button: 764 beside the standard logo, 640 beside the wider
// customised one.
int16_t toolbar_origin_x();
// x of the toolbar button in place i.
int16_t toolbar_slot_x(int i);
