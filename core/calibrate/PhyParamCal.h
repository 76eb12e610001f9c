#pragma once
// The one access point to the two calibration images: the front end, the vertical system
// and the calibration procedures call these, which forward to the self-calibration and the
// factory image.
#include "board/api/FrontEndCalibration.h"
#include "core/calibrate/cChannelCaliData.h"
#include "core/calibrate/cFactoryCaliData.h"
#include "runtime_utils/Singleton_template.h"

// The front end takes its channels' pre-offset codes through ChannelOffsetCal.
class PhyParamCal : public Singleton_template<PhyParamCal>, public ChannelOffsetCal {
public:
    // The process images (created, defaulted and loaded on first use).
    PhyParamCal();
    // Images of a test's own.
    PhyParamCal(cChannelCaliData* channel, cFactoryCaliData* factory);

    int reset_channel_defaults() { return chan->set_auto_calibration_defaults(); }
    int save_channel_calibration() { return chan->save_auto_calibration(); }
    void print_channel_calibration() const { chan->print_auto_calibration(); }
    float get_cal_temp() const { return chan->get_cal_temp(); }
    void set_cal_temp(float t) { chan->set_cal_temp(t); }
    float get_zero(int ch, const CHANNEL_HW_INFO* s, int path, int sel) const { return chan->get_zero(ch, s, path, sel); }
    int set_zero(int ch, const CHANNEL_HW_INFO* s, int path, int sel, float v) { return chan->set_zero(ch, s, path, sel, v); }
    float get_gain(int ch, const CHANNEL_HW_INFO* s, int path) const { return chan->get_gain(ch, s, path); }
    int set_gain(int ch, const CHANNEL_HW_INFO* s, int path, float v) { return chan->set_gain(ch, s, path, v); }
    int get_default_zero(int scale, int coupling, double* zero, double* step) const {
        return chan->get_default_zero(scale, coupling, zero, step);
    }
    float get_table_default_zero(int ch, const CHANNEL_HW_INFO* s, int path) const {
        return chan->get_table_default_zero(ch, s, path);
    }
    float calculate_offset(int ch, const CHANNEL_HW_INFO* s, double offset, double bias) const override {
        return chan->calculate_offset(ch, s, 0, 0, offset, bias);
    }
    float calculate_post_offset(int ch, const CHANNEL_HW_INFO* s, double offset) const {
        return chan->calculate_offset(ch, s, 1, 0, offset, 0);
    }
    float calculate_trigger_offset(int ch, const CHANNEL_HW_INFO* s, int sel, double offset) const {
        return chan->calculate_offset(ch, s, 2, sel, offset, 0);
    }
    int get_zero_search_constants(double* mid, double* span) const;

    int save_factory_calibration() { return fact->save(); }
    int load_factory_calibration() { return fact->load(); }
    void reset_factory_defaults() { fact->set_defaults(); }
    void print_factory_calibration() const;
    float get_power_up_temp() const { return fact->get_power_up_temp(); }
    void set_power_up_temp(float t) { fact->set_power_up_temp(t); }
    float get_factory_cal_temp() const { return fact->get_cal_temp(); }

    cChannelCaliData* channel_data() const { return chan; }
    cFactoryCaliData* factory_data() const { return fact; }

private:
    cChannelCaliData* chan;
    cFactoryCaliData* fact;
};
