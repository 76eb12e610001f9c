#include "plugins/math/FFTModel.h"

#include "data/sys_param/DataCellIO.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "base/console_log.h"

#include <cstdio>

namespace {

enum class Kind { u8, f64, i16, f32 };

struct CellRow {
    FftCell id;
    const char* format;  // %s: the model name
    Kind kind;
    int slot;            // index into the storage of its kind
    int storage;
    double def, min, max;
};

constexpr double kFreqMax = 2.5e9;

// Creation order: the order of this table fixes the EEPROM addresses.
constexpr CellRow kCellTable[] = {
    {FftCell::onoff, "[%s]onoff", Kind::u8, 0, CELL_STORE_EEPROM, 0, 0, 1},
    {FftCell::draw_count, "[%s]draw_count", Kind::u8, 1, CELL_STORE_VOLATILE, 0, 0, 255},
    {FftCell::refresh, "[%s]refresh", Kind::u8, 1, CELL_STORE_VOLATILE, 0, 0, 1},
    {FftCell::src, "[%s]fft_src", Kind::u8, 2, CELL_STORE_EEPROM, 0, 0, 3},
    {FftCell::points, "[%s]fft_points", Kind::u8, 3, CELL_STORE_EEPROM, 0, 0, 9},
    {FftCell::freqmode, "[%s]fft_freqmode", Kind::u8, 4, CELL_STORE_EEPROM, 1, 0, 1},
    {FftCell::unit, "[%s]fft_unit", Kind::u8, 5, CELL_STORE_EEPROM, 0, 0, 1},
    {FftCell::win, "[%s]fft_win", Kind::u8, 6, CELL_STORE_EEPROM, 0, 0, 3},
    {FftCell::centerfreq, "[%s]fft_centerfreq", Kind::f64, 0, CELL_STORE_EEPROM, 0, 0, kFreqMax},
    {FftCell::freqbw, "[%s]fft_freqbw", Kind::f64, 1, CELL_STORE_EEPROM, 0, 0, kFreqMax},
    {FftCell::startfreq, "[%s]fft_startfreq", Kind::f64, 2, CELL_STORE_EEPROM, 0, 0, kFreqMax},
    {FftCell::endfreq, "[%s]fft_endfreq", Kind::f64, 3, CELL_STORE_EEPROM, 0, 0, kFreqMax},
    {FftCell::displaymode, "[%s]fft_displaymode", Kind::u8, 7, CELL_STORE_EEPROM, 0, 0, 1},
    {FftCell::slicesel, "[%s]fft_slicesel", Kind::i16, 0, CELL_STORE_EEPROM, 1, 1, 300},
    {FftCell::trace_normal, "[%s]fft_trace_normal", Kind::u8, 8, CELL_STORE_EEPROM, 0, 0, 3},
    {FftCell::trace_average, "[%s]fft_trace_average", Kind::u8, 9, CELL_STORE_EEPROM, 0, 0, 4},
    {FftCell::trace_average_num, "[%s]fft_trace_average_num", Kind::i16, 1, CELL_STORE_EEPROM, 2, 2, 8192},
    {FftCell::trace_maxhold, "[%s]fft_trace_maxhold", Kind::u8, 10, CELL_STORE_EEPROM, 0, 0, 4},
    {FftCell::trace_minhold, "[%s]fft_trace_minhold", Kind::u8, 11, CELL_STORE_EEPROM, 0, 0, 4},
    {FftCell::mark_trace_sel, "[%s]fft_mark_trace_sel", Kind::u8, 12, CELL_STORE_EEPROM, 0, 0, 3},
    {FftCell::mark_trace_type, "[%s]fft_mark_trace_type", Kind::u8, 13, CELL_STORE_EEPROM, 0, 0, 2},
    {FftCell::mark_count, "[%s]fft_mark_trace_sel", Kind::u8, 14, CELL_STORE_EEPROM, 1, 1, 10},
    {FftCell::mark_list, "[%s]fft_mark_list", Kind::u8, 15, CELL_STORE_EEPROM, 0, 0, 1},
    {FftCell::mark_threshold, "[%s]fft_mark_threshold", Kind::f32, 0, CELL_STORE_EEPROM, 0, -40000, 100000},
    {FftCell::manualpeak_enable, "[%s]fft_mark_manualpeak_enable", Kind::u8, 16, CELL_STORE_EEPROM, 0, 0, 1},
};
static_assert(sizeof kCellTable / sizeof kCellTable[0] == static_cast<int>(FftCell::count), "one row per cell");

constexpr bool rows_in_id_order() {
    for (int i = 0; i < static_cast<int>(FftCell::count); ++i)
        if (static_cast<int>(kCellTable[i].id) != i)
            return false;
    return true;
}
static_assert(rows_in_id_order(), "rows follow the cell ids");

} // namespace

