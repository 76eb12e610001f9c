#pragma once
// Texts of the numeric keyboards: the grouped form of limits and pre-filled values, the check
// of a typed number and the bounded copy into an owner's buffer.
#include <cstddef>
#include <cstdint>

// x with "," after every third digit on both sides of the point, trailing zeros dropped
// (1234567.5 -> "1,234,567.5", 0.000001 -> "0.000,001"); out holds 30 bytes.
void formatCurrency(char out[30], double x);
// True for an optional sign, digits and at most one point, with at least one digit.
bool is_number_text(const char* text);
// Copies text with its terminator into out (size bytes), cut before the first character that
// would not fit whole; nothing for a null out or size 0.
void copy_text_bounded(char* out, size_t size, const char* text);
// A typed number, optionally followed by a multiplier and the text of unit (commas of the
// grouped form allowed, a bare leading point read as "0."), in base units into *out. False,
// *out untouched, for anything else ("", "-", "1.2.3", a foreign unit).
bool parse_typed_value(const char* text, int16_t unit, double* out);
