#include "plugins/web/web_cmd.h"

#include <cjson/cJSON.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "plugins/web/SCPI_WEB.h"
#include "runtime_utils/base64.h"
#include "base/console_log.h"
#include "board/api/kel_indev_net.h"
#include "data/language/language_package.h"
#include "plugins/scpi/scpi_app/scpi_cmd_registry.h"
#include "data/language/utility_basic_control.h"
#include "board/api/utility_network_control.h"
#include "plugins/web/web_control.h"

namespace {

using handler_t = cJSON* (*)(cJSON*);

// Whether the request being handled comes from the client holding the login (server thread).
thread_local bool t_logged_in = true;

std::string member_text(cJSON* req, const char* name) {
    const cJSON* m = cJSON_GetObjectItem(req, name);
    return cJSON_IsString(m) && m->valuestring ? m->valuestring : "";
}

// One member per object, printed compact into a text.
std::string pairs_text(std::initializer_list<std::pair<const char*, std::string>> items) {
    cJSON* arr = cJSON_CreateArray();
    for (const auto& it : items) {
        cJSON* o = cJSON_CreateObject();
        cJSON_AddStringToObject(o, it.first, it.second.c_str());
        cJSON_AddItemToArray(arr, o);
    }
    char* p = cJSON_PrintUnformatted(arr);
    std::string s = p ? p : "";
    cJSON_free(p);
    cJSON_Delete(arr);
    return s;
}

void add_section(cJSON* data, const char* title, const std::string& content) {
    cJSON* o = cJSON_CreateObject();
    cJSON_AddStringToObject(o, "title", title);
    cJSON_AddStringToObject(o, "content", content.c_str());
    cJSON_AddItemToArray(data, o);
}

cJSON* web_info(cJSON*) {
    cJSON* q = cJSON_CreateObject();
    cJSON_AddStringToObject(q, "cmd", ":SYSTem:INFO?\n");
    cJSON* r = web_scpi_cmd(q);
    cJSON_Delete(q);
    if (!r)
        return nullptr;
    const std::string ret = member_text(r, "ret_str");
    cJSON_Delete(r);
    // The decoded text is at most 3 bytes for every 4 characters.
    std::vector<std::uint8_t> buf(ret.size() / 4 * 3 + 3);
    const int n = base64_decode_buffer(ret.c_str(), buf.data());
    const std::string text(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        const size_t c = text.find(',', start);
        f.push_back(text.substr(start, c == std::string::npos ? std::string::npos : c - start));
        if (c == std::string::npos)
            break;
        start = c + 1;
    }
    f.resize(std::max<size_t>(f.size(), 11));
    // The device default password is made from the serial number: only the client holding
    // the login is told it.
    const std::string manufacturer = "QORVEX", model = f[8], serial = t_logged_in ? f[10] : "", firmware = f[1];
    const std::string ip = kel_indev_net::get_ip_addr(false), mask = kel_indev_net::get_netmask(false),
                      gw = kel_indev_net::get_gateway(false), mac = kel_indev_net::get_mac_addr(false);
    cJSON* reply = cJSON_CreateObject();
    cJSON_AddStringToObject(reply, "reply_type", "info");
    cJSON* data = cJSON_AddArrayToObject(reply, "reply_data");
    add_section(data, "base_information",
                pairs_text({{"manufacturer", manufacturer}, {"model_type", model}, {"serial_number", serial},
                            {"firmware_version", firmware},
                            {"device_description", manufacturer + " " + model + " " + serial}}));
    add_section(data, "lan_information",
                pairs_text({{"ip_address", ip}, {"mask", mask}, {"gateway", gw}, {"mac_address", mac},
                            {"auto_mdix", "false"}}));
    add_section(data, "lxi_information",
                pairs_text({{"lxi_version", "1.4 core LXI"}, {"lxi_hostname", ip}, {"lxi_extended_functions", "NONE"}}));
    add_section(data, "visa_information",
                pairs_text({{"visa_tcp_ip", "TCP/IP:" + ip}, {"visa_hislip", "HISLIP:" + ip},
                            {"visa_vxi_11", "VXI-11:" + ip}, {"visa_gpib_over_lan", "GPIB-Over-LAN:" + ip},
                            {"visa_usb", "USB:" + ip}, {"visa_gpib", "GPIB:" + ip}}));
    return reply;
}

cJSON* web_screen_size(cJSON*) {
    cJSON* r = cJSON_CreateObject();
    cJSON_AddStringToObject(r, "reply_type", "screen_size");
    cJSON_AddStringToObject(r, "screen_width", "1024");
    cJSON_AddStringToObject(r, "screen_height", "600");
    return r;
}

cJSON* web_language_query(cJSON*) {
    // The language index counts the valid entries of the table.
    const int index = utility_basic_control::instance().get_language();
    const language_package* table = get_language_table();
    std::string name;
    for (int i = 0, valid = 0; table && i < LANGUAGE_PACKAGE_MAX; ++i) {
        if (!table[i].valid)
            continue;
        if (valid++ == index) {
            name = table[i].name;
            break;
        }
    }
    cJSON* r = cJSON_CreateObject();
    cJSON_AddStringToObject(r, "reply_type", "language_query");
    cJSON_AddStringToObject(r, "using", name.c_str());
    return r;
}

cJSON* web_lan_info(cJSON*) {
    const FrpConfig frp = _GetFrpConfig();
    cJSON* r = cJSON_CreateObject();
    cJSON_AddStringToObject(r, "reply_type", "lan_info");
    cJSON_AddStringToObject(r, "status", "success");
    cJSON_AddStringToObject(r, "type", utility_network_control::instance().get_eth_mode() == 1 ? "DHCP" : "STATIC");
    cJSON_AddStringToObject(r, "ip", kel_indev_net::get_ip_addr(false).c_str());
    cJSON_AddStringToObject(r, "mask", kel_indev_net::get_netmask(false).c_str());
    cJSON_AddStringToObject(r, "gateway", kel_indev_net::get_gateway(false).c_str());
    cJSON_AddStringToObject(r, "frp_server_ip", frp.server_addr.c_str());
    cJSON_AddStringToObject(r, "web_port", frp.web_port.c_str());
    cJSON_AddStringToObject(r, "pic_port", frp.pic_port.c_str());
    cJSON_AddStringToObject(r, "ctrl_port", frp.ctrl_port.c_str());
    return r;
}

cJSON* web_frp_config(cJSON* req) {
    FrpConfig cfg;
    cfg.server_addr = member_text(req, "frp_server_ip");
    cfg.web_port = member_text(req, "web_port");
    cfg.pic_port = member_text(req, "pic_port");
    cfg.ctrl_port = member_text(req, "ctrl_port");
    if (!frp_config_check(cfg)) {
        // Nothing is written; the client is told why.
        cJSON* r = cJSON_CreateObject();
        cJSON_AddStringToObject(r, "reply_type", "frp_config");
        cJSON_AddStringToObject(r, "status", "failed");
        cJSON_AddStringToObject(r, "reason", "invalid address or port");
        return r;
    }
    const bool ok = frp_config_write(cfg);
    cJSON* r = cJSON_CreateObject();
    cJSON_AddStringToObject(r, "reply_type", "frp_config");
    cJSON_AddStringToObject(r, "status", ok ? "success" : "failed");
    utility_network_control::instance().set_frp_update(1, true);
    return r;
}

cJSON* web_scpi_list(cJSON*) {
    std::vector<char> buf(65536);
    cJSON* r = cJSON_CreateObject();
    cJSON_AddStringToObject(r, "reply_type", "scpi_list");
    if (scpi_cmd_registry_list_json(buf.data(), buf.size()))
        cJSON_AddStringToObject(r, "reply_data", buf.data());
    return r;
}

cJSON* web_key_press(cJSON* req) {
    WebKeyBoardKeyClicked(req);
    return nullptr;
}

// Members are looked up regardless of letter case, so a request that names one twice (in
// any letter case) could be read two ways: it is not handled.
bool names_unambiguous(const cJSON* obj) {
    std::set<std::string> seen;
    for (const cJSON* c = obj->child; c; c = c->next) {
        std::string name = c->string ? c->string : "";
        for (char& ch : name)
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (!seen.insert(name).second)
            return false;
    }
    return true;
}

struct web_request {
    const char* req_type;
    handler_t handler;
};

const web_request web_request_table[] = {
    {"info", web_info},         {"screen_size", web_screen_size}, {"language_query", web_language_query},
    {"lan_info", web_lan_info}, {"frp_config", web_frp_config},   {"scpi_cmd", web_scpi_cmd},
    {"scpi_list", web_scpi_list}, {"KEY_Press", web_key_press},
};

} // namespace

