#pragma once
// The readouts of the counter and the voltmeter: a valid flag, the last value and its
// statistics, updated on the acquisition thread and copied by readers on others. One leaf
// lock guards them all: the update stores under it and a copy is taken under it, so a reader
// never sees half an update. No cell is set while it is held.
#include "data/sys_param/DataCellIO.h"
#include "base/MeasStatistics.h"

#include <cstdint>
#include <mutex>

struct MeterReadout {
    std::uint8_t valid = 0;  // the last update produced a value
    float value = 0;
    osc::MeasStatistics statistics{4, 5, false};
};

template <int N>
class MeterReadouts {
public:
    // A copy of readout i (outside 0..N-1: readout 0).
    MeterReadout copy(int i) {
        std::lock_guard<std::mutex> lk(mtx_);
        return r_[index(i)];
    }
    void clear(int i) {
        if (i < 0 || i >= N)
            return;
        std::lock_guard<std::mutex> lk(mtx_);
        r_[i].valid = 0;
        r_[i].value = 0;
        r_[i].statistics.clear();
    }
    void set_limit(int n) {
        std::lock_guard<std::mutex> lk(mtx_);
        for (MeterReadout& r : r_)
            r.statistics.set_limit(n);
    }
    // The result of one update: a valid value is stored and fed to the statistics; an invalid
    // one leaves value and statistics as they were.
    void store(int i, bool valid, float value) {
        std::lock_guard<std::mutex> lk(mtx_);
        MeterReadout& r = r_[index(i)];
        r.valid = valid ? 1 : 0;
        if (valid) {
            r.value = value;
            r.statistics.add(value);
        }
    }
    void set_precision(int i, int decimals, int digits, bool trim) {
        std::lock_guard<std::mutex> lk(mtx_);
        osc::MeasStatistics& s = r_[index(i)].statistics;
        s.digits = decimals;
        s.digits2 = digits;
        s.flag = trim;
    }

private:
    static int index(int i) { return i < 0 || i >= N ? 0 : i; }
    std::mutex mtx_;
    MeterReadout r_[N];
};

// A cell's value, or the fallback while the cell does not exist yet.
template <typename T>
T cell_value_or(DataCellIO<T>* c, T fallback) {
    return c ? c->get() : fallback;
}

template <typename T>
void cell_store(DataCellIO<T>* c, T v, bool notify) {
    if (c)
        c->set(v, notify);
}
