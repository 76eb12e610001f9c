#pragma once
// The instrument's VXI-11 server (the TCP/IP instrument protocol on ONC RPC through libtirpc):
// programs DEVICE_CORE 395183, DEVICE_ASYNC 395184 and DEVICE_INTR 395185, version 1, each on
// one UDP and one TCP transport. Device "inst0" is the only device.
//
// Links: create_link gives each client link its own SCPI session and a link id from a
// counter; destroy_link, or the close of the TCP connection that created the link, frees it.
// At most 16 links of TCP clients exist at a time (a 17th create_link answers error 9, out of
// resources). UDP has no close to free a link, so links made over UDP have a share of their
// own beside those 16 (20 links in all at most): at most 4 of them, so that datagrams can never
// fill the table against TCP clients; a UDP link unused for VXI11_UDP_LINK_IDLE_MS ends, and with
// all 4 in use a further UDP create_link answers error 9 too: no client's link is taken over.
//
// Connections: records are read without blocking, so a client that stops halfway through a
// record holds up no one. Each round of the loop reads one call of every connection that has
// one, the connections taken in turn from one further on each round, so that no client is
// answered first every time. Replies are sent without blocking too: what the client's window
// does not take waits in the connection's queue, sent as the window opens, while no further
// call is read from that connection; a queue that makes no progress for 10 s, or the
// oldest-stalled queues when all queues together would pass 64 MiB, drop their connections.
// At most 64 connections are kept, and beyond that the one quiet for longest (preferring one
// without links) is closed.
//
// Messages: every link runs its messages on a worker thread of its own (taken from the server's
// idle workers, and given back when the link ends), one message after the other, while this
// thread goes on serving the other connections, so that a message that takes seconds (an
// autoset, a setup load, a message of twenty of them) holds up no other client; only a message
// of one quick command alone (SCPI_FLAG_QUICK: *IDN?) runs on the server's thread, answered
// with its write. A device_write is answered when its message has run; a message that reaches a long
// unit (scpi_run_long_unit) is answered as soon as that unit starts, the link staying busy
// until the message ends. While a link is busy, the calls of the connection that sent its
// message wait for the end, in the order they came (a device_read then returns the message's
// reply; a device_write runs after it), each for at most its io_timeout (then error 15);
// calls on the link from other connections answer error 11 (device locked). device_abort
// reaches a busy link: the message stops after its running unit and a call that waits on the
// link answers error 23. device_clear and destroy_link on a busy link, from the connection of
// its message, stop the message the same way, and its reply or the link go when it ends. So
// does the end of the connection that sent a message: a client that leaves takes its message
// with it (after the running unit), and the link's slot is free once the message has ended.
//
// Threads: the RPC procedures run on the thread that calls run(); the parser and the command
// handlers run on the links' workers (quick commands alone on that thread); stop() may be called from any thread. One server exists
// per process at a time (the RPC library's dispatch state is global).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>

#include "plugins/scpi/scpi_app/vxi11_link_report.h"

struct __rpc_svcxprt;
struct scpi_context_t;
class SCPI_LAN;

// VXI-11 error codes used here.
enum : int {
    VXI11_OK = 0,
    VXI11_INVALID_LINK = 4,
    VXI11_DEVICE_LOCKED = 11,
    VXI11_OUT_OF_RESOURCES = 9,
    VXI11_DEVICE_NOT_ACCESSIBLE = 21,
    VXI11_IO_TIMEOUT = 15,
    VXI11_IO_ERROR = 17,
    VXI11_ABORTED = 23,
};
// device_read reasons.
enum : int {
    VXI11_REASON_REQCNT = 1,
    VXI11_REASON_END = 4,
};
constexpr int VXI11_FLAG_END = 0x08;
constexpr int VXI11_MAX_LINKS = 16;
constexpr std::size_t VXI11_MAX_CONNECTIONS = 64;
// How long a UDP link may go unused before it ends (UDP tells of no client that left).
constexpr std::int64_t VXI11_UDP_LINK_IDLE_MS = 60000;
// Links made over UDP at most, beside the VXI11_MAX_LINKS of TCP clients; a further one is
// refused until one of them has been idle for VXI11_UDP_LINK_IDLE_MS.
constexpr int VXI11_MAX_UDP_LINKS = 4;
// A reply queue that sends nothing for this long drops its connection.
constexpr std::int64_t VXI11_SEND_STALL_MS = 10000;
// All reply queues together hold at most this much.
constexpr std::size_t VXI11_MAX_QUEUED_BYTES = 64u << 20;
// What create_link advertises over TCP: the largest write one call carries, which clients also
// take as the size of their reads, so a reply of up to this size comes back in one read. Calls
// of 64 KiB and more, which a client's RPC library sends as a record of several fragments, do
// not get through the connection reader: the size stays below that.
constexpr std::uint32_t VXI11_MAX_RECV_SIZE = 60 * 1024;
// Over UDP a call has to fit one datagram of the transport's buffer.
constexpr std::uint32_t VXI11_UDP_MAX_RECV_SIZE = 1024;
// Link id answered when create_link refuses the device name.
constexpr long VXI11_REFUSED_LID = 8888888;

