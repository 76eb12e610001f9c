#pragma once
// Conversions between the four coordinate systems of the waveform area, per channel on its
// main timebase: screen columns (0..1000, 125 per division, 500 at the centre), display codes
// (48..4048, 500 per division, the channel's 0 V at 2048 plus its vertical position), time
// relative to the trigger (seconds) and the channel's vertical unit.
//
// Without the timebase or vertical controller a conversion answers as for a zero scale: a
// time or voltage of 0 and the trigger column.

// Pixel distances of a waveform window into columns and codes.
double x_pixels_to_points(double pixels, double width);
double y_pixels_to_codes(double pixels, double height);

// The time of n columns and the voltage of n codes.
double get_time_from_x_delta(int ch, double columns);
double get_voltage_from_y_delta(int ch, double codes);

// The column of a time, not limited to the screen (it may be negative or beyond 1000).
double get_x_from_time(int ch, double seconds);
// The same, limited to 0..1000.
double get_x_index_from_time(int ch, double seconds);
double get_time_from_x(int ch, double column);

// The code of a voltage, limited to the screen (48..4048); a code's voltage, not limited.
double get_y_adc_from_voltage(int ch, double volts);
double get_voltage_from_y_adc(int ch, double code);

// The times at the screen edges of the current channel.
double get_screen_left_time();
double get_screen_right_time();
