#pragma once
// A search time as a whole count of the view's step (1.6 ns or 6.4 ns). Its upper limit follows
// the sample interval: a time longer than the engine's 4,000,000,000 samples cannot be searched.
// It re-reads the limit on every change of "AcqSampleTime".
#include "ui/10_3_inch/trigger/kel_spinbox_time.h"

#include <cstdint>

class kel_search_time_width : public kel_spinbox_time {
public:
    kel_search_time_width(kel_obj* parent, const char* caption, double factor_ns);

    void update_limit();

private:
    void cb_update(kas_event_t*) { update_limit(); }
};

// The upper limit in counts for a search type, a sample rate (10^9 samples per second) and a
// step: the smaller of the type's time bound and 4,000,000,000 samples. Without a sample rate
// (rate <= 0) only the type's bound applies.
std::int64_t search_time_upper_limit(int type, double rate, double factor_ns);
