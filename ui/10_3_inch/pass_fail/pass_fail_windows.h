#pragma once
// Puts the pass/fail monitor on the main screen and gives the frame composition's status hook
// the result window's refresh.
void connect_pass_fail_windows();
// The result window's part of the pass/fail status refresh, filled whole.
struct PassFailResultWindowLink;
PassFailResultWindowLink pass_fail_result_window_link();
