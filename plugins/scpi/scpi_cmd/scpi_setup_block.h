#pragma once
// The whole-setup block of ":CONFIG" and ":SYSTem:SETup": "#9", nine digits of L + 25, the
// model tag, the L bytes of setup text, their MD5 and a line feed (L + 37 bytes). A block read
// back may carry a header of 1 to 9 length digits.
#include <cstddef>
#include <string>

struct scpi_context_t;
struct scpi_value_t;

inline constexpr const char* kSetupBlockTag = "TALVENOXA";
inline constexpr std::size_t kSetupBlockTagLen = 9;
inline constexpr std::size_t kSetupBlockDigestLen = 16;
// The one buffer a block is built in, and the most setup text that leaves room for the frame.
// The instrument's settings export to more than 200 KB, so the buffer is sized to the RAM file
// system the export goes through (1000 KB) rather than to 200 KB.
inline constexpr std::size_t kSetupBlockBuffer = 1000 * 1024;
inline constexpr std::size_t kSetupDataMax = kSetupBlockBuffer - 37;

// The block around setup text, or "" when the text is empty or too long for the buffer.
std::string scpi_setup_block_build(const char* data, std::size_t length);

// The setup text a block carries, or false when its header, length, tag or digest is wrong.
// A block is whole when the declared length is in: the line feed after it is not needed.
bool scpi_setup_block_check(const char* block, std::size_t length, const char** data, std::size_t* data_len);
// The same checks on a block's data alone (tag, setup text, digest: the declared length bytes).
bool scpi_setup_payload_check(const char* payload, std::size_t length, const char** data, std::size_t* data_len);

// The query of both commands: the current setup as a block in result (1), or -1 while the
// session waits for a calibration, without the lock, or when the export fails.
int scpi_setup_block_query(scpi_context_t* ctx, scpi_value_t* result, const char* lock_label);

// The set form. A block given as the command's parameter (definite or indefinite length) is
// checked and loaded at once. Without one the command takes two calls: the first marks the
// session as waiting for the block (the transport collects the next message); the second
// checks and loads it. A block that fails a check or does not import changes nothing and
// queues -230.
int scpi_setup_block_receive(scpi_context_t* ctx, const char* lock_label);
