#pragma once
// The math channels' places in the main screen: their tiles in the bottom bar.
void connect_math_windows();
