#include "plugins/web/SCPI_WEB.h"

#include <cjson/cJSON.h>

#include <string>
#include <vector>

#include "runtime_utils/base64.h"

SCPI_WEB& SCPI_WEB::instance() {
    static SCPI_WEB* port = new SCPI_WEB; // lives to the end of the process, like the other ports
    if (!port->ready_)
        port->init();
    return *port;
}

int SCPI_WEB::init() {
    const int r = init_context(SCPI_PORT_WEB);
    if (r >= 0)
        ready_ = true;
    return r;
}

namespace {
std::string member_text(cJSON* req, const char* name) {
    const cJSON* m = cJSON_GetObjectItem(req, name); // names match regardless of letter case
    return cJSON_IsString(m) && m->valuestring ? m->valuestring : "";
}
} // namespace

cJSON* web_scpi_cmd(cJSON* req) {
    SCPI_WEB& port = SCPI_WEB::instance();
    scpi_context_t* ctx = port.context();
    if (!port.ready() || !ctx)
        return nullptr;
    const std::string cmd = member_text(req, "cmd");
    const std::string message_id = member_text(req, "messageId");
    // The parser holds a message back until its line end: a browser's command often has
    // none, and it would otherwise be joined to the next client's command.
    std::string fed = cmd;
    if (fed.empty() || fed.back() != '\n')
        fed += '\n';
    if (scpi_port_input(ctx, 0, fed.c_str(), static_cast<int>(fed.size())) != 0)
        return nullptr;
    const long len = ctx->send_buf ? static_cast<long>(ctx->send_len) : 0;
    if (len <= 0)
        return nullptr;
    std::vector<char> text((static_cast<size_t>(len) + 2) / 3 * 4 + 1);
    base64_encode_buffer(reinterpret_cast<const std::uint8_t*>(ctx->send_buf), text.data(), len);
    if (!text[0])
        return nullptr;
    cJSON* reply = cJSON_CreateObject();
    cJSON_AddStringToObject(reply, "reply_type", "scpi_ret");
    cJSON_AddStringToObject(reply, "ret_cmd", cmd.c_str());
    cJSON_AddStringToObject(reply, "ret_str", text.data());
    if (!message_id.empty())
        cJSON_AddStringToObject(reply, "messageId", message_id.c_str());
    return reply;
}
