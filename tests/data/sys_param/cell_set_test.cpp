// Changing and reading cells: set, the buffer form, limits of the factory, hooks and
// validated reads.
#include "data/sys_param/cell_factory.h"
#include "tests/data/sys_param/cell_fixture.h"
#include "data/sys_param/cell_hooks.h"
#include "base/store_failures.h"

#include <climits>
#include <cmath>
#include <atomic>
#include <cstring>
#include <thread>

namespace {

int g_hook_calls = 0;

// Counts calls; answers false and moves the value to 7 when it is 5.
bool counting_hook(DataCellBase*, int* v) {
    ++g_hook_calls;
    if (*v == 5) {
        *v = 7;
        return false;
    }
    return true;
}

bool counting_text_hook(DataCellBase*, char*) {
    ++g_hook_calls;
    return true;
}

// The trigger's pattern check: every code 0..4.
bool check_digital_code(DataCellBase* cell, unsigned char* code) {
    for (unsigned i = 0; i < cell->size(); ++i)
        if (code[i] > 4)
            return false;
    return true;
}

TEST_F(CellTest, ScalarSetClampsHooksStoresAndPersists) {
    int v = 0;
    auto* c = keep(newDataCellIO<int>(CELL_STORE_FILE, "int_cell", &v, 0, -10, 10, counting_hook));
    sys_param_init();
    struct Case {
        const char* what;
        int in;
        bool result;
        int stored;
        int hook_calls;
    } cases[] = {
        {"unchanged value: no hook", 0, true, 0, 0},
        {"in range", 3, true, 3, 1},
        {"above max", 11, false, 10, 1},
        {"below min", -11, false, -10, 1},
        {"refusing hook changes the value", 5, false, 7, 1},
    };
    for (const auto& k : cases) {
        g_hook_calls = 0;
        EXPECT_EQ(c->set(k.in, false), k.result) << k.what;
        EXPECT_EQ(v, k.stored) << k.what;
        EXPECT_EQ(g_hook_calls, k.hook_calls) << k.what;
        if (k.hook_calls) {
            EXPECT_EQ(cell_file("int_cell"), "int_cell:" + std::to_string(k.stored) + ";\n")
                << k.what;
        }
    }
}

TEST_F(CellTest, UnchangedSetWritesNothing) {
    int v = 0;
    auto* c = keep(newDataCellIO<int>(CELL_STORE_FILE, "quiet", &v, 0, -10, 10, counting_hook));
    sys_param_init();
    EXPECT_TRUE(c->set(0, false));
    EXPECT_FALSE(has_cell_file("quiet"));
}

TEST_F(CellTest, NothingPersistsBeforeTheStartupLoad) {
    int v = 0;
    auto* c = keep(newDataCellIO<int>(CELL_STORE_FILE, "early", &v, 0, -10, 10, nullptr));
    EXPECT_TRUE(c->set(4, false));
    EXPECT_EQ(v, 4);
    EXPECT_FALSE(has_cell_file("early"));
    EXPECT_FALSE(c->stored());
}

TEST_F(CellTest, FirstChangeToAllOnesBytesIsPersisted) {
    int v = 0;
    auto* c = keep(newDataCellIO<int>(CELL_STORE_FILE, "minus_one", &v, 0, -10, 10, nullptr));
    sys_param_init();
    EXPECT_TRUE(c->set(-1, false));
    EXPECT_EQ(cell_file("minus_one"), "minus_one:-1;\n");
}

// A value its file cannot keep is refused: the set answers false, what the file holds stays in
// force (the next start loads it), the failure counts for the calling thread and is logged once
// per kind until a write succeeds again; the next change writes once the medium takes it.
TEST_F(CellTest, AValueItsFileCannotKeepIsRefusedAndSaidOnce) {
    int v = 0;
    auto* c = keep(newDataCellIO<int>(CELL_STORE_FILE, "blocked", &v, 0, -10, 10, nullptr));
    root.write(std::string(PARAM_FILE_DIR) + "blocked", "blocked:2;\n");
    sys_param_init();
    ASSERT_EQ(v, 2);
    // A directory in the place of the file's new copy makes every write fail.
    const std::string partial = root.host(std::string(PARAM_FILE_DIR) + "blocked.~new");
    std::filesystem::create_directories(partial);
    const std::uint64_t failures = osc::store_failures_here();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c->set(3, false));
    EXPECT_FALSE(c->set(4, false));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(v, 2) << "what the file holds stays in force";
    EXPECT_EQ(c->get(), 2);
    EXPECT_EQ(osc::store_failures_here(), failures + 2);
    const std::string line = "Setting blocked not stored in " + std::string(PARAM_FILE_DIR) + "blocked";
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(out.find(line, out.find(line) + 1), std::string::npos) << "said once: " << out;
    EXPECT_EQ(cell_file("blocked"), "blocked:2;\n");

