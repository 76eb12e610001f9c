#pragma once
// The board's temperature reader: sensors 0..4 of the multi-channel sensor and 5, the
// system-on-chip sensor, from their hwmon files (thousandths of a degree); 6 is the FPGA's
// die temperature from FPGA register 0x1410. Every reading opens its file anew.
#include "board/api/TEMPRATURE_Read.h"

#include <cstdint>
#include <map>
#include <string>

class TMP464 : public TEMPRATURE_Read {
public:
    static constexpr int kFpgaIndex = 6;
    static constexpr std::uint16_t kFpgaTempRegister = 0x1410;

    TMP464();
    virtual ~TMP464() = default;

    int get_temperature(int index, int* out) override;
    int get_temperature(int index, float* out) override;

    // Degrees of the FPGA's raw die-temperature code.
    static double fpga_celsius(std::uint16_t raw);

private:
    // The sensor's integer value; false when there is no file for the index, it cannot be
    // read, or it holds no number.
    bool read_raw(int index, long* value) const;

    std::map<int, std::string> paths;
};

// Makes a new reader the current one (start-up, on the main thread).
TMP464* create_tmp464();
