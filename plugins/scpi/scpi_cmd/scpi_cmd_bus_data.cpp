// The decode event data block. Each protocol turns its record list into rows in one pass;
// columns hold the latest texts of their fields, and CAN, CAN FD, LIN, FlexRay and SENT gather
// a frame's data texts in an accumulator that the frame's closing row takes. Every query
// starts from empty columns: nothing carries over between calls.
#include "plugins/scpi/scpi_cmd/scpi_cmd_bus_data.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/hardware/HW_TaskManager.h"
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeFieldValues.h"
#include "plugins/decode/decode_enums.h"
#include "core/logic_analyzer/Logic_Analyzer_Control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_record_common.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "platform/mono_clock.h"

using namespace scpi_record_cmd;

namespace {

constexpr int kTextBytes = 32;
// How long a query waits for the hardware commands still on their way to the acquisition thread
// (the read-out that a stop, a run or a settings change asks for), and how often it looks.
constexpr std::int64_t kPendingWaitMs = 1500;
constexpr int kPendingPollMs = 5;

// Waits, with no lock held, until no hardware command is pending or the time is up. The pass
// that takes the last ones runs under "mtxMainThread": the caller's hold of it comes after the
// pass, and so after the buses were read out again.
void wait_for_pending_commands() {
    HW_TaskManager* hw = get_hw_manager();
    const std::int64_t until = osc::mono_ms() + kPendingWaitMs;
    while (hw && !hw->is_idle() && osc::mono_ms() < until)
        osc::sleep_ms(kPendingPollMs);
}

struct Layout {
    const char* name;
    const char* titles;
};
// By decode type 0..11; the later types have no table.
const Layout kLayouts[] = {
    {"RS232", "Id,Time,Data,"},
    {"I2C", "Id,Time,Data,Ack,"},
    {"SPI", "Id,Time,Data,"},
    {"CAN", "Index,Time,ID,DLC,Data,CRC,ACK,"},
    {"CANFD", "Index,Time,ID,DLC,Data,CRC,ACK,"},
    {"LIN", "Index,Time,ID,Data,CheckSum,Sync,"},
    {"FR", "Index,Time,Ind,ID,Len,HCRC,Cyc,Data,TCRC,DTS,"},
    {"AUDio", "Index,Time,Type,Data,"},
    {"M1553", "Index,Time,Type,Data,Error,"},
    {"MANC", "Index,Time,Sync,Mid1,"},
    {"SENT", "Index,Time,S&C,ID,Data,CRC,ERROR,"},
    {"A429", "Index,Time,Label,SDI,Data,SSM,Error,"},
};
constexpr int kLayoutCount = sizeof kLayouts / sizeof kLayouts[0];

// A frame's data texts: the first `keep` are kept (without their "0x"), each followed by a
// space; more than `error` of them (error < 0: never) make the column "Error".
struct Accumulator {
    int keep;
    int error;
    std::string text;
    int count = 0;

    void add(std::string t) {
        if (count < keep) {
            if (t.find("0x") != std::string::npos)
                t.erase(0, 2);
            text += t;
            text += ' ';
        }
        ++count;
    }
    std::string take() {
        std::string out = error >= 0 && count > error ? std::string("Error") : text;
        clear();
        return out;
    }
    void clear() {
        text.clear();
        count = 0;
    }
};

// Rows written in place: a row is composed whole, then copied when the room allows it.
class Rows {
public:
    Rows(char* out, std::size_t room) : out_(out), room_(room) {}
    bool put(const std::string& s) {
        if (full_ || len_ + s.size() > room_) {
            full_ = true;
            return false;
        }
        std::memcpy(out_ + len_, s.data(), s.size());
        len_ += s.size();
        return true;
    }
    // Row number (or frame count), time and the texts, each followed by ",".
    bool row(int index, std::int32_t time, std::initializer_list<const std::string*> texts) {
        char head[32];
        std::snprintf(head, sizeof head, "%d,%d,", index, static_cast<int>(time));
        std::string r(head);
        for (const std::string* t : texts) {
            r += *t;
            r += ',';
        }
        r += '\n';
        return put(r);
    }
    bool full() const { return full_; }
    std::size_t length() const { return len_; }

private:
    char* out_;
    std::size_t room_;
    std::size_t len_ = 0;
    bool full_ = false;
};

std::int32_t start_of(const DecodeRecord& r) { return static_cast<std::int32_t>(r.start); }

void uart_spi(const DecodeRecordList& list, int bus, Rows& out) {
    int n = 0;
    for (const DecodeRecord& r : list) {
        const std::string d = decode_value_text(r.code(), r.data, bus);
        out.row(++n, start_of(r), {&d});
    }
}

void i2c(const DecodeRecordList& list, int bus, Rows& out) {
    int n = 0;
    std::string data, ack;
    std::int32_t t = 0;
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        if (c <= 2) {
            data = decode_value_text(c, r.data, bus);
            t = start_of(r);
        } else if (c == 3) {
            ack = r.data ? "ACK" : "NACK";
            out.row(++n, t, {&data, &ack});
        }
    }
}

