#include "core/calibrate/board_helpers.h"
#include "platform/write_table.h"
#include "platform/command_policy.h"

#include "core/calibrate/cFactoryCaliData.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kScaleNames[12] = {"1mV  ", "2mV  ", "5mV  ", "10mV ", "20mV ", "50mV ",
                                         "100mV", "200mV", "500mV", "1V   ", "2V   ", "5V   "};
constexpr float kMarginFactor = 1.5216f / 1.9230769f;

int margin(int limit, int code) { return static_cast<int>(static_cast<float>(limit - code) * kMarginFactor); }

} // namespace

GainCodeVerdict check_gain_code_table(int channel_count, const GainCodeLookup& codes) {
    for (int ch = 0; ch < channel_count; ++ch) {
        for (int scale = 0; scale < 12; ++scale) {
            const std::int16_t* row = codes ? codes(ch, scale) : nullptr;
            if (!row)
                continue;
            for (int i = 0; i < 4; ++i) {
                const auto word = static_cast<std::uint16_t>(row[i]);
                const int g1 = static_cast<std::int8_t>(word & 0xFF);
                const int g2 = static_cast<std::int8_t>(word >> 8);
                std::printf("ch[%d], yScale[%s] gain1: %d gain2: %d\n", ch, kScaleNames[scale], g1, g2);
                if (g1 > 96 || g2 > 96) {
                    std::printf("-------------------------------HIGH TEMPERATURE GAIN CODE is ERROR, (%d, "
                                "%d)------------------------------\n",
                                margin(127, g2), margin(127, g1));
                    return GainCodeVerdict::high;
                }
                if (g1 < -91 || g2 < -91) {
                    std::printf("-------------------------------LOW TEMPERATURE GAIN CODE is ERROR, (%d, "
                                "%d)------------------------------\n",
                                margin(-128, g2), margin(-128, g1));
                    return GainCodeVerdict::low;
                }
            }
        }
    }
    std::printf("-------------------------------GAIN CODE is OK------------------------------\n");
    return GainCodeVerdict::ok;
}

void check_gain_codes(int channel_count) {
    cFactoryCaliData* data = &cFactoryCaliData::instance();
    data->load();
    check_gain_code_table(channel_count, [data](int ch, int scale) -> const std::int16_t* {
        FactoryGainRow* row = data->get_gain_row(ch, scale);
        return row ? row->vga_gain : nullptr;
    });
}

bool fits_signed_byte(std::int16_t a, std::int16_t b) {
    const int sum = static_cast<int>(a) + static_cast<int>(b);
    return sum >= -128 && sum <= 127;
}

float gain_code_margin(std::int16_t a, std::int16_t b) {
    return static_cast<float>(static_cast<int>(b) - static_cast<int>(a)) * 1.5216f / 1.9230769f;
}

int arg_mode(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::printf("argv[%d] = %p:%s\r\n", i, static_cast<void*>(argv[i]), argv[i]);
        if (argv[i][0] == '2')
            return 2;
    }
    return 4;
}

void exit_success() { std::exit(0); }

void remove_spaces(char* text) {
    const std::size_t len = std::strlen(text);
    std::size_t out = 0;
    for (std::size_t i = 0; i < len; ++i)
        if (text[i] != ' ')
            text[out++] = text[i];
    std::memset(text + out, 0, len - out);
}

char* remove_spaces_checked(char* text) {
    if (!text)
        return nullptr;
    remove_spaces(text);
    return text;
}

TemperatureTestOps& temperature_test_ops() {
    static TemperatureTestOps ops;
    return ops;
}

int temperature_test_log() { return temperature_test_log(temperature_test_ops()); }

int temperature_test_log(const TemperatureTestOps& ops) {
    constexpr const char* kPath = "/TEMP.CSV";
    // Appended by design: each test run adds its rows to the log of earlier ones.
    FILE* f = osc::open_appended("temperature test log", osc::sys_path(kPath));
    if (!f) {
        std::printf("open file %s failed\r\n", kPath);
        return 0;
    }
    auto sleep = [&ops](int ms) {
        if (ops.sleep_ms)
            ops.sleep_ms(ms);
    };
    for (int ch = 0; ch < 4; ++ch)
        if (ops.prepare_channel)
            ops.prepare_channel(ch);
    sleep(3000);
    while (!ops.keep_running || ops.keep_running()) {
        float t = 0;
        if (!ops.read_temperature || !ops.read_temperature(&t))
            t = 0;
        double v[4] = {};
        bool valid = true;
        for (int ch = 0; ch < 4; ++ch)
            valid = ops.read_volts && ops.read_volts(ch, &v[ch]) && valid;
        if (!valid) {
            // A voltmeter that has nothing yet is asked again shortly, not in a busy loop.
            sleep(kTemperatureTestRetryMs);
            continue;
        }
        std::fprintf(f, "%f,%f,%f,%f,%f\r\n", t, v[0], v[1], v[2], v[3]);
        std::printf("TEMP_TEST:%f,CH1:%f,CH2:%f,CH3:%f,CH4:%f\r\n", t, v[0], v[1], v[2], v[3]);
        std::fflush(f);
        sleep(10000);
    }
    std::fclose(f);
    return 1;
}
