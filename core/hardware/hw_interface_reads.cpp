// Record, block, scan, image and FIFO reads: select the stream, place the read window,
// run the bulk read and put the read path back to idle.
#include "core/hardware/hw_interface.h"

#include "core/hardware/AcqCoreProvider.h"
#include "base/console_log.h"
#include "board/api/fpga_spi_frame.h"
#include "core/hardware/hw_interface_regs.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace hwio;
namespace r = fpga_reg;

namespace {

std::uint16_t both_bytes(int selector) {
    return static_cast<std::uint16_t>(((selector & 0xFF) << 8) | (selector & 0xFF));
}

// First record point of a read window.
std::int64_t window_start(const DATA_ZOOM_INFO& rec) {
    if (acq_core().is_roll_data() && rec.bValid == 2)
        return rec.FromLeft - rec.FromRight;
    return rec.FromLeft - rec.FromTrigger;
}

std::uint32_t to_u32(double x) {
    if (!(x > 0.0))
        return 0;
    return x >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(x);
}

// Reads `bytes` of the current stream into dst, which holds `capacity` bytes. The link
// transfers whole 16-byte units; the part of the last unit that does not fit the
// destination goes through a small bounce buffer, so the stream stays in step and nothing
// past the destination is written. 0, or negative when the link failed.
int bulk_into(std::uint8_t* dst, int capacity, int bytes) {
    if (bytes <= 0)
        return link()->data_read(0, dst, bytes);
    const int need = static_cast<int>(bulk_read_length(bytes));
    if (capacity >= need)
        return link()->data_read(0, dst, bytes);
    const int fit = std::max(0, std::min(capacity, bytes));
    const int direct = fit & ~15;
    if (direct > 0) {
        const int rc = link()->data_read(0, dst, direct);
        if (rc < 0)
            return rc;
    }
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(need - direct));
    const int rc = link()->data_read(0, tail.data(), bytes - direct);
    if (rc < 0)
        return rc;
    std::memcpy(dst + direct, tail.data(), static_cast<std::size_t>(fit - direct));
    return rc;
}

void idle_read_path() {
    w16(fpga_reg::ad_data_en, 0);
    w16(fpga_reg::data_float_sel, 0);
}

} // namespace

void hw_interface::set_mso_ddr_offset(std::uint64_t offset) {
    w48(r::mso_ddr_offsetL, r::mso_ddr_offsetH, r::mso_ddr_offsetT, offset);
}

void hw_interface::set_read_ratio(std::uint32_t v) {
    w16(r::read_ratio_l, v & 0xFFFF);
    w16(r::read_ratio_h, v >> 16);
}

void hw_interface::set_read_ratio_inverse(std::uint32_t v) {
    w16(r::read_ratio_inv_l, v & 0xFFFF);
    w16(r::read_ratio_inv_h, v >> 16);
}

std::uint16_t hw_interface::get_ddr_rfifo_remain() { return r16(r::ddr_rfifo_remain); }

