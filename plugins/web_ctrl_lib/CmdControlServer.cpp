#include "plugins/web_ctrl_lib/CmdControlServer.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <boost/asio/steady_timer.hpp>
#include <boost/json.hpp>
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include "platform/mono_clock.h"
#include "platform/sys_path.h"
#include "plugins/web_ctrl_lib/web_password_hash.h"
#include "plugins/web_ctrl_lib/web_request.h"

namespace json = boost::json;
using ws_server = websocketpp::server<websocketpp::config::asio>;

struct CmdControlServer::Impl {
    ws_server endpoint;
    std::unique_ptr<boost::asio::io_context> io;
    std::unique_ptr<boost::asio::steady_timer> timer;
};

namespace {

constexpr websocketpp::close::status::value kRefuseCode = 3000;

std::string default_reply(const std::string& req_type) {
    return "{\"reply_type\": \"No Response For: " + req_type + "\"}";
}

std::string compact(std::initializer_list<std::pair<const char*, std::string>> members) {
    json::object o;
    for (const auto& m : members)
        o[m.first] = m.second;
    return json::serialize(o);
}

// A request's text member whole: a NUL inside is part of it (the C string would end there, and
// "abc\u0000def" would be taken for "abc").
std::string whole_text(const json::value& v) {
    const json::string& s = v.as_string();
    return std::string(s.data(), s.size());
}

bool one_of(const std::string& s, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (s == n)
            return true;
    return false;
}

} // namespace

CmdControlServer& CmdControlServer::instance() {
    static CmdControlServer* server = new CmdControlServer; // never destroyed: its thread runs to exit
    return *server;
}

CmdControlServer::CmdControlServer() : impl_(new Impl) {}
CmdControlServer::~CmdControlServer() = default;

void CmdControlServer::set_cmd_callback(cmd_callback_t cb) { cmd_cb_ = std::move(cb); }

void CmdControlServer::set_listen(const std::string& address, std::uint16_t port) {
    address_ = address;
    port_ = port;
}

void CmdControlServer::set_close_fn(std::function<void(const std::shared_ptr<void>&)> fn) {
    close_fn_ = std::move(fn);
}

void CmdControlServer::set_ask_fn(std::function<void(const std::shared_ptr<void>&)> fn) {
    ask_fn_ = std::move(fn);
}

void CmdControlServer::reset_sessions() {
    std::lock_guard<std::mutex> lock(mtx_session_);
    sessions_.clear();
    current_.clear();
    failures_.clear();
    conns_.clear();
}

void CmdControlServer::Start() {
    thread_ = std::thread([this] { start(); });
    thread_.detach();
}

std::string CmdControlServer::get_login_uuid() {
    std::lock_guard<std::mutex> lock(mtx_session_);
    return current_;
}

