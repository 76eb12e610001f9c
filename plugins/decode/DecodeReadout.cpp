// The read-out of a decode bus: the checks that decide whether the bus can be decoded now,
// the programming of one decode pass, the FIFO drain and the record parse.
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "plugins/decode/DecodeSystem.h"
#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "data/language/dialog_content.h"
#include "base/global_mutexes.h"
#include "core/hardware/hw_interface.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int LA_SOURCE = 16;          // the logic analyzer's record
constexpr int DECODER_STREAM = 12;
constexpr double CAN_RATE_LIMIT = 4999999;
constexpr int UNIT_BYTES = 16;
constexpr int MAX_UNITS = 1024;
constexpr std::uint16_t FIFO_DONE = 0x8000;
constexpr std::uint16_t FIFO_WORDS = 0x7FFF;
constexpr std::int64_t SAMPLES_PER_MS = 156250;
constexpr std::int64_t DEADLINE_SLACK_MS = 20;
// The read-out of a pass that has finished, however late it answered.
constexpr std::int64_t FINISHED_PASS_READ_MS = 1000;
constexpr double ONE_WIRE_RATE = 5000000;
constexpr int ROLL_MODE = 2;

int sample_check_text_index() {
    for (int i = 0; i < DIALOG_CONTENT_COUNT; ++i)
        if (std::strcmp(dialog_content_key(i), "DIALOG_CONTENT_DECODE_SAMPLE_CHECK") == 0)
            return i;
    return -1;
}

bool debug_dump() { return OSC_LOG_ON(); }

// A running decode's read-outs are traced in the log at most this often (besides the first
// read-out after a settings change): a trace a minute shows what the decoder reads without a
// line per decoded frame, whatever the acquisition rate.
constexpr std::int64_t TRACE_PERIOD_MS = 60000;

} // namespace

std::uint8_t DecodeSystem::select_decode_source(int bus) const {
    const int n = control_->get_line_count(bus);
    const DecodeLinks& l = control_->links();
    for (int i = 0; i < n; ++i) {
        const std::uint8_t s = control_->get_decode_src(bus, i);
        if (s > DECODE_SRC_LAST_ANALOG && s <= DECODE_SRC_LAST) {
            if (l.la_active && l.la_active())
                return s;
        } else if (s <= DECODE_SRC_LAST_ANALOG && l.channel && l.channel(s).on) {
            return s;
        }
    }
    return control_->get_decode_src(bus, 0);
}

bool DecodeSystem::get_decode_window(int source, DATA_ZOOM_INFO* display, DATA_ZOOM_INFO* source_info) const {
    const DecodeLinks& l = control_->links();
    if (!display || !source_info || !l.source_info || !l.display_mapping)
        return false;
    const int id = source > DECODE_SRC_LAST_ANALOG ? LA_SOURCE : source;
    if (!l.source_info(id, source_info))
        return false;
    return l.display_mapping(id, *source_info, display);
}

bool DecodeSystem::check_decode_sample_rate(int bus) const {
    const DecodeControl& c = *control_;
    double rate = 0;
    switch (c.get_decode_type(bus)) {
    case DECODE_TYPE_UART: rate = c.get_uart_baudrate(bus); break;
    case DECODE_TYPE_CAN: rate = c.get_can_bit_rate(bus); break;
    case DECODE_TYPE_CAN_FD: rate = std::max(c.get_can_fd_bit_rate(bus), c.get_can_fd_fd_bit_rate(bus)); break;
    case DECODE_TYPE_LIN: rate = c.get_lin_bit_rate(bus); break;
    case DECODE_TYPE_FLEXRAY: rate = c.get_flexray_bit_rate(bus); break;
    case DECODE_TYPE_MANCHESTER: rate = c.get_man_baud_rate(bus); break;
    case DECODE_TYPE_1WIRE: rate = ONE_WIRE_RATE; break;
    case DECODE_TYPE_CAN_XL: rate = c.get_can_xl_bit_rate(bus); break;
    // The rate the decoder is programmed with, not the custom rate only the trigger copy sets.
    case DECODE_TYPE_ARINC429: rate = c.get_arinc429_speed(bus); break;
    default: return true;
    }
    const DecodeLinks& l = c.links();
    const double st = l.sample_time_ps ? l.sample_time_ps() : 0;
    const double limit = st > 0 ? 1e12 / st : st;
    return 5.0 * rate <= limit;
}

