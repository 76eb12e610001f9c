#pragma once
// The "REF_RECALL" window: a .dat file chosen in the path box loaded into one reference channel.
// One at a time; the file is remembered (not across restarts) in the reference settings.
#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_path_box;

class kel_ref_recall_view : public kel_window {
public:
    kel_ref_recall_view(kel_obj* parent, int channel);
    ~kel_ref_recall_view() override;

    static kel_ref_recall_view* instance();
    // The Recall button: the load runs on the acquisition thread; a loaded file closes the
    // window, a missing or invalid one leaves it open with its prompt.
    void recall();
    void on_help() override;

    int channel = 8;
    kel_drop_btn_title* kind = nullptr;
    kel_btn* recall_btn = nullptr;
    kel_path_box* path = nullptr;

private:
    void on_path(kas_event_t*);
    void on_path_update(kas_event_t*);
    void on_recall(kas_event_t*) { recall(); }
};

// Closes the open REF_RECALL window (none returned), or opens one for channel centred on parent.
kel_ref_recall_view* toggle_ref_recall(kel_obj* parent, int channel);
void close_ref_recall();
