#pragma once
// The result tile of one voltmeter readout (CH1..CH4): title "<DVM title> - <mode>", the
// channel, its value (4 decimals, 5 digits) in the channel's display unit, with the statistics.
// Its delete button switches the readout off, a click opens (or closes) the voltmeter window on
// this readout.
#include "ui/10_3_inch/meas/kel_meter_unit.h"

class kel_dvm_unit : public kel_meter_unit {
public:
    kel_dvm_unit(kel_obj* parent, std::uint8_t readout);

    void delete_handle() override;
    void click_handle() override;

protected:
    bool readout_on() override;
    MeterReadout copy_readout() override;
    std::uint8_t current_mode() override;
    std::uint32_t colour() override;
    const char* source_text() override;
    std::uint8_t stati_kind_code() override { return 1; }
    std::string unit_text() override;
    void apply_format() override;
    void bind_cells() override;

private:
    void cb_value(kas_event_t* e);
};
