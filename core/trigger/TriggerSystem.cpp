#include "core/trigger/TriggerSystem.h"

#include "core/hardware/AcqCoreProvider.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "core/trigger/TriggerControl.h"
#include "core/trigger/TriggerSystemLinks.h"
#include "core/hardware/hw_interface.h"

#include <array>
#include <mutex>

namespace {

TriggerSystemLinks g_default_links;
TriggerSystemLinks* g_links = &g_default_links;

constexpr int kAnalogCount = 4;
constexpr int kPatternSources = TRIG_CODE_COUNT;

} // namespace

TriggerHwChannel TriggerSystemLinks::channel(int c) {
    TriggerHwChannel ch;
    ch.on = acq_core().channel_active(c);
    return ch;
}

int TriggerSystemLinks::acq_status() { return acq_core().acq_status(); }

TriggerSystemLinks& trigger_system_links() { return *g_links; }
void set_trigger_system_links(TriggerSystemLinks* links) { g_links = links ? links : &g_default_links; }

TriggerSystem::TriggerSystem() = default;

bool TriggerSystem::init() {
    if (!create_trigger_control())
        return false;
    control_ = get_trigger_controller();
    hw_ = get_hw_interface();
    return control_ != nullptr;
}

void TriggerSystem::attach(TriggerControl* control, hw_interface* hw) {
    control_ = control;
    hw_ = hw;
}

void TriggerSystem::link_acquire_system(AcquireSystem* system) {
    acquire_ = system;
    if (control_)
        control_->set_acquire_system(system);
}

void TriggerSystem::bind_callbacks() {
    HwCallbackRegistry& reg = hw_callbacks();
    reg.bind(kHwCbTriggerMode, this, &TriggerSystem::set_trigger_mode_to_hw);
    reg.bind(kHwCbTriggerType, this, &TriggerSystem::set_trigger_type_to_hw);
    reg.bind(kHwCbTriggerSource, this, &TriggerSystem::set_trigger_source_to_hw);
    reg.bind(kHwCbTriggerHoldoff, this, &TriggerSystem::set_trigger_holdoff_to_hw);
    reg.bind(kHwCbTriggerParameter, this, &TriggerSystem::set_trigger_parameter);
    reg.bind(kHwCbTriggerLevel, this, &TriggerSystem::set_trigger_voltage_to_hw);
    reg.bind(kHwCbTriggerArea, this, &TriggerSystem::trigger_area_hw_sync);
}

void TriggerSystem::unbind_callbacks() {
    HwCallbackRegistry& reg = hw_callbacks();
    for (const char* name : {kHwCbTriggerMode, kHwCbTriggerType, kHwCbTriggerSource, kHwCbTriggerHoldoff,
                             kHwCbTriggerParameter, kHwCbTriggerLevel, kHwCbTriggerArea})
        reg.unbind(name);
}

// ---------------------------------------------------------------- sources and words

int TriggerSystem::trigger_type() const { return control_->get_trigger_type(0); }
int TriggerSystem::row_source(int row) const { return control_->get_trigger_src(0, row); }

int TriggerSystem::get_trigger_source() {
    switch (trigger_type()) {
    case TRIG_TYPE_SETUPHOLD:
        return row_source(control_->get_setuphold_condition() != 0 ? 1 : 0);
    case TRIG_TYPE_PATTERN:
        return control_->get_pattern_edge_source();
    default:
        return row_source(0);
    }
}

bool TriggerSystem::source_available(int i) {
    if (i < 0 || i >= kPatternSources)
        return false;
    if (i < kAnalogCount)
        return trigger_system_links().channel(i).on;
    return trigger_system_links().la_active();
}

std::uint64_t TriggerSystem::pattern_word_of(const unsigned char* codes) {
    std::uint64_t word = 0;
    for (int i = 0; i < kPatternSources; ++i) {
        const std::uint64_t sym = source_available(i) ? (codes[i] & 7u) : TRIG_CODE_DONT_CARE;
        word |= sym << (3 * i);
    }
    return word;
}

std::uint64_t TriggerSystem::get_pattern_word() { return pattern_word_of(control_->get_digital_code().data()); }

std::uint64_t TriggerSystem::get_duration_pattern_word() {
    return pattern_word_of(control_->get_duration_digital_code().data());
}

int TriggerSystem::fpga_type_code(int type, int sent_select, int i2s_format) {
    if (type >= 0 && type <= TRIG_TYPE_CAN)
        return type;
    switch (type) {
    case TRIG_TYPE_CAN_FD: return 20;
    case TRIG_TYPE_LIN: return 16;
    case TRIG_TYPE_FLEXRAY: return 17;
    case TRIG_TYPE_I2S: return i2s_format == 3 ? 22 : 21;
    case TRIG_TYPE_MIL1553: return 23;
    case TRIG_TYPE_MANCHESTER: return 24;
    case TRIG_TYPE_SENT: return sent_select == 0 ? 25 : 26;
    case TRIG_TYPE_ARINC429: return 27;
    case TRIG_TYPE_1WIRE: return 28;
    case TRIG_TYPE_I3C: return 29;
    case TRIG_TYPE_CAN_XL: return 30;
    case TRIG_TYPE_EXTREMUM: return 18;
    default: return type & 0xFF;
    }
}

// ---------------------------------------------------------------- command callbacks

void TriggerSystem::set_trigger_mode_to_hw() {
    if (!ready())
        return;
    const int mode = control_->get_trigger_mode(0);
    hw_->set_trigger_single(mode == 2 ? 1 : 0);
    hw_->set_trigger_normal(mode == 1 ? 1 : 0);
}

