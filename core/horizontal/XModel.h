#pragma once
// The timebase of one channel id: a main record ("M") and a zoom record ("Z"), each with
// its five setting cells (scale index, fine count, time, depth, fine-tuning switch) whose
// values live in the record, and the values derived from the scale table.
#include "data/sys_param/DataCellIO.h"

#include <cstdint>
#include <string>

struct XTimebaseRecord {
    const char* tag = "M";
    std::int8_t scale_index = 18;     // x-scale index (xScale cell)
    std::int16_t fine = 0;            // fine-tuning count (xScaleFine cell)
    double scale_time = 1e6;          // ps per division of scale_index, as last refreshed
    // Stored-sample interval, ps. Until the first refresh from the scale table: one sample per
    // screen point of the initial scale (1 us/div, 125 points per division); a slower guess
    // would hold the zoom scale at the main scale.
    double real_sample_time = 1e6 / 125;
    std::int64_t merge = 1;           // ADC samples per stored sample
    std::int64_t trigger_pos = 0;     // pre-trigger shortfall of the last depth sync
    bool fine_tuning = false;         // fineTuning cell
    std::int64_t zoom_position = 500; // trigger point in the zoom view, zoom points
    std::int16_t zoom_centre = 500;   // zoom window centre on the main screen
    std::int16_t zoom_width = 1000;   // zoom window width on the main screen
    double time = 0;                  // xTime cell: centre's offset from the trigger, ps
    std::int64_t depth = 500;         // xDepth cell: screen point of the trigger
    float draw_factor = 1.0f;
};

struct XRecordCells {
    DataCellIO<signed char>* scale = nullptr;
    DataCellIO<short>* fine = nullptr;
    DataCellIO<double>* time = nullptr;
    DataCellIO<std::int64_t>* depth = nullptr;
    DataCellIO<bool>* fine_tuning = nullptr;
};

class XModel {
public:
    XModel(const char* name, int id);
    ~XModel();
    XModel(const XModel&) = delete;
    XModel& operator=(const XModel&) = delete;

    const std::string& name() const { return name_; }
    std::int16_t id() const { return id_; }
    XTimebaseRecord& record(bool zoom) { return zoom ? zoom_ : main_; }
    XRecordCells& cells(bool zoom) { return zoom ? zoom_cells_ : main_cells_; }

private:
    void create_cells(XRecordCells& c, XTimebaseRecord& r, const char* tag, double depth_limit);

    std::string name_;
    std::int16_t id_;
    XRecordCells main_cells_;
    XRecordCells zoom_cells_;
    XTimebaseRecord main_;
    XTimebaseRecord zoom_;
};
