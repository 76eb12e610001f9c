// Web command requests as a browser may send them: any bytes through the command service's
// request handling (gate, sessions, login, password files), with the application callback
// answering a fixed text. Exceptions are what the service prints and drops; anything else
// (a crash, a sanitizer report) is a fault.
#include <memory>
#include <stdexcept>
#include <string>

#include "CmdControlServer.h"
#include "fuzz_root.h"
#include "web_password_hash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        fuzz::root();
        const std::string dir = "/run/media/mmcblk0p7/oscillograph//webServer/static/.keep";
        fuzz::root().put(dir, nullptr, 0);
        web_password_file_write("pw", false);
        CmdControlServer& s = CmdControlServer::instance();
        s.set_cmd_callback([](const std::string&) { return std::string("{}"); });
        s.set_close_fn([](const std::shared_ptr<void>&) {});
        return true;
    }();
    (void)ready;
    static std::shared_ptr<void> conns[2] = {std::make_shared<int>(0), std::make_shared<int>(1)};
    bool close = false;
    try {
        CmdControlServer::instance().handleRequest(std::string(reinterpret_cast<const char*>(data), size),
                                                   conns[size & 1], &close);
    } catch (const std::exception&) {
    }
    CmdControlServer::instance().checkSessionTimeout();
    return 0;
}
