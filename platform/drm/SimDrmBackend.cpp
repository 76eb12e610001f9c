#include "platform/drm/SimDrmBackend.h"

#include "platform/mono_clock.h"
#include "platform/sys_path.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

class SimOutput : public DrmOutput {
public:
    SimOutput(std::uint32_t w, std::uint32_t h) : wave_px_(std::size_t(kWavePitch) * kWaveBufH), ui_px_(std::size_t(w) * h * 4) {
        width = w;
        height = h;
        wave = {kWavePitch, wave_px_.size(), wave_px_.data()};
        ui = {w * 4, ui_px_.size(), ui_px_.data()};
        drm_load_boot_picture(wave);
        drm_load_boot_picture(ui);
    }

private:
    std::vector<std::uint8_t> wave_px_, ui_px_;
};

bool hdmi_connected() {
    std::ifstream in(osc::sys_path("/sys/class/drm/card0-HDMI-A-1/status"));
    if (!in)
        return false;
    std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return s.find("disconnected") == std::string::npos;
}

} // namespace

std::vector<DrmConnectorInfo> SimDrmBackend::connectors() {
    std::uint32_t w = 1920, h = 1080;
    std::ifstream m(osc::sys_path("/sim-state/hdmi_mode"));
    std::string mode;
    if (m >> mode)
        std::sscanf(mode.c_str(), "%ux%u", &w, &h);
    return {{1, DRM_CONN_DPI, true, 1024, 600}, {2, DRM_CONN_HDMIA, hdmi_connected(), w, h}};
}

std::unique_ptr<DrmOutput> SimDrmBackend::create_output(long connector_id) {
    for (const auto& c : connectors())
        if ((connector_id < 0 || c.id == std::uint32_t(connector_id)) && c.connected && c.mode_w && c.mode_h)
            return std::make_unique<SimOutput>(c.mode_w, c.mode_h);
    return nullptr;
}

void SimDrmBackend::wait_vblank(DrmOutput&) {
    // The next 1/60 s boundary of the monotonic clock.
    std::int64_t now = osc::mono_ms();
    std::int64_t next = ((now * 60) / 1000 + 1) * 1000 / 60;
    osc::sleep_ms(next - now > 0 ? next - now : 1);
    ++vblanks_;
}
