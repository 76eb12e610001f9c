#include "CmdControlServer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include <boost/asio/steady_timer.hpp>
#include <boost/json.hpp>
#include <websocketpp/config/asio_no_tls.hpp>
#include <websocketpp/server.hpp>

#include "mono_clock.h"
#include "sys_path.h"
#include "web_password_hash.h"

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

void CmdControlServer::reset_sessions() {
    std::lock_guard<std::mutex> lock(mtx_session_);
    sessions_.clear();
    current_.clear();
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
        ep.set_open_handler([](websocketpp::connection_hdl) {});
        ep.set_fail_handler([](websocketpp::connection_hdl) {});
        ep.set_close_handler([this](websocketpp::connection_hdl hdl) { connection_closed(hdl.lock()); });
        ep.set_message_handler([this, &ep](websocketpp::connection_hdl hdl, ws_server::message_ptr msg) {
            try {
                bool close = false;
                const std::string reply = handleRequest(msg->get_payload(), hdl.lock(), &close);
                if (reply.empty())
                    return;
                ep.send(hdl, reply, websocketpp::frame::opcode::binary);
                if (close)
                    ep.close(hdl, kRefuseCode, "");
            } catch (const std::exception& e) {
                std::printf("CmdControlServer::on_message error because: (%s)\n", e.what());
                std::fflush(stdout);
            }
        });
        close_fn_ = [this](const std::shared_ptr<void>& conn) {
            websocketpp::lib::error_code ec;
            impl_->endpoint.close(websocketpp::connection_hdl(conn), kRefuseCode, "", ec);
        };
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

std::string CmdControlServer::handleRequest(const std::string& payload, const std::shared_ptr<void>& conn,
                                            bool* close) {
    *close = false;
    json::error_code ec;
    json::parse_options opt;
    opt.max_depth = 32;
    const json::value root = json::parse(payload, ec, {}, opt);
    if (ec)
        return "";
    const json::object& req = root.as_object();
    const std::string req_type(req.at("req_type").as_string().c_str());
    const std::string uuid(req.at("uuid").as_string().c_str());
    std::string reply = default_reply(req_type);
    const std::int64_t now = osc::mono_ms();

    {
        std::lock_guard<std::mutex> lock(mtx_session_);
        // Login gate. SCPI commands can change every setting of the instrument, so they
        // need the login like every other application request.
        auto cur = current_.empty() ? sessions_.end() : sessions_.find(current_);
        const bool cur_logged = cur != sessions_.end() && cur->second.logged_in;
        if (cur != sessions_.end() && cur->first == uuid) {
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
                current_ = uuid;
            }
        }
    }

    if (req_type == "login")
        return login(uuid, std::string(req.at("user_name").as_string().c_str()),
                     std::string(req.at("password").as_string().c_str()), conn);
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
        if (it != sessions_.end())
            it->second.last_active_ms = now;
        return compact({{"reply_type", "pong"}});
    }
    if (req_type == "login_state") {
        std::lock_guard<std::mutex> lock(mtx_session_);
        auto it = sessions_.find(uuid);
        const bool in = it != sessions_.end() && it->second.logged_in;
        return compact({{"reply_type", "login_state"}, {"state", in ? "1" : "0"}});
    }
    if (req_type == "web_control_password_config")
        return set_password(std::string(req.at("password").as_string().c_str()));
    if (req_type == "web_control_password_remember") {
        if (!set_password_remember(req.at("password_remember").as_bool()))
            return compact({{"reply_type", req_type}, {"status", "failed"}});
        return reply;
    }
    return cmd_cb_ ? cmd_cb_(payload) : std::string();
}

std::string CmdControlServer::login(const std::string& uuid, const std::string& user, const std::string& password,
                                    const std::shared_ptr<void>& conn) {
    std::ifstream f(osc::sys_path(WEB_PASSWORD_FILE), std::ios::binary);
    if (!f)
        return "";
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    json::error_code ec;
    const json::value file = json::parse(text, ec);
    if (ec || !file.is_object())
        return "";
    const json::object& o = file.as_object();
    const json::value* fu = o.if_contains("user_name");
    const json::value* fp = o.if_contains("password");
    if (!fu || !fp || !fu->is_string() || !fp->is_string())
        return "";
    if (user != fu->as_string().c_str() || !web_password_matches(password, fp->as_string().c_str()))
        return compact({{"reply_type", "login_res"}, {"status", "failed"}, {"reason", "user name or password is wrong"}});
    const std::int64_t now = osc::mono_ms();
    {
        std::lock_guard<std::mutex> lock(mtx_session_);
        auto it = sessions_.find(uuid);
        if (it == sessions_.end()) {
            WebSession s;
            s.uuid = uuid;
            s.connection = conn;
            sessions_.emplace(uuid, s);
        }
        for (auto& s : sessions_) {
            const bool me = s.first == uuid;
            s.second.logged_in = me;
            s.second.resumable = me;
            s.second.dropped_ms = -1;
            if (me)
                s.second.last_active_ms = now;
        }
        current_ = uuid;
    }
    return compact({{"reply_type", "login_res"}, {"status", "success"}});
}

std::string CmdControlServer::set_password(const std::string& password) {
    const bool ok = web_password_file_write(password, false) && set_password_remember(false);
    return compact({{"reply_type", "web_control_password_config"}, {"status", ok ? "success" : "failed"}});
}

bool CmdControlServer::set_password_remember(bool remember) {
    json::object o;
    o["password_remember"] = remember;
    return web_file_write(WEB_PASSWORD_REMEMBER_FILE, json::serialize(o));
}

void CmdControlServer::checkSessionTimeout() {
    const std::int64_t now_s = osc::mono_ms() / 1000;
    std::vector<std::shared_ptr<void>> to_close;
    {
        std::lock_guard<std::mutex> lock(mtx_session_);
        for (auto& s : sessions_) {
            if (s.second.logged_in && s.second.last_active_ms / 1000 < now_s - 3) {
                if (auto c = s.second.connection.lock())
                    to_close.push_back(c);
                s.second.logged_in = false;
                s.second.resumable = false; // a silent client logs in again
                if (current_ == s.first)
                    current_.clear();
            }
        }
    }
    for (const auto& c : to_close)
        if (close_fn_)
            close_fn_(c);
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