// CAN and CAN FD. Every row carries the time of the record that writes it and clears the
// frame's columns, so an error frame never repeats the previous frame's fields.
void can(const DecodeRecordList& list, int bus, bool fd, Rows& out) {
    int n = 0;
    std::string id, dlc, data, crc, ack;
    Accumulator acc{fd ? 64 : 32, 64};
    auto row = [&](const DecodeRecord& r) {
        out.row(++n, start_of(r), {&id, &dlc, &data, &crc, &ack});
        id.clear();
        dlc.clear();
        data.clear();
        crc.clear();
        ack.clear();
    };
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        switch (c) {
        case 10:
        case 5: id = decode_value_text(c, r.data, bus); break;
        case 6: dlc = decode_value_text(6, r.data, bus); break;
        case 2: acc.add(decode_value_text(2, r.data, bus)); break;
        case 7: crc = decode_value_text(7, r.data, bus); break;
        case 30:
            // The acknowledge slot reads the other way round on CAN FD.
            ack = (r.data == 0) != fd ? "ACK" : "NAK";
            if (fd) {
                data = acc.take();
                row(r);
            }
            break;
        case 29:
            if (fd) {
                data = "REMOTE_FLAG";
            } else {
                if (r.data != 0) {
                    data = "REMOTE FRAME";
                    acc.clear();
                } else {
                    data = acc.take();
                }
                row(r);
            }
            break;
        case 8: id = "ERROR FRAME"; row(r); break;
        case 9: id = "OVER FRAME"; row(r); break;
        case 31: id = "ERROR"; row(r); break;
        default: break;
        }
    }
}

void lin(const DecodeRecordList& list, int bus, Rows& out) {
    int n = 0;
    std::string id, data, sum, sync;
    Accumulator acc{8, 8};
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        switch (c) {
        case 10: id = decode_value_text(10, r.data, bus); break;
        case 11: id = "WAKEUP"; break;
        case 12: id = "BREAK"; break;
        case 2: acc.add(decode_value_text(2, r.data, bus)); break;
        case 13:
        case 28: sync = decode_value_text(c, r.data, bus); break;
        case 14:
        case 15:
            sum = decode_value_text(c, r.data, bus) + (c == 15 ? "[Err]" : "");
            data = acc.take();
            out.row(++n, start_of(r), {&id, &data, &sum, &sync});
            break;
        default: break;
        }
    }
}

void flexray(const DecodeRecordList& list, int bus, Rows& out) {
    int n = 0;
    std::string ind, id, len, hcrc, cyc, data, tcrc, dts;
    Accumulator acc{254, 254};
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        const auto text = [&] { return decode_value_text(c, r.data, bus); };
        switch (c) {
        case 18: ind = text(); break;
        case 10: id = text(); break;
        case 19: len = text(); break;
        case 20: hcrc = text(); break;
        case 26: hcrc = text() + "[err]"; break;
        case 21: cyc = text(); break;
        case 2: acc.add(text()); break;
        case 22: tcrc = text(); break;
        case 27: tcrc = text() + "[err]"; break;
        case 24: dts = text(); break;
        case 25:
            data = acc.take();
            out.row(++n, start_of(r), {&ind, &id, &len, &hcrc, &cyc, &data, &tcrc, &dts});
            break;
        default: break;
        }
    }
}

