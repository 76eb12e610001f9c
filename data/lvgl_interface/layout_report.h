#pragma once
#include <string>
// The layout report of the running program, for checks that open windows one by one: with
// OSC_LAYOUT_REPORT=<file> in the environment, creating "<file>.request" makes the UI thread
// write <file> (whole, by rename) and then remove the request. The report begins with
// "busy\t<n>\t<releases>": the count of window movements, queued steps and queued updates still
// to come (0: the screen holds still until something new happens), and how many touches the UI
// has taken whole (their handlers have run); then it lists the shown
// windows (the screen's and the layers' shown children) as "window\t<x1>,<y1>,<x2>,<y2>\t<text>"
// then every layout fault as lv_layout_fault_line writes it, then every shown label's visible
// text box as "label\t<x1>,<y1>,<x2>,<y2>\t<text>". A request whose first line reads "at <x> <y>"
// adds every shown object there, outermost first ("at\t<depth>\t<class>\t<box>\t...").

// Called by the UI cycle with "mtx_lvgl" held; looks for a request at most every 100 ms and
// costs nothing without the variable.
void layout_report_poll();

// The report text of what is shown now (mtx_lvgl held).
std::string layout_report_text();
