#include "plugins/math/adc_error_cells.h"

#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <atomic>
#include <mutex>

namespace {

struct AdcErrorCells {
    unsigned char adc_err = 0;
    int counts[4] = {};  // err0, err1, win0, win1
    DataCellIO<unsigned char>* err_cell = nullptr;
    DataCellIO<int>* count_cells[4] = {};
};

enum { kErr0, kErr1, kWin0, kWin1 };

AdcErrorCells* g_cells = nullptr;
std::once_flag g_once;
std::atomic<std::int16_t> g_seen{0};
std::atomic<std::uint8_t> g_test_stop{0};
std::int16_t g_taps[kAdcTapRows][kAdcTapColumns] = {};
const std::int16_t g_scan_pair[2] = {0, 0};

} // namespace

void adc_error_cells_init() {
    std::call_once(g_once, [] {
        auto* c = new AdcErrorCells();  // lives for the process: its cells are registered
        c->err_cell = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, "adc_err", &c->adc_err, 0, 0, 4,
                                                   clamp_to_limits<unsigned char>);
        // Creation order fixes the EEPROM addresses.
        const struct {
            const char* name;
            int slot;
        } rows[] = {{"adc0_err_cnt", kErr0}, {"adc1_err_cnt", kErr1}, {"adc0_scan_win_cnt", kWin0},
                    {"adc1_scan_win_cnt", kWin1}};
        for (const auto& r : rows)
            c->count_cells[r.slot] = newDataCellIO<int>(CELL_STORE_EEPROM, r.name, &c->counts[r.slot], 0, 0,
                                                        2147483647, clamp_to_limits<int>);
        g_cells = c;
    });
}

int adc_err_read(int* win0, int* err0, int* win1, int* err1) {
    adc_error_cells_init();
    AdcErrorCells& c = *g_cells;
    const int e0 = c.count_cells[kErr0]->get(), e1 = c.count_cells[kErr1]->get();
    if (win0 && err0) {
        *win0 = c.count_cells[kWin0]->get();
        *err0 = e0;
    }
    if (win1 && err1) {
        *win1 = c.count_cells[kWin1]->get();
        *err1 = e1;
    }
    if (e0 != 0 || e1 != 0)
        g_seen.store(1);
    return c.err_cell->get();
}

void adc_err_clear() {
    adc_error_cells_init();
    g_seen.store(0);
    for (DataCellIO<int>* cell : g_cells->count_cells)
        cell->set(0, true);
    g_cells->err_cell->set(0, true);
}

std::int16_t adc_err_seen() { return g_seen.load(); }

void adc_scan_win_bind(kel_obj* observer) {
    adc_error_cells_init();
    g_cells->count_cells[kWin0]->bind(observer);
}

std::uint8_t adc_test_stop_set(std::uint8_t v) {
    g_test_stop.store(v);
    return v;
}

std::uint8_t adc_test_stop() { return g_test_stop.load(); }

bool adc_tap_set(int row, int column, std::int16_t value) {
    // Row and column arrive as signed bytes from the tap scan; outside the table is refused.
    const auto r = static_cast<std::int8_t>(row), col = static_cast<std::int8_t>(column);
    if (r != row || col != column || r < 0 || r >= kAdcTapRows || col < 0 || col >= kAdcTapColumns)
        return false;
    g_taps[r][col] = value;
    return true;
}

const std::int16_t (*adc_tap_table_get())[kAdcTapColumns] { return g_taps; }

void adc_scan_pair_get(std::int16_t* a, std::int16_t* b) {
    if (a && b) {
        *a = g_scan_pair[0];
        *b = g_scan_pair[1];
    }
}
