#pragma once
// How the VXI-11 server shared its loop between the connections, for a bench that must tell
// the server's fairness from the way the machine schedules the clients. Kept only while the
// program runs with OSC_VXI11_LINK_REPORT naming a file: the end of every TCP connection then
// appends one line for it,
//   link <lids> calls <c> ready <r> rounds <n> most <m> place <p>
// lids: the links made on the connection, whether its client destroyed them before it closed
// or they ended with it (comma-separated, "-" for none); calls: RPC calls
// answered for it; ready: poll rounds of the server loop in which it had a call to read; rounds:
// the loop's rounds while it was open; most: the most calls read from it in one round; place:
// its mean place among the connections served in the rounds it was ready in (0 = first).
// A server that serves every ready connection once a round gives every link most 1 and
// ready close to calls; a link that gets fewer calls then had its calls ready in fewer rounds
// (its client sent them later).
//
// Server thread only.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class Vxi11LinkReport {
public:
    // Reads the file name from the environment once.
    Vxi11LinkReport();
    // Made with a file name (empty: no report), for tests.
    explicit Vxi11LinkReport(std::string path);
    bool on() const { return !path_.empty(); }

    // A connection the server watches from now on.
    void opened(int fd);
    // A round of the loop begins.
    void begin_round();
    // The connection has a call to read in this round: it is served now.
    void ready(int fd);
    // A call of the connection was read and dispatched.
    void call(int fd);
    // A link was made on the connection.
    void linked(int fd, long lid);
    // The connection ends holding these links: its line goes to the file, naming them and
    // every link made on it before.
    void closed(int fd, const std::vector<long>& lids);

private:
    struct Counts {
        std::uint64_t calls = 0, ready = 0, opened_at = 0, places = 0, round_calls = 0, most = 0, round_seen = 0;
        std::set<long> lids;
    };
    std::string path_;
    std::uint64_t rounds_ = 0;
    std::uint64_t served_in_round_ = 0;
    // The counts of a watched connection; null while the report is off or for one it never saw.
    Counts* counts(int fd);
    std::map<int, Counts> conns_;
};