void CmdControlServer::start() {
    try {
        ws_server& ep = impl_->endpoint;
        ep.clear_access_channels(websocketpp::log::alevel::all);
        ep.clear_access_channels(websocketpp::log::alevel::frame_payload);
        ep.clear_error_channels(websocketpp::log::elevel::all);
        impl_->io.reset(new boost::asio::io_context);
        ep.init_asio(impl_->io.get());
        ep.set_open_handshake_timeout(5000);
        // Connections are counted from accept, before their handshake: a flood of half-open
        // ones is shed at once and never takes the descriptors the instrument's own files need.
        ep.set_tcp_pre_init_handler([this](websocketpp::connection_hdl hdl) {
            std::shared_ptr<void> evicted;
            const std::string peer = peer_of(hdl);
            const bool ok = conns_.accept(hdl.lock(), peer, osc::mono_ms(), &evicted);
            if (evicted)
                drop(evicted);
            if (!ok) {
                if (!refusing_)
                    std::printf("webCtrl: connection from %s refused (%zu open, %zu without login)\n",
                                peer.c_str(), conns_.size(), conns_.untrusted());
                drop(hdl.lock());
            } else {
                // Until the login a message holds no more than a login needs.
                websocketpp::lib::error_code ec;
                if (ws_server::connection_ptr con = impl_->endpoint.get_con_from_hdl(hdl, ec))
                    con->set_max_message_size(WebConnections::kMaxMessageBeforeLogin);
            }
            refusing_ = !ok;
        });
        ep.set_validate_handler([this](websocketpp::connection_hdl hdl) {
            const bool ok = conns_.admit(hdl.lock(), osc::mono_ms());
            if (!ok)
                impl_->endpoint.get_con_from_hdl(hdl)->set_status(websocketpp::http::status_code::service_unavailable);
            return ok;
        });
        ep.set_open_handler([](websocketpp::connection_hdl) {});
        ep.set_fail_handler([this](websocketpp::connection_hdl hdl) { conns_.remove(hdl.lock()); });
        ep.set_close_handler([this](websocketpp::connection_hdl hdl) {
            conns_.remove(hdl.lock());
            connection_closed(hdl.lock());
        });
        ep.set_message_handler([this](websocketpp::connection_hdl hdl, ws_server::message_ptr msg) {
            on_message(hdl.lock(), msg->get_payload());
        });
        close_fn_ = [this](const std::shared_ptr<void>& conn) {
            websocketpp::lib::error_code ec;
            impl_->endpoint.close(websocketpp::connection_hdl(conn), kRefuseCode, "", ec);
        };
        ask_fn_ = [this](const std::shared_ptr<void>& conn) {
            websocketpp::lib::error_code ec;
            impl_->endpoint.ping(websocketpp::connection_hdl(conn), "", ec);
        };
        ep.set_pong_handler(
            [this](websocketpp::connection_hdl hdl, const std::string&) { connection_answered(hdl.lock()); });
        ep.set_reuse_addr(true);
        if (address_.empty())
            ep.listen(boost::asio::ip::tcp::v4(), port_);
        else
            ep.listen(boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address(address_), port_));
        ep.start_accept();
        impl_->timer.reset(new boost::asio::steady_timer(*impl_->io, std::chrono::seconds(3)));
        std::function<void(const boost::system::error_code&)> tick;
        tick = [this, &tick](const boost::system::error_code& ec) {
            if (ec)
                return;
            checkSessionTimeout();
            for (const auto& c : conns_.idle(osc::mono_ms()))
                drop(c);
            impl_->timer->expires_after(std::chrono::seconds(3));
            impl_->timer->async_wait(tick);
        };
        impl_->timer->async_wait(tick);
        impl_->io->run();
    } catch (const std::exception& e) {
        std::printf("%s\n", e.what());
    } catch (...) {
        std::printf("CmdControlServer::start: other exception\n");
    }
    std::fflush(stdout);
}

std::string CmdControlServer::peer_of(const std::weak_ptr<void>& hdl) {
    websocketpp::lib::error_code ec;
    ws_server::connection_ptr con = impl_->endpoint.get_con_from_hdl(hdl, ec);
    if (ec || !con)
        return std::string();
    boost::system::error_code aec;
    const auto remote = con->get_raw_socket().remote_endpoint(aec);
    return aec ? std::string() : remote.address().to_string();
}

void CmdControlServer::drop(const std::shared_ptr<void>& conn) {
    if (!conn)
        return;
    websocketpp::lib::error_code ec;
    ws_server::connection_ptr con = impl_->endpoint.get_con_from_hdl(websocketpp::connection_hdl(conn), ec);
    if (ec || !con)
        return;
    if (con->get_state() == websocketpp::session::state::open) {
        impl_->endpoint.close(websocketpp::connection_hdl(conn), kRefuseCode, "", ec);
        if (!ec)
            return;
    }
    // Before its handshake (or when the close cannot be sent) the socket is shut: the
    // connection ends at its next read and gives its descriptor back.
    boost::system::error_code sec;
    con->get_raw_socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, sec);
}

