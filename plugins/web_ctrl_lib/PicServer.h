#pragma once
// The WebSocket picture service of web remote control: the client holding the login on the
// command service asks with {"req_type":"pic","uuid":...} and gets one LZO1X-1 compressed
// 1024x600 BGR screen picture; any other request closes its connection with code 3000.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "plugins/web_ctrl_lib/web_connections.h"

class PicServer {
public:
    // Stores the address of the compressed picture in *buf and returns its length (0: none).
    using pic_callback_t = std::function<std::size_t(std::uint8_t** buf)>;

    static PicServer& instance();
    void set_pic_callback(pic_callback_t cb);
    // Listening address and port; "" listens on every IPv4 address. Before Start.
    void set_listen(const std::string& address, std::uint16_t port);
    void Start();
    // The open connections: capped, and the silent ones closed.
    WebConnections& connections() { return conns_; }
    // Whether a picture may go out on a connection that still has queued bytes unsent: one
    // picture at a time per connection, so a client that does not read holds one at most. An
    // ask that may not be answered yet is tried again every kPictureRetryMs until it may.
    static bool may_send(std::size_t queued_bytes) { return queued_bytes == 0; }
    static constexpr int kPictureRetryMs = 20;

    PicServer(const PicServer&) = delete;
    PicServer& operator=(const PicServer&) = delete;

private:
    PicServer() = default;
    void run();

    pic_callback_t pic_cb_;
    std::string address_;
    std::uint16_t port_ = 9002;
    WebConnections conns_;
};

// Frame size of a screen picture: 600 rows of 1024 pixels, blue, green, red.
constexpr std::size_t WEB_PIC_FRAME_SIZE = 1024u * 600u * 3u;
// Composes the screen and compresses it with LZO1X-1 into a static buffer.
std::size_t web_pic_callback(std::uint8_t** buf);
