#include "plugins/awg/awg_command_queue.h"

#include "base/ThreadNameRegistry.h"
#include "base/console_log.h"
#include "board/api/spiDriver.h"
#include "platform/spi_device_transport.h"

#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace awg_command_queue {
namespace {

constexpr std::uint32_t kSpeedHz = 10000000;

struct Queue {
    std::deque<awg_reg_word> words;
    std::mutex mutex;
    std::condition_variable cv;    // the sender waits here while words is empty
    std::condition_variable idle;  // wait_sent waits here
    spiDriver* spi = nullptr;
    bool busy = false;             // a word is on its way to the device
    bool stop = false;
    bool running = false;
    bool failing = false;          // the last transfer was refused (log once per run of them)
    std::uint64_t dropped = 0;
    std::thread sender;
};

Queue& q() {
    static Queue queue;
    return queue;
}

// A refused transfer loses that one word; the sender goes on with the next.
bool send_word(spiDriver* spi, awg_reg_word w) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(w.reg), static_cast<std::uint8_t>(w.reg >> 8),
                                   static_cast<std::uint8_t>(w.value), static_cast<std::uint8_t>(w.value >> 8)};
    try {
        return spi->transfer(bytes, nullptr, 4, kSpeedHz) == 0;
    } catch (const std::exception& e) {
        log_error("generator link: %s\n", e.what());
    } catch (...) {
        log_error("generator link: transfer failed\n");
    }
    return false;
}

void send_loop() {
    register_thread_name("send_arb_thread");
    Queue& s = q();
    std::unique_lock<std::mutex> lk(s.mutex);
    for (;;) {
        s.cv.wait(lk, [&] { return !s.words.empty() || s.stop; });
        if (s.words.empty())
            break;  // stop requested and everything sent
        const awg_reg_word w = s.words.front();
        s.words.pop_front();
        s.busy = true;
        spiDriver* spi = s.spi;
        lk.unlock();
        const bool ok = spi && send_word(spi, w);
        lk.lock();
        s.busy = false;
        if (!ok) {
            ++s.dropped;
            // An absent node drops words silently; a device that refuses them is told once.
            if (!s.failing && spi && spi->get_fd() >= 0)
                log_error("generator link: word %u=0x%04x dropped\n", w.reg, w.value);
            s.failing = true;
        } else {
            s.failing = false;
        }
        if (s.words.empty())
            s.idle.notify_all();
    }
    s.running = false;
    s.idle.notify_all();
}

} // namespace

void set_device(spiDriver* spi) {
    std::lock_guard<std::mutex> lk(q().mutex);
    if (!q().spi)
        q().spi = spi;
}

spiDriver* device() {
    std::lock_guard<std::mutex> lk(q().mutex);
    return q().spi;
}

bool append(const awg_reg_word* words, std::size_t count) {
    Queue& s = q();
    {
        std::lock_guard<std::mutex> lk(s.mutex);
        if (!s.spi)
            return false;
        s.words.insert(s.words.end(), words, words + count);
    }
    s.cv.notify_one();
    return true;
}

void start_sender() {
    static std::once_flag once;
    std::call_once(once, [] {
        Queue& s = q();
        {
            std::lock_guard<std::mutex> lk(s.mutex);
            s.running = true;
            s.stop = false;
        }
        s.sender = std::thread(send_loop);
        // The exit handlers run in the reverse order of registration and construction: the
        // device transport is built before the handler is registered, so the sender has
        // sent its last word and stopped before the transport goes.
        osc::spi_device_transport();
        std::atexit(stop_sender);
    });
}

void stop_sender() {
    Queue& s = q();
    {
        std::lock_guard<std::mutex> lk(s.mutex);
        s.stop = true;
    }
    s.cv.notify_all();
    if (s.sender.joinable() && s.sender.get_id() != std::this_thread::get_id())
        s.sender.join();
}

bool sender_running() {
    std::lock_guard<std::mutex> lk(q().mutex);
    return q().running;
}

bool wait_sent(std::chrono::milliseconds timeout) {
    Queue& s = q();
    std::unique_lock<std::mutex> lk(s.mutex);
    s.idle.wait_for(lk, timeout, [&] { return !s.running || (s.words.empty() && !s.busy); });
    return s.words.empty() && !s.busy;
}

std::size_t pending() {
    std::lock_guard<std::mutex> lk(q().mutex);
    return q().words.size();
}

std::uint64_t dropped() {
    std::lock_guard<std::mutex> lk(q().mutex);
    return q().dropped;
}

} // namespace awg_command_queue
