#pragma once
// Numeric helpers shared by the hardware, trigger and measurement code.
#include "data/sys_param/cell_text.h" // hex_str_to_bytes, get_file_size

// Unit index of a product or quotient of two unit indices; 0 when the pair is not listed.
int unit_product(int a, int b);
int unit_quotient(int a, int b);

bool is_equal_double(double a, double b);
bool is_greater_double(double a, double b);
bool is_less_double(double a, double b);
bool is_greater_equal_double(double a, double b);
bool is_less_equal_double(double a, double b);
bool is_equal_float(float a, float b);

// Integer part shifted left by 10 with 10 truncated fraction bits (register format).
int to_fixed_q10(double x);
// "%.*f" without trailing zeros and point; false for a null dst or a text longer than len.
bool format_double_trimmed(char* dst, int len, int precision, double x);
// Clears every bit from bit n (bit 0 = LSB of byte 0) to the end of the buffer.
bool clear_bits_from(unsigned char* buf, unsigned len, unsigned n);
