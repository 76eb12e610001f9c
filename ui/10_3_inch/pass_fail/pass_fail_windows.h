#pragma once
// Puts the pass/fail family's parts on the main screen (the toolbar's entry and the monitor) and
// gives the frame composition's status hook the result window's refresh.
void connect_pass_fail_windows();
// Those parts, filled whole.
struct pass_fail_screen_parts;
pass_fail_screen_parts pass_fail_main_screen_parts();
// The result window's part of the pass/fail status refresh, filled whole.
struct PassFailResultWindowLink;
PassFailResultWindowLink pass_fail_result_window_link();
