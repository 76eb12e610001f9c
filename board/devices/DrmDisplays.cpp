#include "board/devices/DrmDisplays.h"

#include "platform/drm/LinuxDrmBackend.h"
#include "platform/drm/SimDrmBackend.h"
#include "base/console_log.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "platform/mono_clock.h"
#include "platform/sys_path.h"
#include "platform/system_printf.h"
#include "toolkit/tk_mem_disp.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {
// New plane buffers start with the boot logo (defined below).
void load_boot_picture(DrmBuffer& buf);

// While one is alive, the boot logo is decoded once for all the plane buffers made meanwhile
// (each output has two), instead of once per buffer.
class BootPictureOnce {
public:
    BootPictureOnce();
    ~BootPictureOnce();
    BootPictureOnce(const BootPictureOnce&) = delete;
    BootPictureOnce& operator=(const BootPictureOnce&) = delete;
};
} // namespace

DrmDisplays& DrmDisplays::instance() {
    static DrmDisplays d;
    return d;
}

DisplayPlanes& display_planes() { return DrmDisplays::instance(); }

DrmDisplaysPort& DrmDisplays::port() {
    static DrmDisplaysPort p;
    return p;
}

void DrmDisplays::init(std::unique_ptr<DrmBackend> backend) {
    drm_set_boot_picture_loader(load_boot_picture);
    backend_ = backend ? std::move(backend) : make_board_drm_backend();
    main_.reset();
    hdmi_.reset();
    BootPictureOnce boot_picture;
    for (const auto& c : backend_->connectors()) {
        if (c.type == DRM_CONN_DPI && c.connected) {
            main_ = backend_->create_output(c.id);
            if (main_)
                std::memset(main_->wave.vaddr, 0, main_->wave.size);
            changes_.fetch_add(1, std::memory_order_acq_rel);
            break;
        }
    }
    // The display port's area sink runs under "mutex_hdmi" after each flush: it copies the
    // area into the panel's scan-out plane and into the HDMI output while one is connected.
    set_hdmi_sink([this](const lv_area_t& a, const uint32_t* rows, int stride) {
        if (main_) {
            main_->settle();
            drm_flush_area(*main_, a.x1, a.y1, a.x2, a.y2, rows, stride);
        }
        flush_hdmi_area(a.x1, a.y1, a.x2, a.y2, rows, stride);
        changes_.fetch_add(1, std::memory_order_acq_rel);
    });
}

void DrmDisplays::shutdown() {
    set_hdmi_sink(nullptr);
    std::lock_guard<std::mutex> l(mutex_hdmi());
    hdmi_.reset();
    main_.reset();
    backend_.reset();
}

bool DrmDisplays::read_hdmi_status() {
    std::ifstream in(osc::sys_path("/sys/class/drm/card0-HDMI-A-1/status"));
    bool c = false;
    if (in) {
        std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        c = s.find("disconnected") == std::string::npos;
    }
    hdmi_connected_ = c;
    return c;
}

bool DrmDisplays::has_hdmi() {
    std::lock_guard<std::mutex> l(mutex_hdmi());
    return hdmi_ != nullptr;
}

void DrmDisplays::hdmi_hotplug() {
    if (!backend_)
        return;
    if (read_hdmi_status() && has_hdmi())
        return;
    if (!read_hdmi_status() && has_hdmi()) {
        std::lock_guard<std::mutex> l(mutex_hdmi());
        hdmi_.reset();
        return;
    }
    if (!read_hdmi_status() || has_hdmi())
        return;
    for (const auto& c : backend_->connectors()) {
        if (c.type != DRM_CONN_HDMIA || !c.connected)
            continue;
        std::string cmd = hdmi_modeset_command(c.mode_w, c.mode_h);
        DEBUG_PRINT("cmd : %s\n", cmd.c_str());
        system_printf("%s", cmd.c_str());
        if (port().sleep_ms)
            port().sleep_ms(1000);
        else
            osc::sleep_ms(1000);
        system_printf("killall -9 modetest");
        {
            BootPictureOnce boot_picture;
            std::lock_guard<std::mutex> l(mutex_hdmi());
            hdmi_ = backend_->create_output(c.id);
        }
        if (port().invalidate_screen)
            port().invalidate_screen();
    }
}

namespace {
constexpr const char* kBootPicture = "/run/media/mmcblk0p7/oscillograph/picture_suc/big_logo_7inch.png";

struct BootPictureKeep {
    std::mutex mutex;
    int holders = 0;
    bool loaded = false; // tried, while held
    lv_img_dsc_t pic{};
};

BootPictureKeep& boot_keep() {
    static BootPictureKeep k;
    return k;
}

BootPictureOnce::BootPictureOnce() {
    std::lock_guard<std::mutex> l(boot_keep().mutex);
    ++boot_keep().holders;
}

BootPictureOnce::~BootPictureOnce() {
    BootPictureKeep& k = boot_keep();
    std::lock_guard<std::mutex> l(k.mutex);
    if (--k.holders > 0)
        return;
    std::free(const_cast<std::uint8_t*>(k.pic.data));
    k.pic = {};
    k.loaded = false;
}

void copy_boot_picture(const lv_img_dsc_t& pic, DrmBuffer& buf) {
    std::uint64_t bytes = std::uint64_t(pic.header.w) * pic.header.h * 4;
    if (pic.data && buf.vaddr && buf.size >= bytes)
        std::memcpy(buf.vaddr, pic.data, bytes);
}

void load_boot_picture(DrmBuffer& buf) {
    BootPictureKeep& k = boot_keep();
    {
        std::lock_guard<std::mutex> l(k.mutex);
        if (k.holders > 0) {
            if (!k.loaded && !load_picture(&k.pic, kBootPicture))
                k.pic = {};
            k.loaded = true;
            copy_boot_picture(k.pic, buf);
            return;
        }
    }
    lv_img_dsc_t pic{};
    if (!load_picture(&pic, kBootPicture))
        return;
    copy_boot_picture(pic, buf);
    std::free(const_cast<std::uint8_t*>(pic.data));
}
} // namespace

