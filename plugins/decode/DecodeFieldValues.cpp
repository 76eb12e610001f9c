#include "plugins/decode/DecodeFieldValues.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr std::uint32_t WHITE = 0xFFFFFF, YELLOW = 0xFFFF00, GREEN = 0x00FF00, BLUE = 0x0000FF,
                        MAGENTA = 0xDF00DF, RED = 0xFF0000;

struct Row {
    std::uint32_t colour;
    const wchar_t *l, *m, *s;
    std::uint32_t only;
};

// Codes 0..33 and 98..127 of the shared table; 34..97 (TDM slots) are built below.
constexpr Row kSharedHead[34] = {
    {YELLOW, L"ADDR[W]:", L"A[W]:", L"W:", 0}, {YELLOW, L"ADDR[R]:", L"A[R]:", L"R:", 0},
    {WHITE, L"", L"", L"", 0}, {MAGENTA, L"ACK", L"A", L"!:", 1}, {RED, L"Error", L"E", L"E", 1},
    {YELLOW, L"Extension Identifier:", L"EXT_ID:", L"EI:", 0}, {MAGENTA, L"Data Length Code:", L"DLC:", L"D:", 0},
    {MAGENTA, L"CRC:", L"C:", L"C:", 0}, {MAGENTA, L"Error Frame", L"E/F", L"E/F", 1},
    {MAGENTA, L"Overload Frame", L"O/L", L"O/L", 1}, {YELLOW, L"Identifier:", L"ID:", L"ID:", 0},
    {YELLOW, L"Wakeup", L"W", L"W", 1}, {MAGENTA, L"Break", L"B", L"B", 1}, {MAGENTA, L"Sync", L"S", L"S", 1},
    {YELLOW, L"Checksum:", L"Chk:", L"Chk:", 0}, {RED, L"Check Error:", L"CE:", L"CE:", 0},
    {MAGENTA, L"TSS", L"T", L"T", 1}, {MAGENTA, L"BSS", L"B", L"B", 1}, {YELLOW, L"Indicator:", L"I:", L"I:", 0},
    {MAGENTA, L"Length:", L":", L":", 0}, {MAGENTA, L"Header CRC:", L"HCRC:", L"HCRC:", 0},
    {YELLOW, L"Cyce:", L"Cy:", L"Cy:", 0}, {MAGENTA, L"Traier CRC:", L"TCRC:", L"TCRC:", 0},
    {MAGENTA, L"FES", L"F", L"F", 1}, {MAGENTA, L"DTS", L"D", L"D", 1}, {MAGENTA, L"CID", L"C", L"C", 1},
    {RED, L"Header CRC:", L"HCRC:", L"HCRC:", 0}, {RED, L"Traier CRC:", L"TCRC:", L"TCRC:", 0},
    {RED, L"Sync:", L"S:", L"S:", 0}, {WHITE, L"Remote", L"R", L"R", 1}, {WHITE, L"ACK", L"A", L"!:", 1},
    {RED, L"Bit Error", L"BE", L"BE", 1}, {WHITE, L"Left", L"L", L"L", 0}, {WHITE, L"Right", L"R", L"R", 0},
};
constexpr Row kSharedTail[30] = {
    {MAGENTA, L"Cmd", L"Cm", L"Cm", 1}, {MAGENTA, L"Status", L"S", L"S", 1}, {MAGENTA, L"Data", L"D", L"D", 1},
    {YELLOW, L"RT Address", L"RT", L"RT", 0}, {MAGENTA, L"T/R", L"TR", L"TR", 0},
    {YELLOW, L"Subaddr", L"Su", L"Su", 0}, {MAGENTA, L"Word Count", L"W", L"W", 0},
    {MAGENTA, L"Parity", L"P", L"P", 0}, {MAGENTA, L"StuBits", L"St", L"St", 0}, {BLUE, L"", L"", L"", 0},
    {MAGENTA, L"Cmd/Status", L"CS", L"CS", 1},
    {WHITE, L"Start:", L"St:", L"S:", 0}, {WHITE, L"Sync:", L"S:", L"S:", 0}, {WHITE, L"Mid1:", L"M1:", L"M1:", 0},
    {WHITE, L"Head:", L"H:", L"H:", 0}, {WHITE, L"Mid2:", L"M2:", L"M2:", 0}, {WHITE, L"Data:", L"D:", L"D:", 0},
    {WHITE, L"Mid3:", L"M3:", L"M3:", 0}, {WHITE, L"End:", L"Ed:", L"E:", 0},
    {MAGENTA, L"Status", L"S", L"S", 0}, {WHITE, L"Pause:", L"P:", L"P:", 0},
    {WHITE, L"Short Id:", L"SI:", L"I:", 0}, {WHITE, L"Short Data:", L"SD:", L"D:", 0},
    {WHITE, L"Short Crc:", L"SC:", L"C:", 0}, {WHITE, L"A Long Crc:", L"AC:", L"AC:", 0},
    {WHITE, L"A Long Data:", L"AD:", L"AD:", 0}, {WHITE, L"A Long Id:", L"AI:", L"AI:", 0},
    {WHITE, L"B Long Crc:", L"BC:", L"BC:", 0}, {WHITE, L"B Long Data:", L"BD:", L"BD:", 0},
    {WHITE, L"B Long Id:", L"BI:", L"BI:", 0},
};
constexpr Row kArinc[7] = {
    {YELLOW, L"", L"", L"", 0}, {YELLOW, L"Label:", L"L:", L"L:", 0}, {GREEN, L"SDI:", L"SD:", L"SD:", 0},
    {BLUE, L"Data:", L"D:", L"D:", 0}, {GREEN, L"SSM:", L"SS:", L"SS:", 0},
    {MAGENTA, L"Parity:", L"P:", L"P:", 0}, {RED, L"Gap", L"G", L"G", 1},
};
constexpr Row kOneWire[10] = {
    {YELLOW, L"", L"", L"", 1}, {MAGENTA, L"Reset", L"Rst", L"RT", 1}, {MAGENTA, L"Response", L"Resp", L"RP", 1},
    {WHITE, L"Rom Cmd:", L"Rom:", L"RC:", 0}, {GREEN, L"ID Family:", L"IDFam:", L"IDF:", 0},
    {GREEN, L"ID:", L"ID:", L"ID:", 0}, {YELLOW, L"ID CRC:", L"IDCRC:", L"IDC:", 0},
    {WHITE, L"Device Cmd:", L"DevCmd:", L"DC:", 0}, {BLUE, L"Data:", L"DAT:", L"Dt:", 0},
    {RED, L"Error", L"Err", L"E", 1},
};
constexpr Row kI3c[16] = {
    {YELLOW, L"", L"", L"", 1}, {GREEN, L"ADDR[W]:", L"ADDRW:", L"A W:", 0}, {GREEN, L"ADDR[R]:", L"ADDRR:", L"A R:", 0},
    {YELLOW, L"ACK", L"ACK", L"ACK", 1}, {WHITE, L"SDR CCC:", L"S CCC:", L"S CCC:", 0},
    {YELLOW, L"SDR T BIT[W]:", L"S T BIT[W]:", L"STB W:", 0}, {YELLOW, L"SDR T BIT[R]:", L"S T BIT[R]:", L"STB R:", 0},
    {BLUE, L"DATA:", L"DAT:", L"DT:", 0}, {GREEN, L"SDR DDA:", L"S DDA:", L"S D:", 0},
    {WHITE, L"DDR PRE:", L"D PRE:", L"D PR:", 0}, {WHITE, L"DDR CMD:", L"D CMD:", L"D CM:", 0},
    {WHITE, L"DDR RES:", L"D RES:", L"D R:", 0}, {YELLOW, L"DDR PAR:", L"D PAR:", L"D PA:", 0},
    {WHITE, L"DDR CRC TOKEN:", L"D C TOKEN:", L"D C T:", 0}, {YELLOW, L"DDR CRC:", L"D CRC:", L"D CR:", 0},
    {RED, L"NOT SUPPORTED", L"N SUPPORT", L"N S", 1},
};
constexpr Row kCanXl[19] = {
    {YELLOW, L"", L"", L"", 1}, {MAGENTA, L"SOF", L"SOF", L"SOF", 1}, {GREEN, L"ID:", L"ID:", L"ID:", 0},
    {GREEN, L"ID:", L"ID:", L"ID:", 0}, {WHITE, L"SDT:", L"SDT:", L"SDT:", 0}, {WHITE, L"DLC:", L"DLC:", L"DLC:", 0},
    {WHITE, L"DLC:", L"DLC:", L"DLC:", 0}, {WHITE, L"SBC:", L"SBC:", L"SBC:", 0},
    {YELLOW, L"PCRC:", L"PCRC:", L"PCRC:", 0}, {WHITE, L"VCID:", L"VCID:", L"VCID:", 0},
    {WHITE, L"AF:", L"AF:", L"AF:", 0}, {BLUE, L"DATA:", L"DATA:", L"DATA:", 0},
    {YELLOW, L"FCRC:", L"FCRC:", L"FCRC:", 0}, {YELLOW, L"ACK", L"ACK", L"ACK", 1}, {MAGENTA, L"EOF", L"EOF", L"EOF", 1},
    {RED, L"Stuff Error", L"ST Error", L"ST Err", 1}, {RED, L"Form Error", L"F Error", L"F Err", 1},
    {RED, L"Error Frame", L"Err Frame", L"EF", 1}, {RED, L"Overload Frame", L"Ove Frame", L"OF", 1},
};