std::string web_cmd_callback(const std::string& request, bool logged_in) {
    t_logged_in = logged_in;
    cJSON* req = cJSON_ParseWithLength(request.data(), request.size());
    if (!req)
        return "";
    if (!cJSON_IsObject(req) || !names_unambiguous(req)) {
        cJSON_Delete(req);
        return "";
    }
    const std::string req_type = member_text(req, "req_type");
    std::string reply;
    bool found = false;
    for (const auto& e : web_request_table) {
        if (req_type == e.req_type) {
            found = true;
            if (cJSON* r = e.handler(req)) {
                char* p = cJSON_PrintUnformatted(r);
                reply = p ? p : "";
                cJSON_free(p);
                cJSON_Delete(r);
            }
            break;
        }
    }
    if (!found)
        reply = "{\"undefined\": \"" + req_type + "\"}";
    cJSON_Delete(req);
    return reply;
}

web_keyboard_links& get_web_keyboard_links() {
    static web_keyboard_links l;
    return l;
}

void WebKeyBoardKeyClicked(cJSON* req) {
    const std::string key = member_text(req, "keyValue");
    if (OSC_LOG_ON()) {
        std::printf("\33[1;37mwebKeyboard:%s\n", key.c_str());
        std::fflush(stdout);
    }
    if (const auto& press = get_web_keyboard_links().press)
        press(key.c_str());
}
