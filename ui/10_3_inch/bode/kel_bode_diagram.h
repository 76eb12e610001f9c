#pragma once
// The connection-diagram window of the Bode analysis: how the generator, the device under test
// and the two channels are wired, with an instruction text. One window at most.
#include "widgets/kel_window.h"

class kel_img;
class kel_label;

class kel_bode_diagram : public kel_window {
public:
    // Closes the open window (null), or builds one centred on parent.
    static kel_bode_diagram* new_del_instance(kel_obj* parent);
    static kel_bode_diagram* get_instance();
    ~kel_bode_diagram() override;
    void on_help() override;

    kel_label* instruction = nullptr;
    kel_img* picture = nullptr;

private:
    explicit kel_bode_diagram(kel_obj* parent);
    void cb_deleted(kas_event_t*);
};
