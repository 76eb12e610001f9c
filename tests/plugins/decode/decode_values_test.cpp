// Field labels, bit widths and value texts, and the parse of the decoder's FIFO bytes.
#include "tests/plugins/decode/decode_fixture.h"

#include "plugins/decode/DecodeFieldValues.h"
#include "plugins/decode/DecodeRecordStore.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> record_bytes(int code, std::uint32_t start, std::uint32_t data, std::uint32_t end) {
    DecodeRecord r{};
    std::memcpy(r.marker, DECODE_MARKER, 3);
    r.code_flag = static_cast<std::uint8_t>(code);
    r.start = start;
    r.data = data;
    r.end = end;
    std::vector<std::uint8_t> b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
}

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& more) {
    to.insert(to.end(), more.begin(), more.end());
}

} // namespace

TEST(DecodeValues, TextInEveryFormat) {
    struct Case {
        std::uint32_t value;
        int format, bits, size;
        const char* text;
    } cases[] = {
        {0x41, 2, 8, 20, "0x41"},           {0x41, 1, 8, 20, "65"},
        {0x41, 0, 8, 20, "01000001"},       {0x41, 3, 8, 20, "A"},
        {0x0A, 3, 8, 20, "'\\x0A'"},        {'"', 3, 8, 20, "\""},
        {0x1ABCDEF0, 2, 29, 20, "0x1ABCDEF0"}, {8, 2, 4, 20, "0x8"},
        {0xABC, 2, 12, 20, "0xABC"},        {0xABC, 0, 12, 20, "101010111100"},
        {0x80000000u, 1, 32, 20, "-2147483648"}, {0x1FF, 2, 8, 20, "0xFF"},
        {0xFF, 0, 8, 5, "1111"},            {0x41, 2, 8, 1, ""},
        {0x41, 7, 8, 20, ""},
    };
    for (const Case& c : cases) {
        char buf[32];
        std::memset(buf, '#', sizeof buf);
        format_decode_value(buf, c.value, c.size, c.format, c.bits);
        EXPECT_STREQ(buf, c.text) << c.value << " format " << c.format;
    }
    wchar_t w[32];
    format_decode_value_w(w, 32, 0x0A, 3, 8);
    EXPECT_EQ(std::wstring(w), L"'\\xA'");
    format_decode_value_w(w, 32, 0x1ABCDEF0, 2, 29);
    EXPECT_EQ(std::wstring(w), L"0x1ABCDEF0");
    format_decode_value_w(w, 32, '"', 3, 8);
    EXPECT_EQ(std::wstring(w), L"\"");
    format_decode_value_w(w, 32, 5, 9, 8);
    EXPECT_EQ(std::wstring(w), L"\"") << "another format leaves the buffer";
}

TEST(DecodeValues, LabelTables) {
    EXPECT_EQ(std::wstring(decode_field_label(DECODE_TYPE_I2C, 0)->long_label), L"ADDR[W]:");
    EXPECT_EQ(decode_field_label(DECODE_TYPE_CAN, 30)->label_only, 1u);
    EXPECT_EQ(std::wstring(decode_field_label(DECODE_TYPE_I2S, 34 + 10)->long_label), L"Chan10");
    EXPECT_EQ(std::wstring(decode_field_label(DECODE_TYPE_I2S, 34 + 3)->medium_label), L"C3 ");
    EXPECT_EQ(decode_field_label(DECODE_TYPE_ARINC429, 6)->colour, 0xFF0000u);
    EXPECT_EQ(decode_field_label(DECODE_TYPE_ARINC429, 7), nullptr);
    EXPECT_EQ(decode_field_label(DECODE_TYPE_1WIRE, 10), nullptr);
    EXPECT_EQ(decode_field_label(DECODE_TYPE_I3C, 16), nullptr);
    EXPECT_EQ(std::wstring(decode_field_label(DECODE_TYPE_CAN_XL, 76)->long_label), L"FCRC:");
    EXPECT_EQ(decode_field_label(DECODE_TYPE_CAN_XL, 19), nullptr);
    EXPECT_EQ(decode_field_label(DECODE_TYPE_UART, 128), nullptr);
    EXPECT_EQ(std::wstring(decode_protocol_name(DECODE_TYPE_CAN_FD)), L"CAN-FD");
    EXPECT_EQ(std::wstring(decode_protocol_name(40)), L"UART");
}

TEST(DecodeRecords, ParserResynchronisesAndDropsBadRecords) {
    std::vector<std::uint8_t> clean;
    append(clean, record_bytes(2, 10, 0x41, 90));
    append(clean, record_bytes(2, 100, 0x42, 180));
    const std::uint32_t left = 1000;
    DecodeRecordList a, b;
    EXPECT_EQ(parse_decode_records(clean.data(), clean.size(), left, 5000, &a), 2);
    std::vector<std::uint8_t> noisy = {0x00, 0xAA, 0xA5, 0x13, 0xAA};
    append(noisy, clean);
    EXPECT_EQ(parse_decode_records(noisy.data(), noisy.size(), left, 5000, &b), 2);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof a[i]), 0) << i;
    EXPECT_EQ(a[0].start, 1010u);
    EXPECT_EQ(a[0].end, 1090u);
    EXPECT_EQ(a[1].data, 0x42u);

    std::vector<std::uint8_t> bad;
    append(bad, record_bytes(2, 50, 1, 40));     // end before start
    append(bad, record_bytes(2, 10, 2, 4500));   // end + Left beyond End
    append(bad, record_bytes(2, 10, 3, 20));     // fine
    DecodeRecordList c;
    EXPECT_EQ(parse_decode_records(bad.data(), bad.size(), left, 5000, &c), 1);
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].data, 3u);

    // Fewer than a record's bytes: nothing, and no read past the end.
    DecodeRecordList d;
    EXPECT_EQ(parse_decode_records(clean.data(), 14, 0, 5000, &d), 0);
    EXPECT_EQ(parse_decode_records(clean.data(), 39, 0, 5000, &d), 1);
}

TEST(DecodeRecords, ReadersKeepTheirSnapshot) {
    DecodeRecordStore store;
    DecodeRecordList one(1);
    store.publish(2, one);
    DecodeRecordSnapshot held = store.records(2);
    store.publish(2, {});
    EXPECT_EQ(held->size(), 1u);
    EXPECT_TRUE(store.records(2)->empty());
    EXPECT_TRUE(store.records(7)->empty());
}
