#pragma once
// The timebase controller: the horizontal settings of all channels. All channels share
// one timebase, model 0. This part holds the screen-position conversions and the bounds
// of the timebase scale.
#include "XModel.h"

#include <cstdint>

class AcquireSystem;

class XControl {
public:
    static constexpr int kModelCount = 16;
    static constexpr int kScreenPoints = 1000;
    static constexpr int kScreenCentre = 500;
    static constexpr int kPointsPerDiv = 125;

    XControl() = default;
    XControl(const XControl&) = delete;
    XControl& operator=(const XControl&) = delete;

    // The model that applies to a channel id (0..15): model 0 for all.
    XModel* get_channel_model(int ch);
    // Smallest x-scale index whose screen points are at most 100 times finer than a sample.
    std::int8_t get_min_scale_index();
    // Copies a scale's values into the model's main (zoom false) or zoom block. False for
    // a null model, without a linked acquisition system, or while stopped.
    bool load_scale_into_model(XModel* model, int index, bool zoom);
    // Time offset of screen position x for a scale (time per division), in its unit.
    static double point_to_time(int x, double scale);
    // Screen position of a time offset, rounded half away from zero.
    static int time_to_point(double scale, double time);

    void associate_with_acquire_system(AcquireSystem* system) { acquire_system_ = system; }
    AcquireSystem* acquire_system() const { return acquire_system_; }

private:
    XModel models_[kModelCount];
    AcquireSystem* acquire_system_ = nullptr;
};

// Creates the controller once; later calls return it.
XControl* create_x_controller();
// The controller, null before it is created.
XControl* get_x_controller();
