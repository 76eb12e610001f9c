// The link table (create and destroy, the idle limit of UDP links) and the messages of each
// link: a write on a worker, the reads and writes that wait behind it, its end.
#include "plugins/scpi/scpi_app/vxi11_server.h"
#include "plugins/scpi/scpi_app/vxi11_server_shared.h"
#include "plugins/scpi/scpi_app/SCPI_LAN.h"
#include "plugins/scpi/scpi_app/scpi_app.h"
#include "plugins/scpi/scpi_app/scpi_main_lock.h"
#include "platform/mono_clock.h"

#include <climits>
#include <cstring>

using namespace vxi11_shared;

namespace {

// What a worker's running message is: set on the worker's thread for the message's length.
struct Work {
    Vxi11Server* server;
    long lid;
    Vxi11Worker* worker;
    // The device_write's answer as far as it is known (the size fed, before the message runs).
    const Device_WriteResp* answer;
    bool long_told;
};
thread_local Work* t_work = nullptr;

// How long a message lets other clients' handlers that wait for the main lock go first.
constexpr long kLetInMs = 200;

bool unit_done_hook(scpi_context_t*) {
    if (!t_work)
        return true;
    if (t_work->worker->stop.load())
        return false;
    // Only a message that has run a long unit (an autoset holds the lock for seconds) makes
    // the others wait; a short message never waits for them.
    if (t_work->long_told)
        scpi_main_lock_let_in(kLetInMs);
    return true;
}

int long_unit_hook(scpi_context_t*, int (*work)(void*), void* arg) {
    // The write is answered now; the message goes on, its link busy until it ends.
    if (t_work && !t_work->long_told) {
        t_work->long_told = true;
        t_work->server->post_news(t_work->lid, false, t_work->answer->error,
                                  static_cast<std::uint32_t>(t_work->answer->size));
    }
    return work(arg);
}

} // namespace

bool Vxi11Server::start_write(Vxi11Link* link, const Caller& from, const char* data, std::uint32_t n, int flags,
                              void* reply) {
    auto* r = static_cast<Device_WriteResp*>(reply);
    memset(r, 0, sizeof *r);
    const bool end = (flags & VXI11_FLAG_END) != 0;
    if (link->discard_to_end) {
        r->size = n;
        link->discard_to_end = !end;
        return true;
    }
    // A message of one quick command (an identification query) runs here and is answered at
    // once: handing it to the link's worker and waiting for its news would cost two thread
    // wake-ups, several times what it takes to run.
    if (quick_message(link, data, n, end)) {
        run_write(link, data, n, end, r);
        return true;
    }
    if (!link->worker)
        link->worker = workers_.take();
    if (!from.xprt || !link->worker->ok()) {
        // Answered at once: the message runs here.
        run_write(link, data, n, end, r);
        return true;
    }
    const long lid = link->lid;
    Job& job = jobs_[lid];
    job = Job{};
    job.from = from;
    Vxi11Worker* worker = link->worker.get();
    worker->stop = false;
    auto payload = std::make_shared<std::string>(data, n);
    worker->run([this, link, lid, worker, payload, end] {
        Device_WriteResp answer;
        memset(&answer, 0, sizeof answer);
        Work work{this, lid, worker, &answer, false};
        t_work = &work;
        run_write(link, payload->data(), static_cast<uint32_t>(payload->size()), end, &answer);
        t_work = nullptr;
        post_news(lid, true, answer.error, static_cast<std::uint32_t>(answer.size));
    });
    return false;
}

bool Vxi11Server::wait_write(long lid, const Caller& from, const char* data, std::uint32_t n, int flags,
                             std::uint32_t io_timeout_ms, void* reply) {
    auto* r = static_cast<Device_WriteResp*>(reply);
    memset(r, 0, sizeof *r);
    if (repeated(lid, from))
        return false;
    Waiting w;
    w.from = from;
    w.write = true;
    w.data.assign(data, n);
    w.flags = flags;
    if (!queue_behind(lid, std::move(w), io_timeout_ms)) {
        r->error = VXI11_DEVICE_LOCKED;
        return true;
    }
    return false;
}

