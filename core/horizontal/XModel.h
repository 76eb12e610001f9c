#pragma once
// The timebase of one channel: a main and a zoom scale block.
struct XScaleBlock {
    double time_per_div = 0;      // ps per division
    double sample_interval = 0;   // effective sample interval, ps
    int decimation = 0;           // decimation factor
};

struct XModel {
    XScaleBlock main;
    XScaleBlock zoom;
};
