#pragma once
// Reads calibration text into the calibration store: tokens [key:value] with anything
// between them skipped. Its state (channel, mode, range, voltage block and next point) is
// kept from one text to the next, as a calibration station may send a calibration in parts.
//
//   [VER:..] ignored    [SN:text] serial     [T:DC] [T:AC] [T:END] mode
//   [CH:n] [CH:END]     [R:code] range       DC: [A:x] [B:x]
//   AC: [V:v] voltage block, [f:r] point (ratio capped at 1; f = 1000 also sets the range's
//   reference point, uncapped)
#include "plugins/awg/awg_cal_store.h"

#include <cstddef>
#include <string>

class awg_cal_parser {
public:
    // Longest token, '[' through ']'.
    static constexpr std::size_t kTokenMax = 128;
    static constexpr std::size_t kSerialMax = 63;

    // Parses length bytes of text (the caller's bytes are left as they are); true when
    // every token was accepted. A text that ends inside a token ends the parse, with success.
    bool parse(awg_cal_store& store, std::string& serial, const char* text, std::size_t length);

private:
    bool apply(awg_cal_store& store, std::string& serial, const std::string* fields, int count);
    awg_cal_range* entry(awg_cal_store& store) const;

    int channel_ = 0;
    int mode_ = 0;  // 0 none, 1 AC, 2 DC
    int code_ = 0;
    double voltage_ = 0;
    int entry_ = -1;  // range index of the current entry
    int block_ = 0;
    int next_point_ = 0;
};
