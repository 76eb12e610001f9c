#include "plugins/scpi/scpi_app/vxi11_link_report.h"
#include "platform/write_table.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string path_from_environment() {
    const char* p = std::getenv("OSC_VXI11_LINK_REPORT");
    return p ? p : "";
}

} // namespace

Vxi11LinkReport::Vxi11LinkReport() : path_(path_from_environment()) {}

Vxi11LinkReport::Vxi11LinkReport(std::string path) : path_(std::move(path)) {}

void Vxi11LinkReport::opened(int fd) {
    if (!on())
        return;
    Counts c;
    c.opened_at = rounds_;
    conns_[fd] = c;
}

void Vxi11LinkReport::begin_round() {
    if (!on())
        return;
    ++rounds_;
    served_in_round_ = 0;
}

Vxi11LinkReport::Counts* Vxi11LinkReport::counts(int fd) {
    if (!on())
        return nullptr;
    auto it = conns_.find(fd);
    return it == conns_.end() ? nullptr : &it->second;
}

void Vxi11LinkReport::ready(int fd) {
    Counts* found = counts(fd);
    if (!found)
        return;
    Counts& c = *found;
    ++c.ready;
    c.places += served_in_round_++;
    c.round_calls = 0;
    c.round_seen = rounds_;
}

void Vxi11LinkReport::call(int fd) {
    Counts* found = counts(fd);
    if (!found)
        return;
    Counts& c = *found;
    ++c.calls;
    // A call read outside the service of a round (a connection's first, before it was
    // watched) starts a count of its own.
    if (c.round_seen != rounds_) {
        c.round_seen = rounds_;
        c.round_calls = 0;
    }
    if (++c.round_calls > c.most)
        c.most = c.round_calls;
}

void Vxi11LinkReport::linked(int fd, long lid) {
    if (Counts* c = counts(fd))
        c->lids.insert(lid);
}

void Vxi11LinkReport::closed(int fd, const std::vector<long>& lids) {
    if (!on())
        return;
    auto it = conns_.find(fd);
    if (it == conns_.end())
        return;
    Counts c = std::move(it->second);
    conns_.erase(it);
    // A client that destroys its links before it closes (most libraries do) still has its
    // calls counted against them.
    c.lids.insert(lids.begin(), lids.end());
    std::string names;
    for (long lid : c.lids)
        names += (names.empty() ? "" : ",") + std::to_string(lid);
    // Appended by design: one line per link that ends.
    if (FILE* f = osc::open_appended("VXI-11 link report", path_)) {
        std::fprintf(f, "link %s calls %llu ready %llu rounds %llu most %llu place %.2f\n",
                     names.empty() ? "-" : names.c_str(), static_cast<unsigned long long>(c.calls),
                     static_cast<unsigned long long>(c.ready), static_cast<unsigned long long>(rounds_ - c.opened_at),
                     static_cast<unsigned long long>(c.most), c.ready ? static_cast<double>(c.places) / c.ready : 0.0);
        std::fclose(f);
    }
}