    std::filesystem::remove(partial);
    EXPECT_TRUE(c->set(4, false));
    EXPECT_EQ(cell_file("blocked"), "blocked:4;\n");
    EXPECT_EQ(osc::store_failures_here(), failures + 2);
    std::filesystem::create_directories(partial);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c->set(5, false));
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find(line), std::string::npos) << "said again after a write that succeeded: " << out;
    EXPECT_EQ(v, 4);
    std::filesystem::remove(partial);
}

// A cell of the instrument's own state (the record's depth, set by the acquisition outside any
// command) stays at its new value when the file cannot keep it: put back, the screen would show
// the last record's depth for the new one; no refused setting is counted for a command to report.
TEST_F(CellTest, AStateValueItsFileCannotKeepStaysInForceUnstored) {
    unsigned v = 0;
    auto* c = keep(newDataCellIO<unsigned>(CELL_STORE_FILE, "follows", &v, 0u, 0u, 100000u, nullptr));
    c->set_follows_state();
    root.write(std::string(PARAM_FILE_DIR) + "follows", "follows:1000;\n");
    sys_param_init();
    ASSERT_EQ(v, 1000u);
    const std::string partial = root.host(std::string(PARAM_FILE_DIR) + "follows.~new");
    std::filesystem::create_directories(partial);
    const std::uint64_t failures = osc::store_failures_here();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(c->set(25000u, false));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c->get(), 25000u);
    EXPECT_EQ(osc::store_failures_here(), failures);
    EXPECT_EQ(cell_file("follows"), "follows:1000;\n") << "the file keeps what it held";
    std::filesystem::remove(partial);
    EXPECT_TRUE(c->set(50000u, false));
    EXPECT_EQ(cell_file("follows"), "follows:50000;\n");
}

// What a start read (or, without a file, the default a missing file stands for) counts as
// stored: a bulk reset writes only the cells it changes, not every file cell of the instrument.
TEST_F(CellTest, ACellAtWhatItsFileHoldsIsNotWrittenAgain) {
    int a = 0, b = 0;
    auto* with_file = keep(newDataCellIO<int>(CELL_STORE_FILE, "kept", &a, 0, -10, 10, nullptr));
    auto* without = keep(newDataCellIO<int>(CELL_STORE_FILE, "never", &b, 0, -10, 10, nullptr));
    root.write(std::string(PARAM_FILE_DIR) + "kept", "kept:5;\n");
    sys_param_init();
    ASSERT_EQ(a, 5);
    std::filesystem::remove(root.host(std::string(PARAM_FILE_DIR) + "kept"));
    with_file->set(5, false);
    without->set(0, false);
    EXPECT_FALSE(has_cell_file("kept")) << "the value its file held is not written again";
    EXPECT_FALSE(has_cell_file("never")) << "the default a missing file stands for is not written";
    with_file->set(6, false);
    without->set(2, false);
    EXPECT_EQ(cell_file("kept"), "kept:6;\n");
    EXPECT_EQ(cell_file("never"), "never:2;\n");
}

