#pragma once
// The SCPI session of the USB device port (USBTMC). It exchanges raw Bulk-OUT and Bulk-IN
// transfers, each with its 12-byte header, with the gadget's character device:
// DEV_DEP_MSG_OUT carries a program message into the parser, REQUEST_DEV_DEP_MSG_IN fetches
// the reply. A reply longer than the host's TransferSize goes out over as many requests as
// it needs, EOM set on the last piece only. The data half of block commands (a message
// collected instead of parsed) is carried as on the LAN port.
//
// Only the transport thread touches the session.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "plugins/scpi/usb/UsbtmcDevice.h"
#include "plugins/scpi/scpi_app/scpi_port.h"

// Transport states (usb_state).
enum : std::uint8_t {
    USBTMC_RECEIVE = 0,
    USBTMC_ANSWER = 1,
    USBTMC_ERROR = 2,
};

constexpr std::uint32_t USBTMC_HEADER_SIZE = 12;
// Largest transfer the receive buffer grows for; a larger announced size is a broken header.
constexpr std::uint32_t USBTMC_MAX_TRANSFER = 64u << 20;
inline constexpr const char* USBTMC_DRIVER_DIR = "/run/media/mmcblk0p7/oscillograph/driver/";

class SCPI_USBTMC : public SCPI_Port {
public:
    SCPI_USBTMC();
    ~SCPI_USBTMC() override;
    // Parser context of port type 0 and the two transport handlers; negative on failure.
    int init() override;
    static SCPI_USBTMC& instance();

    // The device to talk to; the character device unless a board provides another.
    void set_device(UsbtmcDevice* device) { device_ = device; }
    UsbtmcDevice* device() const { return device_; }

    // The transport loop: loads the gadget modules, opens the device and serves it until
    // request_stop (the instrument never asks).
    void run();
    void request_stop() { stop_ = true; }
    // One pass of the loop by state.
    void step();

    // Unloads and loads the gadget modules with the serial number; programs run from
    // argument vectors, never through a shell.
    void load_modules();
    // The serial number the gadget announces.
    static std::string usb_serial();

    // One receive step: -1 on error (state 2), 0 when a transfer was handled or a reply is
    // requested, 1 when more data is needed.
    int receive();
    // Sends the reply piece a request asks for; the bytes written, or -1.
    int answer();

    std::uint32_t reply_sent() const { return reply_sent_; }

private:
    bool transfer_in(std::uint32_t* transfer_size) const;
    void consume(std::uint32_t length);
    void enter_error();

    UsbtmcCharDevice char_device_;
    UsbtmcDevice* device_ = &char_device_;
    std::atomic<bool> stop_{false};
    bool first_open_failed_ = false;
    // Bytes of the current reply sent by earlier requests.
    std::uint32_t reply_sent_ = 0;
    // A message with the line end it lacked, fed instead of the received bytes.
    std::vector<char> fed_;
    // Block data beyond what the waiting command takes: transfers are dropped up to the EOM.
    bool discard_to_eom_ = false;
};

// Session callbacks: one receive step / one reply transfer (see SCPI_USBTMC).
int write_handler(scpi_context_t* ctx, const char* data, int len);
int read_handler(scpi_context_t* ctx, char* data, int len);

// Thread body of the USB port: registers "scpi_usb_thread", waits for its start turn, runs
// SCPI_USBTMC::instance().
void* scpi_usb_thread(void* start_index);
