// Web command requests as a browser may send them: any bytes through the command service's
// request handling (gate, sessions, login, password files), with the application callback
// answering a fixed text. Exceptions are what the service prints and drops; anything else
// (a crash, a sanitizer report) is a fault, and so is a request that reaches the application
// without a login.
//
// One input is a short conversation: its lines are requests, handled in order on one of two
// connections (the line's length chooses), from a fresh session table and the stored password.
// The seeds (web_request_seeds/) log in with the user "admin" and the password "pw".
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include <boost/json.hpp>

#include "plugins/web_ctrl_lib/CmdControlServer.h"
#include "fuzz/fuzz_root.h"
#include "platform/sys_path.h"
#include "plugins/web_ctrl_lib/web_password_hash.h"

namespace {

constexpr const char* kPasswordFile = "/run/media/mmcblk0p7/oscillograph//webServer/static/password.json";
// Requests of one input at most: a conversation, not a flood.
constexpr int kMaxRequests = 16;

std::string read_all(const std::string& host) {
    std::ifstream f(host, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool g_logged_in = false;

// Whether the gate may hand this request on: one the application answers without a login (the
// page's information before the login), or one of the session holding the login.
bool may_reach_application(const std::string& request) {
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(request, ec);
    const boost::json::object* o = !ec && v.is_object() ? &v.as_object() : nullptr;
    const boost::json::value* t = o ? o->if_contains("req_type") : nullptr;
    const boost::json::value* u = o ? o->if_contains("uuid") : nullptr;
    if (!t || !t->is_string() || !u || !u->is_string())
        return false;
    if (t->as_string() == "info" || t->as_string() == "language_query")
        return true;
    return g_logged_in && std::string(u->as_string().c_str()) == CmdControlServer::instance().get_login_uuid();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static std::string stored_password;
    static const bool ready = [] {
        fuzz::root();
        const std::string dir = "/run/media/mmcblk0p7/oscillograph//webServer/static/.keep";
        fuzz::root().put(dir, nullptr, 0);
        web_password_file_write("pw", false);
        stored_password = read_all(osc::sys_path(kPasswordFile));
        CmdControlServer& s = CmdControlServer::instance();
        s.set_cmd_callback([](const std::string& request, bool) {
            if (!may_reach_application(request))
                std::abort();
            return std::string("{}");
        });
        s.set_close_fn([](const std::shared_ptr<void>&) {});
        return true;
    }();
    (void)ready;
    static std::shared_ptr<void> conns[2] = {std::make_shared<int>(0), std::make_shared<int>(1)};
    CmdControlServer& server = CmdControlServer::instance();
    server.reset_sessions();
    g_logged_in = false;
    // A request of an earlier input may have changed the password: back to the seeds' one
    // (the bytes as stored: hashing again would cost milliseconds per input).
    const std::string host = osc::sys_path(kPasswordFile);
    if (read_all(host) != stored_password)
        fuzz::root().put(kPasswordFile, reinterpret_cast<const std::uint8_t*>(stored_password.data()),
                         stored_password.size());
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t from = 0;
    for (int n = 0; n < kMaxRequests && from <= text.size(); ++n) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos)
            end = text.size();
        const std::string request = text.substr(from, end - from);
        from = end + 1;
        bool close = false;
        std::string reply;
        try {
            reply = server.handleRequest(request, conns[request.size() & 1], &close);
        } catch (const std::exception&) {
        }
        if (reply.find("\"login_res\"") != std::string::npos && reply.find("\"success\"") != std::string::npos)
            g_logged_in = true;
    }
    server.checkSessionTimeout();
    return 0;
}
