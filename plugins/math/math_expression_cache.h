#pragma once
// The compiled expression of each math channel (compiled once per text change) and the
// advanced math calculation over a record. The acquisition thread and the math tile both use
// the cache: they hold math_expression_mutex() (a leaf, "math_expression_mtx") around
// get_compiled_expression and every use of its result, and take no other lock meanwhile.
#include "plugins/math/mso_exp.h"

#include <cstdint>
#include <mutex>

std::mutex& math_expression_mutex();
inline constexpr const char* kMathExpressionMutexName = "math_expression_mtx";

// The compiled expression of the text for math channel ch (4..7); none for a null or empty
// text, a text that does not compile (it is not compiled again while it stays the same) or
// one that compiles to nothing to evaluate. Caller holds math_expression_mutex().
mso_exp::cExpression* get_compiled_expression(const wchar_t* text, int ch);
// Compile lines printed so far (tests: a text compiled once is not compiled again).
int compiled_expression_count();

// One source or the result, in codes.
struct ExprSlot {
    float* data = nullptr;
    std::int16_t zero = 2048;
    float volts = 0;
};

int advance_math_calculate(const wchar_t* text, int ch);
// Evaluates e at count points into out from the slots' samples (out of range or FLT_MAX
// samples and results that are not finite give FLT_MAX). Caller holds the mutex.
void calculate_expression_points(mso_exp::cExpression& e, ExprSlot& out, const ExprSlot slots[12], int count);
