#include "core/trigger/TriggerControl.h"

int TriggerControl::get_pattern_edge_source() {
    if (model_->get_trigger_type(0) != TRIG_TYPE_PATTERN)
        return 0;
    const auto codes = get_digital_code();
    for (int i = 0; i < TRIG_CODE_COUNT; ++i) {
        if (codes[i] != 3 && codes[i] != 4)
            continue;
        const std::uint8_t polarity = codes[i] == 4 ? 1 : 0;
        // Callers run inside the command pass; marking command 11 again without a change
        // would have the next pass reprogram the same values over and over.
        if (get_polarity(0, 0) != polarity)
            set_polarity(0, 0, polarity, true);
        return i;
    }
    return 0;
}
