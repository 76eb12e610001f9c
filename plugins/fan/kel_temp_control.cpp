#include "plugins/fan/kel_temp_control.h"

#include "board/api/BuzzerControl.h"
#include "data/language/PromptManager.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "platform/mono_clock.h"
#include "platform/system_printf.h"

#include <thread>

OverTempPort& kel_temp_control::port() {
    static OverTempPort p;
    return p;
}

kel_temp_control::kel_temp_control() {
    cell_ = newDataCellIO<bool>(CELL_STORE_EEPROM, "is_over_temp", &value_, false, false, true, clamp_to_limits<bool>);
}

bool kel_temp_control::set_over_temp(bool value, bool notify) {
    bool r = cell_->set(value, notify);
    if (value && !countdown_started_.exchange(true)) {
        auto& p = port();
        if (p.spawn)
            p.spawn(over_temp_poweroff_thread);
        else
            std::thread(over_temp_poweroff_thread).detach();
    }
    return r;
}

void kel_temp_control::on_status_icon_created() {
    if (!cell_->get())
        return;
    cell_->set(false, false);
    if (port().open_notice)
        port().open_notice();
}

void kel_temp_control::over_temp_poweroff_thread() {
    auto& p = port();
    for (int n = 20; n >= 1; --n) {
        std::string text = " " + std::to_string(n) + "s";
        if (p.beep)
            p.beep(6000, 500);
        else
            BuzzerControl::beep(6000, 500);
        if (p.prompt_text)
            p.prompt_text(text);
        else
            show_prompt_text(text.c_str(), 2, PROMPT_LEVEL_AUTO, 5);
        if (p.sleep_ms)
            p.sleep_ms(1000);
        else
            osc::sleep_ms(1000);
    }
    system_printf("poweroff");
}
