#pragma once
// One bit field of the timing-analysis hex entries, held three ways: value bytes (bit k in
// bit k % 8 of byte k / 8), one character per bit (value_bin[k], '0', '1' or 'X') and one
// hexadecimal digit per four bits of each word (value_hex[w * D + j], least significant
// first). The box and the keyboard's text area convert with the same rules.
#include <cstdint>

inline constexpr int kAnalyzeHexBits = 128;
inline constexpr int kAnalyzeHexBytes = 16;

struct analyze_hex_digits {
    uint8_t bit_width = 8;
    uint8_t word_total = 1;
    char value_bin[kAnalyzeHexBits] = {};
    char value_hex[kAnalyzeHexBits] = {};

    // Keeps N = bit_width x word_total within 128: 2..32 bits a word, 1..128 / bit_width words.
    void clamp_shape();
    int bits() const { return bit_width * word_total; }
    int digits_per_word() const { return (bit_width + 3) / 4; }
    int digits() const { return digits_per_word() * word_total; }
    int bytes() const { return (bits() + 7) / 8; }
    // First bit and bit count of hexadecimal digit p (index into value_hex).
    void digit_bits(int p, int* first, int* count) const;
    // Every digit from its bits; a digit whose bits are all 'X' reads 'X'.
    void bin_to_hex();
    // Digit p's character into its bits, the character clamped to what the digit's bits hold.
    void hex_digit_to_bin(int p);
    // value_bin from the first bytes() bytes, then bin_to_hex.
    void from_bytes(const uint8_t* bytes);
    // Bits below N into the bytes ('X' stored as 0); the bits above N keep what they held.
    void save_to_bytes(uint8_t* bytes) const;
    // The shown text: every digit, most significant first.
    void text(char* out, int size) const;
};

// One knob step of a digit through 0-9, A-F, X (direction +1 or -1; 0 changes nothing); any
// other character stays as it is.
char char_add_sub_ana(char c, int direction);
