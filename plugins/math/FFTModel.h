#pragma once
// The persisted settings of one FFT channel ("FFT1".."FFT4" for ids 12..15) as parameter
// cells. The model has no logic of its own: each operation sets, reads or binds one cell. The
// cells are made in the order of the table in FFTModel.cpp, which fixes their EEPROM addresses.
#include <cstdint>
#include <string>

class DataCellBase;
class kel_obj;

// Cell ids in creation order.
enum class FftCell : int {
    onoff,
    draw_count,
    refresh,  // shares its value byte with draw_count
    src,
    points,
    freqmode,
    unit,
    win,
    centerfreq,
    freqbw,
    startfreq,
    endfreq,
    displaymode,
    slicesel,
    trace_normal,
    trace_average,
    trace_average_num,
    trace_maxhold,
    trace_minhold,
    mark_trace_sel,
    mark_trace_type,
    mark_count,  // carries the mark trace cell's name: reached only through the model
    mark_list,
    mark_threshold,
    manualpeak_enable,
    count
};

class FFTModel {
public:
    explicit FFTModel(const char* name);
    virtual ~FFTModel();
    FFTModel(const FFTModel&) = delete;
    FFTModel& operator=(const FFTModel&) = delete;

    const std::string& name() const { return name_; }
    DataCellBase* cell(FftCell c) const { return cells_[static_cast<int>(c)]; }

    virtual bool set_draw_count(unsigned char v, bool notify);
    virtual unsigned char get_draw_count();
    virtual void bind_draw_count(kel_obj* o);
    virtual void unbind_draw_count(kel_obj* o);
    virtual bool set_refresh(unsigned char v, bool notify);
    virtual unsigned char get_refresh();
    virtual void bind_refresh(kel_obj* o);
    virtual void unbind_refresh(kel_obj* o);

    virtual bool set_fft_src(unsigned char v, bool notify);
    virtual bool set_fft_points(unsigned char v, bool notify);
    virtual bool set_fft_freqmode(unsigned char v, bool notify);
    virtual bool set_fft_unit(unsigned char v, bool notify);
    virtual bool set_fft_win(unsigned char v, bool notify);
    virtual bool set_fft_displaymode(unsigned char v, bool notify);
    virtual bool set_fft_slicesel(short v, bool notify);
    virtual void bind_fft_win(kel_obj* o);
    virtual void bind_fft_src(kel_obj* o);
    virtual void bind_fft_points(kel_obj* o);
    virtual void bind_fft_unit(kel_obj* o);
    virtual void bind_fft_freqmode(kel_obj* o);

    virtual bool set_fft_centerfreq(double v, bool notify);
    virtual void bind_fft_centerfreq(kel_obj* o);
    virtual bool set_fft_freqbw(double v, bool notify);
    virtual void bind_fft_freqbw(kel_obj* o);
    virtual bool set_fft_startfreq(double v, bool notify);
    virtual void bind_fft_startfreq(kel_obj* o);
    virtual bool set_fft_endfreq(double v, bool notify);
    virtual void bind_fft_endfreq(kel_obj* o);
    // Kind 0 start, 1 end, 2 centre, 3 span; other kinds change nothing and give false.
    virtual bool set_frequency(int kind, double v, bool notify);
    virtual void bind_fft_displaymode(kel_obj* o);
    virtual void bind_fft_slicesel(kel_obj* o);

    virtual bool set_fft_trace_normal(unsigned char v, bool notify);
    virtual void bind_fft_trace_normal(kel_obj* o);
    virtual bool set_fft_trace_average(unsigned char v, bool notify);
    virtual void bind_fft_trace_average(kel_obj* o);
    virtual bool set_fft_trace_average_num(short v, bool notify);
    virtual void bind_fft_trace_average_num(kel_obj* o);
    virtual bool set_fft_trace_maxhold(unsigned char v, bool notify);
    virtual void bind_fft_trace_maxhold(kel_obj* o);
    virtual bool set_fft_trace_minhold(unsigned char v, bool notify);
    virtual void bind_fft_trace_minhold(kel_obj* o);
    virtual bool set_fft_mark_trace_sel(unsigned char v, bool notify);
    virtual void bind_fft_mark_trace_sel(kel_obj* o);
    virtual bool set_fft_mark_trace_type(unsigned char v, bool notify);
    virtual void bind_fft_mark_trace_type(kel_obj* o);
    virtual bool set_fft_mark_count(unsigned char v, bool notify);
    virtual void bind_fft_mark_count(kel_obj* o);
    virtual bool set_fft_mark_list(unsigned char v, bool notify);
    virtual void bind_fft_mark_list(kel_obj* o);
    virtual bool set_fft_mark_threshold(float v, bool notify);
    virtual void bind_fft_mark_threshold(kel_obj* o);

    virtual unsigned char get_fft_src();
    virtual unsigned char get_fft_points();
    virtual unsigned char get_fft_freqmode();
    virtual double get_fft_startfreq();
    virtual double get_fft_endfreq();
    virtual double get_fft_centerfreq();
    virtual double get_fft_freqbw();
    virtual unsigned char get_fft_unit();
    virtual unsigned char get_fft_win();
    virtual unsigned char get_fft_displaymode();
    virtual short get_fft_slicesel();
    virtual unsigned char get_fft_trace_normal();
    virtual unsigned char get_fft_trace_average();
    virtual short get_fft_trace_average_num();
    virtual unsigned char get_fft_trace_maxhold();
    virtual unsigned char get_fft_trace_minhold();
    virtual unsigned char get_fft_mark_trace_sel();
    virtual unsigned char get_fft_mark_trace_type();
    virtual unsigned char get_fft_mark_count();
    virtual unsigned char get_fft_mark_list();
    virtual float get_fft_mark_threshold();

    virtual void bind_fft_mark_manualpeak_enable(kel_obj* o);

    bool set_onoff(unsigned char v, bool notify);
    unsigned char get_onoff();

private:
    bool set_u8(FftCell c, unsigned char v, bool notify);
    unsigned char get_u8(FftCell c) const;
    bool set_f64(FftCell c, double v, bool notify);
    double get_f64(FftCell c) const;
    bool set_i16(FftCell c, short v, bool notify);
    short get_i16(FftCell c) const;
    void bind(FftCell c, kel_obj* o);

    std::string name_;
    static constexpr int kCells = static_cast<int>(FftCell::count);
    DataCellBase* cells_[kCells] = {};
    // Value storage by type; each row of the cell table names its slot.
    unsigned char u8_[kCells] = {};
    double f64_[4] = {};
    short i16_[2] = {};
    float f32_[1] = {};
};