void CmdControlServer::on_message(const std::shared_ptr<void>& conn, const std::string& payload) {
    if (!conn)
        return;
    ws_server& ep = impl_->endpoint;
    const websocketpp::connection_hdl hdl(conn);
    try {
        conns_.touch(conn, osc::mono_ms());
        ws_server::connection_ptr con = ep.get_con_from_hdl(hdl);
        const std::string peer = peer_of(conn);
        bool close = false;
        std::int64_t retry_after = 0;
        std::string reply = handleRequest(payload, conn, &close, peer, &retry_after);
        // The owner's messages (SCPI, keys) may be as large as the service takes.
        if (con->get_max_message_size() < ep.get_max_message_size() && conns_.trusted(conn))
            con->set_max_message_size(ep.get_max_message_size());
        if (retry_after > 0) {
            // The login waits out its address's delay without holding up anyone else.
            unsigned& held = held_logins_[peer];
            if (held < kMaxHeldLogins) {
                ++held;
                auto t = std::make_shared<boost::asio::steady_timer>(*impl_->io, std::chrono::milliseconds(retry_after));
                t->async_wait([this, t, conn, payload, peer](const boost::system::error_code&) {
                    if (--held_logins_[peer] == 0)
                        held_logins_.erase(peer);
                    on_message(conn, payload);
                });
                return;
            }
            reply = compact({{"reply_type", "login_res"}, {"status", "failed"}, {"reason", "too many login attempts"}});
        }
        if (reply.empty())
            return;
        if (con->get_buffered_amount() > kMaxQueuedReplyBytes) {
            std::printf("webCtrl: client %s does not read its replies, closed\n", peer.c_str());
            ep.close(hdl, kRefuseCode, "");
            return;
        }
        ep.send(hdl, reply, websocketpp::frame::opcode::binary);
        if (close)
            ep.close(hdl, kRefuseCode, "");
    } catch (const std::exception& e) {
        std::printf("CmdControlServer::on_message error because: (%s)\n", e.what());
    }
    std::fflush(stdout);
}

std::int64_t CmdControlServer::login_delay_ms(unsigned failures) {
    if (failures == 0)
        return 0;
    std::int64_t d = kLoginDelayFirstMs;
    for (unsigned i = 1; i < failures && d < kLoginDelayMaxMs; ++i)
        d *= 2;
    return std::min(d, kLoginDelayMaxMs);
}

std::int64_t CmdControlServer::login_wait_ms(const std::string& peer) {
    std::lock_guard<std::mutex> lock(mtx_session_);
    auto it = failures_.find(peer);
    if (it == failures_.end())
        return 0;
    return std::max<std::int64_t>(0, it->second.next_ms - osc::mono_ms());
}

