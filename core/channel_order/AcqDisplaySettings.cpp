#include "core/channel_order/AcqDisplaySettings.h"

#include "data/sys_param/DataCellBase.h"
#include "core/hardware/HwCallbackRegistry.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <atomic>
#include <mutex>

namespace {
std::atomic<AcqDisplaySettings*> g_settings{nullptr};
} // namespace

AcqDisplaySettings::AcqDisplaySettings() {
    for (int i = 0; i < kCellCount; ++i) {
        const CellDef& s = kCells[i];
        cells_[i] = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, s.name, &values_[i], s.def, s.min, s.max,
                                                 clamp_to_limits<unsigned char>);
    }
}

AcqDisplaySettings* create_acq_display_settings() {
    static std::mutex mtx;
    std::lock_guard<std::mutex> lk(mtx);
    if (AcqDisplaySettings* s = g_settings.load())
        return s;
    auto* s = new AcqDisplaySettings();  // lives for the process: its cells are registered
    g_settings.store(s);
    hw_callbacks().bind(kHwCbBacklight, s, &AcqDisplaySettings::set_backlight_to_hw);
    return s;
}

AcqDisplaySettings* get_acq_display_settings() { return g_settings.load(); }