TEST_F(CellTest, FloatingSpecialValues) {
    double d = 0.0;
    auto* c = keep(newDataCellIO<double>(CELL_STORE_FILE, "dbl", &d, 0.0, -1.0, 1.0,
                                         clamp_to_limits<double>));
    sys_param_init();
    EXPECT_TRUE(c->set(-0.0, false)) << "-0.0 equals +0.0";
    EXPECT_FALSE(std::signbit(d));
    EXPECT_FALSE(c->set(NAN, false));
    EXPECT_TRUE(std::isnan(d));
    EXPECT_EQ(c->get(), 0.0) << "a stored NaN reads as the default";
}

using CellDeathTest = CellTest;

TEST_F(CellDeathTest, LimitThatDoesNotFitStopsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* msg = "newDataCellIO -> bad: Limit parameter precision lost";
    unsigned char uc;
    short s;
    float f;
    long long ll;
    double d;
    EXPECT_DEATH(newDataCellIO<unsigned char>(0, "bad", &uc, 0, 0, 256, nullptr), msg);
    EXPECT_DEATH(newDataCellIO<unsigned char>(0, "bad", &uc, 0, -1, 10, nullptr), msg);
    EXPECT_DEATH(newDataCellIO<short>(0, "bad", &s, 0, 0, 32768, nullptr), msg);
    EXPECT_DEATH(newDataCellIO<float>(0, "bad", &f, 0.0f, 0.1, 1.0f, nullptr), msg);
    EXPECT_DEATH(newDataCellIO<long long>(0, "bad", &ll, 0, 1.5, 1e6, nullptr), msg);
    EXPECT_DEATH(newDataCellIO<double>(0, "bad", &d, 0, NAN, 1.0, nullptr), msg);
}

TEST_F(CellTest, LimitsThatFitAreTaken) {
    unsigned char uc;
    short s;
    float f;
    long long ll;
    double d;
    unsigned long ul;
    keep(newDataCellIO<unsigned char>(-1, "a", &uc, 0, 0, 255, nullptr));
    keep(newDataCellIO<short>(-1, "b", &s, 0, -32768, 32767, nullptr));
    keep(newDataCellIO<float>(-1, "c", &f, 0.5, 0.5, 1e6, nullptr));
    auto* llc = keep(newDataCellIO<long long>(-1, "d", &ll, 0, -9e15, 9e15, nullptr));
    EXPECT_EQ(*llc->max_value(), 9000000000000000LL);
    keep(newDataCellIO<double>(-1, "e", &d, 1, -1e300, 1e300, nullptr));
    auto* ulc = keep(newDataCellIO<unsigned long>(-1, "f", &ul, 0, -1, 5, nullptr));
    EXPECT_EQ(*ulc->min_value(), ULONG_MAX);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(std::vector<std::uint8_t>(ulc->shadow()), std::vector<std::uint8_t>(8, 0xFF));
}

TEST_F(CellTest, BufferSetOfTextAndArrays) {
    char text[255];
    std::memset(text, 'x', sizeof text);
    auto* t = keep(newDataCellArray<char>(CELL_STORE_FILE, "text", sizeof text, text,
                                          counting_text_hook, nullptr));
    g_hook_calls = 0;
    char abc[] = "abc";
    EXPECT_TRUE(t->set(abc, 4, false));
    EXPECT_STREQ(text, "abc");
    for (unsigned i = 3; i < sizeof text; ++i)
        ASSERT_EQ(text[i], 0) << i;
    EXPECT_EQ(g_hook_calls, 1);
    EXPECT_TRUE(t->set(abc, 4, false)) << "unchanged";
    EXPECT_EQ(g_hook_calls, 1);
    EXPECT_FALSE(t->set(nullptr, 4, true));

    // A text filling the buffer keeps a terminator.
    char full[255];
    std::memset(full, 'y', sizeof full);
    EXPECT_FALSE(t->set(full, sizeof full, false));
    EXPECT_EQ(text[254], '\0');
    EXPECT_EQ(std::strlen(text), 254u);

    unsigned char raw[255] = {};
    auto* r = keep(newDataCellArray<unsigned char>(CELL_STORE_FILE, "raw", sizeof raw, raw,
                                                   nullptr, nullptr));
    unsigned char big[300];
    for (unsigned i = 0; i < sizeof big; ++i)
        big[i] = static_cast<unsigned char>(i);
    EXPECT_FALSE(r->set(big, sizeof big, false));
    EXPECT_EQ(std::memcmp(raw, big, sizeof raw), 0);
}

