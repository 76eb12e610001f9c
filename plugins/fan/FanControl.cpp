#include "plugins/fan/FanControl.h"

#include "board/api/TEMPRATURE_Read.h"
#include "plugins/fan/kel_temp_control.h"
#include "platform/mono_clock.h"
#include "platform/shell_quote.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"

#include <algorithm>

FanValues& fan_values() {
    static FanValues v;
    return v;
}

void set_fan_full_speed() { fan_values().fan_full_speed = true; }
void clear_fan_full_speed() { fan_values().fan_full_speed = false; }

void write_fan_duty(int duty) {
    system_printf("echo %d > %s", duty,
                  osc::shell_quoted(osc::sys_path("/sys/class/pwm/pwmchip2/pwm0/duty_cycle")).c_str());
}

int FanControl::step() {
    auto& v = fan_values();
    float sum = 0.0f;
    int n = 0;
    float ch4 = 0.0f;
    for (int ch = 1; ch <= 4; ++ch) {
        float t = 0.0f;
        if (port_.read_temp && port_.read_temp(ch, &t)) {
            sum += t;
            ++n;
            if (ch == 4)
                ch4 = t;
        }
    }
    // A sensor that cannot be read is left out of the mean (counting it as 0 C would slow
    // the fan when it is needed most); with none readable nothing is known, so no power-off.
    float mean = n ? sum / float(n) : 0.0f;
    if (n && mean > kOverTempC && port_.over_temp)
        port_.over_temp();
    float e = v.fan_target_temp.load() - mean;
    integral_ = std::clamp(integral_ + v.fan_ki.load() * e, -4500.0f, 4500.0f);
    float u = 50000.0f - (v.fan_kp.load() * e + integral_ + v.fan_kd.load() * (e - e_prev_)) + 0.5f;
    v.fan_duty = std::clamp(u, float(kDutyMin), float(kDutyMax));
    v.temp_ch4 = ch4;
    if (v.fan_full_speed || n < 4)
        v.fan_duty = float(kDutyMax);
    int duty = int(v.fan_duty.load());
    write_fan_duty(duty);
    e_prev_ = e;
    return duty;
}

FanPort fan_port() {
    return {
        .read_temp = [](int ch, float* t) {
            *t = 0.0f;
            return get_tmp464()->get_temperature(ch, t) == 1;
        },
        .over_temp = [] { kel_temp_control::instance().set_over_temp(true, true); },
    };
}

void* fan_control_thread(void*) {
    get_tmp464();
    FanControl fc(fan_port());
    for (;;) {
        fc.step();
        osc::sleep_ms(5000);
    }
    return nullptr;
}
