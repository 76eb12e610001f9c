#pragma once
// What the five bus timing analyzers share: the analyzer type codes, one result row, the
// record of where a row's value was measured, and the analyzer base.
#include "data/sys_param/cell_enums.h"

#include <cstdint>
#include <string>

enum eAnalyzeType : std::int32_t { ANALYZE_IIC = 0, ANALYZE_SPI, ANALYZE_CAN, ANALYZE_IIS, ANALYZE_RESET };
enum eAnalyzeSwitch : std::int32_t { ANALYZE_OFF = 0, ANALYZE_ON };
enum eAanlyzeEdge : std::int32_t { ANALYZE_EDGE_RISING = 0, ANALYZE_EDGE_FALLING };
enum eAnalyzeStopCondition : std::int32_t { ANALYZE_STOP_NONE = 0, ANALYZE_STOP_FAIL, ANALYZE_STOP_TOTAL };
enum eAnalyzeFileType : std::int32_t { ANALYZE_FILE_CSV = 0, ANALYZE_FILE_PDF, ANALYZE_FILE_HTML };

struct stAnalyzeResultItem {
    std::string Index;
    std::string Name;
    std::string ParamMin;
    std::string ParamMax;
    std::string ValueMin;
    std::string ValueMax;
    std::string Value;
    std::string Status;
};

struct stAnalyzeParamPosition {
    std::int16_t source_a = 0;
    std::int16_t source_b = 0;
    std::uint8_t found = 0;
    std::uint32_t kind = 0; // 1: a level row
    double first = 0;
    double second = 0;
    double first_time = 0;
    double second_time = 0;
};

class TimingAnalyzer {
  public:
    virtual ~TimingAnalyzer() = default;
    // Judges every parameter of the last pass; the result state becomes 0 none, 1 Pass, 2 Fail.
    virtual int GetResult() = 0;
    // Drops results and work data.
    virtual void clear() = 0;
};