FFTModel::FFTModel(const char* name) : name_(name ? name : "") {
    for (const CellRow& r : kCellTable) {
        char cell_name[64];
        std::snprintf(cell_name, sizeof cell_name, r.format, name_.c_str());
        DataCellBase* c = nullptr;
        switch (r.kind) {
        case Kind::u8:
            u8_[r.slot] = static_cast<unsigned char>(r.def);
            c = newDataCellIO<unsigned char>(r.storage, cell_name, &u8_[r.slot], static_cast<unsigned char>(r.def),
                                             static_cast<unsigned char>(r.min), static_cast<unsigned char>(r.max),
                                             clamp_to_limits<unsigned char>);
            break;
        case Kind::f64:
            f64_[r.slot] = r.def;
            c = newDataCellIO<double>(r.storage, cell_name, &f64_[r.slot], r.def, r.min, r.max,
                                      clamp_to_limits<double>);
            break;
        case Kind::i16:
            i16_[r.slot] = static_cast<short>(r.def);
            c = newDataCellIO<short>(r.storage, cell_name, &i16_[r.slot], static_cast<short>(r.def),
                                     static_cast<short>(r.min), static_cast<short>(r.max), clamp_to_limits<short>);
            break;
        case Kind::f32:
            f32_[r.slot] = static_cast<float>(r.def);
            c = newDataCellIO<float>(r.storage, cell_name, &f32_[r.slot], static_cast<float>(r.def),
                                     static_cast<float>(r.min), static_cast<float>(r.max), clamp_to_limits<float>);
            break;
        }
        cells_[static_cast<int>(r.id)] = c;
    }
    // The mark count repeats the mark trace cell's name; its per-cell file needs a name of its own.
    cells_[static_cast<int>(FftCell::mark_count)]->set_store_name(("[" + name_ + "]fft_mark_count").c_str());
}

FFTModel::~FFTModel() {
    for (DataCellBase*& c : cells_) {
        delete c;
        c = nullptr;
    }
}

bool FFTModel::set_u8(FftCell c, unsigned char v, bool notify) {
    return static_cast<DataCellIO<unsigned char>*>(cell(c))->set(v, notify);
}
unsigned char FFTModel::get_u8(FftCell c) const { return static_cast<DataCellIO<unsigned char>*>(cell(c))->get(); }
bool FFTModel::set_f64(FftCell c, double v, bool notify) {
    return static_cast<DataCellIO<double>*>(cell(c))->set(v, notify);
}
double FFTModel::get_f64(FftCell c) const { return static_cast<DataCellIO<double>*>(cell(c))->get(); }
bool FFTModel::set_i16(FftCell c, short v, bool notify) {
    return static_cast<DataCellIO<short>*>(cell(c))->set(v, notify);
}
short FFTModel::get_i16(FftCell c) const { return static_cast<DataCellIO<short>*>(cell(c))->get(); }
void FFTModel::bind(FftCell c, kel_obj* o) { cell(c)->bind(o); }

bool FFTModel::set_draw_count(unsigned char v, bool n) { return set_u8(FftCell::draw_count, v, n); }
unsigned char FFTModel::get_draw_count() { return get_u8(FftCell::draw_count); }
void FFTModel::bind_draw_count(kel_obj* o) { bind(FftCell::draw_count, o); }
void FFTModel::unbind_draw_count(kel_obj* o) { cell(FftCell::draw_count)->unbind(o); }
bool FFTModel::set_refresh(unsigned char v, bool n) { return set_u8(FftCell::refresh, v, n); }
unsigned char FFTModel::get_refresh() { return get_u8(FftCell::refresh); }
void FFTModel::bind_refresh(kel_obj* o) { bind(FftCell::refresh, o); }
void FFTModel::unbind_refresh(kel_obj* o) { cell(FftCell::refresh)->unbind(o); }

