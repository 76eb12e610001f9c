#pragma once
// Texts of the numeric keyboards: the grouped form of limits and pre-filled values, the check
// of a typed number and the bounded copy into an owner's buffer.
#include <cstddef>

// x with "," after every third digit on both sides of the point, trailing zeros dropped
// (1234567.5 -> "1,234,567.5", 0.000001 -> "0.000,001"); out holds 30 bytes.
void formatCurrency(char out[30], double x);
// True for an optional sign, digits and at most one point, with at least one digit.
bool is_number_text(const char* text);
// Copies text with its terminator into out (size bytes), cut before the first character that
// would not fit whole; nothing for a null out or size 0.
void copy_text_bounded(char* out, size_t size, const char* text);
