#pragma once
// The relay word of this board: a 16-bit shift register on "/dev/spidev0.6" (mode 0, 8 bits,
// sent at 33,920 Hz as 2 bytes, most significant first, with bit 8 forced on). Per channel
// a coupling bit z (set for coupling 0) and a 2-bit attenuator code from the range index.
// A word counts as sent only once it went out, so a failed send is repeated by the next one;
// every send attempt is followed by the relays' 20 ms settling time.
#include "board/api/MSO_IO_Ctrl.h"

#include <cstdint>
#include <mutex>

class talvenoxa_io : public MSO_IO_Ctrl {
public:
    static constexpr const char* kDevice = "/dev/spidev0.6";
    static constexpr std::uint32_t kSpeedHz = 33920;
    static constexpr int kSettleMs = 20;

    talvenoxa_io();
    ~talvenoxa_io() override;
    talvenoxa_io(const talvenoxa_io&) = delete;
    talvenoxa_io& operator=(const talvenoxa_io&) = delete;

    void set_channel(int ch, const CHANNEL_HW_INFO* info) override;
    void set_trigger_path(int source, int coupling_bits) override;
    void clear_trigger_path() override;
    void send_cmd() override;
    void update_all() override;
    void clear() override;

    // Opens and sets up the node; 1 on success, 0 (reported) on failure.
    int spi_init();
    static int relay_code_of_range(int v_range);
    std::uint16_t word() const { return relay_word; }

private:
    int fd = -1;
    std::mutex mtx;
    std::uint16_t relay_word = 0;
    std::uint64_t relay_last_sent = ~std::uint64_t{0};
};

talvenoxa_io& get_talvenoxa_io();
