#pragma once
// Beeps: any thread asks for a tone and a duration without blocking; the buzzer thread turns
// the request into tone-on and tone-off events on the buzzer's input device.
#include <atomic>
#include <cstdint>

class BuzzerControl {
public:
    // A beep still sounding is replaced: the new tone at once, the new duration from now.
    static void beep(std::uint32_t tone_hz, std::int32_t duration_ms);

    // One pass of the buzzer thread: when a beep is requested, sound it to its end. False
    // when the device could not be opened (the request is dropped; the next one tries again).
    static bool run_pass();
    static std::atomic<bool>& run_flag();
    // Sleeps until a beep is requested (true at once when one is pending), the thread is told
    // to stop, or ms milliseconds passed; true when a request is pending.
    static bool wait_for_request(std::int64_t ms);
    // The request not yet sounded or still sounding (tone, remaining ms).
    static std::uint32_t requested_tone();
    static std::int32_t remaining_ms();
};

// The controller; null (with an error line) before the composition created it.
BuzzerControl* get_buzzer_controller();