std::string CmdControlServer::handleRequest(const std::string& payload, const std::shared_ptr<void>& conn,
                                            bool* close, const std::string& peer, std::int64_t* retry_after_ms) {
    *close = false;
    json::value root;
    if (!web_request_parse(payload, &root))
        return "";
    const json::object& req = root.as_object();
    const std::string req_type(req.at("req_type").as_string().c_str());
    const std::string uuid(req.at("uuid").as_string().c_str());
    std::string reply = default_reply(req_type);
    const std::int64_t now = osc::mono_ms();
    if (req_type == "login") {
        conns_.attempt(conn, now);
        const std::int64_t wait = login_wait_ms(peer);
        if (wait > 0) {
            if (retry_after_ms)
                *retry_after_ms = wait;
            return "";
        }
    }

    bool owner = false; // the request comes from the client holding the login
    {
        std::lock_guard<std::mutex> lock(mtx_session_);
        // Login gate. SCPI commands can change every setting of the instrument, so they
        // need the login like every other application request.
        auto cur = current_.empty() ? sessions_.end() : sessions_.find(current_);
        const bool cur_logged = cur != sessions_.end() && cur->second.logged_in;
        if (cur != sessions_.end() && cur->first == uuid) {
            owner = cur_logged;
        } else if (cur_logged) {
            if (!one_of(req_type, {"ping", "info", "language_query", "login_state"})) {
                *close = true;
                return compact({{"reply_type", "login_res"}, {"status", "failed"}, {"reason", "already login"}});
            }
        } else if (!one_of(req_type, {"login", "ping", "info", "language_query", "login_state"})) {
            return "";
        }

        // Session step.
        auto it = sessions_.find(uuid);
        if (it == sessions_.end()) {
            if (sessions_.size() > 3) {
                *close = true;
                return compact({{"reply_type", req_type}, {"status", "failed"}, {"reason", "Too Many Users"}});
            }
            if (sessions_.size() == 3) {
                for (auto s = sessions_.begin(); s != sessions_.end(); ++s)
                    if (!s->second.logged_in) {
                        if (current_ == s->first)
                            current_.clear();
                        sessions_.erase(s);
                        break;
                    }
            }
            WebSession s;
            s.uuid = uuid;
            s.connection = conn;
            s.last_active_ms = now;
            sessions_.emplace(uuid, s);
        } else {
            bool anyone = false;
            for (const auto& s : sessions_)
                anyone = anyone || s.second.logged_in;
            WebSession& s = it->second;
            // A dropped login comes back without a password only shortly after the drop.
            if (!anyone && s.resumable && s.dropped_ms >= 0 && now - s.dropped_ms <= kResumeWindowMs) {
                s.logged_in = true;
                s.dropped_ms = -1;
                // The login lives on this connection now: it is the one asked when the
                // login falls silent, and closed with it.
                s.connection = conn;
                current_ = uuid;
                owner = true;
            }
        }
    }

    if (owner)
        conns_.trust(conn);
    if (req_type == "login")
        return login(uuid, whole_text(req.at("user_name")), whole_text(req.at("password")), conn, peer);
    if (req_type == "signout") {
        std::shared_ptr<void> target;
        {
            std::lock_guard<std::mutex> lock(mtx_session_);
            auto it = sessions_.find(uuid);
            if (it != sessions_.end())
                target = it->second.connection.lock();
        }
        if (target && close_fn_)
            close_fn_(target);
        return reply;
    }
    if (req_type == "ping") {
        std::lock_guard<std::mutex> lock(mtx_session_);
        auto it = sessions_.find(uuid);
        if (it != sessions_.end()) {
            it->second.last_active_ms = now;
            it->second.asked_ms = -1;
        }
        return compact({{"reply_type", "pong"}});
    }
    if (req_type == "login_state") {
        std::lock_guard<std::mutex> lock(mtx_session_);
        auto it = sessions_.find(uuid);
        const bool in = it != sessions_.end() && it->second.logged_in;
        return compact({{"reply_type", "login_state"}, {"state", in ? "1" : "0"}});
    }
    if (req_type == "web_control_password_config")
        return set_password(whole_text(req.at("password")));
    if (req_type == "web_control_password_remember") {
        if (!set_password_remember(req.at("password_remember").as_bool()))
            return compact({{"reply_type", req_type}, {"status", "failed"}});
        return reply;
    }
    // The application sees the request exactly as read here.
    return cmd_cb_ ? cmd_cb_(json::serialize(root), owner) : std::string();
}

std::string CmdControlServer::login(const std::string& uuid, const std::string& user, const std::string& password,
                                    const std::shared_ptr<void>& conn, const std::string& peer) {
    // Without a readable password file nobody can log in: the client is told so.
    const std::string unavailable =
        compact({{"reply_type", "login_res"}, {"status", "failed"}, {"reason", "password file unavailable"}});
    std::ifstream f(osc::sys_path(WEB_PASSWORD_FILE), std::ios::binary);
    if (!f) {
        std::printf("webCtrl login: password file missing\n");
        return unavailable;
    }
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    json::error_code ec;
    const json::value file = json::parse(text, ec);
    const json::object* o = !ec && file.is_object() ? &file.as_object() : nullptr;
    const json::value* fu = o ? o->if_contains("user_name") : nullptr;
    const json::value* fp = o ? o->if_contains("password") : nullptr;
    if (!fu || !fp || !fu->is_string() || !fp->is_string()) {
        std::printf("webCtrl login: password file damaged\n");
        return unavailable;
    }
    const json::value* fd = o->if_contains("default");
    const bool is_default = fd && fd->is_bool() && fd->as_bool();
    const std::int64_t now = osc::mono_ms();
    if (user != whole_text(*fu) || !web_password_matches(password, whole_text(*fp))) {
        std::lock_guard<std::mutex> lock(mtx_session_);
        if (failures_.size() >= 1024) // forget addresses whose delay has run out
            for (auto it = failures_.begin(); it != failures_.end();)
                it = it->second.next_ms < now ? failures_.erase(it) : std::next(it);
        LoginFailures& lf = failures_[peer];
        ++lf.count;
        const std::int64_t delay = login_delay_ms(lf.count);
        lf.next_ms = now + delay;
        std::printf("webCtrl login failed from %s (%u in a row), next login checked in %lld ms\n",
                    peer.empty() ? "?" : peer.c_str(), lf.count, static_cast<long long>(delay));
        return compact({{"reply_type", "login_res"}, {"status", "failed"}, {"reason", "user name or password is wrong"}});
    }
    {
        std::lock_guard<std::mutex> lock(mtx_session_);
        failures_.erase(peer);
        auto it = sessions_.find(uuid);
        if (it == sessions_.end()) {
            WebSession s;
            s.uuid = uuid;
            s.connection = conn;
            sessions_.emplace(uuid, s);
        } else {
            // A uuid that logs in again (its page reloaded) does so on a new connection.
            it->second.connection = conn;
        }
        for (auto& s : sessions_) {
            const bool me = s.first == uuid;
            s.second.logged_in = me;
            s.second.resumable = me;
            s.second.dropped_ms = -1;
            s.second.asked_ms = -1;
            if (me)
                s.second.last_active_ms = now;
        }
        current_ = uuid;
    }
    conns_.trust(conn);
    json::object ok;
    ok["reply_type"] = "login_res";
    ok["status"] = "success";
    // Tells the page to ask for a password of the user's own.
    ok["password_default"] = is_default;
    return json::serialize(ok);
}

