#pragma once
// The "REF_EXPORT" window: the source channel's waveform written as a .dat file under a typed
// base name into a chosen folder. One at a time; the choices live in the reference settings.
#include "widgets/kel_window.h"

class kel_btn;
class kel_drop_btn_title;
class kel_label_box;
class kel_path_box;

class kel_ref_export_view : public kel_window {
public:
    explicit kel_ref_export_view(kel_obj* parent);
    ~kel_ref_export_view() override;

    static kel_ref_export_view* instance();
    // The Save button: the checks and the write run on the acquisition thread; a written file
    // closes the window, a refusal leaves it open with its prompt.
    void export_wave();
    void on_help() override;

    kel_drop_btn_title* type = nullptr;
    kel_label_box* name = nullptr;
    kel_path_box* path = nullptr;
    kel_btn* save_btn = nullptr;

private:
    void on_type(kas_event_t*);
    void on_type_update(kas_event_t*);
    void on_name(kas_event_t*);
    void on_name_update(kas_event_t*);
    void on_path(kas_event_t*);
    void on_path_update(kas_event_t*);
    void on_save(kas_event_t*) { export_wave(); }
};

// Closes the open REF_EXPORT window (none returned), or opens one centred on parent.
kel_ref_export_view* toggle_ref_export(kel_obj* parent);
void close_ref_export();
