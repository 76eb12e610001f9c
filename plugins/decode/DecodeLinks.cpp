#include "DecodeLinks.h"

#include "AcquireControl.h"
#include "AcquireModel.h"
#include "PromptManager.h"
#include "YControl.h"

namespace {

constexpr int LAST_MODEL_ID = 15;

DecodeChannelState read_channel(YControl* y, int id) {
    DecodeChannelState s;
    YModel* m = y && id >= 0 && id <= LAST_MODEL_ID ? y->get_model(id) : nullptr;
    if (!m)
        return s;
    s.exists = true;
    s.on = m->get_active();
    s.inverted = m->get_invert();
    s.zero = m->get_position();
    s.volts_per_div = y->get_scale_value(id);
    s.unit = y->get_unit(id, false);
    return s;
}

} // namespace

DecodeLinks decode_core_links(YControl* y) {
    DecodeLinks l;
    l.channel = [y](int ch) { return read_channel(y ? y : get_y_controller(), ch); };
    l.prompt = [](int id) { show_prompt(id, 2, PROMPT_LEVEL_AUTO, 5); };
    l.acq_status = [] {
        AcquireControl* a = get_acquire_controller();
        return a ? static_cast<int>(a->get_acq_status()) : 0;
    };
    l.data_settings = [](int ch, DecodeDataSettings* out) {
        AcquireControl* a = get_acquire_controller();
        AcquireModel* m = a ? a->get_model(ch) : nullptr;
        if (!m || !out)
            return false;
        out->position = m->data.position;
        out->inverted = m->data.invert != 0;
        out->yscale_index = m->data.yscale_index;
        out->fine = static_cast<std::int16_t>(m->data.fine);
        return true;
    };
    return l;
}
