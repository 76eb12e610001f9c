#include "kel_area_zoom_control.h"

#include "cell_factory.h"
#include "cell_hooks.h"

namespace {
constexpr double kTimeLimit = 1e6;
}

kel_area_zoom_control& kel_area_zoom_control::get_instance() {
    static auto* z = new kel_area_zoom_control();  // lives for the process
    return *z;
}

void kel_area_zoom_control::init() {
    if (left_cell_)
        return;
    left_cell_.reset(newDataCellIO<double>(CELL_STORE_VOLATILE, "zoom_left_time", &left_, 0.0,
                                           -kTimeLimit, kTimeLimit, clamp_to_limits<double>));
    right_cell_.reset(newDataCellIO<double>(CELL_STORE_VOLATILE, "zoom_right_time", &right_, 0.0,
                                            -kTimeLimit, kTimeLimit, clamp_to_limits<double>));
}

double kel_area_zoom_control::get_left_time() const { return left_cell_ ? left_cell_->get() : 0; }
double kel_area_zoom_control::get_right_time() const { return right_cell_ ? right_cell_->get() : 0; }

void kel_area_zoom_control::set_zoom_time(bool notify, bool, double left, double right) {
    if (!left_cell_)
        return;
    left_cell_->set(left, notify);
    right_cell_->set(right, notify);
}

int kel_area_zoom_control::bind_left_time(kel_obj* obj) { return left_cell_ ? left_cell_->bind(obj) : -1; }
int kel_area_zoom_control::bind_right_time(kel_obj* obj) { return right_cell_ ? right_cell_->bind(obj) : -1; }