bool Vxi11Server::wait_read(long lid, const Caller& from, std::uint32_t request_size, std::uint32_t io_timeout_ms,
                            void* reply) {
    auto* r = static_cast<Device_ReadResp*>(reply);
    if (repeated(lid, from))
        return false;
    Waiting w;
    w.from = from;
    w.request_size = request_size;
    if (!queue_behind(lid, std::move(w), io_timeout_ms)) {
        r->error = VXI11_DEVICE_LOCKED;
        return true;
    }
    return false;
}

bool Vxi11Server::queue_behind(long lid, Waiting&& w, std::uint32_t io_timeout_ms) {
    auto it = jobs_.find(lid);
    if (it == jobs_.end() || !w.from.same_client(it->second.from))
        return false;
    w.deadline_ms = osc::mono_ms() + io_timeout_ms;
    it->second.waiting.push_back(std::move(w));
    return true;
}

bool Vxi11Server::stop_busy(long lid, const Caller& from, bool destroy) {
    auto it = jobs_.find(lid);
    auto link = links_.find(lid);
    if (it == jobs_.end() || link == links_.end() || !from.same_client(it->second.from))
        return false;
    link->second.worker->stop = true;
    if (destroy)
        it->second.orphaned = true;
    else
        it->second.clear = true;
    return true;
}

void Vxi11Server::abort_link(long lid) {
    auto it = jobs_.find(lid);
    auto link = links_.find(lid);
    if (it == jobs_.end() || link == links_.end())
        return;
    Job& job = it->second;
    link->second.worker->stop = true;
    if (!job.answered) {
        answer_write(job.from, VXI11_ABORTED, 0);
        job.answered = true;
    }
    for (const Waiting& w : job.waiting) {
        if (w.write)
            answer_write(w.from, VXI11_ABORTED, 0);
        else
            answer_error_read(w.from, VXI11_ABORTED);
    }
    job.waiting.clear();
}

void Vxi11Server::post_news(long lid, bool ended, int error, std::uint32_t size) {
    {
        std::lock_guard<std::mutex> lk(news_mtx_);
        news_.push_back(News{lid, ended, error, size});
    }
    const std::uint64_t one = 1;
    (void)!write(news_fd_, &one, sizeof one);
}

void Vxi11Server::take_worker_news() {
    std::vector<News> news;
    {
        std::lock_guard<std::mutex> lk(news_mtx_);
        news.swap(news_);
    }
    for (const News& n : news) {
        if (n.ended)
            message_ended(n.lid, n.error, n.size);
        else
            long_unit_started(n.lid, n.error, n.size);
    }
}

void Vxi11Server::long_unit_started(long lid, int error, std::uint32_t size) {
    auto it = jobs_.find(lid);
    if (it == jobs_.end() || it->second.answered)
        return;
    answer_write(it->second.from, error, size);
    it->second.answered = true;
}

void Vxi11Server::message_ended(long lid, int error, std::uint32_t size) {
    auto it = jobs_.find(lid);
    if (it == jobs_.end())
        return;
    Job job = std::move(it->second);
    jobs_.erase(it);
    if (!job.answered)
        answer_write(job.from, error, size);
    auto link_it = links_.find(lid);
    if (link_it == links_.end())
        return;
    Vxi11Link* link = &link_it->second;
    if (link->worker && link->worker->stop.load()) {
        // What the message held back unparsed goes with the units it did not run.
        scpi_context_t* ctx = link->session->context();
        ctx->in_pos = 0;
        if (ctx->in_buf)
            ctx->in_buf[0] = '\0';
        link->worker->stop = false;
    }
    if (job.clear)
        clear_link(link);
    if (job.orphaned) {
        for (const Waiting& w : job.waiting) {
            if (w.write)
                answer_write(w.from, VXI11_INVALID_LINK, 0);
            else
                answer_error_read(w.from, VXI11_INVALID_LINK);
        }
        links_.erase(link_it);
        link_count_ = links_.size();
        return;
    }
    // The calls that waited run in their order; a write starts the next message, and the
    // calls behind it wait for that one.
    while (!job.waiting.empty()) {
        Waiting w = std::move(job.waiting.front());
        job.waiting.pop_front();
        if (!w.write) {
            answer_read(w.from, link, w.request_size);
            continue;
        }
        Device_WriteResp r;
        if (start_write(link, w.from, w.data.data(), static_cast<std::uint32_t>(w.data.size()), w.flags, &r)) {
            answer_write(w.from, r.error, static_cast<std::uint32_t>(r.size));
            continue;
        }
        jobs_[lid].waiting = std::move(job.waiting);
        return;
    }
}

