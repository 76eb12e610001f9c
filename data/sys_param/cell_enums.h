#pragma once
// Setting enumerations that live in parameter cells. Each is declared here with its
// stored width only; the owning subsystem completes the declaration with its
// enumerators (`enum eAcqStatus : std::uint8_t { ... };`). The width and signedness are
// part of the per-cell file and EEPROM formats, so they are checked below.
#include <cstdint>
#include <type_traits>

// One unsigned byte.
enum eAcquireMode : std::uint8_t;
enum eAcqAverNum : std::uint8_t;
enum eAcqStatus : std::uint8_t;
enum eAcqDepth : std::uint8_t;
enum eInterpolationMode : std::uint8_t;
enum eEnhancedRes : std::uint8_t;
enum eAutoSetOpt : std::uint8_t;
enum eTimeBaseZoomEnable : std::uint8_t;
enum eTimeBaseSelect : std::uint8_t;
enum eTimeBaseMode : std::uint8_t;
enum eExtendMode : std::uint8_t;
enum ePhyChBW : std::uint8_t;
enum eCH_CoarseEn : std::uint8_t;
enum ePhyChUnit : std::uint8_t;
enum eChImpedance : std::uint8_t;
enum eGestureAim : std::uint8_t;
enum awg_output_sw_t : std::uint8_t;
enum awg_output_type_t : std::uint8_t;
enum awg_base_wave_t : std::uint8_t;
enum awg_ch_id_t : std::uint8_t;
enum awg_amp_unit_t : std::uint8_t;
enum awg_mod_wave_t : std::uint8_t;
enum eDecodeType : std::uint8_t;
enum eDecodeSwitch : std::uint8_t;
enum eDecodeDispFormat : std::uint8_t;
enum eDecodePolarity : std::uint8_t;
enum eUartDataBits : std::uint8_t;
enum eUartStopBits : std::uint8_t;
enum eUartParity : std::uint8_t;
enum eDecodeBitOrder : std::uint8_t;
enum eUartPkgSpace : std::uint8_t;
enum eI2cOptDirection : std::uint8_t;
enum eDecodeIdleEn : std::uint8_t;
enum eCanBusSignalType : std::uint8_t;
enum eLinBusVersion : std::uint8_t;
enum eFlexrayChannel : std::uint8_t;
enum RecordState_t : std::uint8_t;
enum SquareSel_t : std::uint8_t;

// One signed byte: these step below zero (scale indices) or share a signed table.
enum eYScale : std::int8_t;
enum eCH_Coupling : std::int8_t;

// Four signed bytes.
enum TriggerAreaMode_ : std::int32_t;
enum Math_FILTER_TYPE : std::int32_t;
enum eAnalyzeType : std::int32_t;
enum eAnalyzeStopCondition : std::int32_t;
enum eAnalyzeSwitch : std::int32_t;
enum eAnalyzeFileType : std::int32_t;
enum eAnalyzeCANType : std::int32_t;
enum eAnalyzeCanScreening : std::int32_t;
enum eAnalyzeCanBitTimeDiff : std::int32_t;
enum eAnalyzeIICSpeed : std::int32_t;
enum eAnalyzeIICScreening : std::int32_t;
enum eAnalyzeIISSender : std::int32_t;
enum eAanlyzeEdge : std::int32_t;

// Every cell value type, as X(type). Used to instantiate the cell template once per
// type and by the tests that walk all of them.
#define OSC_CELL_ENUM_TYPES(X)                                                                   \
    X(eAcquireMode) X(eAcqAverNum) X(eAcqStatus) X(eAcqDepth) X(eInterpolationMode)              \
    X(eEnhancedRes) X(eAutoSetOpt) X(eTimeBaseZoomEnable) X(eTimeBaseSelect) X(eTimeBaseMode)    \
    X(eExtendMode) X(ePhyChBW) X(eCH_CoarseEn) X(ePhyChUnit) X(eChImpedance) X(eGestureAim)     \
    X(awg_output_sw_t) X(awg_output_type_t) X(awg_base_wave_t) X(awg_ch_id_t)                    \
    X(awg_amp_unit_t) X(awg_mod_wave_t) X(eDecodeType) X(eDecodeSwitch) X(eDecodeDispFormat)     \
    X(eDecodePolarity) X(eUartDataBits) X(eUartStopBits) X(eUartParity) X(eDecodeBitOrder)       \
    X(eUartPkgSpace) X(eI2cOptDirection) X(eDecodeIdleEn) X(eCanBusSignalType)                   \
    X(eLinBusVersion) X(eFlexrayChannel) X(RecordState_t) X(SquareSel_t) X(eYScale)              \
    X(eCH_Coupling) X(TriggerAreaMode_) X(Math_FILTER_TYPE) X(eAnalyzeType)                      \
    X(eAnalyzeStopCondition) X(eAnalyzeSwitch) X(eAnalyzeFileType) X(eAnalyzeCANType)           \
    X(eAnalyzeCanScreening) X(eAnalyzeCanBitTimeDiff) X(eAnalyzeIICSpeed)                        \
    X(eAnalyzeIICScreening) X(eAnalyzeIISSender) X(eAanlyzeEdge)

