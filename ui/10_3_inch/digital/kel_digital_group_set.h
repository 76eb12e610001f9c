#pragma once
// The group page of the digital channels window: the members of one of the four channel groups,
// with select-all, clear and default buttons. It starts on group 0.
#include "widgets/kel_page.h"

class kel_btn;
class kel_drop_btn_title;
class kel_matrix_btns;

class kel_digital_group_set : public kel_page {
public:
    explicit kel_digital_group_set(kel_obj* parent);
    ~kel_digital_group_set() override;

    // The member matrix from the group masks of the selected group.
    void refresh_matrix();
    int group() const;

    kel_drop_btn_title* group_list = nullptr;
    kel_matrix_btns* members = nullptr;
    kel_btn* select_all = nullptr;
    kel_btn* clear = nullptr;
    kel_btn* set_default = nullptr;

private:
    void cb_group(kas_event_t*) { refresh_matrix(); }
    void cb_channel_selected(kas_event_t*);
    void cb_select_all(kas_event_t*);
    void cb_clear(kas_event_t*);
    void cb_default(kas_event_t*);
    void cb_group_update(kas_event_t*);
};
