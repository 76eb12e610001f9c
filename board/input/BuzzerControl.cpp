#include "board/input/buzzer_thread.h"

#include "base/ThreadNameRegistry.h"
#include "base/ThreadStartBarrier.h"
#include "base/console_log.h"
#include "platform/input_device_transport.h"
#include "platform/mono_clock.h"
#include "platform/wake_signal.h"

#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>

namespace {

std::atomic<std::uint32_t> g_tone{0};
std::atomic<std::int32_t> g_duration{0};
std::atomic<BuzzerControl*> g_buzzer{nullptr};
std::mutex g_thread_mtx;
std::thread g_thread;

// Rung by every request and by the stop: the idle thread sleeps on it instead of looking
// every 10 ms, so a request is picked up at once.
osc::WakeSignal& request_signal() {
    static osc::WakeSignal* s = new osc::WakeSignal();  // lives for the process
    return *s;
}
// Longest idle sleep: a look now and then costs nothing and bounds any missed wake-up.
constexpr std::int64_t kIdleLookMs = 1000;

// One EV_SND/SND_TONE event; the stamp is the monotonic time (the device ignores it).
struct SoundEvent {
    std::int64_t sec;
    std::int64_t usec;
    std::uint16_t type;
    std::uint16_t code;
    std::int32_t value;
};
static_assert(sizeof(SoundEvent) == 24, "input event");

void write_tone(int fd, std::uint32_t tone) {
    const std::int64_t us = osc::mono_us();
    SoundEvent ev{us / 1000000, us % 1000000, 0x12, 0x02, static_cast<std::int32_t>(tone)};
    const ssize_t r = osc::input_device_transport().write(fd, &ev, sizeof ev);
    if (r != static_cast<ssize_t>(sizeof ev))
        ERROR_PRINT("The ret = %d\n", static_cast<int>(r));
}

} // namespace

void BuzzerControl::beep(std::uint32_t tone_hz, std::int32_t duration_ms) {
    g_tone.store(tone_hz);
    g_duration.store(duration_ms);
    request_signal().notify();
}

bool BuzzerControl::wait_for_request(std::int64_t ms) {
    const std::int64_t end = osc::mono_ms() + ms;
    for (;;) {
        // A request of no length (or a negative one) sounds nothing worth waking for.
        if (g_duration.load() > 0)
            return true;
        const std::int64_t left = end - osc::mono_ms();
        if (left <= 0 || !run_flag().load())
            return false;
        request_signal().wait_ms(left);
    }
}

std::uint32_t BuzzerControl::requested_tone() { return g_tone.load(); }
std::int32_t BuzzerControl::remaining_ms() { return g_duration.load(); }

std::atomic<bool>& BuzzerControl::run_flag() {
    static std::atomic<bool> flag{true};
    return flag;
}

bool BuzzerControl::run_pass() {
    if (g_duration.load() == 0)
        return true;
    osc::InputDeviceTransport& dev = osc::input_device_transport();
    const int fd = dev.open(BUZZER_DEVICE, O_RDWR);
    if (fd < 0) {
        // The buzzer is not worth a dead thread: drop this beep, try again at the next one.
        ERROR_PRINT("buzzer on failed !\n");
        g_duration.store(0);
        return false;
    }
    std::uint32_t tone = g_tone.load();
    write_tone(fd, tone);
    while (g_duration.load() > 0) {
        const std::uint32_t now_tone = g_tone.load();
        if (now_tone != tone) {
            tone = now_tone;
            write_tone(fd, tone);
        }
        // A new request stores its duration whole; only step down what is still ours.
        std::int32_t d = g_duration.load();
        while (d > 0 && !g_duration.compare_exchange_weak(d, d - 1)) {
        }
        osc::sleep_ms(1);
    }
    write_tone(fd, 0);
    dev.close(fd);
    return true;
}

BuzzerControl* get_buzzer_controller() {
    BuzzerControl* b = g_buzzer.load();
    if (!b)
        ERROR_PRINT("buzzer control is null\r\n");
    return b;
}

void* buzzer_execute_thread(void* start_index) {
    register_thread_name("buzzer_execute_thread");
    if (start_index)
        wait_thread_turn(start_index, "buzzer_execute_thread");
    while (BuzzerControl::run_flag().load()) {
        BuzzerControl::run_pass();
        BuzzerControl::wait_for_request(kIdleLookMs);
    }
    return nullptr;
}

BuzzerControl* create_buzzer_controller() {
    std::lock_guard<std::mutex> lk(g_thread_mtx);
    if (BuzzerControl* b = g_buzzer.load())
        return b;
    g_tone.store(0);
    g_duration.store(0);
    BuzzerControl::run_flag().store(true);
    g_thread = std::thread([] { buzzer_execute_thread(nullptr); });
    auto* b = new BuzzerControl();  // lives for the process
    g_buzzer.store(b);
    return b;
}

void stop_buzzer_thread() {
    std::lock_guard<std::mutex> lk(g_thread_mtx);
    BuzzerControl::run_flag().store(false);
    request_signal().notify();
    if (g_thread.joinable())
        g_thread.join();
}
