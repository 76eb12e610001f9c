#pragma once
// Records of the earlier parameter mechanism's self-test.
#include <cstdint>

// 16 bytes: the three bytes after v1 are stored and compared, so they are a named,
// always-zero member rather than indeterminate padding.
struct sParam {
    std::uint8_t v1 = 0;
    std::uint8_t reserved[3] = {0, 0, 0};
    std::int32_t v2 = 0;
    double v3 = 0;

    sParam() = default;
    sParam(std::uint8_t a, std::int32_t b, double c) : v1(a), v2(b), v3(c) {}
};
static_assert(sizeof(sParam) == 16, "sParam is stored as 16 bytes");

enum eParam : std::int32_t { eParam_0 = 0, eParam_1, eParam_2, eParam_3 };

const char* eParam_name(eParam v);
