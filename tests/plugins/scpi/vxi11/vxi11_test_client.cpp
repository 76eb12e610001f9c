#include "tests/plugins/scpi/vxi11/vxi11_test_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "vxi11_gen.h"

namespace vxi11_test {

namespace {

// Calls through clnt_call with the caller's own result record, so that clients on several
// threads never share the stubs' static records.
template <class Args, class Res>
bool call(CLIENT* c, rpcproc_t proc, xdrproc_t xa, Args* args, xdrproc_t xr, Res* res) {
    memset(res, 0, sizeof *res);
    timeval t{10, 0};
    return c && clnt_call(c, proc, xa, reinterpret_cast<char*>(args), xr, reinterpret_cast<char*>(res), t) ==
                    RPC_SUCCESS;
}

#define XDR(fn) reinterpret_cast<xdrproc_t>(fn)

Device_WriteParms write_parms(long lid, const std::string& data, bool end, std::uint32_t io_timeout_ms = 1000) {
    Device_WriteParms p{};
    p.lid = lid;
    p.io_timeout = io_timeout_ms;
    p.flags = end ? 8 : 0;
    p.data.data_len = static_cast<u_int>(data.size());
    p.data.data_val = const_cast<char*>(data.data());
    return p;
}

} // namespace

Client::Client(std::uint16_t port, bool udp) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sock = RPC_ANYSOCK;
    if (udp) {
        timeval wait{1, 0};
        clnt_ = clntudp_bufcreate(&addr, DEVICE_CORE, DEVICE_CORE_VERSION, wait, &sock, 4000, 4000);
    } else {
        clnt_ = clnttcp_create(&addr, DEVICE_CORE, DEVICE_CORE_VERSION, &sock, 0, 0);
    }
    if (clnt_) {
        timeval t{10, 0};
        clnt_control(clnt_, CLSET_TIMEOUT, reinterpret_cast<char*>(&t));
    }
}

void Client::set_timeout(int seconds) {
    io_timeout_ms_ = static_cast<std::uint32_t>(seconds) * 1000;
    timeval t{seconds, 0};
    if (clnt_)
        clnt_control(clnt_, CLSET_TIMEOUT, reinterpret_cast<char*>(&t));
}

Client::~Client() {
    if (clnt_)
        clnt_destroy(clnt_);
}

int Client::link(const std::string& device, long* lid, std::uint16_t* abort_port, std::uint32_t* max_recv) {
    Create_LinkParms p{};
    p.device = const_cast<char*>(device.c_str());
    Create_LinkResp res;
    Create_LinkResp* r = &res;
    if (!call(clnt_, create_link, XDR(xdr_Create_LinkParms), &p, XDR(xdr_Create_LinkResp), r))
        return -1;
    *lid = r->lid;
    if (abort_port)
        *abort_port = r->abortPort;
    if (max_recv)
        *max_recv = static_cast<std::uint32_t>(r->maxRecvSize);
    return static_cast<int>(r->error);
}

int Client::unlink(long lid) {
    Device_Error r;
    return call(clnt_, destroy_link, XDR(xdr_Device_Link), &lid, XDR(xdr_Device_Error), &r)
               ? static_cast<int>(r.error)
               : -1;
}

WriteResult Client::write(long lid, const std::string& data, bool end) {
    Device_WriteParms p = write_parms(lid, data, end, io_timeout_ms_);
    Device_WriteResp res;
    Device_WriteResp* r = &res;
    WriteResult w;
    if (call(clnt_, device_write, XDR(xdr_Device_WriteParms), &p, XDR(xdr_Device_WriteResp), r)) {
        w.error = static_cast<int>(r->error);
        w.size = static_cast<std::uint32_t>(r->size);
    }
    return w;
}

ReadResult Client::read(long lid, std::uint32_t request_size) {
    Device_ReadParms p{};
    p.lid = lid;
    p.requestSize = request_size;
    p.io_timeout = io_timeout_ms_;
    ReadResult out;
    Device_ReadResp res;
    Device_ReadResp* r = &res;
    if (!call(clnt_, device_read, XDR(xdr_Device_ReadParms), &p, XDR(xdr_Device_ReadResp), r))
        return out;
    out.error = static_cast<int>(r->error);
    out.reason = static_cast<int>(r->reason);
    out.data.assign(r->data.data_val ? r->data.data_val : "", r->data.data_len);
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_Device_ReadResp), reinterpret_cast<char*>(r));
    return out;
}

