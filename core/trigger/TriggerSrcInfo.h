#pragma once
// One entry of the trigger source list ("trig_src_list"): the polarity and the two levels of
// one source. The list is persisted as the hex text of its bytes, so the byte layout below is
// a file format: 20 bytes per entry, little-endian, entry i at byte 20 * i.
#include <cstdint>
#include <cstring>

constexpr int TRIG_SRC_COUNT = 23;       // CH1..CH4, D0..D15, EXT, EXT/5, AC line
constexpr int TRIG_ROW_COUNT = 23;       // rows of "[%d]trigger_src"
constexpr int TRIG_SRC_ENTRY_SIZE = 20;
constexpr int TRIG_SRC_LIST_SIZE = TRIG_SRC_COUNT * TRIG_SRC_ENTRY_SIZE;
constexpr int TRIG_CODE_COUNT = 20;      // pattern symbols, one per CH1..CH4, D0..D15
constexpr unsigned char TRIG_CODE_MAX = 4;
constexpr unsigned char TRIG_CODE_DONT_CARE = 2;

// Byte offsets of the fields inside one entry.
constexpr int TRIG_SRC_OFF_POLARITY = 0;
constexpr int TRIG_SRC_OFF_POSITION0 = 4;
constexpr int TRIG_SRC_OFF_VOLTAGE0 = 8;
constexpr int TRIG_SRC_OFF_POSITION1 = 12;
constexpr int TRIG_SRC_OFF_VOLTAGE1 = 16;

struct TriggerSrcInfo {
    std::uint8_t polarity = 0;
    std::int32_t position0 = 0;
    float voltage0 = 0;
    std::int32_t position1 = 0;
    float voltage1 = 0;

    // Reads entry src of a whole list (src must be below TRIG_SRC_COUNT).
    static TriggerSrcInfo read(const unsigned char* list, int src) {
        const unsigned char* e = list + TRIG_SRC_ENTRY_SIZE * src;
        TriggerSrcInfo info;
        info.polarity = e[TRIG_SRC_OFF_POLARITY];
        std::memcpy(&info.position0, e + TRIG_SRC_OFF_POSITION0, 4);
        std::memcpy(&info.voltage0, e + TRIG_SRC_OFF_VOLTAGE0, 4);
        std::memcpy(&info.position1, e + TRIG_SRC_OFF_POSITION1, 4);
        std::memcpy(&info.voltage1, e + TRIG_SRC_OFF_VOLTAGE1, 4);
        return info;
    }
};

static_assert(sizeof(float) == 4 && sizeof(std::int32_t) == 4, "source list field widths");
