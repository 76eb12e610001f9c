// Screen frames for the PC viewer: FrameStart? once, Frame? repeatedly, FrameEnd?; the
// colour table; the screen record.
//
// A frame block is "#9", nine digits of the compressed length N, N bytes of LZO1X-1
// compressed (96-byte frame header + data), then CR LF. Frame header (little-endian): byte 0
// 0; 1 compression flag (0); 2 data type; 3 format; 4..11 per command; 12..15 data length;
// 16..31 MD5 of the data; 32 12 for Frame?, 0 for the colour table; the rest 0.
#include <lzo/lzo1x.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime_utils/md5.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/parser/scpi_reply.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

namespace {

// Frame number of the next Frame?; FrameStart? sets it to 1.
std::atomic<std::uint64_t> frame_next_id{0};

constexpr int kAcqStatusScan = 5;
constexpr std::size_t kFileHeaderBuffer = 4u << 20;

void put_u32(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// Frames are refused while a factory calibration holds the session and in scan/roll mode.
bool frames_allowed(const scpi_context_t* ctx) {
    if (scpi_opc_pending(ctx) == 1)
        return false;
    const auto& status = scpi_services().acq_status;
    return !(status && status() == kAcqStatusScan);
}

// Fills the length and checksum of the header for data of n bytes following it.
void seal_header(std::uint8_t* frame, std::uint32_t n) {
    put_u32(frame + 12, n);
    osc::md5_digest(frame + SCPI_FRAME_HEADER_SIZE, n, frame + 16);
}

// Compresses header + data into the reply as one block followed by CR LF.
int write_frame_block(scpi_context_t* ctx, const std::vector<std::uint8_t>& frame) {
    static const bool lzo_ready = lzo_init() == LZO_E_OK;
    if (!lzo_ready)
        return -1;
    const std::size_t bound = frame.size() + frame.size() / 16 + 64 + 3;
    char* out = scpi_block_begin(ctx, bound);
    if (!out)
        return -1;
    std::vector<unsigned char> work(LZO1X_1_MEM_COMPRESS);
    lzo_uint out_len = 0;
    if (lzo1x_1_compress(frame.data(), frame.size(), reinterpret_cast<unsigned char*>(out), &out_len,
                         work.data()) != LZO_E_OK)
        return -1;
    return scpi_block_end(ctx, out_len, true);
}

} // namespace

int scpi_management_FrameStart(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    if (!frames_allowed(ctx))
        return -1;
    const auto& header = get_scpi_frame_file_services().frame_file_header;
    if (!header)
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    std::vector<std::uint8_t> buf(kFileHeaderBuffer, 0);
    const std::size_t n = header(buf.data(), buf.size());
    if (n > buf.size())
        return -1;
    scpi_result_raw(ctx, reinterpret_cast<const char*>(buf.data()), n);
    frame_next_id = 1;
    return 1;
}

int scpi_management_FrameEnd(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    if (!frames_allowed(ctx))
        return -1;
    scpi_main_lock lk(__func__);
    if (!lk.owns_lock())
        return -1;
    char buf[32];
    const int n = snprintf(buf, sizeof buf, "%lu\r\n", static_cast<unsigned long>(frame_next_id.load()));
    scpi_result_raw(ctx, buf, static_cast<std::size_t>(n));
    return 1;
}

int scpi_management_Frame(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    if (!frames_allowed(ctx))
        return -1;
    const auto& source = scpi_services().display_work_buffer;
    if (!source)
        return -1;
    std::vector<std::uint8_t> frame(SCPI_FRAME_HEADER_SIZE + SCPI_FRAME_DATA_SIZE, 0);
    frame[2] = 4;
    frame[3] = 2;
    put_u32(&frame[4], 0xffffffffu);
    put_u32(&frame[8], static_cast<std::uint32_t>(frame_next_id.fetch_add(1)));
    frame[32] = 12;
    {
        scpi_main_lock lk(__func__);
        if (!lk.owns_lock())
            return -1;
        std::size_t held = 0;
        const std::uint8_t* data = source(&held);
        // The work buffer holds less than a frame's data: what it holds is sent, the rest
        // stays zero (never read past its end).
        if (data && held)
            memcpy(&frame[SCPI_FRAME_HEADER_SIZE], data, held < SCPI_FRAME_DATA_SIZE ? held : SCPI_FRAME_DATA_SIZE);
    }
    seal_header(frame.data(), SCPI_FRAME_DATA_SIZE);
    return write_frame_block(ctx, frame) > 0 ? 1 : -1;
}

int scpi_management_FrameColor(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    if (!frames_allowed(ctx))
        return -1;
    const auto& colors = get_scpi_display_services().color_table;
    if (!colors)
        return -1;
    constexpr std::uint32_t kEntries = 1024;
    std::uint32_t table[kEntries] = {};
    if (!colors(table))
        return -1;
    std::vector<std::uint8_t> frame(SCPI_FRAME_HEADER_SIZE + sizeof table, 0);
    frame[2] = 5;
    frame[3] = 1;
    frame[4] = 1;
    put_u32(&frame[8], 1);
    for (std::uint32_t i = 0; i < kEntries; ++i)
        put_u32(&frame[SCPI_FRAME_HEADER_SIZE + 4 * i], table[i]);
    seal_header(frame.data(), sizeof table);
    return write_frame_block(ctx, frame) > 0 ? 1 : -1;
}

int scpi_scn(scpi_context_t* ctx, const scpi_cmd_entry_t*) {
    static const std::uint16_t values[10] = {1024, 600, 8, 8, 125, 53, 80, 10, 504, 1010};
    char bytes[20];
    for (int i = 0; i < 10; ++i) {
        bytes[2 * i] = static_cast<char>(values[i] & 0xff);
        bytes[2 * i + 1] = static_cast<char>(values[i] >> 8);
    }
    scpi_result_text(ctx, bytes, sizeof bytes);
    return 1;
}
