#include "plugins/scpi/scpi_app/SCPI_LAN.h"

SCPI_LAN::~SCPI_LAN() { release(); }

int SCPI_LAN::init() {
    const int r = init_context(SCPI_PORT_LAN);
    if (r < 0)
        return r;
    return set_handlers(nullptr, nullptr);
}

int scpi_lan_input(scpi_context_t* ctx, const char* data, int length) {
    return scpi_port_input(ctx, 0, data, length);
}
