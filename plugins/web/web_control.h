#pragma once
// Start-up of web remote control, the login password file and the reverse-tunnel client.
#include <cstdint>
#include <string>

inline constexpr const char* WEB_FRP_DIR = "/run/media/mmcblk0p7/oscillograph//webServer/frp/frp_0.34.0_linux_arm/";
inline constexpr const char* WEB_FRPC_INI = "/run/media/mmcblk0p7/oscillograph//webServer/frp/frp_0.34.0_linux_arm/frpc.ini";
inline constexpr const char* WEB_FRPC_DEFAULT_INI =
    "/run/media/mmcblk0p7/oscillograph//webServer/frp/frp_0.34.0_linux_arm/frpc_default.ini";
inline constexpr const char* WEB_CONFIG_JSON = "/run/media/mmcblk0p7/oscillograph//webServer/static/config.json";
// Settings of web control: the listening address and ports and the tunnel's shared token.
inline constexpr const char* WEB_CONTROL_SETTINGS = "/run/media/mmcblk0p7/oscillograph//webServer/web_control.ini";

struct WebControlSettings {
    std::string address;        // "" listens on every IPv4 address
    std::uint16_t ctrl_port = 9001;
    std::uint16_t pic_port = 9002;
    std::string tunnel_token = "fawn@5807";
};
// The settings file's [web] keys address, ctrl_port, pic_port and tunnel_token over the
// defaults above; a value that does not fit keeps the default.
WebControlSettings web_control_settings();

struct FrpConfig {
    std::string server_addr = "0.0.0.0";
    std::string web_port = "0";
    std::string pic_port = "0";
    std::string ctrl_port = "0";
};

void web_control_start();
void webCtrlStart();

// The device default password: base64 of the serial number (of a fixed text without one).
std::string web_default_password();
void web_password_check();
// Puts the device default password back (front-panel factory restore only).
void web_password_reset();
// The stored password hash, "" when none can be read.
std::string web_password_read();
bool web_password_is_default();
bool web_password_write_default(const std::string& password);

bool frp_is_running();
void frp_set_enable(bool on);
FrpConfig _GetFrpConfig();
// Whether the four texts may go into the tunnel files: a host name or IPv4 address and whole
// decimal ports 1..65535.
bool frp_config_check(const FrpConfig& cfg);
// Writes frpc.ini and config.json and restarts the client; false (no file touched) for
// texts frp_config_check refuses, false too when a file could not be written.
bool frp_config_write(const FrpConfig& cfg);
void frp_config_restore_default();
