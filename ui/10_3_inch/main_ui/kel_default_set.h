#pragma once
// The default-setup window of the Default key: a question, Yes and No, and in factory mode a
// third button that also leaves factory mode; and the bare auto-set window of the AUTO key.
#include <vector>

#include "widgets/kel_window.h"

class kel_btn;
class kel_label;

class kel_default_set : public kel_window {
public:
    explicit kel_default_set(kel_obj* parent);
    ~kel_default_set() override;
    void on_help() override;

    kel_label* line1 = nullptr;
    kel_label* line2 = nullptr;
    kel_btn* yes_btn = nullptr;
    kel_btn* no_btn = nullptr;
    kel_btn* factory_btn = nullptr;

private:
    void cb_yes(kas_event_t* e);
    void cb_no(kas_event_t*);
};

class kel_auto_set : public kel_window {
public:
    explicit kel_auto_set(kel_obj* parent);
    ~kel_auto_set() override;
};

std::vector<kel_default_set*>& default_set_windows();
std::vector<kel_auto_set*>& auto_set_windows();
// Open one under parent, or close every open one.
void default_set_toggle(kel_obj* parent);
void auto_set_toggle(kel_obj* parent);
