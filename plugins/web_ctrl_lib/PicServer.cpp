#include "plugins/web_ctrl_lib/PicServer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <map>

#include <boost/asio/steady_timer.hpp>

#include <lzo/lzo1x.h>
#include <nlohmann/json.hpp>
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include "plugins/web_ctrl_lib/CmdControlServer.h"
#include "base/console_log.h"
#include "platform/mono_clock.h"
#include "plugins/capture/screen_capture.h"

using ws_server = websocketpp::server<websocketpp::config::asio>;

PicServer& PicServer::instance() {
    static PicServer* server = new PicServer; // never destroyed: its thread runs to exit
    return *server;
}

void PicServer::set_pic_callback(pic_callback_t cb) { pic_cb_ = std::move(cb); }

void PicServer::set_listen(const std::string& address, std::uint16_t port) {
    address_ = address;
    port_ = port;
}

void PicServer::Start() { std::thread([this] { run(); }).detach(); }

void PicServer::run() {
    try {
        auto ep = std::make_unique<ws_server>();
        ep->clear_access_channels(websocketpp::log::alevel::all);
        ep->clear_access_channels(websocketpp::log::alevel::frame_payload);
        ep->clear_error_channels(websocketpp::log::elevel::all);
        boost::asio::io_context io;
        ep->init_asio(&io);
        ws_server* e = ep.get();
        ep->set_open_handshake_timeout(5000);
        auto peer_of = [e](const websocketpp::connection_hdl& hdl) {
            websocketpp::lib::error_code ec;
            ws_server::connection_ptr con = e->get_con_from_hdl(hdl, ec);
            boost::system::error_code aec;
            const auto remote = ec || !con ? boost::asio::ip::tcp::endpoint() : con->get_raw_socket().remote_endpoint(aec);
            return ec || !con || aec ? std::string() : remote.address().to_string();
        };
        // Closes with code 3000, or shuts the socket while the handshake is not done.
        auto drop = [e](const std::shared_ptr<void>& conn) {
            websocketpp::lib::error_code ec;
            ws_server::connection_ptr con = conn ? e->get_con_from_hdl(websocketpp::connection_hdl(conn), ec) : nullptr;
            if (ec || !con)
                return;
            if (con->get_state() == websocketpp::session::state::open) {
                e->close(websocketpp::connection_hdl(conn), 3000, "", ec);
                if (!ec)
                    return;
            }
            boost::system::error_code sec;
            con->get_raw_socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, sec);
        };
        bool refusing = false;
        // Counted from accept, as on the command service.
        ep->set_tcp_pre_init_handler([this, e, &refusing, peer_of, drop](websocketpp::connection_hdl hdl) {
            std::shared_ptr<void> evicted;
            const std::string peer = peer_of(hdl);
            const bool ok = conns_.accept(hdl.lock(), peer, osc::mono_ms(), &evicted);
            if (evicted)
                drop(evicted);
            if (!ok) {
                if (!refusing)
                    std::printf("webPic: connection from %s refused (%zu open, %zu without login)\n", peer.c_str(),
                                conns_.size(), conns_.untrusted());
                drop(hdl.lock());
            } else {
                // Until the login a message holds no more than a login needs.
                websocketpp::lib::error_code ec;
                if (ws_server::connection_ptr con = e->get_con_from_hdl(hdl, ec))
                    con->set_max_message_size(WebConnections::kMaxMessageBeforeLogin);
            }
            refusing = !ok;
        });
        ep->set_validate_handler([this, e](websocketpp::connection_hdl hdl) {
            const bool ok = conns_.admit(hdl.lock(), osc::mono_ms());
            if (!ok)
                e->get_con_from_hdl(hdl)->set_status(websocketpp::http::status_code::service_unavailable);
            return ok;
        });
        ep->set_open_handler([](websocketpp::connection_hdl) {});
        ep->set_fail_handler([this](websocketpp::connection_hdl hdl) { conns_.remove(hdl.lock()); });
        ep->set_close_handler([this](websocketpp::connection_hdl hdl) { conns_.remove(hdl.lock()); });
        // One picture at a time per connection: an ask that comes while the last picture is
        // still being written (asked again at once, or the client took it whole before this
        // thread saw the write end) is answered once the write is done, never dropped: the
        // client would wait for its answer without a word, and be closed as silent. Each
        // connection counts its asks that wait, and one timer serves them in turn.
        std::map<std::shared_ptr<void>, int, std::owner_less<std::shared_ptr<void>>> waiting;
        std::function<void(websocketpp::connection_hdl, bool)> send_picture;
        auto retry = [&io, &send_picture](websocketpp::connection_hdl hdl) {
            auto later = std::make_shared<boost::asio::steady_timer>(io, std::chrono::milliseconds(kPictureRetryMs));
            later->async_wait([later, hdl, &send_picture](const boost::system::error_code& ec) {
                if (!ec)
                    send_picture(hdl, false);
            });
        };
        // asked: a new ask; otherwise the timer of the asks that wait.
        send_picture = [this, e, &waiting, retry](websocketpp::connection_hdl hdl, bool asked) {
            const std::shared_ptr<void> key = hdl.lock();
            websocketpp::lib::error_code ec;
            ws_server::connection_ptr con = key ? e->get_con_from_hdl(hdl, ec) : nullptr;
            if (!key || ec || !con || con->get_state() != websocketpp::session::state::open) {
                if (key)
                    waiting.erase(key);
                return;
            }
            auto it = waiting.find(key);
            if (asked && it != waiting.end()) {
                ++it->second;  // the timer of this connection's asks serves it in turn
                return;
            }
            if (!asked && it == waiting.end())
                return;
            if (!may_send(con->get_buffered_amount())) {
                if (asked)
                    waiting.emplace(key, 1);
                retry(hdl);
                return;
            }
            if (it != waiting.end() && --it->second <= 0)
                waiting.erase(it);
            std::uint8_t* buf = nullptr;
            const std::size_t len = pic_cb_ ? pic_cb_(&buf) : 0;
            if (len && buf)
                e->send(hdl, buf, len, websocketpp::frame::opcode::binary, ec);
            if (ec)
                std::printf("send pic failed because: (%s)\n", ec.message().c_str());
            if (waiting.count(key))
                retry(hdl);  // the next ask goes out once this picture is written
        };
        ep->set_message_handler([this, e, &send_picture](websocketpp::connection_hdl hdl, ws_server::message_ptr msg) {
            conns_.touch(hdl.lock(), osc::mono_ms());
            const std::string login = CmdControlServer::instance().get_login_uuid();
            try {
                const nlohmann::json req = nlohmann::json::parse(msg->get_payload());
                const std::string req_type = req.at("req_type").get<std::string>();
                const std::string uuid = req.at("uuid").get<std::string>();
                if (req_type != "pic" || login.empty() || uuid != login) {
                    websocketpp::lib::error_code ec;
                    e->close(hdl, 3000, "", ec);
                    return;
                }
                // The owner's picture connection has no login deadline and no bound of its own.
                conns_.trust(hdl.lock());
                websocketpp::lib::error_code ec;
                if (ws_server::connection_ptr con = e->get_con_from_hdl(hdl, ec))
                    con->set_max_message_size(e->get_max_message_size());
                send_picture(hdl, true);
            } catch (const std::exception& ex) {
                std::printf("send pic failed because: (%s)\n", ex.what());
                std::fflush(stdout);
            }
        });
        ep->set_reuse_addr(true);
        if (address_.empty())
            ep->listen(boost::asio::ip::tcp::v4(), port_);
        else
            ep->listen(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address(address_), port_));
        ep->start_accept();
        // Connections that stay silent are closed.
        boost::asio::steady_timer timer(io);
        std::function<void(const boost::system::error_code&)> tick = [&](const boost::system::error_code& ec) {
            if (ec)
                return;
            for (const auto& c : conns_.idle(osc::mono_ms()))
                drop(c);
            timer.expires_after(std::chrono::seconds(3));
            timer.async_wait(tick);
        };
        timer.expires_after(std::chrono::seconds(3));
        timer.async_wait(tick);
        io.run();
    } catch (const std::exception& ex) {
        std::printf("%s\n", ex.what());
    } catch (...) {
        std::printf("other exception\n");
    }
    std::fflush(stdout);
}

namespace {
std::uint8_t web_pic_frame[WEB_PIC_FRAME_SIZE];
std::uint8_t web_pic_packed[WEB_PIC_FRAME_SIZE + WEB_PIC_FRAME_SIZE / 16 + 64 + 3];
} // namespace

std::size_t web_pic_callback(std::uint8_t** buf) {
    std::memset(web_pic_frame, 0, sizeof web_pic_frame);
    if (!capture_screen_rgb24(web_pic_frame, sizeof web_pic_frame))
        return 0;
    if (lzo_init() != LZO_E_OK) {
        if (OSC_LOG_ON())
            std::printf("bmp_lzo_conpress init failed\r");
        return 0;
    }
    void* wrkmem = std::malloc(LZO1X_1_MEM_COMPRESS);
    if (!wrkmem) {
        if (OSC_LOG_ON())
            std::printf("bmp_lzo_conpress wrkmem malloc failed\r");
        return 0;
    }
    lzo_uint out_len = 0;
    const int r = lzo1x_1_compress(web_pic_frame, WEB_PIC_FRAME_SIZE, web_pic_packed, &out_len, wrkmem);
    std::free(wrkmem);
    if (r != LZO_E_OK)
        return 0;
    *buf = web_pic_packed;
    return out_len;
}
