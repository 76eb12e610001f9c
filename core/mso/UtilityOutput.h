#pragma once
// The selection of the two square-wave outputs ("SquareSel0", "SquareSel1"): what the
// square select page, the remote command and the probe calibration set, and what the
// hardware pass writes to the output register as (SquareSel1 << 8) | SquareSel0.
#include "data/sys_param/DataCellIO.h"
#include "runtime_utils/Singleton_template.h"

#include <cstdint>

class kel_obj;

enum SquareSel_t : std::uint8_t {
    SQUARE_SEL_MIN = 0,
    SQUARE_SEL_DEFAULT = 2,
    SQUARE_SEL_CAL_3V = 5,  // the probe calibration's 3 V reference
    SQUARE_SEL_CAL_0V = 6,  // and its 0 V reference
    SQUARE_SEL_MAX = 6,
};

class UtilityOutput : public Singleton_template<UtilityOutput> {
public:
    // Creates the two cells (once).
    void init();
    // Output 0 reads "SquareSel0", any other "SquareSel1".
    std::uint8_t get_square_sel(int output);
    // Sets the cell, then marks the output's hardware command pending; the cell's result.
    bool set_square_sel(int output, std::uint8_t value, bool notify);
    int bind_square_sel(int output, kel_obj* obj);
    int unbind_square_sel(int output, kel_obj* obj);

private:
    friend class Singleton_template<UtilityOutput>;
    UtilityOutput() = default;
    DataCellIO<SquareSel_t>* cell(int output);

    SquareSel_t sel_[2] = {SQUARE_SEL_DEFAULT, SQUARE_SEL_DEFAULT};
    DataCellIO<SquareSel_t>* cells_[2] = {};
};
