#pragma once
// What the register operations, the channel order and the timebase conversions ask of the
// parts of the acquisition core that are built elsewhere: the acquisition settings and
// records, the vertical controller and channel models, the acquisition system, the x-scale
// table, the product's bandwidth, the front end, the panel LEDs, the decoder settings and
// the measurement and area-histogram controls. Those parts connect one provider; until
// they do, every answer is the one of a part that does not exist yet (stopped, closed,
// no data, no sample rate).
#include "core/hardware/DATA_ZOOM_INFO.h"
#include "runtime_utils/hook_members.h"

#include <cstdint>

// Timing settings of one decoder bus, as the decoder's bit-period counts need them.
struct DecodeBusTiming {
    int type = -1;                   // decoder type code ("[%d]decode_type")
    double baud_rate = 0;            // UART, Manchester
    double bit_rate = 0;             // CAN, LIN, FlexRay, ARINC 429
    double spi_idle_time = 0;        // SPI idle time
    double arb_rate = 0;             // CAN-FD arbitration / CAN XL standard rate
    double data_rate = 0;            // CAN-FD data / CAN XL FD rate
    double xl_rate = 0;              // CAN XL data rate
    double sample_point_pct = 0;     // CAN-FD sample point / CAN XL sample position, percent
    double sent_clock_period = 0;    // SENT clock period, ns
};

class AcqCoreProvider {
public:
    virtual ~AcqCoreProvider() = default;

    // Acquisition settings ("AcqMode", "AcqStatus", "Enhanced_res") and their records.
    virtual int acq_mode() { return 0; }
    virtual int acq_status() { return 0; }
    virtual int enhanced_res() { return 0; }
    virtual bool is_roll_data() { return false; }
    virtual bool is_data_valid(int ch) { return false; }
    // The acquired (source) mapping record of an analog channel; false without one.
    virtual bool get_source_info(int ch, DATA_ZOOM_INFO* out) { return false; }
    // Maps `dst` onto `src` for a raw read of `points` points (ratio, then ranges with
    // alignment 1, step 1, margin 20, no filter border, no forced alignment).
    virtual void map_raw_read(DATA_ZOOM_INFO* dst, const DATA_ZOOM_INFO& src, std::int64_t points) {}

    // Vertical controller and channel models (ids of the channel-model table).
    virtual bool y_controller_exists() { return false; }
    virtual int adc_mode(int ch) { return 0; }          // front-end record's adc_mode
    virtual int bandwidth_limit(int ch) { return 0; }   // 0..2, 2 = custom digital filter
    virtual bool channel_active(int id) { return false; }
    virtual bool waveform_valid(int id) { return false; }
    virtual bool channel_hidden(int id) { return false; }
    virtual void set_channel_select_val(int id) {}
    virtual void set_channel_active_checked(int id, bool on) {}
    // The digital channels are on: they sample beside the analog inputs, with the converter
    // in its four-input mode.
    virtual bool digital_channels_on() { return false; }
    // Sample rate the front end reports for the open channels with data (0 = unknown).
    virtual double front_end_sample_rate() { return 0; }

    // Acquisition system.
    virtual bool acquire_system_linked() { return false; }
    virtual int compare_sample_to_scale(int ch, int scale_mode) { return 0; }
    virtual double sample_time_ps() { return 0; }

    // Timebase: the x-scale table's refresh and computed columns, and the sample time of
    // the current analog channel's timebase.
    virtual void refresh_scale_table() {}
    virtual int scale_decimation(int index) { return 1; }
    virtual double scale_sample_interval(int index) { return 0; }
    virtual double current_channel_sample_time() { return 0; }

    // Product identity.
    virtual double bandwidth_hz() { return 200e6; }

    // Front end, LEDs, decoders, measurement and area histogram.
    virtual void front_end_update() {}
    virtual bool has_led_control() { return false; }
    virtual int led_update_to_hw() { return 0; }
    virtual bool decode_bus_timing(int bus, DecodeBusTiming* out) { return false; }
    virtual bool measurement_on() { return false; }
    virtual void reapply_measurements() {}
    virtual bool area_histogram_on() { return false; }
    virtual void clear_area_histogram() {}

    // The answers of the link stack, for the hook report, which names the layer that
    // answers each; an answer left out here is one only this base gives.
    template <class G>
    static void answers(G& g) {
        using Stack = typename G::Stack;
        OSC_LINK(acq_mode);
        OSC_LINK(acq_status);
        OSC_LINK(enhanced_res);
        OSC_LINK(is_roll_data);
        OSC_LINK(is_data_valid);
        OSC_LINK(get_source_info);
        OSC_LINK(map_raw_read);
        OSC_LINK(y_controller_exists);
        OSC_LINK(adc_mode);
        OSC_LINK(bandwidth_limit);
        OSC_LINK(channel_active);
        OSC_LINK(waveform_valid);
        OSC_LINK(channel_hidden);
        OSC_LINK(set_channel_select_val);
        OSC_LINK(set_channel_active_checked);
        OSC_LINK(digital_channels_on);
        OSC_LINK(front_end_sample_rate);
        OSC_LINK(acquire_system_linked);
        OSC_LINK(compare_sample_to_scale);
        OSC_LINK(sample_time_ps);
        OSC_LINK(refresh_scale_table);
        OSC_LINK(scale_decimation);
        OSC_LINK(scale_sample_interval);
        OSC_LINK(current_channel_sample_time);
        OSC_LINK_EMPTY(bandwidth_hz, "the base answer is the bandwidth of this model, 200 MHz");
        OSC_LINK(front_end_update);
        OSC_LINK(has_led_control);
        OSC_LINK(led_update_to_hw);
        OSC_LINK(decode_bus_timing);
        OSC_LINK(measurement_on);
        OSC_LINK(reapply_measurements);
        OSC_LINK(area_histogram_on);
        OSC_LINK(clear_area_histogram);
    }
};

// The connected provider (a provider of absent parts until one is connected).
AcqCoreProvider& acq_core();
// Connects a provider; null reconnects the provider of absent parts. The provider must
// outlive its use.
void set_acq_core_provider(AcqCoreProvider* provider);
