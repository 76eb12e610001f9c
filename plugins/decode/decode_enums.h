#pragma once
// The enumerations of the decode settings. Each is stored in one byte (declared with its
// width in cell_enums.h); the keywords in the comments are the remote interface's.
#include "data/sys_param/cell_enums.h"

#include <cstdint>

enum eDecodeType : std::uint8_t {
    DECODE_TYPE_UART = 0,      // "RS232"
    DECODE_TYPE_I2C = 1,       // "I2C"
    DECODE_TYPE_SPI = 2,       // "SPI"
    DECODE_TYPE_CAN = 3,       // "CAN"
    DECODE_TYPE_CAN_FD = 4,    // "CANFD"
    DECODE_TYPE_LIN = 5,       // "LIN"
    DECODE_TYPE_FLEXRAY = 6,   // "FR"
    DECODE_TYPE_I2S = 7,       // "AUDio"
    DECODE_TYPE_MIL1553 = 8,   // "M1553"
    DECODE_TYPE_MANCHESTER = 9,// "MANC"
    DECODE_TYPE_SENT = 10,     // "SENT"
    DECODE_TYPE_ARINC429 = 11, // "A429"
    DECODE_TYPE_1WIRE = 12,    // "ONEWire"
    DECODE_TYPE_I3C = 13,      // "I3C"
    DECODE_TYPE_CAN_XL = 14,   // "CANXL"
};
constexpr int DECODE_TYPE_LAST = 14;

enum eDecodeSwitch : std::uint8_t { DECODE_OFF = 0, DECODE_ON = 1 };
enum eDecodeDispFormat : std::uint8_t { DECODE_FMT_BIN = 0, DECODE_FMT_DEC = 1, DECODE_FMT_HEX = 2, DECODE_FMT_ASCII = 3 };
enum eDecodePolarity : std::uint8_t { DECODE_POL_POSITIVE = 0, DECODE_POL_NEGATIVE = 1 };
enum eDecodeBitOrder : std::uint8_t { DECODE_LSB_FIRST = 0, DECODE_MSB_FIRST = 1 };
enum eUartDataBits : std::uint8_t { UART_DATA_5 = 0, UART_DATA_6 = 1, UART_DATA_7 = 2, UART_DATA_8 = 3 };
enum eUartStopBits : std::uint8_t { UART_STOP_1 = 0, UART_STOP_2 = 1 };
enum eUartParity : std::uint8_t { UART_PARITY_NONE = 0, UART_PARITY_ODD = 1, UART_PARITY_EVEN = 2 };
enum eUartPkgSpace : std::uint8_t { UART_PKG_SPACE_0 = 0 };
enum eI2cOptDirection : std::uint8_t { I2C_ADDR_7BIT = 0, I2C_ADDR_10BIT = 1 };
enum eDecodeIdleEn : std::uint8_t { SPI_FRAME_TIMEOUT = 0, SPI_FRAME_CS = 1 };
enum eCanBusSignalType : std::uint8_t { CAN_SIGNAL_L = 0, CAN_SIGNAL_H = 1 };
enum eLinBusVersion : std::uint8_t { LIN_VER1 = 0, LIN_VER2 = 1, LIN_VER_ANY = 2 };
enum eFlexrayChannel : std::uint8_t { FLEXRAY_CH_A = 0, FLEXRAY_CH_B = 1 };

// Source codes of a signal line.
constexpr int DECODE_SRC_LAST_ANALOG = 3;  // CH1..CH4 are 0..3
constexpr int DECODE_SRC_LAST = 19;        // D0..D15 are 4..19
