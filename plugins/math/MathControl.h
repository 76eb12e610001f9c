#pragma once
// The one controller of the four math channels (ids 4..7, MATH1..MATH4): their settings models,
// the two global math cells, the coupling of the filter cut-off coefficients to frequencies,
// the unit of a math channel and the one-shot auto-scale request. Every other part reads,
// writes and observes math settings through it. An operation on an id outside 4..7 changes
// nothing and gives 0 (remote commands hand in any number).
#include "plugins/math/MathModel.h"
#include "plugins/math/math_grammar.h"

#include <cstdint>
#include <memory>
#include <vector>

class kel_obj;
template <typename T>
class DataCellIO;

class MathControl {
public:
    static constexpr int kChannels = 4;
    static constexpr int kFirst = 4;

    MathControl();
    ~MathControl();
    MathControl(const MathControl&) = delete;
    MathControl& operator=(const MathControl&) = delete;

    // The model of math channel ch, null outside 4..7.
    MathModel* model(int ch) const;

    int set_math_type(int ch, int v, bool notify);
    int get_math_type(int ch);
    void bind_math_type(int ch, kel_obj* o);
    int set_src1(int ch, int v, bool notify);
    int get_src1(int ch);
    void bind_src1(int ch, kel_obj* o);
    int set_src2(int ch, int v, bool notify);
    int get_src2(int ch);
    void bind_src2(int ch, kel_obj* o);
    // Also re-fits the channel's vertical scale to the new operation's scale factor.
    int set_base_opt(int ch, int v, bool notify);
    int get_base_opt(int ch);
    void bind_base_opt(int ch, kel_obj* o);
    int set_filter_type(int ch, int v, bool notify);
    int get_filter_type(int ch);
    void bind_filter_type(int ch, kel_obj* o);
    int get_filter_coeff_low(int ch);
    int get_filter_coeff_high(int ch);
    double get_filter_freq_low(int ch);
    double get_filter_freq_high(int ch);
    void bind_filter_freq_low(int ch, kel_obj* o);
    void bind_filter_freq_high(int ch, kel_obj* o);
    // Texts: nothing and 0 for a null buffer or a zero length.
    int set_expression(int ch, const char* text, std::uint32_t length, bool notify);
    int get_expression(int ch, char* dest, std::uint32_t length);
    int set_expression_unit(int ch, const char* text, std::uint32_t length, bool notify);
    int get_expression_unit(int ch, char* dest, std::uint32_t length);
    void bind_expression_unit(int ch, kel_obj* o);
    // Value 1 (the range between the cursors) first switches the cursors to time type through
    // the hook below.
    int set_advance_range(int ch, int v, bool notify);
    // The editor grammar of expressions (math_grammar.h).
    static bool split_expression(const char* text, std::vector<input_factor>& tokens) {
        return ::split_expression(text, tokens);
    }
    static bool check_expression(const std::vector<input_factor>& tokens, std::uint8_t* position) {
        return ::check_expression(tokens, position);
    }
    int get_advance_range(int ch);
    void bind_advance_range(int ch, kel_obj* o);

    int set_math_active_ch(int v, bool notify);
    int get_math_active_ch();
    void bind_math_active_ch(kel_obj* o);
    int set_math_indep_win(int v, bool notify);
    int get_math_indep_win();
    void bind_math_indep_win(kel_obj* o);

    void set_auto_scale_request(int ch, int v);
    int get_auto_scale_request(int ch) const;

    // Unit code (the value formatter's unit table) of math channel ch; seconds selects the
    // integrated unit (V -> Vs ...).
    int get_math_unit(int ch, bool seconds);

    // Filter cut-offs: the percentage coefficients are the authority, the frequencies follow.
    // Nyquist frequency of the display record of the current analog channel, Hz.
    double get_filter_nyquist();
    void get_filter_high_range(double* max, double* min);
    void get_filter_low_range(double* max, double* min);
    int update_filter_freq_low(int ch, bool notify);
    int update_filter_freq_high(int ch, bool notify);
    // which 0 the lower, 1 the upper edge; the lower coefficient always stays below the upper.
    int step_filter_coeff(int ch, int delta, int which, bool notify);
    int set_filter_freq(int ch, int which, bool notify, double hz);

private:
    std::unique_ptr<MathModel> models_[kChannels];
    std::uint8_t auto_scale_[kChannels] = {};
    std::int16_t active_ch_ = 4;
    std::uint8_t indep_win_ = 0;
    DataCellIO<short>* active_cell_ = nullptr;
    DataCellIO<unsigned char>* indep_cell_ = nullptr;
};

// Creates the controller once (later calls keep it); 1 when it exists afterwards.
int math_controller_init();
// What switches the cursors to time type (installed by the cursor control; nothing without).
void set_math_cursor_time_switch(void (*switch_to_time)());
// The controller; null (with an error line) before math_controller_init.
MathControl* get_math_controller();
// Whether the controller exists (no error line).
bool math_controller_exists();
// Test seam: ends the process's controller.
void math_controller_destroy_for_test();
