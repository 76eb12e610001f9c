// Random program messages, cut into random pieces, must never crash the session, overrun a
// buffer or grow what it holds past its limits. SCPI_RANDOM_MESSAGES sets how many run
// (a few thousand by default; 100,000 for a sanitizer run) and SCPI_RANDOM_SEED the seed.
#include <cstdlib>
#include <random>
#include <string>

#include "plugins/scpi/parser/scpi_parser.h"
#include "tests/plugins/scpi/scpi_session_fixture.h"

namespace {

const char* const kHeaders[] = {
    ":CHAN1:SCAL", "OFFS",     "*IDN?",       ":ACQ:TYPE",  ":ACQuire:TYPE?", ":KEY:CH1:LOCK", ":KEY:LOCK?",
    ":MATH1:SOUR2", ":SYST:ERR?", ":SYSTem:ERRor", ":TEST:STR", ":TEST:BLOC?",   ":TRIG1:POS",    "BODE",
    ":TEST:NUMB",  ":TEST:CONT", ":TEST:NONE", "*OPC",       ":CHANnel#:SCAL", ":",             "*",
    "::",          "SCAL?",      ":TEST:A?",    ":KEY:RS:SINGle:LOCK", "TEST:NOCallback", ":CHAN99999999999:SCAL?",
};

const char* const kData[] = {
    "1",     "10mV",  "1 KHZ", "MAX", "\"str\"", "'s''q'", "#15abcde", "#H1F", "#Q17", "#B1",
    "(1+2)", "ON",    "norm",  "+5",  "-1.5e-3", "1 E",    "\"\"",    "#0",   "#9",   "ab\"",
    " , ",   "5 FOO", "#3100", ",",   "1e999",  "\"a\"\"b\"", "#210abc", "1.2.3", "--", "\t",
};

const char* const kSeparators[] = {";", "\n", "\r\n", "\r", "", " ", ";;", ",", "?"};

std::string random_message(std::mt19937& rng) {
    auto pick = [&](auto& arr) { return std::string(arr[rng() % (sizeof arr / sizeof arr[0])]); };
    std::string m;
    const int units = 1 + static_cast<int>(rng() % 4);
    for (int u = 0; u < units; ++u) {
        if (rng() % 10 == 0) {
            const int n = static_cast<int>(rng() % 12);
            for (int i = 0; i < n; ++i)
                m.push_back(static_cast<char>(rng() & 0xFF));
        } else {
            m += pick(kHeaders);
            if (rng() % 2) {
                m += " ";
                const int n = 1 + static_cast<int>(rng() % 3);
                for (int i = 0; i < n; ++i)
                    m += (i ? "," : "") + pick(kData);
            }
        }
        m += pick(kSeparators);
    }
    if (rng() % 4)
        m += "\n";
    return m;
}

long env_or(const char* name, long fallback) {
    const char* v = getenv(name);
    return v && *v ? strtol(v, nullptr, 10) : fallback;
}

} // namespace

using RandomMessages = ScpiSession;

TEST_F(RandomMessages, NeverCrashOrOverrun) {
    const long count = env_or("SCPI_RANDOM_MESSAGES", 3000);
    std::mt19937 rng(static_cast<unsigned>(env_or("SCPI_RANDOM_SEED", 20261213)));
    rec().block = std::string("\n\r\n", 3);
    for (long i = 0; i < count; ++i) {
        const std::string msg = random_message(rng);
        size_t off = 0;
        while (off < msg.size()) {
            const size_t n = 1 + rng() % (msg.size() - off);
            scpi_port_input(ctx(), 0, msg.data() + off, static_cast<int>(n));
            off += n;
            ASSERT_LE(ctx()->send_len, ctx()->send_cap) << "message " << i;
            ASSERT_LE(ctx()->errq.count, SCPI_ERROR_QUEUE_SIZE);
            ASSERT_LT(ctx()->in_pos, ctx()->in_cap);
            ASSERT_LE(ctx()->in_cap, SCPI_INPUT_LIMIT);
            ASSERT_LE(ctx()->value_count, SCPI_VALUE_SLOTS);
        }
        if (rng() % 16 == 0)
            scpi_input(ctx(), nullptr, 0);
        if (rng() % 8 == 0)
            take_errors();
        rec().calls.clear();
    }
}
