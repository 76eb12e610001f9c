#pragma once
// What the VXI-11 server's sources share: the running server, the operations table of the TCP
// connections, the call each transport is being answered for, and the bodies of device_write,
// device_read and device clear that the link table and the reply records run.
#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "vxi11_gen.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <type_traits>

namespace vxi11_shared {

// The size of each transport's send and receive buffers.
constexpr unsigned kTransportBuffer = 4000;

extern std::atomic<Vxi11Server*> g_current;

// Connections of the TCP transport share one operations table: the library's, which the
// server's own copy calls on.
using XpOps = std::remove_const_t<std::remove_pointer_t<decltype(SVCXPRT::xp_ops)>>;
extern const XpOps* g_conn_ops;

// The call each connection is being answered for: its id, which its reply repeats, and
// whether its credentials leave the results as they are in the reply (no authentication, or
// the plain Unix kind; any other kind may wrap them, so its replies are left to the library).
struct CallOf {
    u_int32_t xid = 0;
    bool plain = false;
};
extern std::map<SVCXPRT*, CallOf> g_calls;

// The bodies of device_write (on a worker) and device_read, and device clear.
void run_write(Vxi11Link* link, const char* data, uint32_t n, bool end, Device_WriteResp* r);
bool quick_message(Vxi11Link* link, const char* data, uint32_t n, bool end);
void fill_read(Vxi11Link* link, uint32_t want, Device_ReadResp* r);
void clear_link(Vxi11Link* link);

} // namespace vxi11_shared
