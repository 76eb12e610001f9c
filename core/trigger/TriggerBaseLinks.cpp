// The answers every trigger controller starts with: prompts and tips go to the prompt
// queue, channel levels and the forced trigger to the FPGA interface once it exists.
#include "core/trigger/TriggerLevelLinks.h"

#include "data/language/PromptManager.h"
#include "core/hardware/hw_interface.h"

#include <cstdint>

TriggerLevelLinks trigger_base_links() {
    TriggerLevelLinks l;
    l.prompt = show_prompt_default;
    l.tip = [](const char* text) {
        PromptManager::instance().push_text(text ? text : "", 3, PROMPT_LEVEL_TIP, 5);
    };
    l.channel_levels = [](int ch, int* average, int* min, int* max) {
        hw_interface* hw = get_hw_interface();
        if (!hw || ch < 0 || ch > 3)
            return false;
        std::uint16_t a = 0, lo = 0, hi = 0;
        hw->read_channel_levels(ch, &a, &lo, &hi);
        *average = a;
        *min = lo;
        *max = hi;
        return true;
    };
    l.force_trigger = [](int flag) {
        if (hw_interface* hw = get_hw_interface())
            hw->set_force_trig_timeover(static_cast<std::uint8_t>(flag));
    };
    return l;
}
