#pragma once
// The timebase's share of the acquisition-core provider: the x-scale table's refresh and
// columns and the current channel's stored-sample interval. The provider that core
// start-up connects derives from this (WithXScaleTable<AcqCoreProvider> or over another
// partial provider) so these answers come from the table itself.
#include "core/hardware/AcqCoreProvider.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "core/horizontal/x_scale_table.h"

template <class Base = AcqCoreProvider>
class WithXScaleTable : public Base {
public:
    void refresh_scale_table() override { refresh_pre_sample(); }
    int scale_decimation(int index) override { return static_cast<int>(get_scale_merge(index)); }
    double scale_sample_interval(int index) override { return get_scale_real_sample_time(index); }
    double current_channel_sample_time() override {
        XControl* x = get_x_controller();
        return x ? x->get_sample_time(x_links().get_current_channel(), false) : 0;
    }
};
