#include "core/acquire/acquire_modes.h"

#include "core/acquire/AcqLinks.h"
#include "core/channel_order/ChannelOrder.h"
#include "core/horizontal/x_scale_table.h"

namespace {
int current_main_index() {
    return acq_links().scale_index(ChannelOrder::instance().get_current_channel(), false);
}
} // namespace

bool is_scan_mode() {
    return current_main_index() > kXScaleScanCeiling;
}

bool is_roll_mode() {
    return current_main_index() > kXScaleScanCeiling && acq_links().trigger_mode() == 0;
}

bool is_scan_or_roll() {
    return acq_links().roll_en() ? is_roll_mode() : is_scan_mode();
}
