#pragma once
// One SCPI session: its parser context with input buffer, error queue and value slots, a
// receive buffer for transports that read in frames, the reply buffer commands write into,
// the state of a block transfer spanning two messages, and two transport callbacks. Every
// transport derives its session class from it.
#include <cstddef>

#include "plugins/scpi/parser/scpi_types.h"

constexpr uint32_t SCPI_RECV_SIZE = 1024;
// The most one reply holds; a session's reply buffer grows to it only as replies need.
constexpr uint32_t SCPI_SEND_SIZE = 5120000;
// Room a block reply reserves for its "#9" header.
constexpr int scpi_block_header_len = 11;

// Port types.
enum {
    SCPI_PORT_USBTMC = 0,
    SCPI_PORT_LAN = 2,
    SCPI_PORT_WEB = 3,
};

typedef int (*scpi_write_handler_t)(scpi_context_t* ctx, const char* data, int len);
typedef int (*scpi_read_handler_t)(scpi_context_t* ctx, char* data, int len);

class SCPI_Port {
public:
    SCPI_Port();
    // Releases nothing: a session lives as long as the process, and its transport thread may
    // still be running while static objects are destroyed at exit.
    virtual ~SCPI_Port();
    SCPI_Port(const SCPI_Port&) = delete;
    SCPI_Port& operator=(const SCPI_Port&) = delete;

    // Transports override it to call init_context with their port type.
    virtual int init();

    scpi_context_t* context() const { return ctx_; }
    // Parser context, 1,024-byte receive buffer and a reply buffer that grows as replies need
    // up to SCPI_SEND_SIZE; -1 without a context, else 0 (a buffer that cannot be had is
    // logged and left NULL).
    int init_context(int port_type);
    int set_handlers(scpi_write_handler_t write_handler, scpi_read_handler_t read_handler);
    // Frees the context and every buffer of a session no thread uses any more (tests).
    void release();

private:
    scpi_context_t* ctx_;
};

// Runs one received message: the reply starts at send_buf + offset; with a completed block
// transfer the saved message runs instead of data. 0 when the parser succeeded, else -1.
int scpi_port_input(scpi_context_t* ctx, unsigned offset, const char* data, int length);

// Writes "#9" and the length as nine digits; returns 11, or 0 for a length outside 0..999999999.
int scpi_block_header(char* dst, int length);
// Bytes a command may still write into the reply buffer as it is now (the trailing NUL set
// aside).
size_t scpi_reply_room(const scpi_context_t* ctx);
// Grows the reply buffer so that bytes more fit behind send_pos, or as many as the reply
// limit allows; the room then. Pointers into the buffer taken before may no longer be valid.
size_t scpi_reply_grow(scpi_context_t* ctx, size_t bytes);
// Where a block reply of up to data_len bytes is written (behind room for its header), the
// buffer grown for it, or NULL with -225 queued once per message when header, data, line end
// and NUL do not fit within the reply limit.
char* scpi_block_begin(scpi_context_t* ctx, size_t data_len);
// Completes the block begun with scpi_block_begin holding data_len bytes: header in front,
// CR LF behind when line_end; counts one reply item. Returns 2 (the handler's own reply).
int scpi_block_end(scpi_context_t* ctx, size_t data_len, bool line_end);
