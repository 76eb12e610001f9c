#include "core/counter/kel_counter_system.h"

#include "base/console_log.h"
#include "core/counter/counter_links.h"
#include "core/hardware/hw_interface.h"

kel_counter_system& kel_counter_system::instance() {
    static kel_counter_system s;
    return s;
}

std::uint16_t kel_counter_system::gate_code(int ms) {
    // The product is taken in 32 bits, as the register's users compute it.
    const std::uint32_t product = static_cast<std::uint32_t>(ms) * 156250u;
    return static_cast<std::uint16_t>(product >> 16);
}

int kel_counter_system::counter_bit(int source) {
    if (source >= 0 && source <= 3)
        return source;
    if (source >= 4 && source <= 19)
        return 4;
    if (source == 20 || source == 21)
        return 5;
    return -1;
}

void kel_counter_system::init_gate(int ms) {
    set_gate_time(ms);
    reset_counter(kAllCounters);
}

void kel_counter_system::set_gate_time(int ms) {
    if (hw_interface* hw = get_hw_interface())
        hw->set_counter_gate(gate_code(ms));
}

void kel_counter_system::reset_counter(int mask) {
    if (hw_interface* hw = get_hw_interface()) {
        hw->reset_counter_mask(mask);
        hw->reset_counter_mask(0);
    }
}

bool kel_counter_system::read_pair(int source, const char* func, std::uint32_t* n, std::uint32_t* r) {
    if (source >= 0 && source <= 3) {
        const CounterLinks& l = counter_links();
        if (!l.channel_on || !l.channel_on(source))
            return false;
    }
    hw_interface* hw = get_hw_interface();
    std::uint16_t ev = 0, ref = 0;
    if (!hw || !hw->get_counter_registers(source, &ev, &ref)) {
        if (OSC_LOG_ON())
            log_header(LogKind::error, __FILE__, func, __LINE__);
        log_error("get_counter_fpga_addr failed\r\n");
        return false;
    }
    *n = hw->read_counter_register(ev);
    *r = hw->read_counter_register(ref);
    return true;
}

double kel_counter_system::get_freq_value(int source) {
    std::uint32_t n = 0, r = 0;
    if (!read_pair(source, "get_freq_value", &n, &r))
        return 0;
    if (r == 0 || n == kSaturated)
        return 0;
    return static_cast<double>(n) * kRefHz / static_cast<double>(r);
}

double kel_counter_system::get_period_value(int source) {
    std::uint32_t n = 0, r = 0;
    if (!read_pair(source, "get_period_value", &n, &r))
        return 0;
    if (r == 0 || n == 0 || n == kSaturated)
        return 0;
    return static_cast<double>(r) / (static_cast<double>(n) * kRefHz);
}

std::uint64_t kel_counter_system::get_totalize_value(int source) {
    hw_interface* hw = get_hw_interface();
    if (!hw || source < 0 || source > 21)
        return 0;
    return hw->read_totalizer(static_cast<std::uint16_t>(source));
}

void kel_counter_system::set_totalize_enable(int mask) {
    if (hw_interface* hw = get_hw_interface())
        hw->set_totalizer_enable(mask);
}

void kel_counter_system::clear_totalize(int source) {
    if (hw_interface* hw = get_hw_interface())
        hw->clear_totalizer(static_cast<std::int16_t>(source));
}

void kel_counter_system::set_digital_channel(int source) {
    if (source < 4 || source > 19)
        return;
    if (hw_interface* hw = get_hw_interface())
        hw->set_counter_digital_source(source);
}