TEST_F(CellTest, BufferSetOfAScalarCell) {
    unsigned char u = 0;
    auto* c = keep(newDataCellIO<unsigned char>(CELL_STORE_FILE, "u", &u, 0, 0, 10, nullptr));
    unsigned char in = 20;
    EXPECT_FALSE(c->set(&in, 1, false));
    EXPECT_EQ(in, 10) << "clamped in the caller's buffer";
    EXPECT_EQ(u, 10);
    int i = 0;
    auto* ic = keep(newDataCellIO<int>(CELL_STORE_FILE, "i", &i, 0, -5, 5, nullptr));
    short two = 3;
    EXPECT_FALSE(ic->set(reinterpret_cast<int*>(&two), 2, false)) << "short content refused";
    EXPECT_EQ(i, 0);
}

TEST_F(CellTest, ClampToLimitsHook) {
    unsigned char v;
    auto* c = keep(newDataCellIO<unsigned char>(-1, "r", &v, 0, 0, 6, nullptr));
    auto* inv = keep(newDataCellIO<unsigned char>(-1, "inv", &v, 5, 5, 3, nullptr));
    char buf[4];
    auto* raw = keep(newDataCellArray<char>(-1, "raw", 4, buf, nullptr, nullptr));
    struct Case {
        DataCellBase* cell;
        unsigned char in;
        unsigned char out;
        bool ok;
    } cases[] = {{c, 9, 6, false}, {c, 6, 6, true}, {inv, 0, 5, false}, {inv, 9, 5, false}};
    for (const auto& k : cases) {
        unsigned char x = k.in;
        EXPECT_EQ(clamp_to_limits<unsigned char>(k.cell, &x), k.ok) << int(k.in);
        EXPECT_EQ(x, k.out) << int(k.in);
    }
    char x = 'q';
    EXPECT_FALSE(clamp_to_limits<char>(raw, &x));
    EXPECT_EQ(x, 'q');
    double d;
    auto* dc = keep(newDataCellIO<double>(-1, "d", &d, 0.0, 0.0, 1.0, nullptr));
    double n = NAN;
    EXPECT_TRUE(clamp_to_limits<double>(dc, &n));
}

TEST_F(CellTest, ValidatedReadSubstitutesTheDefault) {
    eDecodeType dt;
    auto* c = keep(newDataCellIO<eDecodeType>(0, "[0]decode_type", &dt, eDecodeType(0),
                                              eDecodeType(0), eDecodeType(16),
                                              clamp_to_limits<eDecodeType>));
    dt = eDecodeType(20);
    EXPECT_EQ(c->get(), eDecodeType(0));
    EXPECT_EQ(dt, eDecodeType(20)) << "the stored value stays";
    dt = eDecodeType(3);
    EXPECT_FALSE(c->set(eDecodeType(20), false));
    EXPECT_EQ(dt, eDecodeType(16));

    signed char sc;
    auto* s = keep(newDataCellIO<signed char>(0, "sc", &sc, 1, -4, 4, nullptr));
    sc = -5;
    EXPECT_EQ(s->get(), 1);
    unsigned char uc;
    auto* u = keep(newDataCellIO<unsigned char>(0, "uc", &uc, 2, 0, 200, nullptr));
    uc = 0xFB;
    EXPECT_EQ(u->get(), 2);

    int i;
    auto* h = keep(newDataCellIO<int>(0, "hooked", &i, 1, 0, 10, counting_hook));
    i = 5;
    EXPECT_EQ(h->get(), 1) << "refused by the hook";
    i = 4;
    EXPECT_EQ(h->get(), 4);
}

