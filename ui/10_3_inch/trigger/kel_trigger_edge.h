#pragma once
// The edge type's settings: source, coupling, slope with its picture, and level.
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"

class kel_trigger_source;
class kel_drop_btn_title;
class kel_trigger_polarity;
class kel_trigger_level;
class kel_img;

class kel_trigger_edge : public kel_trigger_conf_base {
public:
    explicit kel_trigger_edge(kel_obj* parent);

    kel_trigger_source* source = nullptr;
    kel_drop_btn_title* coupling = nullptr;
    kel_img* band = nullptr;
    kel_trigger_polarity* slope = nullptr;
    kel_trigger_level* level = nullptr;
    kel_img* slope_picture = nullptr;

private:
    void cb_coupling(kas_event_t* e);
    void cb_coupling_refresh(kas_event_t* e);
    void cb_slope_picture(kas_event_t* e);
    void refresh_coupling();
    void refresh_picture();
};

kel_trigger_conf_base* make_trigger_edge(kel_obj* parent);
