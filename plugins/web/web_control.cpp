#include "plugins/web/web_control.h"

#include <boost/asio/ip/address_v4.hpp>
#include <boost/json.hpp>
#include <cjson/cJSON.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "plugins/web_ctrl_lib/CmdControlServer.h"
#include "plugins/web_ctrl_lib/PicServer.h"
#include "runtime_utils/base64.h"
#include "platform/command_runner.h"
#include "runtime_utils/ini_file.h"
#include "platform/sys_path.h"
#include "core/utils/system_info_control.h"
#include "platform/atomic_file.h"

#include <cstring>
#include "board/api/utility_network_control.h"
#include "plugins/web/web_cmd.h"
#include "plugins/web_ctrl_lib/web_password_hash.h"

namespace {

// Derives the default password of a board without a serial number.
constexpr const char* kFallbackSerial = "0000000000";

std::string read_whole(const std::string& instrument_path) {
    std::ifstream f(osc::sys_path(instrument_path), std::ios::binary);
    if (!f)
        return "";
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Whole decimal 1..65535, digits only.
bool port_value(const std::string& s, unsigned* out) {
    if (s.empty() || s.size() > 5)
        return false;
    unsigned v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v < 1 || v > 65535)
        return false;
    *out = v;
    return true;
}

bool host_text(const std::string& s) {
    if (s.empty() || s.size() > 253 || s.front() == '-' || s.front() == '.')
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-')
            return false;
    return true;
}

} // namespace

WebControlSettings web_control_settings() {
    WebControlSettings s;
    osc::IniData* ini = osc::ini_open(osc::sys_path(WEB_CONTROL_SETTINGS).c_str());
    if (!ini)
        return s;
    // A value that cannot be used is named on the console and its default taken.
    if (const char* v = osc::ini_find(ini, "web", "address")) {
        boost::system::error_code ec;
        boost::asio::ip::make_address_v4(v, ec);
        if (*v && ec)
            std::printf("web_control.ini: address \"%s\" is not an IPv4 address, listening on every address\n", v);
        else
            s.address = v;
    }
    const auto port = [&](const char* key, std::uint16_t* out) {
        const char* v = osc::ini_find(ini, "web", key);
        unsigned p;
        if (v && port_value(v, &p))
            *out = static_cast<std::uint16_t>(p);
        else if (v)
            std::printf("web_control.ini: %s \"%s\" is not a port 1..65535, using %u\n", key, v, *out);
    };
    port("ctrl_port", &s.ctrl_port);
    port("pic_port", &s.pic_port);
    if (s.ctrl_port == s.pic_port) {
        std::printf("web_control.ini: ctrl_port and pic_port are both %u, using 9001 and 9002\n", s.ctrl_port);
        s.ctrl_port = 9001;
        s.pic_port = 9002;
    }
    if (const char* v = osc::ini_find(ini, "web", "tunnel_token"))
        s.tunnel_token = v;
    osc::ini_close(ini);
    std::fflush(stdout);
    return s;
}

void web_control_start() {
    std::printf("webCtrl init\n");
    const bool want = utility_network_control::instance().get_frp_switch() != 0;
    const bool running = frp_is_running();
    if (want && !running)
        frp_set_enable(true);
    else if (!want && running)
        frp_set_enable(false);
    web_password_check();
    webCtrlStart();
    std::printf("webCtrl start\n");
    std::fflush(stdout);
}

void webCtrlStart() {
    const WebControlSettings s = web_control_settings();
    PicServer& pic = PicServer::instance();
    pic.set_pic_callback(web_pic_callback);
    pic.set_listen(s.address, s.pic_port);
    pic.Start();
    CmdControlServer& cmd = CmdControlServer::instance();
    cmd.set_cmd_callback(web_cmd_callback);
    cmd.set_listen(s.address, s.ctrl_port);
    cmd.Start();
}

std::string web_default_password() {
    const system_info_control* info = get_system_info_control();
    const char* serial = info ? info->get_serial_number() : nullptr;
    const std::string text = serial && *serial ? serial : kFallbackSerial;
    return base64_encode(std::vector<std::uint8_t>(text.begin(), text.end()));
}

void web_password_check() {
    // The password and its hash stay out of the console.
    std::string stored = web_password_read();
    std::printf("webCtrl get passwd:%s\n", stored.empty() ? "none" : "stored");
    const bool is_default = web_password_is_default();
    std::printf("webCtrl Get isDefault:%d\n", is_default ? 1 : 0);
    if (!stored.empty()) {
        // The login reads the file as JSON: a file only the text search understands locks
        // everyone out.
        boost::system::error_code ec;
        const boost::json::value v = boost::json::parse(read_whole(WEB_PASSWORD_FILE), ec);
        const boost::json::value* pw = !ec && v.is_object() ? v.as_object().if_contains("password") : nullptr;
        const boost::json::value* user = !ec && v.is_object() ? v.as_object().if_contains("user_name") : nullptr;
        if (!pw || !pw->is_string() || !user || !user->is_string()) {
            std::printf("webCtrl passwd file damaged\n");
            stored.clear();
        } else if (stored.front() != '$' || std::count(stored.begin(), stored.end(), '$') < 3) {
            // An older firmware kept the password itself: it is kept, stored as a hash.
            std::printf("webCtrl passwd file holds a plain password, stored as a hash now\n");
            const std::string plain(pw->as_string().c_str());
            if (!web_password_file_write(plain, is_default))
                std::printf("webCtrl store passwd failed\n");
            stored = web_password_read();
        }
    }
    if (stored.empty() || (is_default && !web_password_matches(web_default_password(), stored)))
        web_password_reset();
    std::fflush(stdout);
}