void audio(const DecodeRecordList& list, int bus, Rows& out) {
    int n = 0;
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        if (c != 32 && c != 33)
            return;
        const std::string side = c == 32 ? "Left" : "Right";
        const std::string d = decode_value_text(c, r.data, bus);
        out.row(++n, start_of(r), {&side, &d});
    }
}

void mil1553(const DecodeRecordList& list, int bus, Rows& out) {
    int n = 0;
    std::string type, data, error;
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        if (c < 98 || c > 108)
            continue;
        const auto text = [&] { return decode_value_text(c, r.data, bus); };
        switch (c) {
        case 98: type = "CMD"; break;
        case 99: type = "Status"; break;
        case 100: type = "Data"; break;
        case 101: type = "RTAddr"; data = text(); break;
        case 102: type = "T/R"; data = text(); break;
        case 103: type = "SubAddr"; data = text(); break;
        case 104: type = "Word Count"; data = text(); break;
        case 105: type = "Parity"; error = r.data ? "Par(1)" : "Par"; break;
        case 106: type = "StuBits"; data = text(); break;
        case 107: data = text(); break;
        default: type = "C/S"; break;
        }
        out.row(++n, start_of(r), {&type, &data, &error});
    }
}

void manchester(const DecodeRecordList& list, int bus, Rows& out) {
    static const char* const kSegments[] = {"Start", "Sync", "Mid1", "Head", "Mid2", "Data", "Mid3", "End"};
    int n = 0;
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        if (c < 109 || c > 116)
            return;
        const std::string segment = kSegments[c - 109];
        const std::string d = decode_value_text(c, r.data, bus);
        out.row(++n, start_of(r), {&segment, &d});
    }
}

// One row per record, numbered by frame. A frame start clears the frame's columns and the
// nibbles, so each frame's rows show its own fields as they arrive.
void sent(const DecodeRecordList& list, int bus, Rows& out) {
    int frames = 0;
    std::int32_t t = 0;
    std::string sc, id, data, crc;
    const std::string error;
    Accumulator acc{6, -1};
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        const auto text = [&] { return decode_value_text(c, r.data, bus); };
        switch (c) {
        case 13:
            id.clear();
            data.clear();
            crc.clear();
            acc.clear();
            t = start_of(r);
            ++frames;
            sc = text();
            break;
        case 117:
        case 118:
            if (frames > 0)
                sc = text();
            break;
        case 2:
        case 120:
        case 123:
        case 126:
            acc.add(text());
            data = acc.text;
            break;
        case 121:
        case 122:
        case 125:
            if (frames > 0)
                crc = text();
            break;
        case 119:
        case 124:
        case 127:
            if (frames > 0)
                id = text();
            break;
        default: break;
        }
        out.row(frames, t, {&sc, &id, &data, &crc, &error});
    }
}

void arinc429(const DecodeRecordList& list, int bus, Rows& out) {
    int n = 0;
    std::string label, sdi, data, ssm, error;
    for (const DecodeRecord& r : list) {
        const int c = r.code();
        if (c < 1 || c > 6)
            return;
        const auto text = [&] { return decode_value_text(c, r.data, bus); };
        switch (c) {
        case 1: label = text(); break;
        case 2: sdi = text(); break;
        case 3: data = text(); break;
        case 4: ssm = text(); break;
        case 5:
            error = r.data ? "Parity" : "";
            out.row(++n, start_of(r), {&label, &sdi, &data, &ssm, &error});
            break;
        default:
            error = text();
            out.row(++n, start_of(r), {&label, &sdi, &data, &ssm, &error});
            break;
        }
    }
}

