// Whole, checked and LZO-packed files: sizes, round trips, python-lzo's view of our stream, and
// damaged or lying files that must be refused with their messages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime_utils/lzo_file.h"
#include "runtime_utils/md5.h"
#include "tests/support/temp_root.h"

namespace osc::test {
namespace {

constexpr const char* kDir = "/run/media/mmcblk0p7/data";

std::vector<uint8_t> pattern(size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++)
        v[i] = (uint8_t)((i * 7) ^ (i >> 5)); // compressible but not trivial
    return v;
}

void put_u64(std::string& s, size_t at, uint64_t v) {
    for (int i = 0; i < 8; i++)
        s[at + i] = (char)(v >> (8 * i));
}

// Re-signs bytes 24.. of an image so only the field under test is wrong.
void resign(std::string& s) {
    osc::md5_digest(s.data() + 24, s.size() - 24, reinterpret_cast<uint8_t*>(&s[8]));
}

class LzoFileTest : public ::testing::Test {
protected:
    // The writers create one folder level, below an existing partition.
    void SetUp() override { root.write("/run/media/mmcblk0p7/.keep", ""); }
    std::string packed_image(const std::vector<uint8_t>& data) {
        std::vector<uint8_t> image(lzo_image_capacity(data.size()));
        EXPECT_TRUE(write_lzo_file(kDir, "p.lzo", data.data(), data.size(), image.data(), image.size()));
        return root.read(std::string(kDir) + "/p.lzo");
    }
    uint64_t read_into_new(std::vector<uint8_t>* got) {
        uint8_t* p = nullptr;
        uint64_t n = read_lzo_file(kDir, "p.lzo", &p, 0);
        if (p && got)
            got->assign(p, p + n);
        std::free(p);
        return n;
    }
    TempRoot root;
};

TEST_F(LzoFileTest, CheckedFileCarriesItsDigest) {
    auto data = pattern(100);
    ASSERT_TRUE(write_checked_file(kDir, "c.bin", data.data(), 100));
    EXPECT_EQ(get_file_size_in_dir(kDir, "c.bin"), 116u);
    std::vector<uint8_t> buf(200);
    struct Case {
        const char* name;
        unsigned len, result;
        bool mem_message;
    } cases[] = {{"exact", 100, 100, false}, {"one_short", 99, 0, true}, {"one_long", 101, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_EQ(read_checked_file(kDir, "c.bin", buf.data(), c.len), c.result);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.find("mem size(") != std::string::npos, c.mem_message) << out;
    }
    std::string f = root.read(std::string(kDir) + "/c.bin");
    f[60] ^= 1;
    root.write(std::string(kDir) + "/c.bin", f);
    EXPECT_EQ(read_checked_file(kDir, "c.bin", buf.data(), 100), 0u) << "a changed data byte";
}

TEST_F(LzoFileTest, WholeFilesAndFolders) {
    const char text[] = "0123456789";
    ASSERT_TRUE(write_file_in_dir("/run/media/mmcblk0p7/new/", "w.txt", text, 10)) << "trailing / and a new folder";
    char buf[16] = {};
    EXPECT_EQ(read_file_in_dir("/run/media/mmcblk0p7/new", "w.txt", buf, 10), 10u);
    EXPECT_EQ(std::string(buf), "0123456789");
    EXPECT_EQ(read_file_in_dir("/run/media/mmcblk0p7/new", "w.txt", buf, 12), 0u) << "file must be exactly len";
    EXPECT_EQ(read_file_in_dir("/run/media/mmcblk0p7/new", "w.txt", buf, 9), 0u);
    EXPECT_EQ(get_file_size_in_dir("/run/media/mmcblk0p7/new", "missing"), 0u);
    EXPECT_EQ(file_openable("/run/media/mmcblk0p7/new/", "w.txt"), 0);
    EXPECT_EQ(file_openable("/run/media/mmcblk0p7/new", "w.txt"), 1) << "no separator is inserted";
    const std::string long_name(130, 'n');
    EXPECT_FALSE(write_file_in_dir(kDir, long_name.c_str(), text, 10)) << "path beyond 127 characters";
}

TEST_F(LzoFileTest, PackedRoundTripAndCallerBuffer) {
    for (size_t n : {1ul, 100ul, 70000ul}) {
        SCOPED_TRACE(n);
        auto data = pattern(n);
        const std::string image = packed_image(data);
        ASSERT_GE(image.size(), kLzoHeaderSize);
        std::vector<uint8_t> got;
        ASSERT_EQ(read_into_new(&got), n);
        EXPECT_EQ(got, data);
        std::vector<uint8_t> exact(n);
        uint8_t* p = exact.data();
        EXPECT_EQ(read_lzo_file(kDir, "p.lzo", &p, n), n);
        EXPECT_EQ(exact, data);
        testing::internal::CaptureStdout();
        EXPECT_EQ(read_lzo_file(kDir, "p.lzo", &p, n - 1), 0u);
        EXPECT_NE(testing::internal::GetCapturedStdout().find("pLzoFile->realsize > datasize"), std::string::npos);
    }
    EXPECT_EQ(read_lzo_file(kDir, "p.lzo", nullptr, 0), 0u) << "no output pointer";
}

TEST_F(LzoFileTest, PackingRespectsTheImageCapacity) {
    auto data = pattern(5000);
    std::vector<uint8_t> image(lzo_image_capacity(5000));
    EXPECT_FALSE(pack_lzo_buffer(data.data(), data.size(), image.data(), image.size() - 1));
    EXPECT_FALSE(write_lzo_file(kDir, "p.lzo", data.data(), data.size(), image.data(), image.size() - 1));
    EXPECT_FALSE(root.exists(std::string(kDir) + "/p.lzo"));
    EXPECT_TRUE(pack_lzo_buffer(data.data(), data.size(), image.data(), image.size()));
}

TEST_F(LzoFileTest, DamagedAndLyingFilesAreRefused) {
    const auto data = pattern(3000);
    const std::string good = packed_image(data);
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", "", "bytesread != pLzoFile->lzosize"});
    cases.push_back({"ten_bytes", good.substr(0, 10), "bytesread != pLzoFile->lzosize"});
    cases.push_back({"below_header", good.substr(0, 31), "bytesread != pLzoFile->lzosize"});
    cases.push_back({"truncated", good.substr(0, good.size() - 5), "bytesread != pLzoFile->lzosize"});
    std::string longer = good + "xyz";
    cases.push_back({"lzosize_short_of_file", longer, "bytesread != pLzoFile->lzosize"});
    std::string huge_lzo = good;
    put_u64(huge_lzo, 0, ~0ull);
    cases.push_back({"lzosize_huge", huge_lzo, "bytesread != pLzoFile->lzosize"});
    std::string realsize_changed = good;
    realsize_changed[24] ^= 1;
    cases.push_back({"realsize_byte_changed", realsize_changed, "0!=memcmp(md5"});
    std::string data_changed = good;
    data_changed[good.size() - 2] ^= 0x40;
    cases.push_back({"data_byte_changed", data_changed, "0!=memcmp(md5"});
    std::string realsize_huge = good;
    put_u64(realsize_huge, 24, 1ull << 40);
    resign(realsize_huge);
    cases.push_back({"realsize_beyond_cap", realsize_huge, "error!"});
    std::string realsize_low = good;
    put_u64(realsize_low, 24, 100);
    resign(realsize_low);
    cases.push_back({"realsize_below_content", realsize_low, "error!"});
    std::string realsize_high = good;
    put_u64(realsize_high, 24, 3001);
    resign(realsize_high);
    cases.push_back({"realsize_above_content", realsize_high, "error!"});
    std::string garbage = good;
    for (size_t i = 32; i < garbage.size(); i++)
        garbage[i] = (char)0xFF;
    resign(garbage);
    cases.push_back({"stream_garbage_signed", garbage, "error!"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        root.write(std::string(kDir) + "/p.lzo", c.bytes);
        testing::internal::CaptureStdout();
        EXPECT_EQ(read_into_new(nullptr), 0u);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
    }
}

TEST_F(LzoFileTest, EmptyBlockPacksButDoesNotRead) {
    std::vector<uint8_t> image(lzo_image_capacity(0));
    ASSERT_TRUE(write_lzo_file(kDir, "p.lzo", nullptr, 0, image.data(), image.size()));
    testing::internal::CaptureStdout();
    EXPECT_EQ(read_into_new(nullptr), 0u);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("error!"), std::string::npos);
}

// python3-lzo speaks the same LZO1X-1 stream: it unpacks ours, and we read its stream behind
// our header.
TEST_F(LzoFileTest, StreamMatchesPythonLzo) {
    if (std::system("/usr/bin/python3 -c 'import lzo' 2>/dev/null") != 0)
        GTEST_SKIP() << "python3-lzo is not installed";
    const auto data = pattern(20000);
    packed_image(data);
    const std::string ours = root.host(std::string(kDir) + "/p.lzo");
    const std::string raw = root.host("/raw.bin"), theirs = root.host("/theirs.bin");
    root.write("/raw.bin", std::string(data.begin(), data.end()));
    const std::string script =
        "import lzo,struct,sys\n"
        "img=open(sys.argv[1],'rb').read(); raw=open(sys.argv[2],'rb').read()\n"
        "real=struct.unpack('<Q',img[24:32])[0]\n"
        "assert struct.unpack('<Q',img[0:8])[0]==len(img)\n"
        "assert lzo.decompress(img[32:],False,real)==raw\n"
        "open(sys.argv[3],'wb').write(lzo.compress(raw,1,False))\n";
    root.write("/check.py", script);
    const std::string cmd = "/usr/bin/python3 " + root.host("/check.py") + " " + ours + " " + raw + " " + theirs;
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string stream = root.read("/theirs.bin");
    std::string image(32, '\0');
    image += stream;
    put_u64(image, 0, image.size());
    put_u64(image, 24, data.size());
    resign(image);
    root.write(std::string(kDir) + "/p.lzo", image);
    std::vector<uint8_t> got;
    ASSERT_EQ(read_into_new(&got), data.size());
    EXPECT_EQ(got, data);
}

} // namespace
} // namespace osc::test
