#pragma once
// Units of products and ratios of two values, as unit codes of the value formatter.

// VV, W or AA; 0 for any other pair.
int get_product_unit(int a, int b);
// Numerator over denominator: A (W/V), V (W/A), A/A, V/V, A/V or V/A; 0 for any other pair.
int get_ratio_unit(int numerator, int denominator);