std::string CmdControlServer::set_password(const std::string& password) {
    // An empty password would let anyone in: refused, the stored one stays. So is one with a
    // NUL, which no hash takes whole (web_password_hash).
    const bool ok = !password.empty() && web_password_file_write(password, false) && set_password_remember(false);
    return compact({{"reply_type", "web_control_password_config"}, {"status", ok ? "success" : "failed"}});
}

bool CmdControlServer::set_password_remember(bool remember) {
    json::object o;
    o["password_remember"] = remember;
    return web_file_write(WEB_PASSWORD_REMEMBER_FILE, json::serialize(o));
}

void CmdControlServer::checkSessionTimeout() {
    const std::int64_t now = osc::mono_ms();
    const std::int64_t now_s = now / 1000;
    std::vector<std::shared_ptr<void>> to_close, to_ask;
    {
        std::lock_guard<std::mutex> lock(mtx_session_);
        for (auto& s : sessions_) {
            if (!s.second.logged_in || s.second.last_active_ms / 1000 >= now_s - 3)
                continue;
            const std::shared_ptr<void> c = s.second.connection.lock();
            // A silent login whose connection is still there is asked first; it goes only
            // when the ask stays unanswered.
            if (c && ask_fn_ && s.second.asked_ms < 0) {
                s.second.asked_ms = now;
                to_ask.push_back(c);
                continue;
            }
            if (c && ask_fn_ && now - s.second.asked_ms <= kAskAnswerMs)
                continue;
            std::printf("webCtrl: login of %s silent for %lld ms, closed\n", s.first.c_str(),
                        static_cast<long long>(now - s.second.last_active_ms));
            if (c)
                to_close.push_back(c);
            s.second.logged_in = false;
            s.second.resumable = false; // a silent client logs in again
            s.second.asked_ms = -1;
            if (current_ == s.first)
                current_.clear();
        }
    }
    for (const auto& c : to_ask)
        ask_fn_(c);
    for (const auto& c : to_close)
        if (close_fn_)
            close_fn_(c);
    if (!to_close.empty())
        std::fflush(stdout);
}

void CmdControlServer::connection_answered(const std::shared_ptr<void>& conn) {
    if (!conn)
        return;
    std::lock_guard<std::mutex> lock(mtx_session_);
    for (auto& s : sessions_)
        if (s.second.connection.lock() == conn)
            s.second.asked_ms = -1;
}

void CmdControlServer::connection_closed(const std::shared_ptr<void>& conn) {
    if (!conn)
        return;
    std::lock_guard<std::mutex> lock(mtx_session_);
    for (auto& s : sessions_) {
        if (s.second.connection.lock() == conn) {
            if (s.second.logged_in)
                s.second.dropped_ms = osc::mono_ms();
            s.second.logged_in = false;
            if (current_ == s.first)
                current_.clear();
            break;
        }
    }
}
