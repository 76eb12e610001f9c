#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"

#include <algorithm>

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/awg_preview.h"
#include "ui/10_3_inch/awg/view/kel_awg_param_base.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/kel_drop_btn_title.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_tabview.h"
#include "widgets/kel_wave_plotter.h"
#include "data/language/language_keyed_texts.h"
#include "toolkit/lvgl.h"

kel_wave_plotter* awg_preview_plotter = nullptr;
kel_img* awg_indicator = nullptr;
kel_img* awg_indicator2 = nullptr;

namespace {
#define AWG_PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc/awg/"
constexpr const char* kZeroLine = AWG_PICTURES "x.png";
constexpr const char* kIndicator = AWG_PICTURES "amp_ind.png";
#undef AWG_PICTURES
constexpr const char* kBaseWaveKeys[] = {"TI_Sine_Name",  "TI_Square_Name", "TI_Ramp_Name", "TI_Pulse_Name",
                                         "TI_Arb_Name",   "TI_Noise_Name",  "TI_DC_Name"};
constexpr int kBaseWaves = 7;
// The page's tab view, below the window's mode row and inside its content area. Its height ends
// the carrier tab where the parameter page's fourth row begins (tab buttons 35, wave row 60, rows
// of 50), so that no sliver of a row shows under the last whole one: the rest scrolls into view.
constexpr int16_t kTabX = 240, kTabY = 140, kTabW = 350, kTabH = 245;
constexpr int16_t kPreviewX = 20, kPreviewY = 140, kPreviewSize = 200;
} // namespace

std::vector<kel_awg_output_base*>& output_page_list() {
    static std::vector<kel_awg_output_base*> list;
    return list;
}

kel_awg_output_base::kel_awg_output_base(kel_obj* parent, uint8_t ch) : kel_widget(parent), channel(ch) {
    output_page_list().push_back(this);
    add_event(LV_EVENT_DELETE, this, &kel_awg_output_base::cb_deleted);
    if (obj && parent && parent->obj) {
        set_size(parent->get_width(), parent->get_height());
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
        lv_obj_clear_flag(obj, LV_OBJ_FLAG_CLICKABLE);
    }
}

kel_awg_output_base::~kel_awg_output_base() {
    auto& l = output_page_list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    if (l.empty())
        awg_preview_plotter = nullptr, awg_indicator = nullptr, awg_indicator2 = nullptr;
}

void kel_awg_output_base::make_tabs(std::initializer_list<const char*> captions) {
    tab_view = new kel_tabview(this, kTabW, kTabH, (int)captions.size(), 0);
    int i = 0;
    for (const char* key : captions)
        tab_view->set_btn_text(i++, get_awg_text(key));
    tab_view->set_active((int)captions.size() - 1);
}

int kel_awg_output_base::selected_tab() const { return tab_view ? tab_view->get_active() : 0; }

