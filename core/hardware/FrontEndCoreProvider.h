#pragma once
// The front end's answers to the register operations: the relay update of the command pass
// and the sample rate of the open channels with data. The provider the acquisition core
// connects derives from this one, so those answers come from the channel set.
#include "core/hardware/AcqCoreProvider.h"

class FrontEndCoreProvider : public AcqCoreProvider {
public:
    // The channel set's update (nothing before the channel set exists).
    void front_end_update() override;
    // The ADC rate for the analog channels that deliver data (0 before the channel set exists).
    double front_end_sample_rate() override;
};
