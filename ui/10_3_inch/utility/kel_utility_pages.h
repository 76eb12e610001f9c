#pragma once
// The identity, basic settings, self-calibration and auto-set pages of the UTILITY window.
#include <string>

#include "ui/10_3_inch/utility/kel_utility.h"

class kel_btn;
class kel_drop_btn_title;
class kel_label;
class kel_one_check_box;
class kel_switch;

// "V1.00.0035", with " Time:" and the build time when the debug switch is on.
std::string get_software_version();

class kel_utility_about : public kel_utility {
public:
    explicit kel_utility_about(kel_obj* parent);
    kel_label* values[5] = {};

private:
    void build();
};

class kel_utility_basic_set : public kel_utility {
public:
    explicit kel_utility_basic_set(kel_obj* parent);
    // Puts the names of the installed language packages into item_texts; their count. A name
    // is the first line of its package's name file: the line end is no part of what is shown.
    int real_lang();

    kel_drop_btn_title* language = nullptr;
    kel_btn* restore = nullptr;
    kel_switch* beep = nullptr;
    kel_drop_btn_title* power_on = nullptr;  // kept hidden
    kel_one_check_box* expand = nullptr;

private:
    void build();
    std::string language_names[10];
    void cb_language(kas_event_t*);
    void on_language_update(kas_event_t*);
    void cb_restore(kas_event_t*);
    void cb_beep(kas_event_t*);
    void on_beep_update(kas_event_t*);
    void cb_power_on(kas_event_t*);
    void on_power_on_update(kas_event_t*);
    void cb_expand(kas_event_t*);
    void on_expand_update(kas_event_t*);
};

class kel_utility_auto_cal : public kel_utility {
public:
    explicit kel_utility_auto_cal(kel_obj* parent);
    kel_btn* start = nullptr;

private:
    void cb_start(kas_event_t*);
};

class kel_utility_auto_set : public kel_utility {
public:
    explicit kel_utility_auto_set(kel_obj* parent);
    ~kel_utility_auto_set() override;
    // Option boxes in the order channel, acquire, trigger, signal.
    kel_one_check_box* boxes[4] = {};

private:
    void changed(int k);
    void cb_changed0(kas_event_t*);
    void cb_changed1(kas_event_t*);
    void cb_changed2(kas_event_t*);
    void cb_changed3(kas_event_t*);
    void on_update(kas_event_t*);
    void select_all();
};
