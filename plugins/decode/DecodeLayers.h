#pragma once
// The decoder's answers stacked on the acquisition core's links (core_init installs them):
//   - the register operations' bit-period questions: WithDecodeCore<provider>;
//   - the vertical controller's "a scale changed" call: WithDecodeYLinks<links>, so decode
//     thresholds keep their voltage and their positions follow;
//   - the acquisition's "a new record was read" call: WithDecodeAcqLinks<links>, the
//     read-out of the four buses.
#include "core/hardware/AcqCoreProvider.h"

// The timing settings of a decode bus from its cells; false without a controller or for a
// bus outside 0..3.
bool decode_bus_timing_of(int bus, DecodeBusTiming* out);
// The decode thresholds of an analog channel after its volts per division changed.
void decode_update_level_by_scale(int ch);
// The read-out of the four buses after an acquisition.
void decode_read_all_buses();

template <class Base>
class WithDecodeCore : public Base {
public:
    bool decode_bus_timing(int bus, DecodeBusTiming* out) override {
        return decode_bus_timing_of(bus, out);
    }
};

template <class Base>
class WithDecodeYLinks : public Base {
public:
    void update_bus_positions(int id) override {
        Base::update_bus_positions(id);
        decode_update_level_by_scale(id);
    }
};

template <class Base>
class WithDecodeAcqLinks : public Base {
public:
    void decoder_read() override {
        Base::decoder_read();
        decode_read_all_buses();
    }
};
