#pragma once
// Standard base64 (alphabet A-Z a-z 0-9 + /, "=" padding, no line breaks).
#include <cstdint>
#include <string>
#include <vector>

std::string base64_encode(const std::vector<std::uint8_t>& data);
// Writes 4 * ceil(count / 3) characters and a NUL into out; a count of 0 or less writes just
// the NUL. Returns out.
char* base64_encode_buffer(const std::uint8_t* in, char* out, long count);
// Decodes a NUL-terminated text into out (3 bytes per 4 characters); returns the bytes
// written. Decoding stops at the first group that is short or holds a character outside
// the alphabet, so text from elsewhere never writes past what its length allows.
int base64_decode_buffer(const char* in, std::uint8_t* out);
