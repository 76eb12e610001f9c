#include "plugins/decode/DecodeLinks.h"
#include "core/acquire/zoom_info_init.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "core/logic_analyzer/Logic_Analyzer_System.h"
#include "core/horizontal/XControl.h"
#include "data/language/PromptManager.h"
#include "core/vertical/YControl.h"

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
    const double probe = id < 4 ? m->get_probe() : 1.0;
    s.probe = probe > 0 ? probe : 1.0;
    s.unit = y->get_unit(id, false);
    return s;
}

} // namespace

DecodeLinks& decode_links() {
    static DecodeLinks l;
    return l;
}

DecodeSearchLinks& decode_search_links() {
    static DecodeSearchLinks l;
    return l;
}

DecodeLinks decode_core_links(YControl* y) {
    DecodeLinks l;
    l.channel = [y](int ch) { return read_channel(y ? y : get_y_controller(), ch); };
    l.prompt = show_prompt_default;
    l.la_active = [] {
        Logic_Analyzer_Control* c = Logic_Analyzer_Control::instance();
        return c && c->get_la_active(0);
    };
    l.acq_status = [] {
        AcquireControl* a = get_acquire_controller();
        return a ? static_cast<int>(a->get_acq_status()) : 0;
    };
    l.la_zoom_info = la_zoom_info;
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
    l.source_info = [](int source, DATA_ZOOM_INFO* out) {
        AcquireControl* a = get_acquire_controller();
        if (a && source == 16) {
            // The logic analyzer's record, once it holds data.
            AcquireModel* m = a->get_model(16);
            if (!m || !m->data_valid || !out)
                return false;
            *out = m->source_info;
            return true;
        }
        DATA_ZOOM_INFO* info = a && source >= 0 && source <= 3 ? a->get_source_info(source) : nullptr;
        if (!info || !out)
            return false;
        *out = *info;
        return true;
    };
    l.display_mapping = [](int source, const DATA_ZOOM_INFO& record, DATA_ZOOM_INFO* display) {
        init_zoom_info(*display, source, 1000, false, -1, -1, true);
        display->calculate_sample_and_insert_ratio(record, 1000, true);
        return display->calculate_sample_and_insert_range(&record, true, 1, 20, false, false);
    };
    l.sample_time_ps = [] {
        AcquireControl* a = get_acquire_controller();
        return a ? a->get_sample_time() : 0.0;
    };
    l.acq_mode = [] {
        AcquireControl* a = get_acquire_controller();
        return a ? static_cast<int>(a->get_acq_mode()) : 0;
    };
    l.roll_data = [] {
        AcquireControl* a = get_acquire_controller();
        return a && a->is_roll_data();
    };
    l.scan_running = [] { return AcquireSystem::is_scan_running(); };
    l.coarse_samples = [](int source) {
        AcquireSystem* s = get_acquire_system();
        return s && source >= 0 && source <= 3 && s->compare_sample_to_scale(source, false) == 1;
    };
    l.read_depth = [] {
        AcquireControl* a = get_acquire_controller();
        const std::uint32_t pkg = a ? a->get_memory_pkg_depth() : 0;
        if (pkg != 0)
            return static_cast<std::int64_t>(pkg);
        AcquireSystem* s = get_acquire_system();
        XControl* x = get_x_controller();
        return s && x ? s->get_acquire_depth(x->get_scale_index(0, false)) : std::int64_t{0};
    };
    return l;
}