std::string Client::query(long lid, const std::string& message) {
    if (write(lid, message).error != 0)
        return "";
    std::string all;
    for (;;) {
        ReadResult r = read(lid, 1024);
        if (r.error != 0)
            return "";
        all += r.data;
        if (r.reason & 4)
            return all;
    }
}

int Client::readstb(long lid, int* stb) {
    Device_GenericParms p{};
    p.lid = lid;
    Device_ReadStbResp res;
    Device_ReadStbResp* r = &res;
    if (!call(clnt_, device_readstb, XDR(xdr_Device_GenericParms), &p, XDR(xdr_Device_ReadStbResp), r))
        return -1;
    *stb = r->stb;
    return static_cast<int>(r->error);
}

int Client::generic(int procedure, long lid) {
    Device_GenericParms p{};
    p.lid = lid;
    Device_LockParms l{};
    l.lid = lid;
    Device_Error r;
    bool ok = false;
    switch (procedure) {
    case device_trigger:
    case device_clear:
    case device_remote:
    case device_local:
        ok = call(clnt_, procedure, XDR(xdr_Device_GenericParms), &p, XDR(xdr_Device_Error), &r);
        break;
    case device_lock:
        ok = call(clnt_, procedure, XDR(xdr_Device_LockParms), &l, XDR(xdr_Device_Error), &r);
        break;
    case device_unlock:
        ok = call(clnt_, procedure, XDR(xdr_Device_Link), &lid, XDR(xdr_Device_Error), &r);
        break;
    default:
        return -1;
    }
    return ok ? static_cast<int>(r.error) : -1;
}

bool Client::null_call() {
    timeval t{10, 0};
    return clnt_call(clnt_, NULLPROC, reinterpret_cast<xdrproc_t>(xdr_void), nullptr,
                     reinterpret_cast<xdrproc_t>(xdr_void), nullptr, t) == RPC_SUCCESS;
}

int abort_link(std::uint16_t port, long lid) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int sock = RPC_ANYSOCK;
    CLIENT* c = clnttcp_create(&addr, DEVICE_ASYNC, DEVICE_ASYNC_VERSION, &sock, 0, 0);
    if (!c)
        return -1;
    Device_Error r;
    const bool ok = call(c, device_abort, XDR(xdr_Device_Link), &lid, XDR(xdr_Device_Error), &r);
    clnt_destroy(c);
    return ok ? static_cast<int>(r.error) : -1;
}

namespace {

std::string record(std::uint32_t xid, rpcproc_t procedure, xdrproc_t encode, void* args, std::size_t room) {
    std::vector<char> buf(room + 256);
    XDR x;
    xdrmem_create(&x, buf.data() + 4, static_cast<u_int>(buf.size() - 4), XDR_ENCODE);
    rpc_msg m{};
    m.rm_xid = xid;
    m.rm_direction = CALL;
    m.rm_call.cb_rpcvers = RPC_MSG_VERSION;
    m.rm_call.cb_prog = DEVICE_CORE;
    m.rm_call.cb_vers = DEVICE_CORE_VERSION;
    m.rm_call.cb_proc = procedure;
    m.rm_call.cb_cred = _null_auth;
    m.rm_call.cb_verf = _null_auth;
    if (!xdr_callmsg(&x, &m) || !encode(&x, args))
        return {};
    const std::uint32_t len = xdr_getpos(&x);
    xdr_destroy(&x);
    const std::uint32_t mark = htonl(0x80000000u | len);
    memcpy(buf.data(), &mark, 4);
    return std::string(buf.data(), len + 4);
}

} // namespace

std::string write_record(std::uint32_t xid, long lid, const std::string& data, bool end) {
    Device_WriteParms p = write_parms(lid, data, end);
    return record(xid, device_write, XDR(xdr_Device_WriteParms), &p, data.size());
}

std::string read_record(std::uint32_t xid, long lid, std::uint32_t request_size) {
    Device_ReadParms p{};
    p.lid = lid;
    p.requestSize = request_size;
    p.io_timeout = 1000;
    return record(xid, device_read, XDR(xdr_Device_ReadParms), &p, 0);
}

int connect_raw(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

bool send_all(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace vxi11_test