bool write_body(const DecodeRecordList& records, int type, int bus, char* out, std::size_t room, std::size_t* len) {
    Rows rows(out, room);
    if (type >= 0 && type < kLayoutCount) {
        rows.put(std::string(kLayouts[type].name) + ",\n" + kLayouts[type].titles + "\n");
        switch (type) {
        case DECODE_TYPE_UART:
        case DECODE_TYPE_SPI: uart_spi(records, bus, rows); break;
        case DECODE_TYPE_I2C: i2c(records, bus, rows); break;
        case DECODE_TYPE_CAN: can(records, bus, false, rows); break;
        case DECODE_TYPE_CAN_FD: can(records, bus, true, rows); break;
        case DECODE_TYPE_LIN: lin(records, bus, rows); break;
        case DECODE_TYPE_FLEXRAY: flexray(records, bus, rows); break;
        case DECODE_TYPE_I2S: audio(records, bus, rows); break;
        case DECODE_TYPE_MIL1553: mil1553(records, bus, rows); break;
        case DECODE_TYPE_MANCHESTER: manchester(records, bus, rows); break;
        case DECODE_TYPE_SENT: sent(records, bus, rows); break;
        default: arinc429(records, bus, rows); break;
        }
    }
    *len = rows.length();
    return !rows.full();
}

// A line fed by a digital channel while the digital channels are off gives the decoder
// nothing (the autoset, for one, switches them off): the bus has no events to list.
bool digital_line_off(const DecodeControl& dc, int bus) {
    const Logic_Analyzer_Control* la = Logic_Analyzer_Control::instance();
    if (la && la->get_la_active(0))
        return false;
    for (int line = 0; line < dc.get_line_count(bus); ++line) {
        const int src = dc.get_decode_src(bus, line);
        if (src > DECODE_SRC_LAST_ANALOG && src <= DECODE_SRC_LAST)
            return true;
    }
    return false;
}

} // namespace

std::string decode_value_text(int code, unsigned value, int bus) {
    const DecodeControl* dc = DecodeControl::instance();
    const int format = dc ? dc->get_dis_format(bus) : DECODE_FMT_HEX;
    if (format == DECODE_FMT_ASCII && value == '"')
        return "\"\"\"\"";
    // A bare comma would add a field to the row.
    if (format == DECODE_FMT_ASCII && value == ',')
        return "'\\x2C'";
    char text[kTextBytes];
    format_decode_value(text, value, kTextBytes, format, get_field_bit_width(get_decode_bus(), code, bus));
    return text;
}

bool bus_event_body(const DecodeRecordList& records, int type, int bus, std::size_t room, std::string* body) {
    if (!body)
        return false;
    body->assign(room, '\0');
    std::size_t len = 0;
    const bool ok = write_body(records, type, bus, &(*body)[0], room, &len);
    body->resize(len);
    return ok;
}

int scpi_bus_data(scpi_context_t* ctx, int op, scpi_value_t*) {
    if (op != 0)
        return -1;
    if (!count_is(ctx, 1))
        return -1;
    int n = 0;
    if (!scpi_param_get_suffix(ctx, 0, &n) || n < 1 || n > 4) {
        scpi_error_push(ctx, kErrDataOutOfRange);
        return -1;
    }
    const int bus = n - 1;
    // A query right after :STOP, :RUN or a decode setting answers the read-out the command asks
    // for, not the one before it (the records of a record no longer on the screen).
    wait_for_pending_commands();
    scpi_main_lock lk("scpi_bus_data");
    if (!lk.owns_lock())
        return -1;
    const DecodeControl* dc = DecodeControl::instance();
    if (!dc)
        return -1;
    // The header and the line end first; then each row only where it fits whole.
    // Rows are written as far as the whole reply limit takes them.
    scpi_reply_grow(ctx, SIZE_MAX);
    char* body = scpi_block_begin(ctx, 0);
    if (!body)
        return -1;
    const std::size_t room = scpi_reply_room(ctx) - scpi_block_header_len - 2;
    // A bus that cannot see its source answers its titles alone and says why on the queue,
    // rather than an empty list a client would take for a quiet bus.
    const bool source_off = digital_line_off(*dc, bus);
    DecodeRecordStore* store = get_decode_bus();
    const DecodeRecordSnapshot records = store && !source_off ? get_bus_records(store, bus) : nullptr;
    std::size_t len = 0;
    if (!write_body(records ? *records : DecodeRecordList{}, dc->get_decode_type(bus), bus, body, room, &len)) {
        scpi_error_push_reply_full(ctx);
        return -1;
    }
    if (source_off)
        scpi_error_push(ctx, kErrSettingsConflict);
    return scpi_block_end(ctx, len, true);
}
