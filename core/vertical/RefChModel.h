#pragma once
// A reference waveform channel (ids 8..11); its settings come with the stored waveform and
// are not persisted, only its label and colour are.
#include "core/vertical/YModel.h"

class RefChModel : public YModel {
public:
    RefChModel(const char* name, int id, std::uint32_t colour);

    std::uint32_t get_custom_bw() override { return 50; }
};