int Vxi11Server::expire_waits() {
    const std::int64_t now = osc::mono_ms();
    std::int64_t next = -1;
    for (auto& [lid, job] : jobs_) {
        for (auto w = job.waiting.begin(); w != job.waiting.end();) {
            if (w->deadline_ms > now) {
                const std::int64_t left = w->deadline_ms - now;
                next = next < 0 ? left : std::min(next, left);
                ++w;
                continue;
            }
            if (w->write)
                answer_write(w->from, VXI11_IO_TIMEOUT, 0);
            else
                answer_error_read(w->from, VXI11_IO_TIMEOUT);
            w = job.waiting.erase(w);
        }
    }
    return next < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(next, INT_MAX));
}

Vxi11Link* Vxi11Server::open_link(const char* device, SVCXPRT* xprt, int* error) {
    if (!device || strcmp(device, "inst0") != 0) {
        *error = VXI11_DEVICE_NOT_ACCESSIBLE;
        return nullptr;
    }
    const bool udp = xprt == udp_;
    free_idle_udp_links();
    std::size_t udp_links = 0;
    for (const auto& [lid, l] : links_)
        udp_links += l.connection ? 0 : 1;
    // UDP has no close that would end a link: datagrams have a share of their own beside the TCP
    // clients' VXI11_MAX_LINKS, so links left over UDP never hold a TCP client's slot. A link
    // in the share is given up only once idle past the limit (freed just above); one still in
    // use is never taken from its client, so with the share full of those a new UDP link is
    // refused, as a TCP one is with the TCP share full.
    const bool room = udp ? udp_links < static_cast<std::size_t>(VXI11_MAX_UDP_LINKS)
                          : links_.size() - udp_links < static_cast<std::size_t>(VXI11_MAX_LINKS);
    if (!room) {
        *error = VXI11_OUT_OF_RESOURCES;
        return nullptr;
    }
    auto session = std::make_unique<SCPI_LAN>();
    if (session->init() < 0 || !session->context()->send_buf || !session->context()->in_buf) {
        *error = VXI11_OUT_OF_RESOURCES;
        return nullptr;
    }
    session->context()->unit_done = unit_done_hook;
    session->context()->run_long = long_unit_hook;
    do {
        next_lid_ = next_lid_ >= 0x7fffffffL ? 1 : next_lid_ + 1;
    } while (links_.count(next_lid_) || next_lid_ == VXI11_REFUSED_LID);
    Vxi11Link& link = links_[next_lid_];
    link.lid = next_lid_;
    link.last_used_ms = osc::mono_ms();
    link.session = std::move(session);
    if (xprt != udp_) {
        watch_connection(xprt);
        link.connection = xprt;
        link_report_.linked(xprt->xp_fd, link.lid);
    }
    link_count_ = links_.size();
    *error = VXI11_OK;
    return &link;
}

int Vxi11Server::close_link(long lid) {
    if (is_busy(lid))
        return VXI11_DEVICE_LOCKED;
    auto it = links_.find(lid);
    if (it == links_.end())
        return VXI11_INVALID_LINK;
    links_.erase(it);
    link_count_ = links_.size();
    return VXI11_OK;
}

Vxi11Link* Vxi11Server::find_link(long lid) {
    auto it = links_.find(lid);
    if (it == links_.end())
        return nullptr;
    it->second.last_used_ms = osc::mono_ms();
    return &it->second;
}

void Vxi11Server::free_idle_udp_links() {
    // A UDP client that is gone says nothing: its link ends once unused for the idle limit.
    const std::int64_t now = osc::mono_ms();
    for (auto it = links_.begin(); it != links_.end();) {
        const Vxi11Link& l = it->second;
        if (!l.connection && !is_busy(it->first) && now - l.last_used_ms >= VXI11_UDP_LINK_IDLE_MS)
            it = links_.erase(it);
        else
            ++it;
    }
    link_count_ = links_.size();
}