int hw_interface::read_data_from_ddr(int selector, const DATA_ZOOM_INFO* record, void* destination, int limit,
                                     std::uint8_t scale_mode) {
    if (!record)
        return -1;
    AcqCoreProvider& p = acq_core();
    auto* dst = static_cast<std::uint8_t*>(destination);
    const std::uint16_t h = both_bytes(selector);
    std::int64_t start = window_start(*record);
    w16(fpga_reg::data_float_sel, h);
    const std::int64_t plain_start = p.adc_mode(selector - 5) != 1 ? start + 1 : start;

    bool interpolating = selector <= 8 && p.compare_sample_to_scale(selector - 5, scale_mode) == 1;
    double u = 0;
    if (interpolating) {
        u = p.front_end_sample_rate() / 156250000.0 * 0.25;
        // Without a sample rate the window cannot be scaled: read it plainly.
        interpolating = u > 0;
    }
    if (interpolating) {
        start = static_cast<std::int64_t>(static_cast<double>(start) / u);
        w16(r::read_interp_en, 1);
        const double ratio = record->insert / record->sample;
        set_read_ratio(to_u32(ratio / 100.0 * 65536.0));
        set_read_ratio_inverse(to_u32(100.0 / ratio * 65536.0));
        w16(r::read_interp_param, static_cast<std::uint32_t>(record->insert_remove) & 0xFFFF);
    } else {
        w16(r::read_interp_en, 0);
        start = plain_start;
    }
    set_mso_ddr_offset(static_cast<std::uint64_t>(start));
    w16(fpga_reg::data_float_sel, h);

    std::uint32_t code = 16;
    std::int64_t timeout_ms = 5;
    const double s = record->sample;
    const double i = record->insert;
    if (i != 0 && s >= i) {
        const std::uint32_t v = to_u32(s * 10.0 / i);
        code = (v % 10) | (v / 10) << 4;
        timeout_ms = static_cast<std::int64_t>(static_cast<double>(v) * 16.0 / 312500000.0 + 5.0);
    }
    w32(r::mso_ddr_pos_gapL, r::mso_ddr_pos_gapH, code);
    w16(fpga_reg::ad_data_en, 1);

    std::int64_t want = (record->Right - record->Left + 64) * 2;
    want = std::min<std::int64_t>(want, limit);
    int L = static_cast<int>(std::max<std::int64_t>(want, INT32_MIN));
    L = L / 8 * 8;

    int result;
    if (s <= 2 * i) {
        const int rc = bulk_into(dst, limit, L);
        result = rc < 0 ? -1 : std::max(L, 0);
    } else {
        int done = 0;
        std::int64_t deadline = -1;
        result = 0;
        while (done < L) {
            w16(fpga_reg::data_float_sel, static_cast<std::uint32_t>(selector) & 0xFF);
            const int A = get_ddr_rfifo_remain() * 2;
            int B = L - done;
            if (A < B) {
                if (A > 15) {
                    B = A & ~15;
                } else {
                    const std::int64_t now = osc::mono_ms();
                    if (deadline < 0) {
                        deadline = now + timeout_ms;
                    } else if (now > deadline) {
                        if (OSC_LOG_ON())
                            std::printf(" can not read %d \r\n", A);
                        break;
                    }
                    osc::sleep_us(10);
                    continue;
                }
            }
            w16(fpga_reg::data_float_sel, h);
            if (bulk_into(dst ? dst + done : nullptr, limit - done, B) < 0) {
                if (OSC_LOG_ON())
                    std::printf("CALI_TEST can not read timeover %d \r\n", B);
                result = -1;
                break;
            }
            done += B;
            deadline = -1;
        }
        // A stalled FIFO ends the read early: only what arrived counts.
        if (result == 0)
            result = done;
    }
    idle_read_path();
    return result;
}

int hw_interface::read_wave_ddr(int ch, const DATA_ZOOM_INFO* record, void* destination, int limit,
                                std::uint8_t scale_mode) {
    if (!record || record->bValid == 0)
        return 0;
    w16(r::Acq_mod_after, 1);
    return read_data_from_ddr(ch + 5, record, destination, limit, scale_mode);
}

int hw_interface::read_channel_block(int selector, const DATA_ZOOM_INFO* record, void* destination, int limit,
                                     std::int64_t base) {
    if (!record)
        return 0;
    AcqCoreProvider& p = acq_core();
    std::int64_t start = window_start(*record);
    w16(r::read_interp_en, 0);
    w16(fpga_reg::data_float_sel, both_bytes(selector));
    // The filtered record starts earlier by the filter's border.
    if (p.enhanced_res() != 0 || p.bandwidth_limit(selector - 5) == 2)
        start -= 59;
    set_mso_ddr_offset(static_cast<std::uint64_t>(start + base));
    w32(r::mso_ddr_pos_gapL, r::mso_ddr_pos_gapH, 16);

    const int n = static_cast<int>(std::max<std::int64_t>(0, std::min<std::int64_t>(record->Right - record->Left, limit)));
    const int R = (n + 7) / 8 * 8;
    const int bytes = R / 8 * 16;
    w16(fpga_reg::ad_data_en, 1);
    int rc = 0;
    if (bytes != 0) {
        w32(r::read_len_l, r::read_len_h, static_cast<std::uint32_t>(bytes));
        rc = bulk_into(static_cast<std::uint8_t*>(destination), std::max(limit, 0) * 2, bytes);
    }
    idle_read_path();
    if (rc < 0)
        return -1;
    return std::min(R, std::max(limit, 0));
}

