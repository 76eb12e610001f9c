#pragma once
// One output-mode page of the generator window: the carrier tab with the base-wave list, and
// (but for the continuous mode) a second tab for the modulation or sweep, beside a preview of
// one stretch of the wave drawn from the settings alone.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_deferred.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_tabview;
class kel_wave_plotter;
class kel_drop_btn_title;
class kel_img;
class kel_awg_param_base;

class kel_awg_output_base : public kel_widget {
  public:
    kel_awg_output_base(kel_obj* parent, uint8_t channel);
    ~kel_awg_output_base() override;

    // Redraws the preview: the carrier on tab 0, the modulated or swept wave on tab 1.
    virtual void update_preview();
    virtual void update_mod_preview() {}

    void draw_carrier_preview();
    // The preview redrawn on the UI timer's next pass (for cell updates).
    void request_preview() { preview_step.request(); }
    int selected_tab() const;

    kel_tabview* tab_view = nullptr;
    kel_wave_plotter* preview = nullptr;
    kel_drop_btn_title* base_wave = nullptr;
    kel_awg_param_base* param_page = nullptr;
    uint8_t channel = 0;

  protected:
    // The tab view with its captions (AWG text keywords), the last tab made active.
    void make_tabs(std::initializer_list<const char*> captions);
    void build_carrier_tab(uint8_t channel);
    void rebuild_param_page();

  private:
    void cb_tab(kas_event_t* e);
    void cb_base_wave(kas_event_t* e);
    void cb_base_wave_update(kas_event_t* e);
    void cb_preview_update(kas_event_t* e);
    void cb_deleted(kas_event_t* e);

    // A base-wave change closes the old parameter page: on the UI timer's next pass, outside
    // the cell lock the update arrives under.
    // The modulated previews read the modulating table under the generator controller's lock,
    // which ranks after the cell lock: redrawn on the UI timer's next pass as well.
    kel_deferred preview_step{this, [this] {
        if (obj)
            update_preview();
    }};
    kel_deferred param_step{this, [this] {
        if (obj) {
            rebuild_param_page();
            update_preview();
        }
    }};
};

// The AM and FM tab layout by modulating wave: an arbitrary wave's file row pushes the editors
// down, noise needs no frequency.
void awg_mod_layout(int mod_wave, kel_obj* freq, kel_obj* second);

// Every live output-mode page, and the preview widgets of the newest one.
std::vector<kel_awg_output_base*>& output_page_list();
extern kel_wave_plotter* awg_preview_plotter;
extern kel_img* awg_indicator;
extern kel_img* awg_indicator2;
