#pragma once
// The "REF" window: one reference channel (REFA..REFD) at a time, chosen by the selector row;
// its on/off switch, the source channel with the Save that copies it into the reference, the
// Export and Recall buttons that toggle their windows, and the scale, position, label and
// colour of the reference. An empty reference can only be filled, so those controls are
// disabled until it holds data. At most one REF window exists; closing it closes the export
// and recall windows too.
#include "widgets/kel_window.h"

#include <cstdint>
#include <vector>

class kel_btn;
class kel_ch_color;
class kel_ch_label;
class kel_ch_label_en;
class kel_ch_scale_ref;
class kel_ch_switch;
class kel_ch_zero_pos_ref;
class kel_drop_btn_title;
class kel_one_check_btns;
class kel_page;

class kel_ref_set : public kel_window {
public:
    kel_ref_set(kel_obj* parent, int channel);
    ~kel_ref_set() override;

    // The open REF window, or none.
    static kel_ref_set* open_window();
    static void close_open();

    void set_channel(int channel);
    void rebuild_page();
    void build_page();
    void place_color_button();
    void update_enable();
    void sync_source();
    // The Save button: the source channel's waveform into this reference, on the acquisition
    // thread.
    void copy_source_to_ref();
    void on_help() override;
    void on_delete(kas_event_t* e) override;

    int channel = 8;
    kel_one_check_btns* selector = nullptr;
    kel_page* page = nullptr;
    kel_ch_switch* on_off = nullptr;
    kel_drop_btn_title* source = nullptr;
    kel_btn* save_btn = nullptr;
    kel_btn* export_btn = nullptr;
    kel_btn* recall_btn = nullptr;
    kel_ch_scale_ref* scale = nullptr;
    kel_ch_zero_pos_ref* position = nullptr;
    kel_ch_label_en* label_en = nullptr;
    kel_ch_label* label = nullptr;
    kel_ch_color* color = nullptr;

private:
    void bind_channel();
    void on_selector(kas_event_t*);
    void on_source(kas_event_t*);
    // The reference's on/off state and the source setting.
    void on_update(kas_event_t*) {
        update_enable();
        sync_source();
    }
    void on_save(kas_event_t*) { copy_source_to_ref(); }
    void on_export(kas_event_t*);
    void on_recall(kas_event_t*);
    int bound_channel = -1;
};

// The open REF window unchanged, or a new one for channel.
kel_ref_set* open_ref_set(kel_obj* parent, int channel);
// The toolbar's REF application: opens REFA's window at its place, or closes the open one.
void toggle_ref_app();
