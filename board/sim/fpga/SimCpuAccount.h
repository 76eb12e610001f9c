#pragma once
// What the simulated board costs the threads that call it, for a bench that must tell the
// board's share of the program's CPU from the program's own work. The board's own threads
// carry names that start with "sim_" (the system shows them per thread); its work on the
// program's threads, reached through the FPGA seam (register frames and bulk reads, where the
// display image and the records are made as they are read), is timed here in each thread's
// CPU clock while the program runs with OSC_SIM_CPU_REPORT naming a file. At most four times a
// second that file is rewritten with one line per thread that entered the board:
//   <thread id> <thread name> <board CPU ns> <thread CPU ns> <monotonic ns>
// the last three taken together when the thread last left the board, so the thread's own
// work (its CPU less the board's) is known at one instant. Without the variable nothing is
// timed.
#include <cstdint>

namespace osc::sim {

class SimCpuAccount {
public:
    // Times the board's work from here to the scope's end on this thread (nested scopes count
    // once).
    class Scope {
    public:
        Scope();
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::int64_t start_ns_ = -1;
    };

    // Whether the report was asked for (read from the environment once).
    static bool on();
};

} // namespace osc::sim
