#pragma once
// The value formatter: one value with its unit and engineering multiplier, normalised,
// printed and parsed back. A plain value type: each caller uses its own instance.
#include <cstdint>
#include <string>

struct LogicValue {
    double Value = 0;
    struct {
        std::int16_t unit = 0;     // index into the unit table (0..42)
        std::int16_t Multiple = 0; // index into the multiplier table (0..8, 4 = unity)
    } oUnit;
};

constexpr int MULTIPLE_COUNT = 9;
constexpr int UNIT_COUNT = 43;
constexpr std::int16_t MULTIPLE_UNITY = 4;
constexpr std::int16_t UNIT_NONE = 23;
constexpr std::int16_t UNIT_BPS = 27;
constexpr std::int16_t UNIT_DB = 4, UNIT_DEGREE = 9, UNIT_PERCENT = 10, UNIT_DBM = 30;

// Units that never take a multiplier in LogicValueToStr: ratios and levels (dB, degrees, %, dBm).
bool unit_takes_no_multiplier(int unit);

// Text of a multiplier or unit index; "" (with a warning) outside the table.
const char* GetMultiple(short index);
const char* GetUnit(short index);

class Assistant {
public:
    Assistant();

    void set_value(double value, short unit, short multiple);
    void set_logic_value(const LogicValue& v) { value_ = v; }
    LogicValue* get_logic_value() { return &value_; }

    // Normalises the value into [1, 1000) of a multiplier, first rounding it to sig + 1
    // significant digits when sig > 0.
    void auto_multiple(int sig);
    // The value in unity; the multiplier becomes unity.
    double get_base_value();
    // Ten per index step (the trigger code's convention).
    double change_multiple(short m);
    // A thousand per index step.
    void convert_multiple(LogicValue* v, short m);
    // Typed text into Value (in the current multiplier), checked against the unit. 0 and
    // Value unchanged on failure.
    double parse_value(const char* text, int len);
    // Typed text into out: number, multiplier and unit as typed.
    double parse_text(const char* text, int len, LogicValue* out);
    // Number, multiplier and unit text ("1.5mV"); false (buf empty) when it does not fit.
    bool LogicValueToStr(char* buf, int size, int decimals, int sig, bool trim);

private:
    const char* multiples_[MULTIPLE_COUNT];
    const char* units_[UNIT_COUNT];
    LogicValue value_;
};

// A value as LogicValueToStr writes it (no unit), followed by unit_text, a unit the table may
// not hold (measurement units): a ratio or level ("%", "dB", "dBm", a degree) takes no
// multiplier ("0.050%", not "50m%"). Up to 19 characters of number.
std::string value_text_with_unit(double value, const std::string& unit_text, int decimals, int sig, bool trim);