std::string hdmi_modeset_command(unsigned w, unsigned h) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "modetest -M rockchip  -s  154@71:%ux%u &", w, h);
    return buf;
}

void DrmDisplays::flush_hdmi_area(int x1, int y1, int x2, int y2, const std::uint32_t* rows, int stride) {
    // Called from the flush with "mutex_hdmi" held.
    if (hdmi_ && hdmi_connected_) {
        hdmi_->settle();
        drm_flush_area(*hdmi_, x1, y1, x2, y2, rows, stride);
    }
}

void drm_flush_area(DrmOutput& out, int x1, int y1, int x2, int y2, const std::uint32_t* src, int src_stride) {
    if (!out.ui.vaddr || !src)
        return;
    int cx1 = x1 < 0 ? 0 : x1, cy1 = y1 < 0 ? 0 : y1;
    int cx2 = x2 >= int(out.width) ? int(out.width) - 1 : x2;
    int cy2 = y2 >= int(out.height) ? int(out.height) - 1 : y2;
    if (cx1 > cx2 || cy1 > cy2)
        return;
    std::size_t n = std::size_t(cx2 - cx1 + 1) * 4;
    for (int y = cy1; y <= cy2; ++y)
        std::memcpy(out.ui.vaddr + std::size_t(y) * out.ui.pitch + std::size_t(cx1) * 4,
                    src + std::size_t(y - y1) * src_stride + (cx1 - x1), n);
}

void DrmDisplays::drm_wait_vblank() {
    if (backend_ && main_)
        backend_->wait_vblank(*main_);
}

std::uint8_t* DrmDisplays::get_wave_buffer() {
    if (!main_)
        return nullptr;
    if (!main_->wave.vaddr)
        std::printf("buffer.vaddr is null\n");
    return main_->wave.vaddr;
}

std::uint8_t* DrmDisplays::get_ui_buffer() {
    if (!main_)
        return nullptr;
    if (!main_->ui.vaddr)
        std::printf("buffer.vaddr is null\n");
    return main_->ui.vaddr;
}

std::uint8_t* DrmDisplays::get_hdmi_wave_buffer() {
    if (!hdmi_ || !hdmi_connected_)
        return nullptr;
    if (!hdmi_->wave.vaddr)
        std::printf("buffer.vaddr is null\n");
    return hdmi_->wave.vaddr;
}

bool DrmDisplays::compose_panel(std::vector<std::uint32_t>& px) {
    if (!main_)
        return false;
    constexpr int W = 1024, H = 600;
    // The wave plane's window on the panel.
    constexpr int kWaveX1 = 10, kWaveX2 = 1010, kWaveY1 = 80, kWaveY2 = 504;
    px.resize(std::size_t(W) * H);
    const std::uint32_t* ui = ui_plane_pixels();
    for (int y = 0; y < H; ++y) {
        const std::uint32_t* u_row = ui + std::size_t(y) * W;
        std::uint32_t* out_row = px.data() + std::size_t(y) * W;
        const bool wave_row = y >= kWaveY1 && y < kWaveY2;
        const std::uint8_t* w_row = wave_row ? main_->wave.vaddr + std::size_t(y - kWaveY1) * kWavePitch : nullptr;
        for (int x = 0; x < W; ++x) {
            const std::uint32_t u = u_row[x];
            const std::uint32_t a = u >> 24;
            if (a == 255) { // opaque UI: the wave plane does not show
                out_row[x] = u;
                continue;
            }
            std::uint32_t w = 0xff000000u;
            if (wave_row && x >= kWaveX1 && x < kWaveX2)
                std::memcpy(&w, w_row + std::size_t(x - kWaveX1) * 4, 4);
            // The UI over the wave plane by its alpha.
            std::uint32_t out = 0xff000000u;
            if (a == 0) {
                out |= w & 0x00ffffffu;
            } else {
                for (int s = 0; s < 24; s += 8) {
                    std::uint32_t cu = (u >> s) & 0xff, cw = (w >> s) & 0xff;
                    out |= ((cu * a + cw * (255 - a)) / 255) << s;
                }
            }
            out_row[x] = out;
        }
    }
    return true;
}

bool DrmDisplays::write_screenshot(const char* host_path) {
    std::vector<std::uint32_t> px;
    if (!compose_panel(px))
        return false;
    std::vector<lv_color_t> c(px.size());
    for (std::size_t i = 0; i < px.size(); ++i)
        c[i].full = px[i];
    return osc::toolkit::write_png(host_path, c.data(), 1024, 600);
}

void* hdmi_hotplug_task(void*) {
    for (;;) {
        DrmDisplays::instance().hdmi_hotplug();
        osc::sleep_ms(1000);
    }
    return nullptr;
}