void TriggerSystem::set_trigger_type_to_hw() {
    if (!ready())
        return;
    get_trigger_source();
    const int type = trigger_type();
    const int afterglow = trigger_system_links().afterglow();
    // The FPGA marks protocol triggers for the persistence-off drawing path.
    const bool protocol_flag = type >= TRIG_TYPE_UART && (afterglow == 0 || afterglow == 11);
    hw_->set_trigger_type_code(protocol_flag ? 1 : 0);
    hw_->set_trigger_type(fpga_type_code(type, control_->get_sent_trg_select(), control_->get_i2s_format()));
}

void TriggerSystem::set_trigger_source_to_hw() {
    if (ready())
        write_channel(get_trigger_source());
}

void TriggerSystem::set_trigger_holdoff_to_hw() {
    if (ready())
        hw_->set_holdoff_time(control_->get_trigger_hold_count(0));
}

void TriggerSystem::set_trigger_parameter() {
    if (!ready())
        return;
    int type = trigger_type();
    if (type == TRIG_TYPE_EDGE || type == TRIG_TYPE_PATTERN) {
        get_trigger_source();
        write_slope(control_->get_polarity(0, 0));
    }
    trigger_pulse_hw_sync();
    trigger_video_hw_sync();
    if (trigger_type() == TRIG_TYPE_SLOPE)
        trigger_slew_hw_sync();
    trigger_runt_hw_sync();
    type = trigger_type();
    if (type == TRIG_TYPE_WINDOW)
        trigger_window_hw_sync();
    else if (type == TRIG_TYPE_DELAY)
        trigger_delay_hw_sync();
    trigger_timeout_hw_sync();
    type = trigger_type();
    if (type == TRIG_TYPE_NTH_EDGE)
        trigger_nth_edge_hw_sync();
    else if (type == TRIG_TYPE_DURATION)
        trigger_duration_hw_sync();
    if (trigger_type() == TRIG_TYPE_PATTERN)
        write_pattern(get_pattern_word());
    if (trigger_type() == TRIG_TYPE_SETUPHOLD)
        trigger_setup_hold_hw_sync();
    switch (trigger_type()) {
    case TRIG_TYPE_UART: trigger_uart_hw_sync(); break;
    case TRIG_TYPE_I2C: trigger_i2c_hw_sync(); break;
    case TRIG_TYPE_SPI: trigger_spi_hw_sync(); break;
    case TRIG_TYPE_CAN: trigger_can_hw_sync(); break;
    case TRIG_TYPE_CAN_FD: trigger_can_fd_hw_sync(); break;
    case TRIG_TYPE_LIN: trigger_lin_hw_sync(); break;
    case TRIG_TYPE_FLEXRAY: trigger_flexray_hw_sync(); break;
    case TRIG_TYPE_I2S: trigger_i2s_hw_sync(); break;
    case TRIG_TYPE_MIL1553: trigger_mil1553b_hw_sync(); break;
    case TRIG_TYPE_SENT: trigger_sent_hw_sync(); break;
    case TRIG_TYPE_MANCHESTER: trigger_manchester_hw_sync(); break;
    case TRIG_TYPE_ARINC429: trigger_arinc429_hw_sync(); break;
    case TRIG_TYPE_1WIRE: trigger_1_wire_hw_sync(); break;
    case TRIG_TYPE_I3C: trigger_i3c_hw_sync(); break;
    case TRIG_TYPE_CAN_XL: trigger_can_xl_hw_sync(); break;
    default: break;
    }
}

// ---------------------------------------------------------------- shared register helpers

void TriggerSystem::write_condition(int condition) { hw_->set_trigger_condition(condition); }
void TriggerSystem::write_slope(int slope) { hw_->set_trigger_slope(slope); }
// The time registers hold 32 bits. The cells keep their counts within that, but a stored pair
// is loaded as it is: a damaged count saturates rather than wrapping to a short time.
static std::uint32_t time_register_counts(std::uint64_t counts) {
    return counts > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(counts);
}
void TriggerSystem::write_time_min(std::uint64_t counts) {
    hw_->set_trigger_time_min(time_register_counts(counts));
}
void TriggerSystem::write_time_max(std::uint64_t counts) {
    hw_->set_trigger_time_max(time_register_counts(counts));
}
void TriggerSystem::write_time_window(int condition, int slope, std::uint64_t min, std::uint64_t max) {
    write_condition(condition);
    write_slope(slope);
    write_time_min(min);
    write_time_max(max);
}
void TriggerSystem::write_channel(int source) { hw_->set_trigger_channel(source); }
void TriggerSystem::write_a_select(int polarity, int source) { hw_->set_trigger_a_source((polarity << 5) | source); }
void TriggerSystem::write_b_select(int polarity, int source) { hw_->set_trigger_b_source((polarity << 5) | source); }
void TriggerSystem::write_window_polarity(int polarity) { hw_->set_trigger_window_code(polarity); }
void TriggerSystem::write_edge_count(std::uint64_t n) { hw_->set_trigger_edge_count(static_cast<int>(n & 0xFFFF)); }
void TriggerSystem::write_pattern(std::uint64_t word) { hw_->set_trigger_pattern(word); }
void TriggerSystem::write_bit_period(std::uint32_t count) { hw_->set_trigger_baud_rate(count); }

// ---------------------------------------------------------------- the instance

namespace {
std::once_flag g_once;
TriggerSystem* g_system = nullptr;
} // namespace

bool create_trigger_system() {
    std::call_once(g_once, [] {
        auto* s = new TriggerSystem;
        s->init();
        s->bind_callbacks();
        g_system = s;
    });
    return true;
}

TriggerSystem* get_trigger_system() { return g_system; }