void kel_awg_output_base::build_carrier_tab(uint8_t ch) {
    channel = ch;
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    tab_view->set_pos(kTabX, kTabY);
    tab_view->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_output_base::cb_tab);

    const char* names[kBaseWaves];
    for (int i = 0; i < kBaseWaves; i++)
        names[i] = get_awg_text(kBaseWaveKeys[i]);
    base_wave = new kel_drop_btn_title(tab_view->get_tab(0), get_awg_text("TI_BaseWave_Name"), kBaseWaves, names, 0,
                                       120, 4);
    base_wave->set_pos(24, 10);
    base_wave->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_awg_output_base::cb_base_wave);

    preview = new kel_wave_plotter(this, kPreviewSize, kPreviewSize);
    preview->set_pos(kPreviewX, kPreviewY);
    if (preview->line)
        lv_obj_set_style_line_width(preview->line, 2, 0); // the toolkit draws no line at width 0
    awg_preview_plotter = preview;
    auto* zero = new kel_img(preview, kZeroLine);
    if (zero->obj)
        lv_obj_align(zero->obj, LV_ALIGN_LEFT_MID, 0, 0);
    awg_indicator = new kel_img(this, kIndicator);
    awg_indicator->set_hidden(true);
    awg_indicator2 = new kel_img(this, kIndicator);
    awg_indicator2->set_hidden(true);

    if (c && c->model()) {
        for (int k = 0; k < 2; k++) {
            const awg_channel_cells& cells = c->model()->ch(k);
            cells.base_wave->bind(base_wave);
            // A change of frequency, amplitude, offset, rise or fall time alone leaves the
            // preview as it is.
            for (DataCellBase* cell :
                 {(DataCellBase*)cells.base_wave, (DataCellBase*)cells.phase, (DataCellBase*)cells.symmetry,
                  (DataCellBase*)cells.mod_wave, (DataCellBase*)cells.duty, (DataCellBase*)cells.mod_depth,
                  (DataCellBase*)cells.mod_frequency, (DataCellBase*)cells.mod_freq_offset,
                  (DataCellBase*)cells.mod_arb_path, (DataCellBase*)cells.sweep_type,
                  (DataCellBase*)cells.sweep_start, (DataCellBase*)cells.sweep_stop,
                  (DataCellBase*)cells.mod_freq_jump})
                cell->bind(preview);
        }
        base_wave->set_selected(c->model()->ch(channel).base_wave->get());
    }
    base_wave->add_event(get_event_update(), this, &kel_awg_output_base::cb_base_wave_update);
    preview->add_event(get_event_update(), this, &kel_awg_output_base::cb_preview_update);
    rebuild_param_page();
    update_preview();
}

void kel_awg_output_base::rebuild_param_page() {
    if (param_page) {
        param_page->close();
        param_page = nullptr;
    }
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    const int wave = c && c->model() ? (int)c->model()->ch(channel).base_wave->get() : -1;
    if (!tab_view)
        return;
    param_page = make_awg_param_page(tab_view->get_tab(0), channel, wave);
    if (param_page)
        param_page->set_pos(10, 60);
}

void kel_awg_output_base::draw_carrier_preview() {
    std::int16_t samples[kAwgAccumPoints] = {};
    int n = param_page ? param_page->get_width() : kPreviewSize;
    n = std::clamp(n, 1, kAwgAccumPoints);
    if (param_page)
        param_page->gen_preview_samples(samples, n);
    else
        gen_preview_samples(channel, samples, n);
    if (preview)
        preview->plot(samples, n, kAwgPreviewFull, 0);
}

void kel_awg_output_base::update_preview() {
    if (selected_tab() != 0)
        update_mod_preview();
    else
        draw_carrier_preview();
}

void kel_awg_output_base::cb_tab(kas_event_t*) { update_preview(); }

void kel_awg_output_base::cb_base_wave(kas_event_t*) {
    const int i = base_wave->get_selected();
    if (kel_awg_set_contr* c = kel_awg_set_contr::instance(); c && i >= 0)
        c->set_base_wave((awg_ch_id_t)channel, (awg_base_wave_t)i, true);
}

void kel_awg_output_base::cb_base_wave_update(kas_event_t*) {
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!c || !c->model())
        return;
    base_wave->set_selected(c->model()->ch(channel).base_wave->get());
    param_step.request();
}

void kel_awg_output_base::cb_preview_update(kas_event_t*) { preview_step.request(); }

void kel_awg_output_base::cb_deleted(kas_event_t*) {
    preview_step.cancel();
    param_step.cancel();
}

void awg_mod_layout(int mod_wave, kel_obj* freq, kel_obj* second) {
    if (!freq || !second)
        return;
    if (mod_wave == AWG_MOD_ARB) {
        freq->set_hidden(false);
        freq->set_pos(10, 110);
        second->set_pos(10, 160);
    } else if (mod_wave == AWG_MOD_NOISE) {
        freq->set_hidden(true);
        second->set_pos(10, 60);
    } else {
        freq->set_hidden(false);
        freq->set_pos(10, 60);
        second->set_pos(10, 110);
    }
}
