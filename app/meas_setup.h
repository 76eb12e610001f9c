#pragma once
// The measurement set-up of the program's start: the statistics' display rounding, the driver
// with its snapshot task (reading the acquisition, the digital lines and the cursors), the
// indicator painter with the frame composition's measurement hooks. Run once after the main
// screen is built and before the worker threads start; false when the measurement library
// cannot be set up (no measurement then: the worker thread finds no driver and idles).
bool meas_setup();

struct MeasDriverCursorLinks;
struct MeasIndicatorLinks;
// The driver's cursor gate: the X cursors of the window that shows a source.
MeasDriverCursorLinks meas_driver_cursor_links();
// The indicator painter's links, filled whole.
MeasIndicatorLinks meas_indicator_links();
