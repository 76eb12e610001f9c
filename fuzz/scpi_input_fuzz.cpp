// libFuzzer entry: arbitrary bytes into one session, cut into pieces at positions the input
// itself chooses. Each run ends by running and dropping what the session still holds.
#include <cstddef>
#include <cstdint>

#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_parser.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "tests/plugins/scpi/scpi_test_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SCPI_Port* port = [] {
        scpi_test::register_tables();
        auto* p = new SCPI_Port();
        p->init_context(SCPI_PORT_LAN);
        return p;
    }();
    scpi_context_t* ctx = port->context();
    scpi_test::recorder().reset();
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const char* text = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;
    while (left > 0) {
        const size_t n = left < piece ? left : piece;
        scpi_port_input(ctx, data[0] & 0x80 ? 12 : 0, text, static_cast<int>(n));
        text += n;
        left -= n;
    }
    scpi_input(ctx, nullptr, 0);
    scpi_error_clear(ctx);
    scpi_set_opc_pending(ctx, 0);
    return 0;
}