bool FFTModel::set_fft_src(unsigned char v, bool n) { return set_u8(FftCell::src, v, n); }
bool FFTModel::set_fft_points(unsigned char v, bool n) { return set_u8(FftCell::points, v, n); }
bool FFTModel::set_fft_freqmode(unsigned char v, bool n) { return set_u8(FftCell::freqmode, v, n); }
bool FFTModel::set_fft_unit(unsigned char v, bool n) { return set_u8(FftCell::unit, v, n); }
bool FFTModel::set_fft_win(unsigned char v, bool n) { return set_u8(FftCell::win, v, n); }
bool FFTModel::set_fft_displaymode(unsigned char v, bool n) { return set_u8(FftCell::displaymode, v, n); }
bool FFTModel::set_fft_slicesel(short v, bool n) { return set_i16(FftCell::slicesel, v, n); }
void FFTModel::bind_fft_win(kel_obj* o) { bind(FftCell::win, o); }
void FFTModel::bind_fft_src(kel_obj* o) { bind(FftCell::src, o); }
void FFTModel::bind_fft_points(kel_obj* o) { bind(FftCell::points, o); }
void FFTModel::bind_fft_unit(kel_obj* o) { bind(FftCell::unit, o); }
void FFTModel::bind_fft_freqmode(kel_obj* o) { bind(FftCell::freqmode, o); }

bool FFTModel::set_fft_centerfreq(double v, bool n) { return set_f64(FftCell::centerfreq, v, n); }
void FFTModel::bind_fft_centerfreq(kel_obj* o) { bind(FftCell::centerfreq, o); }
bool FFTModel::set_fft_freqbw(double v, bool n) { return set_f64(FftCell::freqbw, v, n); }
void FFTModel::bind_fft_freqbw(kel_obj* o) { bind(FftCell::freqbw, o); }
bool FFTModel::set_fft_startfreq(double v, bool n) { return set_f64(FftCell::startfreq, v, n); }
void FFTModel::bind_fft_startfreq(kel_obj* o) { bind(FftCell::startfreq, o); }
bool FFTModel::set_fft_endfreq(double v, bool n) { return set_f64(FftCell::endfreq, v, n); }
void FFTModel::bind_fft_endfreq(kel_obj* o) { bind(FftCell::endfreq, o); }

bool FFTModel::set_frequency(int kind, double v, bool n) {
    switch (kind) {
    case 0: return set_fft_startfreq(v, n);
    case 1: return set_fft_endfreq(v, n);
    case 2: return set_fft_centerfreq(v, n);
    case 3:
        DEBUG_PRINT("\n model fft_freqbw->set = %f \n", v);
        return set_fft_freqbw(v, n);
    default: return false;
    }
}
void FFTModel::bind_fft_displaymode(kel_obj* o) { bind(FftCell::displaymode, o); }
void FFTModel::bind_fft_slicesel(kel_obj* o) { bind(FftCell::slicesel, o); }