#define OSC_CELL_ARITH_TYPES(X)                                                                  \
    X(double) X(float) X(long long) X(long) X(unsigned long long) X(unsigned long) X(int)        \
    X(unsigned int) X(short) X(unsigned short) X(unsigned char) X(signed char) X(char) X(bool)

#define OSC_CELL_ALL_TYPES(X) OSC_CELL_ARITH_TYPES(X) OSC_CELL_ENUM_TYPES(X)

namespace cell_enum_check {

template <typename E, unsigned Width, bool Signed>
constexpr bool stored_as() {
    using U = std::underlying_type_t<E>;
    return sizeof(E) == Width && std::is_signed_v<U> == Signed;
}

#define OSC_COUNT_ONE(T) +1
constexpr int enum_count = 0 OSC_CELL_ENUM_TYPES(OSC_COUNT_ONE);
constexpr int type_count = 0 OSC_CELL_ALL_TYPES(OSC_COUNT_ONE);
#undef OSC_COUNT_ONE
static_assert(enum_count == 53, "53 setting enumerations");
static_assert(type_count == 67, "67 cell value types");

#define OSC_U8(E) static_assert(stored_as<E, 1, false>(), #E " is one unsigned byte");
#define OSC_S8(E) static_assert(stored_as<E, 1, true>(), #E " is one signed byte");
#define OSC_S32(E) static_assert(stored_as<E, 4, true>(), #E " is four signed bytes");
OSC_U8(eAcquireMode) OSC_U8(eAcqAverNum) OSC_U8(eAcqStatus) OSC_U8(eAcqDepth)
OSC_U8(eInterpolationMode) OSC_U8(eEnhancedRes) OSC_U8(eAutoSetOpt) OSC_U8(eTimeBaseZoomEnable)
OSC_U8(eTimeBaseSelect) OSC_U8(eTimeBaseMode) OSC_U8(eExtendMode) OSC_U8(ePhyChBW)
OSC_U8(eCH_CoarseEn) OSC_U8(ePhyChUnit) OSC_U8(eChImpedance) OSC_U8(eGestureAim)
OSC_U8(awg_output_sw_t) OSC_U8(awg_output_type_t) OSC_U8(awg_base_wave_t) OSC_U8(awg_ch_id_t)
OSC_U8(awg_amp_unit_t) OSC_U8(awg_mod_wave_t) OSC_U8(eDecodeType) OSC_U8(eDecodeSwitch)
OSC_U8(eDecodeDispFormat) OSC_U8(eDecodePolarity) OSC_U8(eUartDataBits) OSC_U8(eUartStopBits)
OSC_U8(eUartParity) OSC_U8(eDecodeBitOrder) OSC_U8(eUartPkgSpace) OSC_U8(eI2cOptDirection)
OSC_U8(eDecodeIdleEn) OSC_U8(eCanBusSignalType) OSC_U8(eLinBusVersion) OSC_U8(eFlexrayChannel)
OSC_U8(RecordState_t) OSC_U8(SquareSel_t)
OSC_S8(eYScale) OSC_S8(eCH_Coupling)
OSC_S32(TriggerAreaMode_) OSC_S32(Math_FILTER_TYPE) OSC_S32(eAnalyzeType)
OSC_S32(eAnalyzeStopCondition) OSC_S32(eAnalyzeSwitch) OSC_S32(eAnalyzeFileType)
OSC_S32(eAnalyzeCANType) OSC_S32(eAnalyzeCanScreening) OSC_S32(eAnalyzeCanBitTimeDiff)
OSC_S32(eAnalyzeIICSpeed) OSC_S32(eAnalyzeIICScreening) OSC_S32(eAnalyzeIISSender)
OSC_S32(eAanlyzeEdge)
#undef OSC_U8
#undef OSC_S8
#undef OSC_S32

} // namespace cell_enum_check