// The thread a link's messages run on: one task at a time, handed over by the server thread.
class Vxi11Worker {
public:
    Vxi11Worker();
    // Waits for a task still to run or running.
    ~Vxi11Worker();
    Vxi11Worker(const Vxi11Worker&) = delete;
    Vxi11Worker& operator=(const Vxi11Worker&) = delete;
    // False when the thread could not be had.
    bool ok() const { return thread_.joinable(); }
    void run(std::function<void()> task);
    // Returns once no task waits or runs.
    void wait_idle();
    // Set for the running message: it ends after its running unit.
    std::atomic<bool> stop{false};

private:
    struct State {
        std::mutex m;
        std::condition_variable cv;
        std::function<void()> task;
        bool running = false;
        bool quit = false;
    };
    static void loop(State* state);
    State state_;
    std::thread thread_;
};

// The workers of the links, kept when a link ends for the next one: a thread made and ended
// for every link would leave its stack and allocator pages behind each time, and the churn of
// clients would keep raising the memory the program holds. A worker given back while its last
// task still finishes takes the next link's task after it. At most one worker per link exists:
// VXI11_MAX_LINKS for the TCP clients and VXI11_MAX_UDP_LINKS for datagrams, 20 in all.
// Server thread only.
class Vxi11WorkerPool {
public:
    struct GiveBack {
        Vxi11WorkerPool* pool = nullptr;
        void operator()(Vxi11Worker* worker) const;
    };
    using Handle = std::unique_ptr<Vxi11Worker, GiveBack>;
    // An idle worker, or a new one when none is idle.
    Handle take();
    // Workers made so far (idle or lent out, the ended ones counted too).
    std::size_t made() const { return made_; }

private:
    std::vector<std::unique_ptr<Vxi11Worker>> idle_;
    std::size_t made_ = 0;
};

struct Vxi11Link {
    long lid = 0;
    // TCP connection that created the link; null for a link created over UDP.
    __rpc_svcxprt* connection = nullptr;
    std::unique_ptr<SCPI_LAN> session;
    // Bytes of the pending reply already returned by reads that did not reach its end.
    std::uint32_t read_pos = 0;
    // Scratch copy for a message that needs its line end added.
    std::unique_ptr<char[]> newline_buf;
    std::size_t newline_cap = 0;
    // Monotonic time of the last call on the link.
    std::int64_t last_used_ms = 0;
    // A reply is pending that no read has taken to its end.
    bool reply_unread = false;
    // Block data beyond what the waiting command takes: the rest of the message is dropped.
    bool discard_to_end = false;
    // Taken from the server's workers with the link's first message, given back with the link.
    Vxi11WorkerPool::Handle worker;
};

class Vxi11Server {
public:
    Vxi11Server();
    ~Vxi11Server();
    Vxi11Server(const Vxi11Server&) = delete;
    Vxi11Server& operator=(const Vxi11Server&) = delete;

    // Creates the UDP and the TCP transport on free ports and registers the three programs
    // on both; with the portmapper, old registrations are removed first and the new ones are
    // announced (otherwise clients reach the ports directly). False after writing the failure
    // to standard error; the transports made so far are closed again.
    bool start(bool with_portmapper);
    // The dispatch loop; returns after stop() (true) or when polling fails (false).
    bool run();
    // One round of the loop: waits up to timeout_ms (-1: no limit) and serves what arrived.
    // False when polling fails.
    bool serve_once(int timeout_ms);
    // Ends run() from any thread.
    void stop();

    std::uint16_t tcp_port() const { return tcp_port_; }
    std::uint16_t udp_port() const { return udp_port_; }
    std::size_t link_count() const { return link_count_.load(); }
    // TCP connections held open (those being closed not counted).
    std::size_t connection_count() const { return connection_count_.load(); }