DecodeFieldLabel to_label(const Row& r) { return {r.colour, r.l, r.m, r.s, r.only}; }

// The shared table of 128 entries, the TDM slot labels built once.
struct SharedTable {
    DecodeFieldLabel e[128];
    std::wstring long_text[64], medium_text[64];
    SharedTable() {
        for (int i = 0; i < 34; ++i)
            e[i] = to_label(kSharedHead[i]);
        for (int n = 0; n < 64; ++n) {
            wchar_t buf[16];
            std::swprintf(buf, 16, L"Chan%-2d", n);
            long_text[n] = buf;
            std::swprintf(buf, 16, L"C%-2d", n);
            medium_text[n] = buf;
            e[34 + n] = {BLUE, long_text[n].c_str(), medium_text[n].c_str(), L"C", 0};
        }
        for (int i = 0; i < 30; ++i)
            e[98 + i] = to_label(kSharedTail[i]);
    }
};

const SharedTable& shared() {
    static const SharedTable t;
    return t;
}

template <std::size_t N>
const DecodeFieldLabel* own(const Row (&rows)[N], int code) {
    static DecodeFieldLabel out[N];
    static const bool filled = [&] {
        for (std::size_t i = 0; i < N; ++i)
            out[i] = to_label(rows[i]);
        return true;
    }();
    (void)filled;
    return code >= 0 && static_cast<std::size_t>(code) < N ? &out[code] : nullptr;
}

