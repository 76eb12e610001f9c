#include "ui/10_3_inch/trigger/trigger_views.h"

#include "core/trigger/TriggerControl.h"
#include "ui/10_3_inch/trigger/kel_trigger_1553.h"
#include "ui/10_3_inch/trigger/kel_trigger_1_wire.h"
#include "ui/10_3_inch/trigger/kel_trigger_Nth_edge.h"
#include "ui/10_3_inch/trigger/kel_trigger_conf_base.h"
#include "ui/10_3_inch/trigger/kel_trigger_delay.h"
#include "ui/10_3_inch/trigger/kel_trigger_duration.h"
#include "ui/10_3_inch/trigger/kel_trigger_edge.h"
#include "ui/10_3_inch/trigger/kel_trigger_flexray.h"
#include "ui/10_3_inch/trigger/kel_trigger_i2c.h"
#include "ui/10_3_inch/trigger/kel_trigger_i2s.h"
#include "ui/10_3_inch/trigger/kel_trigger_i3c.h"
#include "ui/10_3_inch/trigger/kel_trigger_manchester.h"
#include "ui/10_3_inch/trigger/kel_trigger_over.h"
#include "ui/10_3_inch/trigger/kel_trigger_pattern.h"
#include "ui/10_3_inch/trigger/kel_trigger_runt.h"
#include "ui/10_3_inch/trigger/kel_trigger_setuphold.h"
#include "ui/10_3_inch/trigger/kel_trigger_pulse_width.h"
#include "ui/10_3_inch/trigger/kel_trigger_slope.h"
#include "ui/10_3_inch/trigger/kel_trigger_sent.h"
#include "ui/10_3_inch/trigger/kel_trigger_spi.h"
#include "ui/10_3_inch/trigger/kel_trigger_timeout.h"
#include "ui/10_3_inch/trigger/kel_trigger_uart.h"
#include "ui/10_3_inch/trigger/kel_trigger_video.h"
#include "ui/10_3_inch/trigger/trigger_bus_views.h"

namespace {
#define TRIG_ICON(name) "/run/media/mmcblk0p7/oscillograph/picture_suc/trigger/icon/" name
constexpr const char* kBusIcon = TRIG_ICON("bus.png");

constexpr trigger_type_entry kTypes[] = {
    {"TRIGGER_EDGE", "EDGE", TRIG_ICON("edge.png")},
    {"TRIGGER_PULSE_WIDTH", "PULSE", TRIG_ICON("pulse_width.png")},
    {"TRIGGER_VIDEO", "VIDEO", TRIG_ICON("video.png")},
    {"TRIGGER_SLOPE", "SLOPE", TRIG_ICON("slope.png")},
    {"TRIGGER_RUNT", "RUNT", TRIG_ICON("runt.png")},
    {"TRIGGER_OVER", "WINDOW_TR", TRIG_ICON("over.png")},
    {"TRIGGER_DELAY", "DELAY", TRIG_ICON("delay.png")},
    {"TRIGGER_TIMEOUT", "TIMEOUT", TRIG_ICON("timeout.png")},
    {"TRIGGER_DURATION", "DURATION", TRIG_ICON("duration.png")},
    {"TRIGGER_SETUPHOLD", "SETUP_HOLD", TRIG_ICON("setuphold.png")},
    {"TRIGGER_NTH_EDGE", "NTH_EDGE", TRIG_ICON("Nth_edge.png")},
    {"TRIGGER_PATTERN", "PATTERN", TRIG_ICON("pattern.png")},
    {"TRIGGER_UART", "UART_TR", kBusIcon},
    {"TRIGGER_I2C", "I2C_TR", kBusIcon},
    {"TRIGGER_SPI", "SPI_TR", kBusIcon},
    {"TRIGGER_CAN", "CAN_TR", kBusIcon},
    {"TRIGGER_CAN_FD", "CAN_FD_TR", kBusIcon},
    {"TRIGGER_LIN", "LIN_TR", kBusIcon},
    {"TRIGGER_FLEXRAY", "FLEXRAY_TR", kBusIcon},
    {"TRIGGER_I2S", "I2S_TR", kBusIcon},
    {"TRIGGER_1553", "1553B_TR", kBusIcon},
    {"TRIGGER_MANCHESTER", "MANCHESTER_TR", kBusIcon},
    {"TRIGGER_SENT", "SENT_TR", kBusIcon},
    {"TRIGGER_ARINC429", "ARINC429_TR", kBusIcon},
    {"TRIGGER_1_WIRE", nullptr, kBusIcon},
    {"TRIGGER_I3C", nullptr, kBusIcon},
    {"TRIGGER_CAN_XL", nullptr, kBusIcon},
    {nullptr, "EXTREMUM", kBusIcon},
};
constexpr trigger_type_entry kNoType = {nullptr, nullptr, kBusIcon};
static_assert(sizeof kTypes / sizeof *kTypes == TRIG_TYPE_COUNT, "one entry per trigger type");
#undef TRIG_ICON
} // namespace

const trigger_type_entry& trigger_type_entry_of(int code) {
    return code >= 0 && code < TRIG_TYPE_COUNT ? kTypes[code] : kNoType;
}

std::array<trigger_view_maker, kTriggerViewCodes>& trigger_view_makers() {
    static std::array<trigger_view_maker, kTriggerViewCodes> makers{};
    return makers;
}

void register_trigger_views() {
    // Each view class joins here as it is written; until then its type's band stays empty.
    auto& m = trigger_view_makers();
    m[TRIG_TYPE_EDGE] = make_trigger_edge;
    m[TRIG_TYPE_PULSE] = make_trigger_pulse_width;
    m[TRIG_TYPE_SLOPE] = make_trigger_slope;
    m[TRIG_TYPE_RUNT] = make_trigger_runt;
    m[TRIG_TYPE_WINDOW] = make_trigger_over;
    m[TRIG_TYPE_SETUPHOLD] = make_trigger_setuphold;
    m[TRIG_TYPE_PATTERN] = make_trigger_pattern;
    m[TRIG_TYPE_TIMEOUT] = make_trigger_timeout;
    m[TRIG_TYPE_DELAY] = make_trigger_delay;
    m[TRIG_TYPE_DURATION] = make_trigger_duration;
    m[TRIG_TYPE_NTH_EDGE] = make_trigger_Nth_edge;
    register_trigger_bus_views(m);
    m[TRIG_TYPE_I2C] = make_trigger_i2c;
    m[TRIG_TYPE_I3C] = make_trigger_i3c;
    m[TRIG_TYPE_I2S] = make_trigger_i2s;
    m[TRIG_TYPE_FLEXRAY] = make_trigger_flexray;
    m[TRIG_TYPE_UART] = make_trigger_uart;
    m[TRIG_TYPE_SPI] = make_trigger_spi;
    m[TRIG_TYPE_VIDEO] = make_trigger_video;
    m[TRIG_TYPE_SENT] = make_trigger_sent;
    m[TRIG_TYPE_MIL1553] = make_trigger_1553;
    m[TRIG_TYPE_MANCHESTER] = make_trigger_manchester;
    m[TRIG_TYPE_1WIRE] = make_trigger_1_wire;
}
