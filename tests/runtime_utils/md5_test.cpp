#include "runtime_utils/md5.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string hex(const std::uint8_t* d) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (int i = 0; i < 16; ++i) {
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

std::string digest_whole(const std::string& data) {
    std::uint8_t out[16];
    return hex(osc::md5_digest(data.data(), data.size(), out));
}

std::string digest_in_pieces(const std::string& data, std::size_t piece) {
    osc::Md5Context ctx;
    osc::md5_init(&ctx);
    for (std::size_t at = 0; at < data.size(); at += piece)
        osc::md5_update(&ctx, data.data() + at, std::min(piece, data.size() - at));
    std::uint8_t out[16];
    return hex(osc::md5_final(&ctx, out));
}

// 1000 bytes from a seeded xorshift32; the expected digest came from Python's hashlib:
//   x=12345; for 1000 times: x^=x<<13&M; x^=x>>17; x^=x<<5&M; byte = x & 0xff
std::string random_bytes() {
    std::uint32_t x = 12345;
    std::string out;
    for (int i = 0; i < 1000; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out += char(x & 0xff);
    }
    return out;
}

struct Vector {
    const char* name;
    std::string data;
    const char* digest;
};

// RFC 1321's suite, lengths around the padding boundaries (55 fits one block, 56 needs a
// second, 64 is a full block; likewise one block later), and random bytes; expected values
// from Python's hashlib.
const std::vector<Vector>& vectors() {
    static const std::vector<Vector> v = {
        {"empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"alphanumeric", "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"80 digits",
         std::string("1234567890") + "1234567890" + "1234567890" + "1234567890" + "1234567890" +
             "1234567890" + "1234567890" + "1234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
        {"55 bytes", std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
        {"56 bytes", std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
        {"64 bytes", std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
        {"119 bytes", std::string(119, 'a'), "8a7bd0732ed6a28ce75f6dabc90e1613"},
        {"120 bytes", std::string(120, 'a'), "5f61c0ccad4cac44c75ff505e1f1e537"},
        {"128 bytes", std::string(128, 'a'), "e510683b3f5ffe4093d021808bc6ff70"},
        {"random 1000 bytes", random_bytes(), "5eb57ba034d6950b8e5ffc8cadb25de3"},
    };
    return v;
}

TEST(Md5, KnownDigestsWholeAndInPieces) {
    for (const auto& v : vectors()) {
        EXPECT_EQ(digest_whole(v.data), v.digest) << v.name;
        for (std::size_t piece : {1, 63, 64, 65})
            EXPECT_EQ(digest_in_pieces(v.data, piece), v.digest) << v.name << " in pieces of " << piece;
    }
}

TEST(Md5, AcceptsUnalignedInput) {
    std::string buf = "x" + random_bytes();
    std::uint8_t out[16];
    EXPECT_EQ(hex(osc::md5_digest(buf.data() + 1, buf.size() - 1, out)), "5eb57ba034d6950b8e5ffc8cadb25de3");
}

TEST(Md5, ReadGivesRunningStateWithoutFinishing) {
    osc::Md5Context ctx;
    osc::md5_init(&ctx);
    std::uint8_t out[16];
    EXPECT_EQ(hex(osc::md5_read(&ctx, out)), "0123456789abcdeffedcba9876543210");
    osc::md5_update(&ctx, "abc", 3);
    EXPECT_EQ(hex(osc::md5_final(&ctx, out)), "900150983cd24fb0d6963f7d28e17f72");
}

} // namespace
