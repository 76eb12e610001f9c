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
// text box as "label\t<x1>,<y1>,<x2>,<y2>\t<text>", window by window, and last
// "label_windows\t<i>,<i>,...": the index of the listed window each label lies in, and
// "label_drawn_over\t<k>,<k>,...": the labels (by their place in the list) that an object drawn
// after them puts a background or a picture over, and the texts the text painter drew into the
// waveform area's last composed frame ("painted\t...", painted_text_log.h). A request whose
// first line reads "at <x> <y>" adds every shown object there, outermost first
// ("at\t<depth>\t<class>\t<box>\t..."). One that reads "scroll end" first scrolls every shown
// page that scrolls along one axis and holds more along it to that end, and "scroll back" puts
// them back; both add "scrolled\t<pages>".

// Called by the UI cycle with "mtx_lvgl" held; looks for a request at most every 100 ms and
// costs nothing without the variable.
void layout_report_poll();

// The report text of what is shown now (mtx_lvgl held).
std::string layout_report_text();

// The report a request's first line asks for ("at <x> <y>", "scroll end", "scroll back", or
// nothing more), with what the request does done first (mtx_lvgl held).
std::string layout_report_answer(const std::string& ask);
