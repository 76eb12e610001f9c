#pragma once
// The SPI analyzer's settings: line sources, sampling edge, limits, frequency window,
// detection thresholds and the names the parameter-file windows remember.
#include "data/sys_param/DataCellIO.h"
#include "plugins/timing_analyze/TimingAnalyzer.h"

#include <cstdint>

// X(name, type, default, min, max), in creation order.
#define SPI_ANA_SCALAR_CELLS(X)                                                                  \
    X(sck_src, std::int16_t, 0, 0, 3)                                                            \
    X(cs_src, std::int16_t, 1, 0, 4)                                                             \
    X(sdi_src, std::int16_t, 2, 0, 4)                                                            \
    X(sdo_src, std::int16_t, 3, 0, 4)                                                            \
    X(edge, eAanlyzeEdge, 0, 0, 1)                                                               \
    X(level, double, 3.3, 0.01, 1010.0)                                                          \
    X(vih_max, double, 3.8, 0.01, 1010.0)                                                        \
    X(vih_min, double, 2.31, 0.01, 1010.0)                                                       \
    X(vil_max, double, 0.99, 0.01, 1010.0)                                                       \
    X(vil_min, double, -0.5, -10.0, -0.01)                                                       \
    X(high_time, double, 5e-9, 1e-9, 1.0)                                                        \
    X(low_time, double, 5e-9, 1e-9, 1.0)                                                         \
    X(rise_time, double, 2e-6, 1e-9, 1.0)                                                        \
    X(fall_time, double, 2e-6, 1e-9, 1.0)                                                        \
    X(cs_su, double, 5e-9, 1e-9, 1.0)                                                            \
    X(cs_hd, double, 2e-9, 1e-9, 1.0)                                                            \
    X(sdi_su, double, 2e-9, 1e-9, 1.0)                                                           \
    X(sdi_hd, double, 0.0, 0.0, 0.999)                                                           \
    X(sdo_avl, double, 1e-6, 1e-9, 1.0)                                                          \
    X(sdo_hd, double, 1e-9, 1e-9, 1.0)                                                           \
    X(sdo_dis_switch, eAnalyzeSwitch, 0, 0, 1)                                                   \
    X(sdo_dis_time, double, 1e-9, 1e-9, 1.0)                                                     \
    X(speed_filter, eAnalyzeSwitch, 0, 0, 1)                                                     \
    X(speed_max, double, 1000000.0, 2.0, 2000000000.0)                                           \
    X(speed_min, double, 1000.0, 1.0, 1990000000.0)                                              \
    X(quality, eAnalyzeSwitch, 0, 0, 1)                                                          \
    X(overshoot, double, 0.7, 0.0, 1000.0)                                                       \
    X(monot, double, 0.4, 0.0, 1000.0)                                                           \
    X(threshold_high, float, 70.0f, 20.0f, 90.0f)                                                \
    X(threshold_low, float, 30.0f, 10.0f, 80.0f)

#define SPI_ANA_TEXT_CELLS(X) X(param_path) X(param_name) X(param_load_name)

class SPI_AnalyzeModel {
  public:
    static constexpr unsigned kText = 255;

    SPI_AnalyzeModel();
    SPI_AnalyzeModel(const SPI_AnalyzeModel&) = delete;
    SPI_AnalyzeModel& operator=(const SPI_AnalyzeModel&) = delete;

#define SPI_MODEL_MEMBER(n, T, d, lo, hi)                                                        \
    DataCellIO<T>* n = nullptr;                                                                  \
    T n##_value{};
    SPI_ANA_SCALAR_CELLS(SPI_MODEL_MEMBER)
#undef SPI_MODEL_MEMBER
#define SPI_MODEL_TEXT(n)                                                                        \
    DataCellIO<char>* n = nullptr;                                                               \
    char n##_text[kText] = {};
    SPI_ANA_TEXT_CELLS(SPI_MODEL_TEXT)
#undef SPI_MODEL_TEXT
};
