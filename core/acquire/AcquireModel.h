#pragma once
// One channel id's acquisition record: the layout of the acquired record and of the two
// display records (main and zoom timebase), the sample and display buffers the pipeline
// fills, and the channel settings that were in force when the data was taken, so that
// measurements, cursors, storage and display read old data with its own settings.
//
// Written by the acquisition thread; other threads read it without a lock and may see a
// buffer in the middle of a refill. The record's layout (source_info), its main mapping
// (main data_info) and the zoom display's (zoom disp_info) a thread that cannot take
// "mtxMainThread" reads as the pipeline published them (AcquireControl::published_source_info,
// published_main_data_info, published_zoom_disp_info).
#include "usr_lib/Assistant.h"
#include "core/hardware/DATA_ZOOM_INFO.h"

#include <cstdint>
#include <memory>

// Per-timebase part of the record (main or zoom).
struct AcqTimebaseRecord {
    std::int64_t data_time = 0;         // monotonic ms when the data was taken
    std::uint8_t data_xscale_index = 0; // x-scale index valid for the data
    double data_scale_time = 0;         // ps per division valid for the data
    float x_gain = 0;                   // display-engine horizontal stretch
    std::int64_t ref_position = 0;      // reference-waveform position
    std::uint16_t scan_offset = 0;      // display offset of the zoom interpolation, points
    std::uint16_t scan_index = 0;       // samples already in the scan buffer
    float scan_phase = 0;               // fractional write position of the roll buffer
    LogicValue data_scale_value;
    std::int64_t exe_time = 0; // monotonic ms when the exe fields were recorded
    std::uint8_t exe_xscale_index = 0;
    double exe_scale_time = 0;
    LogicValue exe_scale_value;
    DATA_ZOOM_INFO data_info; // source record -> this timebase's samples
    DATA_ZOOM_INFO disp_info; // -> this timebase's 1000-column display
    // Main: float samples; zoom: 32-bit words of the same count.
    std::unique_ptr<float[]> wave_buffer;
    std::unique_ptr<float[]> disp_buffer;
};

// Vertical settings valid for a record ("data") or in force at arming ("exe").
struct AcqVerticalSettings {
    LogicValue yscale_value;
    std::int8_t yscale_index = 0; // never below the lowest table index
    float volt_per_div = 0;       // mV per division of yscale_index
    float probe = 1.0f;
    std::uint16_t fine = 0;
    std::int16_t position = 0; // zero-position units, 500 per division (16 bits, signed)
    std::uint16_t invert = 0;
    std::uint16_t coupling = 0; // 0 DC, 1 AC, 2 GND
};

class AcquireModel {
  public:
    static constexpr int kWaveBufferPoints = 25256;
    static constexpr int kDispBufferPoints = 2064;
    static constexpr int kFftDispBufferPoints = 8256;

    explicit AcquireModel(std::uint16_t id);
    AcquireModel(const AcquireModel&) = delete;
    AcquireModel& operator=(const AcquireModel&) = delete;

    AcqTimebaseRecord& record(bool zoom) { return zoom ? zoom_ : main_; }
    const AcqTimebaseRecord& record(bool zoom) const { return zoom ? zoom_ : main_; }
    int disp_buffer_points() const { return disp_points_; }

    std::uint16_t ch_id;
    bool data_valid = false;
    DATA_ZOOM_INFO source_info;
    // The layout of the record the hardware takes with the settings of the latest pass while
    // running (bValid 0 until such a pass): a new acquisition is described by it, not by
    // settings changed since, which reach the hardware only with the next pass.
    DATA_ZOOM_INFO exe_source_info;
    AcqVerticalSettings data;
    AcqVerticalSettings exe;

  private:
    AcqTimebaseRecord main_;
    AcqTimebaseRecord zoom_;
    int disp_points_;
};