    // The server whose procedures answer RPC calls (the one started last).
    static Vxi11Server* current();

    // Procedure bodies (called from the RPC dispatch with the decoded arguments).
    Vxi11Link* open_link(const char* device, __rpc_svcxprt* xprt, int* error);
    int close_link(long lid);
    Vxi11Link* find_link(long lid);
    bool is_udp(const __rpc_svcxprt* xprt) const { return xprt == udp_; }
    // A TCP connection is going away: its links end with it.
    void connection_closed(__rpc_svcxprt* xprt);
    // Makes sure the connection's destruction is seen.
    void watch_connection(__rpc_svcxprt* xprt);
    // A call of the connection is dispatched (counted for the link report).
    void count_call(__rpc_svcxprt* xprt);
    // Sends a reply of a TCP connection without blocking, queueing what the client does not
    // take yet. The record is encoded in memory as the RPC library would encode it (call id,
    // verifier, record mark); a call with credentials of a kind that may wrap its results is
    // answered by the library itself, through a memory file.
    bool send_reply(__rpc_svcxprt* xprt, struct rpc_msg* msg);
    // Calls that wait for the running message of their link.
    std::size_t waiting_calls() const { return waiting_count_.load(); }
    // Bytes waiting in the reply queues.
    std::size_t queued_bytes() const { return queued_bytes_.load(); }
    // A message of the link is running.
    bool is_busy(long lid) const { return jobs_.count(lid) != 0; }
    // Worker threads made so far.
    std::size_t workers_made() const { return workers_.made(); }

    // Where an RPC call came from and how its reply goes back, for a reply sent later.
    struct Caller {
        __rpc_svcxprt* xprt = nullptr;
        // Socket of a TCP connection; -1 for UDP, whose replies go to addr.
        int fd = -1;
        std::uint32_t xid = 0;
        sockaddr_storage addr{};
        socklen_t addr_len = 0;
        bool same_client(const Caller& o) const;
    };
    // The caller of the call being dispatched, when its reply can be sent later by the server
    // (false: it must be answered at once).
    bool caller_of(__rpc_svcxprt* xprt, Caller* out) const;
    // A UDP call sent again (same client, same id) while the first one still waits.
    bool repeated(long lid, const Caller& from) const;
    // Procedure bodies for the calls that may wait for a running message. Each answers its
    // reply record now (true) or takes the call over and answers it later (false).
    bool start_write(Vxi11Link* link, const Caller& from, const char* data, std::uint32_t n, int flags, void* reply);
    bool wait_write(long lid, const Caller& from, const char* data, std::uint32_t n, int flags,
                    std::uint32_t io_timeout_ms, void* reply);
    bool wait_read(long lid, const Caller& from, std::uint32_t request_size, std::uint32_t io_timeout_ms,
                   void* reply);
    // device_clear and destroy_link on a busy link from the connection of its message: the
    // message stops after its running unit, and its reply (clear) or the link (destroy) go
    // when it ends. False when the caller may not (another connection's call).
    bool stop_busy(long lid, const Caller& from, bool destroy);
    // device_abort: a running message of the link stops after its running unit; its write, if
    // not answered yet, and the calls waiting on the link answer error 23.
    void abort_link(long lid);

private:
    void shutdown_transports();
    // Polls the sockets (those whose calls wait for a running message left out) and serves
    // what is ready, the workers' news first.
    bool poll_and_serve(std::vector<pollfd>& fds, int timeout_ms);
    // Whether calls of the socket wait for a running message (its next calls stay unread).
    bool held(int fd) const;
    // The client of a held socket has gone (its end seen while its calls waited): the messages
    // it sent end after their running unit.
    void client_left(int fd);
    // The workers' news: a message reached a long unit, or ended.
    void take_worker_news();
    void long_unit_started(long lid, int error, std::uint32_t size);
    void message_ended(long lid, int error, std::uint32_t size);
    // Answers the calls that waited past their io_timeout; the time to the next such end.
    int expire_waits();
    // Sends a reply record to a caller taken over earlier.
    void answer(const Caller& to, void* xdr_proc, void* result);
    void answer_write(const Caller& to, int error, std::uint32_t size);
    void answer_read(const Caller& to, Vxi11Link* link, std::uint32_t request_size);
    void answer_error_read(const Caller& to, int error);
    // Follows the connections the RPC library accepted and closed, and closes the quietest
    // beyond the cap.
    void track_connections();
    void note_activity(const std::vector<pollfd>& fds);
    // Ends the UDP links unused for VXI11_UDP_LINK_IDLE_MS.
    void free_idle_udp_links();
    // Sends what the connection's queue holds as far as the socket takes it; false when the
    // connection failed.
    bool flush_output(int fd);
    // The reply buffer holds at least n bytes.
    bool reply_room(std::size_t n);
    // Encodes the reply to call xid into the reply buffer and queues it.
    bool encode_reply(int fd, std::uint32_t xid, struct rpc_msg* msg);
    // Sends a reply record, what the socket does not take now (or all of it, behind replies
    // already waiting) going to the connection's queue.
    bool queue_reply(int fd, const char* data, std::size_t n);
    // Gives up a connection's queue and the connection with it.
    void drop_connection(int fd);
    void drop_stalled_output();

