#pragma once
// The region-trigger settings window: both zones side by side, each with its switch, source,
// mode and four bounds. Every control follows the zone cells, whoever changes them (drags on
// the waveform, remote commands).
#include "widgets/kel_window.h"

class kel_one_check_box;
class kel_drop_btn_title;
class kel_trigger_area_bodder;

class kel_trigger_area_menu : public kel_window {
  public:
    explicit kel_trigger_area_menu(kel_obj* parent);
    ~kel_trigger_area_menu() override;

    void on_help() override;
    void update_all();

    kel_one_check_box* switch_a = nullptr;
    kel_drop_btn_title* src_a = nullptr;
    kel_one_check_box* mode_a = nullptr;
    kel_one_check_box* switch_b = nullptr;
    kel_drop_btn_title* src_b = nullptr;
    kel_one_check_box* mode_b = nullptr;
    // Ax0, Ax1, Ay0, Ay1, Bx0, Bx1, By0, By1.
    kel_trigger_area_bodder* bounds[8] = {};

  private:
    void cb_switch(kas_event_t* e);
    void cb_src(kas_event_t* e);
    void cb_mode(kas_event_t* e);
    void cb_refresh(kas_event_t* e);
    void cb_deleted(kas_event_t* e);
    void forget();
};

// The open settings window, if any.
kel_trigger_area_menu* trig_area_menu();
// Centres the open window, or creates it on parent and centres it.
void open_area_menu(kel_obj* parent);
void close_area_menu();
