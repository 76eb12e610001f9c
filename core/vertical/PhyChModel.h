#pragma once
// An analog input channel (ids 0..3): main and zoom scale, fine, bias and position, the
// front-end settings, probe, label, custom bandwidth, and the wave-valid flag the
// acquisition core sets after each read.
#include "core/vertical/YModel.h"

#include <atomic>

class PhyChModel : public YModel {
public:
    // Ids above 3 are refused: logged, and no cell is created.
    PhyChModel(const char* name, int id, std::uint32_t colour);

    bool set_wave_valid(bool v) override;
    bool get_wave_valid() override;

private:
    std::atomic<bool> wave_valid_{false};
};