    struct Outbox {
        std::string data;
        std::size_t sent = 0;
        std::int64_t progress_ms = 0;
    };

    __rpc_svcxprt* udp_ = nullptr;
    __rpc_svcxprt* tcp_ = nullptr;
    std::uint16_t tcp_port_ = 0;
    std::uint16_t udp_port_ = 0;
    bool with_portmapper_ = false;
    int wake_[2] = {-1, -1};
    std::atomic<bool> stopping_{false};
    long next_lid_ = 0;
    // Before the links: they give their workers back as they go.
    Vxi11WorkerPool workers_;
    std::map<long, Vxi11Link> links_;
    std::set<__rpc_svcxprt*> connections_;
    std::atomic<std::size_t> link_count_{0};
    std::vector<pollfd> fds_;
    // The sockets a round serves (indices into the polled set), and where the next round
    // starts among them.
    std::vector<std::size_t> ready_;
    std::size_t round_start_ = 0;
    // Connection sockets by descriptor, with the stamp of their last activity.
    std::map<int, std::uint64_t> conn_activity_;
    std::set<int> closing_;
    // Held sockets whose client has gone, not watched again until the connection ends.
    std::set<int> gone_;
    std::uint64_t activity_ = 0;
    std::atomic<std::size_t> connection_count_{0};
    // Reply queues by connection socket.
    std::map<int, Outbox> outbox_;
    std::atomic<std::size_t> queued_bytes_{0};
    // Memory file the library writes a reply into before it goes to the queue.
    int spool_fd_ = -1;
    // Where each reply record is put together before it is sent.
    std::unique_ptr<char[]> reply_buf_;
    std::size_t reply_cap_ = 0;
    // A call of the sending connection that waits for the running message of its link.
    struct Waiting {
        Caller from;
        bool write = false;
        std::string data;
        int flags = 0;
        std::uint32_t request_size = 0;
        std::int64_t deadline_ms = 0;
    };
    // Queues a call behind its link's running message; false when the caller is not the
    // connection of that message (or the link runs none), which answers VXI11_DEVICE_LOCKED.
    bool queue_behind(long lid, Waiting&& w, std::uint32_t io_timeout_ms);
    // The running message of a link.
    struct Job {
        Caller from;
        // The device_write has been answered (a long unit started, or an abort came).
        bool answered = false;
        // The connection that made the link closed, or destroy_link came: the link ends with
        // the message.
        bool orphaned = false;
        // device_clear came: what the message leaves in the session goes when it ends.
        bool clear = false;
        std::deque<Waiting> waiting;
    };
    std::map<long, Job> jobs_;
    std::atomic<std::size_t> waiting_count_{0};
    // How the loop served the connections, kept when the environment asks for it.
    Vxi11LinkReport link_report_;
    // Worker news, from the workers' threads.
    struct News {
        long lid;
        bool ended;
        int error;
        std::uint32_t size;
    };
    std::mutex news_mtx_;
    std::vector<News> news_;
    int news_fd_ = -1;

public:
    // From a worker's thread.
    void post_news(long lid, bool ended, int error, std::uint32_t size);
};

// Registers the programs with the portmapper and serves them on the calling thread until
// the dispatch loop ends (then "svc_run returned" goes to standard error). -1 when the
// server could not start.
int vxi11_server_run();
// Runs the LAN port: vxi11_server_run.
int scpi_lan_run();
// Thread body of the LAN port: registers "scpi_lan_thread", waits for its start turn.
void* scpi_lan_thread(void* start_index);