int hw_interface::read_channel_source(int ch, void* destination, int limit, std::int64_t base) {
    w16(r::Acq_mod_after, 1);
    DATA_ZOOM_INFO src;
    if (!acq_core().get_source_info(ch, &src))
        return 0;
    DATA_ZOOM_INFO copy = src;
    const std::int64_t points = src.Right - src.Left;
    copy.Start = 0;
    copy.End = points;
    acq_core().map_raw_read(&copy, src, points);
    return read_channel_block(ch + 5, &copy, destination, limit, base);
}

int hw_interface::read_block_for(int selector, const DATA_ZOOM_INFO* record, void* destination, int limit,
                                 std::int64_t base) {
    return record ? read_channel_block(selector, record, destination, limit, base) : 0;
}

int hw_interface::read_channel_at(int selector, void* destination, std::uint64_t offset, int step, int count) {
    w16(r::read_interp_en, 0);
    w16(fpga_reg::data_float_sel, both_bytes(selector));
    set_mso_ddr_offset(offset);
    w32(r::mso_ddr_pos_gapL, r::mso_ddr_pos_gapH, static_cast<std::uint32_t>(step) << 4);
    w16(fpga_reg::ad_data_en, 1);
    const int bytes = std::max(count, 0) * 2;
    const int rc = bulk_into(static_cast<std::uint8_t*>(destination), bytes, bytes);
    idle_read_path();
    return rc < 0 ? -1 : count;
}

int hw_interface::read_channel_at_ddr(int ch, void* destination, std::uint64_t offset, int step, int count) {
    w16(r::Acq_mod_after, 1);
    return read_channel_at(ch + 5, destination, offset, step, count) < 0 ? -1 : 0;
}

int hw_interface::read_scan_batch(int stop, int selector, void* destination, int bytes, int pulse) {
    if (pulse) {
        w16(r::scan_batch_pulse, 1);
        osc::sleep_us(1);
        w16(r::scan_batch_pulse, 0);
    }
    w16(fpga_reg::data_float_sel, both_bytes(selector));
    if (bytes != 0)
        w32(r::read_len_l, r::read_len_h, static_cast<std::uint32_t>(bytes));
    const int rc = bulk_into(static_cast<std::uint8_t*>(destination), bytes, bytes);
    set_acq_en(stop);
    w16(fpga_reg::data_float_sel, 0);
    return rc < 0 ? -1 : bytes;
}

// second_flag is what the caller's timebase mode asks for; the XY picture is read when the engine
// sends it (its XY enable as last written): it follows the image exactly while that is on, and
// a read that took it where it is not sent, or left it where it is, would start every later
// image part-way, for good.
int hw_interface::read_dpx_image_block(int stop, void* first, int first_len, void* second, int second_len,
                                       int /*second_flag*/) {
    if (!first || first_len < 1)
        return 0;
    w16(fpga_reg::data_float_sel, 0x1010);
    w16(fpga_reg::ad_data_en, 1);
    int rc = bulk_into(static_cast<std::uint8_t*>(first), first_len, first_len);
    const bool with_xy = hwio::xy_picture_sent() && second && second_len > 0;
    if (rc >= 0 && with_xy)
        rc = bulk_into(static_cast<std::uint8_t*>(second), second_len, second_len);
    w16(fpga_reg::ad_data_en, 0);
    set_acq_en(stop);
    w16(fpga_reg::data_float_sel, 0);
    return rc < 0 ? -1 : first_len + second_len;
}

int hw_interface::read_fifo_data(void* destination, int length) {
    if (!destination || length < 0)
        return -1;
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(length) + 64);
    const int rc = link()->data_read(0, scratch.data(), length);
    if (rc < 0)
        return -1;
    std::memcpy(destination, scratch.data(), static_cast<std::size_t>(length));
    return rc;
}
