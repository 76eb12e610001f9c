#pragma once
// The persisted settings of one math channel ("MATH1".."MATH4" for ids 4..7) as parameter
// cells. The model has no logic of its own: each operation sets, reads, binds or unbinds one
// cell. The cells are made in the order of the table in MathModel.cpp, which fixes their
// EEPROM addresses.
#include "data/sys_param/cell_enums.h"

#include <cstdint>
#include <string>

class DataCellBase;
class kel_obj;

// Cell ids in creation order.
enum class MathCell : int {
    type,         // 0 basic, 1 expression, 2 filter
    src1,         // CH1..CH4 (0..3); also the filtered source
    src2,
    base_opt,     // 0 +, 1 -, 2 *, 3 /
    filter_type,  // Math_FILTER_TYPE: low-pass, high-pass, band-pass, band-stop
    filter_coeff_low,   // whole percent of the filter's Nyquist frequency, 1..99
    filter_coeff_high,
    filter_freq_low,    // Hz, derived from the coefficient
    filter_freq_high,
    expression,         // 100-byte text, per-cell file
    expression_unit,    // 16-byte text, per-cell file, default "U"
    advance_range,      // 0 whole record, 1 between cursors A and B
    count
};

class MathModel {
public:
    static constexpr std::uint32_t kExpressionSize = 100;
    static constexpr std::uint32_t kUnitSize = 16;

    explicit MathModel(const char* name);
    virtual ~MathModel();
    MathModel(const MathModel&) = delete;
    MathModel& operator=(const MathModel&) = delete;

    const char* name() const { return name_.c_str(); }
    DataCellBase* cell(MathCell c) const { return cells_[static_cast<int>(c)]; }

    // The byte cells (type, sources, operation, coefficients, advance range).
    virtual bool set_u8(MathCell c, std::uint8_t v, bool notify);
    virtual std::uint8_t get_u8(MathCell c) const;
    virtual bool set_filter_type(Math_FILTER_TYPE v, bool notify);
    virtual Math_FILTER_TYPE get_filter_type() const;
    // which 0 the lower, 1 the upper cut-off frequency.
    virtual bool set_filter_freq(int which, double hz, bool notify);
    virtual double get_filter_freq(int which) const;
    // Texts: a set stores at most length bytes (and never more than the cell holds), the rest
    // of the cell zero; a get copies min(length, cell size) bytes.
    virtual bool set_expression(const char* text, std::uint32_t length, bool notify);
    virtual int get_expression(char* dest, std::uint32_t length) const;
    virtual bool set_expression_unit(const char* text, std::uint32_t length, bool notify);
    virtual int get_expression_unit(char* dest, std::uint32_t length) const;

    virtual void bind(MathCell c, kel_obj* observer);
    virtual void unbind(MathCell c, kel_obj* observer);

private:
    std::string name_;
    std::uint8_t u8_[8] = {};
    Math_FILTER_TYPE filter_type_{};
    double freq_[2] = {};
    char expression_[kExpressionSize] = {};
    char unit_[kUnitSize] = {};
    DataCellBase* cells_[static_cast<int>(MathCell::count)] = {};
};