DecodeControl* control() { return DecodeControl::instance(); }

int width_of(int type, int code, int bus) {
    DecodeControl* c = control();
    switch (type) {
    case DECODE_TYPE_UART: return c ? c->get_uart_data_bit(bus) + 5 : 5;
    case DECODE_TYPE_I2C:
        if (code == 0 || code == 1)
            return c && c->get_i2c_direction(bus) ? 10 : 7;
        return 8;
    case DECODE_TYPE_SPI: return c ? c->get_spi_bit_width(bus) : 4;
    case DECODE_TYPE_CAN:
    case DECODE_TYPE_CAN_FD: {
        static constexpr int w[11] = {8, 8, 8, 8, 8, 29, 4, 15, 8, 8, 11};
        if (code == 7 && type == DECODE_TYPE_CAN_FD)
            return 21;
        return code >= 0 && code < 11 ? w[code] : 0;
    }
    case DECODE_TYPE_LIN: return 8;
    case DECODE_TYPE_FLEXRAY: {
        static constexpr int w[12] = {8, 8, 5, 7, 11, 6, 24, 8, 8, 8, 11, 24};
        if (code >= 0 && code < 16)
            return code == 10 ? 11 : 8;
        return code >= 16 && code < 28 ? w[code - 16] : 0;
    }
    case DECODE_TYPE_I2S:
        if (code >= 32 && code <= 97 && c)
            return c->get_i2s_format(bus) == 3 ? c->get_i2s_data_bit_per_ch(bus) : c->get_i2s_bit_len(bus);
        return 8;
    case DECODE_TYPE_MIL1553: {
        static constexpr int w[11] = {8, 8, 8, 5, 1, 5, 5, 1, 11, 16, 8};
        return code >= 98 && code <= 108 ? w[code - 98] : 8;
    }
    case DECODE_TYPE_MANCHESTER:
        if (!c || code < 109 || code > 116)
            return 8;
        switch (code) {
        case 109: return c->get_man_start_bit(bus);
        case 110: return c->get_man_sync_field(bus);
        case 111: return c->get_man_mid_field_one(bus);
        case 112: return c->get_man_title_field(bus);
        case 113: return c->get_man_mid_field_two(bus);
        case 114: return c->get_man_byte_len(bus);
        case 115: return c->get_man_mid_field_three(bus);
        default: return c->get_man_ender_field(bus);
        }
    case DECODE_TYPE_SENT: {
        static constexpr int w[11] = {8, 8, 4, 8, 4, 6, 12, 8, 6, 16, 4};
        if (code >= 117 && code <= 127)
            return w[code - 117];
        return code == 2 ? 4 : 8;
    }
    case DECODE_TYPE_ARINC429: {
        static constexpr int w[6] = {8, 8, 2, 19, 2, 1};
        return code >= 0 && code < 6 ? w[code] : 0;
    }
    case DECODE_TYPE_1WIRE: {
        static constexpr int w[10] = {0, 0, 0, 8, 8, 8, 8, 8, 8, 0};
        return code >= 0 && code < 10 ? w[code] : 8;
    }
    case DECODE_TYPE_I3C: {
        static constexpr int w[16] = {0, 7, 7, 1, 8, 1, 1, 8, 7, 2, 8, 1, 2, 4, 5, 0};
        return code >= 0 && code < 16 ? w[code] : 8;
    }
    case DECODE_TYPE_CAN_XL: {
        static constexpr int w[19] = {0, 0, 11, 29, 8, 4, 11, 4, 13, 8, 32, 8, 15, 1, 0, 0, 0, 0, 0};
        if (code == 44)
            return 17;
        if (code == 76)
            return 21;
        if (code == 108)
            return 32;
        return code >= 0 && code < 19 ? w[code] : 0;
    }
    default: return 8;
    }
}

