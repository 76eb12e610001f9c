#pragma once
// The acquisition settings' enumerations, completing the stored widths that cell_enums.h
// fixes for the per-cell file and EEPROM formats.
#include "data/sys_param/cell_enums.h"

#include <cstdint>

enum eAcqStatus : std::uint8_t {
    ACQ_STATUS_STOP = 0,   // "STOP"
    ACQ_STATUS_ARMED = 1,  // "ARMED": running, no trigger state reported
    ACQ_STATUS_READY = 2,  // "READY" (also "REPLAY")
    ACQ_STATUS_TRIGED = 3, // "TRIGED"
    ACQ_STATUS_AUTO = 4,   // "AUTO"
    ACQ_STATUS_SCAN = 5,   // "SCAN": scan or roll
    ACQ_STATUS_RESET = 6,  // "RESET": run request, replaced by the next status update
};

enum eAcquireMode : std::uint8_t {
    ACQ_MODE_NORMAL = 0,   // "NORMal"
    ACQ_MODE_PEAK = 1,     // "PEAKdetect"
    ACQ_MODE_HRES = 2,     // "HRESolution"
    ACQ_MODE_AVERAGE = 3,  // "AVERage"
    ACQ_MODE_ENHANCED = 4, // "ENHanced"
};

// Index n averages 2 << n acquisitions (0 -> 2 ... 12 -> 8192).
enum eAcqAverNum : std::uint8_t { ACQ_AVER_2 = 0, ACQ_AVER_8192 = 12 };

enum eAcqDepth : std::uint8_t {
    ACQ_DEPTH_AUTO = 0,  // follows the timebase
    ACQ_DEPTH_FIXED = 1, // "AcqMemory_depth"
};

enum eInterpolationMode : std::uint8_t {
    INTERP_SINC = 0,   // "SINC"
    INTERP_LINEAR = 1, // "LINear"
};

// 0 off; 1..6 one of the six filter-coefficient tables.
enum eEnhancedRes : std::uint8_t { ENHANCED_RES_OFF = 0, ENHANCED_RES_MAX = 6 };
