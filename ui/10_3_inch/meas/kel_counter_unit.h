#pragma once
// The result tile of one counter readout (0..3 the channels, 4 the trigger source): title
// "<COUNTER title> - <mode>", the readout's source, its value in Hz, s or hits with the
// statistics. Its delete button switches the readout off, a click opens (or closes) the counter
// window on this readout; the trigger-source readout restarts its statistics when the trigger
// source changes.
#include "ui/10_3_inch/meas/kel_meter_unit.h"

class kel_counter_unit : public kel_meter_unit {
public:
    kel_counter_unit(kel_obj* parent, std::uint8_t readout);

    void delete_handle() override;
    void click_handle() override;

    // "Hz", "s", "hits" by mode; "" for any other mode.
    static const char* mode_unit(std::uint8_t mode);

protected:
    bool readout_on() override;
    MeterReadout copy_readout() override;
    std::uint8_t current_mode() override;
    std::uint32_t colour() override;
    const char* source_text() override;
    std::uint8_t stati_kind_code() override { return 0; }
    std::string unit_text() override { return mode_unit(current_mode()); }
    const char* no_value_text() override;
    void bind_cells() override;

private:
    void cb_trigger_source(kas_event_t* e);
    void cb_value(kas_event_t* e);
};