std::uint32_t masked(std::uint32_t value, int bits) {
    return bits >= 32 || bits < 0 ? value : value & ((1u << bits) - 1u);
}

} // namespace

const DecodeFieldLabel* decode_field_label(int type, int code) {
    const DecodeFieldLabel* e = nullptr;
    switch (type) {
    case DECODE_TYPE_ARINC429: e = own(kArinc, code); break;
    case DECODE_TYPE_1WIRE: e = own(kOneWire, code); break;
    case DECODE_TYPE_I3C: e = own(kI3c, code); break;
    case DECODE_TYPE_CAN_XL: e = own(kCanXl, (code & 31) == 12 ? 12 : code); break;
    default: e = code >= 0 && code < 128 ? &shared().e[code] : nullptr; break;
    }
    if (!e && OSC_LOG_ON())
        std::printf("\033[1;31m%s %s(%d): error:get_bus_flag error, flag_index:%d\n", __FILE__, "get_bus_flag",
                    __LINE__, code);
    return e;
}

const DecodeFieldLabel* get_bus_flag(DecodeRecordStore*, int bus, int code) {
    DecodeControl* c = control();
    return decode_field_label(c ? c->get_decode_type(bus) : 0, code);
}

int get_field_bit_width(DecodeRecordStore*, int code, int bus) {
    DecodeControl* c = control();
    return width_of(c ? c->get_decode_type(bus) : 0, code, bus);
}

void format_decode_value(char* buffer, std::uint32_t value, int size, int format, int bits) {
    if (!buffer || size <= 0)
        return;
    buffer[0] = '\0';
    if (size == 1)
        return;
    switch (format) {
    case 0: {
        int n = bits < size - 1 ? bits : size - 1;
        if (n < 0)
            n = 0;
        for (int i = 0; i < n; ++i)
            buffer[i] = (value >> (n - 1 - i)) & 1u ? '1' : '0';
        buffer[n] = '\0';
        break;
    }
    case 1: std::snprintf(buffer, static_cast<std::size_t>(size), "%d", static_cast<std::int32_t>(value)); break;
    case 2: {
        int digits = (bits + 3) / 4;
        if (size - 1 <= digits)
            digits = size - 2;
        std::snprintf(buffer, static_cast<std::size_t>(size), "0x%0*X", digits, masked(value, bits));
        break;
    }
    case 3:
        if (value < 32 || value > 126)
            std::snprintf(buffer, static_cast<std::size_t>(size), "'\\x%02X'", value);
        else
            std::snprintf(buffer, static_cast<std::size_t>(size), "%c", static_cast<char>(value));
        break;
    default: break;
    }
}

void format_decode_value_w(wchar_t* buffer, int size, std::uint32_t value, int format, int bits) {
    if (!buffer || size <= 0)
        return;
    const auto n = static_cast<std::size_t>(size);
    switch (format) {
    case 0: {
        int k = bits < size - 1 ? bits : size - 1;
        if (k < 0)
            k = 0;
        for (int i = 0; i < k; ++i)
            buffer[i] = (value >> (k - 1 - i)) & 1u ? L'1' : L'0';
        buffer[k] = L'\0';
        break;
    }
    case 1: std::swprintf(buffer, n, L"%d", static_cast<std::int32_t>(value)); break;
    case 2: std::swprintf(buffer, n, L"0x%0*X", (bits + 3) / 4, masked(value, bits)); break;
    case 3:
        if (value < 32 || value > 126)
            std::swprintf(buffer, n, L"'\\x%X'", value);
        else
            std::swprintf(buffer, n, L"%lc", static_cast<wint_t>(value));
        break;
    default: break;
    }
}

const wchar_t* decode_protocol_name(int type) {
    static const wchar_t* const names[15] = {L"RS232", L"I2C", L"SPI", L"CAN", L"CAN-FD",
                                             L"LIN", L"FlexRay", L"AUDIO", L"1553B", L"Manchester",
                                             L"SENT", L"ARINC429", L"1-WIRE", L"I3C", L"CAN-XL"};
    return type >= 0 && type < 15 ? names[type] : L"UART";
}
