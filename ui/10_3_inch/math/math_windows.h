#pragma once
// The math channels' places in the main screen: their tiles in the bottom bar, the math key
// (48) and the toolbar's math application, which open and close MATH_SET.
void connect_math_windows();
