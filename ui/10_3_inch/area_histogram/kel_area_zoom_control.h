#pragma once
// The area-zoom window: its time edges (seconds, main timebase of the current channel), as
// two volatile cells. What zooms onto a decoded frame or a search event sets them here; the
// zoom view applies them to the zoom timebase.
#include "DataCellIO.h"

#include <memory>

class kel_obj;

class kel_area_zoom_control {
public:
    static kel_area_zoom_control& get_instance();

    // Creates the cells (once, during the core start-up, before the settings load).
    void init();
    double get_left_time() const;
    double get_right_time() const;
    // Both edges, each set with `notify`; `apply` is taken for the zoom timebase update that
    // the zoom view performs when the cells change.
    void set_zoom_time(bool notify, bool apply, double left, double right);
    int bind_left_time(kel_obj* obj);
    int bind_right_time(kel_obj* obj);

private:
    kel_area_zoom_control() = default;
    double left_ = 0;
    double right_ = 0;
    std::unique_ptr<DataCellIO<double>> left_cell_;
    std::unique_ptr<DataCellIO<double>> right_cell_;
};
