#include "ui/10_3_inch/awg/view/awg_indicators.h"

#include <algorithm>
#include <cstdlib>

#include "plugins/awg/awg_model.h"
#include "ui/10_3_inch/awg/view/kel_awg_output_base.h"
#include "plugins/awg/control/kel_awg_set_contr.h"
#include "data/lvgl_interface/kel_img.h"
#include "widgets/kel_wave_plotter.h"

namespace {
#define AWG_PICTURES "/run/media/mmcblk0p7/oscillograph/picture_suc/awg/"
constexpr const char* kAmpBar = AWG_PICTURES "amp_ind.png";
constexpr const char* kFreqBar = AWG_PICTURES "freq_ind.png";
constexpr const char* kGround = AWG_PICTURES "gnd_ind.png";
constexpr const char* kShortMark = AWG_PICTURES "offset.png";
#undef AWG_PICTURES
constexpr int kShortBar = 22;
} // namespace

awg_level_marks awg_level_geometry(awg_level_role role, int py, int ph, double amp, double offset) {
    awg_level_marks m;
    const int centre = (py + py + ph) / 2;
    // The preview always draws the wave centred: the ground line moves by the offset's share
    // of the amplitude, and a zero amplitude leaves it at the centre.
    const double off = std::clamp(offset, -amp / 2, amp / 2);
    const int dy = amp > 0 ? (int)(ph * off / amp) : 0;
    m.ground_y = centre + dy;
    int n = 0;
    switch (role) {
    case awg_level_role::offset:
        n = std::abs(dy);
        m.long_bar = n > kShortBar;
        m.top = m.long_bar ? (off >= 0 ? centre : m.ground_y) : (off >= 0 ? centre - 10 : m.ground_y - 9);
        break;
    case awg_level_role::high:
        n = std::abs(dy + ph / 2);
        m.long_bar = n > kShortBar;
        m.top = m.long_bar ? py + 1 : py - 10;
        break;
    case awg_level_role::low:
        n = std::abs(dy - ph / 2);
        m.long_bar = n > kShortBar;
        m.top = m.long_bar ? m.ground_y : m.ground_y - 10;
        break;
    }
    m.height = m.long_bar ? n : n + 20;
    return m;
}

void awg_show_amp_indicator() {
    kel_wave_plotter* p = awg_preview_plotter;
    kel_img* ind = awg_indicator;
    if (!p || !ind)
        return;
    ind->set_src(kAmpBar);
    ind->stretch_height(p->get_height());
    ind->set_pos((int16_t)(p->get_x() - ind->get_width()), p->get_y());
    ind->set_hidden(false);
}

void awg_show_freq_indicator() {
    kel_wave_plotter* p = awg_preview_plotter;
    kel_img* ind = awg_indicator;
    if (!p || !ind)
        return;
    ind->set_src(kFreqBar);
    ind->stretch_width(p->get_width());
    ind->set_pos(p->get_x(), (int16_t)(p->get_y() - ind->get_height()));
    ind->set_hidden(false);
}

void awg_show_level_indicators(awg_level_role role, uint8_t channel) {
    kel_wave_plotter* p = awg_preview_plotter;
    if (!p || !awg_indicator || !awg_indicator2)
        return;
    awg_indicator->set_src(kGround);
    awg_indicator->stretch_width(p->get_width() + 4);
    awg_indicator->set_hidden(false);
    awg_indicator2->set_hidden(false);
    awg_indicator2->set_x((int16_t)(p->get_x() - 9));
    awg_place_level_indicators(role, channel);
}

void awg_place_level_indicators(awg_level_role role, uint8_t channel) {
    kel_wave_plotter* p = awg_preview_plotter;
    kel_awg_set_contr* c = kel_awg_set_contr::instance();
    if (!p || !awg_indicator || !awg_indicator2 || !c || !c->model())
        return;
    const awg_channel_cells& cells = c->model()->ch(channel & 1);
    const awg_level_marks m =
        awg_level_geometry(role, p->get_y(), p->get_height(), cells.amplitude->get(), cells.offset->get());
    awg_indicator->set_pos(p->get_x(), (int16_t)m.ground_y);
    awg_indicator2->set_src(m.long_bar ? kAmpBar : kShortMark);
    awg_indicator2->stretch_height(m.height);
    awg_indicator2->set_y((int16_t)m.top);
}

void awg_hide_indicators() {
    if (awg_indicator)
        awg_indicator->set_hidden(true);
    if (awg_indicator2)
        awg_indicator2->set_hidden(true);
}
