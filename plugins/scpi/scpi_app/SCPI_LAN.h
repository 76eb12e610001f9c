#pragma once
// The SCPI session of one VXI-11 link. Every link a client creates gets its own session
// (parser state, input, reply and error queue), so one client's write can never discard
// another client's reply; the RPC procedures drive it themselves, so it has no transport
// callbacks.
#include "plugins/scpi/scpi_app/scpi_port.h"

class SCPI_LAN : public SCPI_Port {
public:
    SCPI_LAN() = default;
    // Frees the session's buffers: a link's session ends with the link.
    ~SCPI_LAN() override;
    // Parser context of port type 2; the negative result of init_context, else 0.
    int init() override;
};

// Feeds one written message to a link's session (the reply starts at the buffer's start):
// 0 on success, negative when the parser failed.
int scpi_lan_input(scpi_context_t* ctx, const char* data, int length);