void DecodeSystem::notify_bus(int bus) { control_->set_decode_list(bus, 0, true); }

bool DecodeSystem::note_readout(int bus, const char* outcome) {
    if (!DecodeModel::bus_ok(bus))
        return false;
    {
        std::lock_guard<std::mutex> lk(readout_mtx_);
        if (last_readout_[bus] == outcome)
            return false;
        last_readout_[bus] = outcome;
    }
    DEBUG_PRINT("decode bus %d: read-out %s\n", bus, outcome);
    return true;
}

int DecodeSystem::read_decode_data(DecodeRecordStore* store, int bus) {
    if (!store || !DecodeModel::bus_ok(bus))
        return 0;
    store->publish(bus, {});
    const DecodeLinks& l = control_->links();
    if (control_->get_bus_switch(bus) != DECODE_ON || (l.scan_running && l.scan_running())) {
        // The list of a bus found off is told once, with the read-out that found it so: told
        // again on every pass, the pass (holding "mtxMainThread") waited each time for the
        // screen's drawing to give "mtx_lvgl" back, once for every bus that is off.
        if (!note_readout(bus, control_->get_bus_switch(bus) != DECODE_ON ? "off" : "off in scan mode"))
            return 0;
        named_lock lock(mtx_lvgl, "mtx_lvgl", "read_decode_data");
        notify_bus(bus);
        return 0;
    }
    if (control_->get_decode_type(bus) == DECODE_TYPE_CAN && control_->get_can_bit_rate(bus) > CAN_RATE_LIMIT) {
        note_readout(bus, "empty: CAN bit rate over the limit");
        notify_bus(bus);
        return -1;
    }
    if (!check_decode_sample_rate(bus)) {
        const int index = sample_check_text_index();
        const std::string text = "BUS" + std::to_string(bus) + (index >= 0 ? get_dialog_content(index) : "");
        show_prompt_text(text.c_str(), 2, 6, 5);
        note_readout(bus, "empty: sample rate too low for the bit rate");
        notify_bus(bus);
        return -1;
    }
    const std::uint8_t source = select_decode_source(bus);
    DATA_ZOOM_INFO display, info;
    if (!get_decode_window(source, &display, &info)) {
        note_readout(bus, "empty: no record of the source on the screen");
        notify_bus(bus);
        return -1;
    }
    hw_interface* h = hw();
    if (!h) {
        note_readout(bus, "empty: no FPGA link");
        notify_bus(bus);
        return -1;
    }
    h->set_decode_config_after_sample(source, 0, bus);
    const unsigned changes = logged_changes_.load();
    hw_sync(bus);
    // The settings are sent again before every read-out: the FIFO trace and the record dump
    // come with the first read-out after a change and then once in TRACE_PERIOD_MS, not with
    // every decoded frame.
    const std::int64_t now = osc::mono_ms();
    const bool trace = logged_changes_.load() != changes || now - last_trace_ms_.load() >= TRACE_PERIOD_MS;
    if (trace)
        last_trace_ms_.store(now);
    if (source > DECODE_SRC_LAST_ANALOG && !(l.la_active && l.la_active())) {
        note_readout(bus, "empty: the digital channels are off");
        return 0;
    }
    if (l.acq_status && l.acq_status() == 0) {
        // Stopped: the decoder runs over the stored record again.
        h->pulse_data_float_sel();
        h->set_ad_data_en(1);
        h->set_ad_data_en(0);
    }
    const bool roll = info.bValid == ROLL_MODE && l.roll_data && l.roll_data();
    const std::int64_t offset = roll ? info.Left - info.Right : info.Left - info.Trigger;
    h->set_mso_ddr_offset(static_cast<std::uint64_t>(offset));
    h->set_data_float_sel(0, DECODER_STREAM);
    h->set_ad_data_en(1);
    h->set_data_float_sel(DECODER_STREAM, DECODER_STREAM);

    const int mode = l.acq_mode ? l.acq_mode() : 0;
    // The decoder works through the window at SAMPLES_PER_MS: a pass that has not finished
    // by then has stalled.
    const std::int64_t span_ms = (info.Right - info.Left) / SAMPLES_PER_MS + DEADLINE_SLACK_MS;
    std::int64_t deadline = osc::mono_ms() + span_ms;
    bool late = false;
    const std::int64_t depth = l.read_depth ? l.read_depth() : 0;
    h->write_register(2590, 1);
    h->write_register(2586, 1);
    h->write_register(2588, 0);
    h->write_register(2578, 0);
    h->write_register(2580, 0);
    h->write_register(2582, static_cast<std::uint16_t>(depth & 0xFFFF));
    h->write_register(2584, static_cast<std::uint16_t>((depth >> 16) & 0xFFFF));

    std::vector<std::uint8_t> buffer;
    bool keep = true;
    for (;;) {
        h->set_data_float_sel(0, DECODER_STREAM);
        const std::uint16_t status = h->get_ddr_rfifo_remain();
        h->set_data_float_sel(DECODER_STREAM, DECODER_STREAM);
        // The register counts 16-bit words.
        const int remaining = (status & FIFO_WORDS) * 2;
        const bool done = (status & FIFO_DONE) != 0;
        if (trace)
            std::printf("====================> have = %d\n", remaining);
        if ((l.acq_mode ? l.acq_mode() : 0) != mode)
            break;
        if (done && remaining <= 15) {
            if (remaining > 0) {
                std::uint8_t rest[16];
                h->read_fifo_data(rest, remaining);
            }
            break;
        }
        if (osc::mono_ms() > deadline) {
            // The deadline bounds the wait for the decoder's pass. A pass that reports done
            // has written all its records: they belong to this record and are read out even
            // when the answer came late (a busy machine can keep this thread from polling in
            // time), within a bound of their own. A pass still running is dropped.
            if (!done || late) {
                log_warning("decode bus %d: the decoder's answer did not come within %lld ms, "
                            "the %zu bytes read are dropped\n",
                            bus, static_cast<long long>(late ? FINISHED_PASS_READ_MS : span_ms), buffer.size());
                keep = false;
                break;
            }
            late = true;
            deadline = osc::mono_ms() + FINISHED_PASS_READ_MS;
        }
        const int units = std::min(remaining / UNIT_BYTES, MAX_UNITS);
        if (trace)
            std::printf("have = %d, remain = %d\n", remaining, units);
        if (units == 0)
            continue;
        const std::size_t at = buffer.size();
        buffer.resize(at + static_cast<std::size_t>(units) * UNIT_BYTES);
        if (h->read_fifo_data(buffer.data() + at, units * UNIT_BYTES) == -1) {
            std::printf("get_decode_data_cmd => -1 ");
            buffer.resize(at);
            break;
        }
        if (trace && debug_dump())
            for (std::size_t i = at; i < buffer.size(); ++i)
                std::printf((i - at) % 25 == 24 ? "%02x \n" : "%02x ", buffer[i]);
    }
    DecodeRecordList list;
    if (keep)
        parse_decode_records(buffer.data(), buffer.size(), static_cast<std::uint32_t>(info.Left), info.End, &list);
    h->set_ad_data_en(0);
    h->set_data_float_sel(0, 0);
    const int kept = static_cast<int>(list.size());
    note_readout(bus, !keep ? "empty: the decoder's pass did not finish in time" : kept > 0 ? "with records" : "without records");
    store->publish(bus, std::move(list));
    notify_bus(bus);
    return kept;
}