TEST_F(CellTest, PatternCellsAndTextDefaults) {
    unsigned char code[20] = {};
    auto* c = keep(newDataCellArray<unsigned char>(CELL_STORE_FILE, "digital_code", 20, code,
                                                   check_digital_code, default_digital_code));
    sys_param_init();
    unsigned char pattern[20];
    std::memset(pattern, 1, sizeof pattern);
    pattern[5] = 7;
    EXPECT_FALSE(c->set(pattern, 20, false));
    EXPECT_EQ(code[5], 7);
    std::string file = cell_file("digital_code");
    unsigned char out[23];
    std::memset(out, 0xAA, sizeof out);
    EXPECT_FALSE(c->get_buffer(out, 19));
    EXPECT_EQ(out[0], 0xAA);
    EXPECT_TRUE(c->get_buffer(out, 23));
    for (int i = 0; i < 20; ++i)
        ASSERT_EQ(out[i], 2) << i;
    EXPECT_EQ(out[20], 0xAA);
    EXPECT_EQ(code[5], 2) << "refilled in memory";
    EXPECT_EQ(cell_file("digital_code"), file) << "the file keeps the pattern with the 7";
    EXPECT_NE(file.find("07"), std::string::npos);

    char path[256];
    auto* a = keep(newDataCellArray<char>(-1, "[0]mod_arb_path", sizeof path, path,
                                          accept_any<char>, default_arb_path));
    EXPECT_TRUE(a->load_default(false));
    EXPECT_STREQ(path, "/run/media/mmcblk0p7/oscillograph/arbdir/Automotive/ISO16750-2_SP.bsv");
    char unit[16];
    auto* u = keep(newDataCellArray<char>(0, "[M1]expression_unit", sizeof unit, unit,
                                          accept_any<char>, default_expression_unit));
    EXPECT_TRUE(u->load_default(false));
    EXPECT_STREQ(unit, "U");
    char plain[8] = "abc";
    auto* p = keep(newDataCellArray<char>(0, "plain", sizeof plain, plain, nullptr, nullptr));
    EXPECT_FALSE(p->load_default(false));
    EXPECT_EQ(std::string(plain, 8), std::string(8, '\0'));
}

TEST_F(CellTest, NonResettableCellKeepsItsValue) {
    int v;
    auto* c = keep(newDataCellIO<int>(0, "lang", &v, 0, 0, 9, nullptr, false, false));
    c->set(3, false);
    EXPECT_TRUE(c->load_default(true));
    EXPECT_EQ(v, 3);
}

// Every one of the value types: set, text line and read back.
template <typename T>
void round_trip(const char* name) {
    T v{};
    auto cell = std::unique_ptr<DataCellIO<T>>(
        newDataCellIO<T>(-1 + 1, name, &v, T(0), T(0), T(1), clamp_to_limits<T>));
    EXPECT_TRUE(cell->set(T(1), false)) << name;
    char line[256];
    ASSERT_TRUE(cell->tostr(line, sizeof line)) << name;
    cell->set(T(0), false);
    char* cursor = line;
    EXPECT_TRUE(cell->loadstr(&cursor, false)) << name << " " << line;
    EXPECT_EQ(v, T(1)) << name;
    EXPECT_EQ(cell->get(), T(1)) << name;
}

TEST_F(CellTest, EveryValueTypeRoundTrips) {
#define ROUND_TRIP(T) round_trip<T>(#T);
    OSC_CELL_ALL_TYPES(ROUND_TRIP)
#undef ROUND_TRIP
}

} // namespace

namespace {

TEST_F(CellTest, BufferReadIsNeverTorn) {
    char text[64] = {};
    auto* c = keep(newDataCellArray<char>(-1, "torn", sizeof text, text, nullptr, nullptr));
    std::string a(60, 'a'), b(30, 'b');
    std::atomic<bool> stop{false};
    std::thread writer([&] {
        for (int i = 0; !stop; ++i) {
            const std::string& s = (i & 1) ? a : b;
            c->set(const_cast<char*>(s.c_str()), static_cast<std::uint32_t>(s.size() + 1), false);
        }
    });
    char out[64];
    for (int i = 0; i < 20000; ++i) {
        ASSERT_TRUE(c->get_buffer(out, sizeof out));
        std::string got(out);
        ASSERT_TRUE(got.empty() || got == a || got == b) << got;
    }
    stop = true;
    writer.join();
}

} // namespace