void web_password_reset() {
    std::printf("webCtrl reset passwd\n");
    if (!web_password_write_default(web_default_password()))
        std::printf("webCtrl reset passwd failed\n");
}

std::string web_password_read() {
    const std::string text = read_whole(WEB_PASSWORD_FILE);
    const std::string key_pw = "\"password\":", key_def = "\"default\":";
    const size_t a = text.find(key_pw), b = text.find(key_def);
    if (a == std::string::npos || b == std::string::npos || b < a + key_pw.size())
        return "";
    const std::string mid = text.substr(a + key_pw.size(), b - a - key_pw.size());
    const size_t q1 = mid.find('"'), q2 = mid.rfind('"');
    if (q1 == std::string::npos || q2 == q1)
        return "";
    return mid.substr(q1 + 1, q2 - q1 - 1);
}

bool web_password_is_default() {
    const std::string text = read_whole(WEB_PASSWORD_FILE);
    return text.find("\"default\": true") != std::string::npos || text.find("\"default\":true") != std::string::npos;
}

bool web_password_write_default(const std::string& password) { return web_password_file_write(password, true); }

bool frp_is_running() {
    // A status command that keeps failing is given up after a few tries: start-up must go on.
    std::string out;
    osc::CommandOptions opt;
    opt.timeout_ms = 1000;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string piece;
        const osc::CommandResult r = osc::run_shell("systemctl status frpc | grep 'active (running)'", &piece, opt);
        out += piece;
        if (r.rc == 0)
            break;
    }
    return out.find("active (running)") != std::string::npos;
}

void frp_set_enable(bool on) {
    std::string out;
    osc::run_shell(on ? "systemctl restart frpc" : "systemctl stop frpc", &out);
    std::printf(on ? "frp Enabled\n" : "frp Disabled\n");
    std::fflush(stdout);
}

FrpConfig _GetFrpConfig() {
    FrpConfig cfg;
    const std::string path = osc::sys_path(WEB_FRPC_INI);
    {
        std::ifstream f(path, std::ios::binary | std::ios::ate);
        if (f) {
            const auto size = static_cast<unsigned>(f.tellg());
            if (size < 300) {
                std::printf("ini file damaged, file size = %u\n", size);
                return cfg;
            }
        }
    }
    osc::IniData* ini = osc::ini_open(path.c_str());
    if (!ini) {
        std::printf("_GetFrpConfig, ini load failed\n");
        return cfg;
    }
    const char* addr = osc::ini_find(ini, "common", "server_addr");
    const char* w = osc::ini_find_nth(ini, 0, "remote_port");
    const char* p = osc::ini_find_nth(ini, 1, "remote_port");
    const char* c = osc::ini_find_nth(ini, 2, "remote_port");
    if (!addr || !w || !p || !c)
        std::printf("ini_get failed\n");
    cfg.server_addr = addr ? addr : "";
    cfg.web_port = w ? w : "";
    cfg.pic_port = p ? p : "";
    cfg.ctrl_port = c ? c : "";
    osc::ini_close(ini);
    return cfg;
}

bool frp_config_check(const FrpConfig& cfg) {
    unsigned v;
    return host_text(cfg.server_addr) && port_value(cfg.web_port, &v) && port_value(cfg.pic_port, &v) &&
           port_value(cfg.ctrl_port, &v);
}

bool frp_config_write(const FrpConfig& cfg) {
    unsigned web, pic, ctrl;
    if (!host_text(cfg.server_addr) || !port_value(cfg.web_port, &web) || !port_value(cfg.pic_port, &pic) ||
        !port_value(cfg.ctrl_port, &ctrl))
        return false;
    const std::string token = web_control_settings().tunnel_token;
    std::string ini = "[common]\nserver_addr = " + cfg.server_addr +
                      "\nserver_port = 7000\nlogin_fail_exit = false\ntls_enable = true\nprotocol = tcp\ntoken = " +
                      token + "\n";
    const std::pair<const std::string*, const char*> sections[] = {
        {&cfg.web_port, "80"}, {&cfg.pic_port, "9002"}, {&cfg.ctrl_port, "9001"}};
    for (const auto& s : sections)
        ini += "[" + *s.first + "]\ntype = tcp\nlocal_ip = 127.0.0.1\nlocal_port = " + s.second +
               "\nremote_port = " + *s.first + "\n";
    bool ok = web_file_write(WEB_FRPC_INI, ini);

    cJSON* o = cJSON_CreateObject();
    cJSON_AddBoolToObject(o, "show_material_download_page", false);
    cJSON_AddNumberToObject(o, "proxy_web_port", web);
    cJSON_AddNumberToObject(o, "proxy_pic_port", pic);
    cJSON_AddNumberToObject(o, "proxy_ctrl_port", ctrl);
    cJSON_AddNumberToObject(o, "pic_port", 9002);
    cJSON_AddNumberToObject(o, "ctrl_port", 9001);
    char* text = cJSON_Print(o);
    ok = text && web_file_write(WEB_CONFIG_JSON, text) && ok;
    cJSON_free(text);
    cJSON_Delete(o);
    frp_set_enable(true);
    return ok;
}

void frp_config_restore_default() {
    // A file copy through the write path: the user's tunnel settings stay whole until the
    // default copy is in place, and stay as they were when there is no default to copy.
    if (const int err = osc::copy_file_atomic(osc::sys_path(WEB_FRPC_DEFAULT_INI), osc::sys_path(WEB_FRPC_INI)))
        std::printf("webCtrl: %s not restored from its default: %s\n", WEB_FRPC_INI, std::strerror(err));
}
