#pragma once
// The device identity record: the serial number and the manufacture date of this instrument,
// kept in a small text file of ours on the application partition, and the processor serial
// from the kernel's CPU information. The file holds "key=value" lines:
//
//     serial_number=ZKR42B2400001
//     manufacture_date=2024-07-01
//
// Unknown keys and malformed lines are ignored. The record is written only through
// store_device_serial_number (the factory serial-number command), which replaces the file in
// one step so that a power loss leaves the old or the new record, never a cut one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Instrument paths of the record and of the CPU information.
inline constexpr const char* DEVICE_IDENTITY_PATH = "/run/media/mmcblk0p7/device_identity.txt";
inline constexpr const char* CPU_INFO_PATH = "/proc/cpuinfo";
// Longest serial number (its field holds 16 bytes with the terminating NUL).
inline constexpr std::size_t SERIAL_NUMBER_MAX = 15;
// Longest processor serial (its buffer holds 64 bytes).
inline constexpr std::size_t PROCESSOR_SERIAL_MAX = 63;

struct DeviceIdentity {
    std::string serial_number;  // empty when none is recorded
    std::uint16_t year = 0;     // manufacture date; all zero when none is recorded
    std::uint8_t month = 0;
    std::uint8_t day = 0;
};

// The record as stored; empty serial and zero date when there is none. A stored serial
// longer than SERIAL_NUMBER_MAX is cut; an impossible date reads as zero.
DeviceIdentity read_device_identity();

// The value of the "Serial" line of the CPU information, without surrounding blanks and cut
// to PROCESSOR_SERIAL_MAX characters; empty when there is none.
std::string read_processor_serial();

// A serial number the record accepts: 1 to SERIAL_NUMBER_MAX printable ASCII characters
// without blanks.
bool valid_serial_number(std::string_view serial);

// Stores a new serial number, keeping the recorded manufacture date. False (nothing written)
// for a serial that valid_serial_number refuses or when the file cannot be written. The
// identity of the running program does not change: it is read once at start-up.
bool store_device_serial_number(std::string_view serial);