bool FFTModel::set_fft_trace_normal(unsigned char v, bool n) { return set_u8(FftCell::trace_normal, v, n); }
void FFTModel::bind_fft_trace_normal(kel_obj* o) { bind(FftCell::trace_normal, o); }
bool FFTModel::set_fft_trace_average(unsigned char v, bool n) { return set_u8(FftCell::trace_average, v, n); }
void FFTModel::bind_fft_trace_average(kel_obj* o) { bind(FftCell::trace_average, o); }
bool FFTModel::set_fft_trace_average_num(short v, bool n) { return set_i16(FftCell::trace_average_num, v, n); }
void FFTModel::bind_fft_trace_average_num(kel_obj* o) { bind(FftCell::trace_average_num, o); }
bool FFTModel::set_fft_trace_maxhold(unsigned char v, bool n) { return set_u8(FftCell::trace_maxhold, v, n); }
void FFTModel::bind_fft_trace_maxhold(kel_obj* o) { bind(FftCell::trace_maxhold, o); }
bool FFTModel::set_fft_trace_minhold(unsigned char v, bool n) { return set_u8(FftCell::trace_minhold, v, n); }
void FFTModel::bind_fft_trace_minhold(kel_obj* o) { bind(FftCell::trace_minhold, o); }
bool FFTModel::set_fft_mark_trace_sel(unsigned char v, bool n) { return set_u8(FftCell::mark_trace_sel, v, n); }
void FFTModel::bind_fft_mark_trace_sel(kel_obj* o) { bind(FftCell::mark_trace_sel, o); }
bool FFTModel::set_fft_mark_trace_type(unsigned char v, bool n) { return set_u8(FftCell::mark_trace_type, v, n); }
void FFTModel::bind_fft_mark_trace_type(kel_obj* o) { bind(FftCell::mark_trace_type, o); }
bool FFTModel::set_fft_mark_count(unsigned char v, bool n) { return set_u8(FftCell::mark_count, v, n); }
void FFTModel::bind_fft_mark_count(kel_obj* o) { bind(FftCell::mark_count, o); }
bool FFTModel::set_fft_mark_list(unsigned char v, bool n) { return set_u8(FftCell::mark_list, v, n); }
void FFTModel::bind_fft_mark_list(kel_obj* o) { bind(FftCell::mark_list, o); }
bool FFTModel::set_fft_mark_threshold(float v, bool n) {
    return static_cast<DataCellIO<float>*>(cell(FftCell::mark_threshold))->set(v, n);
}
void FFTModel::bind_fft_mark_threshold(kel_obj* o) { bind(FftCell::mark_threshold, o); }

unsigned char FFTModel::get_fft_src() { return get_u8(FftCell::src); }
unsigned char FFTModel::get_fft_points() { return get_u8(FftCell::points); }
unsigned char FFTModel::get_fft_freqmode() { return get_u8(FftCell::freqmode); }
double FFTModel::get_fft_startfreq() { return get_f64(FftCell::startfreq); }
double FFTModel::get_fft_endfreq() { return get_f64(FftCell::endfreq); }
double FFTModel::get_fft_centerfreq() { return get_f64(FftCell::centerfreq); }
double FFTModel::get_fft_freqbw() { return get_f64(FftCell::freqbw); }
unsigned char FFTModel::get_fft_unit() { return get_u8(FftCell::unit); }
unsigned char FFTModel::get_fft_win() { return get_u8(FftCell::win); }
unsigned char FFTModel::get_fft_displaymode() { return get_u8(FftCell::displaymode); }
short FFTModel::get_fft_slicesel() { return get_i16(FftCell::slicesel); }
unsigned char FFTModel::get_fft_trace_normal() { return get_u8(FftCell::trace_normal); }
unsigned char FFTModel::get_fft_trace_average() { return get_u8(FftCell::trace_average); }
short FFTModel::get_fft_trace_average_num() { return get_i16(FftCell::trace_average_num); }
unsigned char FFTModel::get_fft_trace_maxhold() { return get_u8(FftCell::trace_maxhold); }
unsigned char FFTModel::get_fft_trace_minhold() { return get_u8(FftCell::trace_minhold); }
unsigned char FFTModel::get_fft_mark_trace_sel() { return get_u8(FftCell::mark_trace_sel); }
unsigned char FFTModel::get_fft_mark_trace_type() { return get_u8(FftCell::mark_trace_type); }
unsigned char FFTModel::get_fft_mark_count() { return get_u8(FftCell::mark_count); }
unsigned char FFTModel::get_fft_mark_list() { return get_u8(FftCell::mark_list); }
float FFTModel::get_fft_mark_threshold() {
    return static_cast<DataCellIO<float>*>(cell(FftCell::mark_threshold))->get();
}

void FFTModel::bind_fft_mark_manualpeak_enable(kel_obj* o) { bind(FftCell::manualpeak_enable, o); }

bool FFTModel::set_onoff(unsigned char v, bool n) { return set_u8(FftCell::onoff, v, n); }
unsigned char FFTModel::get_onoff() { return get_u8(FftCell::onoff); }
