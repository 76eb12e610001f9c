#pragma once
// The condition view of each search type, one class per type on the common view ground. The
// delay view is the fullest: two sources with their edges and thresholds, the condition and
// the two time limits it uses.
#include "ui/10_3_inch/search/kel_search_view.h"

#define SEARCH_VIEW_CLASS(name)                                                                  \
    class name : public kel_search_view {                                                        \
    public:                                                                                      \
        explicit name(kel_obj* parent);                                                          \
    };
SEARCH_VIEW_CLASS(kel_search_edge)
SEARCH_VIEW_CLASS(kel_search_pulse_width)
SEARCH_VIEW_CLASS(kel_search_slope)
SEARCH_VIEW_CLASS(kel_search_runt)
SEARCH_VIEW_CLASS(kel_search_window)
SEARCH_VIEW_CLASS(kel_search_delay)
SEARCH_VIEW_CLASS(kel_search_timeout)
SEARCH_VIEW_CLASS(kel_search_duration)
SEARCH_VIEW_CLASS(kel_search_setuphold)
SEARCH_VIEW_CLASS(kel_search_nth_edge)
SEARCH_VIEW_CLASS(kel_search_pattern)
#undef SEARCH_VIEW_CLASS
