#pragma once
// The generator's register words on their way to "/dev/spidev1.0": one process-wide FIFO,
// drained by the sending thread "send_arb_thread". Callers never wait for the bus; they
// append the words of one operation together, so that two threads programming the generator
// at once cannot split an address word from its data words.
#include <chrono>
#include <cstddef>
#include <cstdint>

class spiDriver;

// One register word on the link: register number and 16-bit value, sent as 4 bytes,
// register low byte first, then value low byte first.
struct awg_reg_word {
    std::uint16_t reg;
    std::uint16_t value;
};

namespace awg_command_queue {

// The device words go to; set once at bring-up and never cleared. Until then every append
// is refused.
void set_device(spiDriver* spi);
spiDriver* device();

// Appends the words of one operation as one block: all of them, or none before bring-up.
bool append(const awg_reg_word* words, std::size_t count);

// Starts the sending thread once per process and registers its stop at exit. The thread
// sends what was queued before it started.
void start_sender();
// Lets the sender finish the words queued so far, then ends and joins it. Idempotent.
void stop_sender();
bool sender_running();

// Waits until every queued word has been handed to the device (or the sender is not
// running); false when the time ran out first.
bool wait_sent(std::chrono::milliseconds timeout);

// Words queued and not yet sent; words the device refused since the process started.
std::size_t pending();
std::uint64_t dropped();

} // namespace awg_command_queue
