#pragma once
// The generator window: which channel is shown, its output switch, load, output mode and
// inversion, copying one channel's settings onto the other, and below them the output-mode
// page of the shown channel. Every change goes through the generator controller; the window
// follows every notified change of the generator cells, whoever made it.
#include <cstdint>

#include "data/lvgl_interface/kel_deferred.h"
#include "widgets/kel_window.h"

class kel_one_check_btns;
class kel_switch;
class kel_knob_box;
class kel_drop_btn_title;
class kel_btn;
class kel_awg_output_base;

class kel_awg_set_view : public kel_window {
  public:
    // Opens the window on the channel; on the channel already shown it switches that output
    // off and closes the window; on the other channel it only switches the shown channel.
    static kel_awg_set_view* new_instance(kel_obj* parent, uint8_t channel);
    static kel_awg_set_view* instance();

    explicit kel_awg_set_view(kel_obj* parent);
    ~kel_awg_set_view() override;

    void on_help() override;
    void update_main_view();
    void update_output_type();
    void channel_change_update_cb(kas_event_t* e);

    kel_one_check_btns* channel_tabs = nullptr;
    kel_switch* out_switch = nullptr;
    kel_knob_box* load_box = nullptr;
    kel_drop_btn_title* output_mode = nullptr;
    kel_switch* reverse_switch = nullptr;
    char load_text[20] = {};
    uint8_t channel = 0;
    kel_awg_output_base* page = nullptr;
    kel_btn* copy_1_to_2 = nullptr;
    kel_btn* copy_2_to_1 = nullptr;

  private:
    void build_view();
    void cb_channel_tab(kas_event_t* e);
    void cb_out_switch(kas_event_t* e);
    void cb_load_key(kas_event_t* e);
    void cb_output_mode(kas_event_t* e);
    void cb_output_mode_update(kas_event_t* e);
    void cb_output_reverse(kas_event_t* e);
    void cb_reverse_update(kas_event_t* e);
    void cb_main_update(kas_event_t* e);
    void cb_copy_1_to_2(kas_event_t* e);
    void cb_copy_2_to_1(kas_event_t* e);
    void cb_copy_update(kas_event_t* e);
    void cb_deleted(kas_event_t* e);

    // Cell updates arrive with the cell lock held, which ranks before the UI lock that closing
    // the old page takes: the page is rebuilt on the UI timer's next pass.
    kel_deferred page_step{this, [this] {
        if (obj)
            update_output_type();
    }};
};

// The window behind the generator tiles of the bottom bar. Once at start-up.
void connect_awg_windows();
// The generator tiles' opener of the window, filled whole.
struct AwgWindowOpener;
AwgWindowOpener awg_window_links();
