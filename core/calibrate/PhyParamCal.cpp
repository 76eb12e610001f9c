#include "core/calibrate/PhyParamCal.h"

#include "base/console_log.h"
#include "core/calibrate/interleave_delays.h"

#include <cstdio>

// The process instance comes up during the start-up (the front end or the calibration object
// asks first); the delay file is read then, once, with its console lines, so that the table
// holds the stored delays before anything could look at them.
PhyParamCal::PhyParamCal() : chan(&cChannelCaliData::instance()), fact(&cFactoryCaliData::instance()) {
    get_interleave_delays();
}

PhyParamCal::PhyParamCal(cChannelCaliData* channel, cFactoryCaliData* factory) : chan(channel), fact(factory) {}

int PhyParamCal::get_zero_search_constants(double* mid, double* span) const {
    if (mid)
        *mid = 2048.0;
    if (span)
        *span = 500.0;
    return 1;
}

void PhyParamCal::print_factory_calibration() const {
    const FactoryCaliImage& d = fact->data();
    std::printf("data.head = %x\n", d.head);
    std::printf("data.power_up_temp = %f\n", d.power_up_temp);
    std::printf("data.cal_temp = %f\n", d.cal_temp);
    std::printf("data.tail = %x\n", d.tail);
    for (int i = 0; i < 4; ++i)
        for (int f = 0; f < 2; ++f)
            for (int j = 0; j < 14; ++j) {
                const FactoryBlock& b = d.ch_gain[i][f];
                for (int k = 0; k < 2; ++k)
                    std::printf("[%d][%d].gain[%d].adc_gain_margeX1[%d] = %d\n", i, f, j, k,
                                b.gain[j].adc_gain_margeX1[k]);
                for (int k = 0; k < 2; ++k)
                    std::printf("    [%d][%d].adc_gain_margeX2[%d][%d] = %d\n", i, f, j, k, b.adc_gain_margeX2[j][k]);
            }
}
