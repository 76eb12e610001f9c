// Picture files: loaders by ending, PNG colour types, BMP layouts, writers and a full medium.
#include <gtest/gtest.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <vector>

#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "tests/support/temp_root.h"

namespace osc::test {
namespace {

struct Dsc {
    lv_img_dsc_t d{};
    ~Dsc() { std::free((void*)d.data); }
    uint32_t px(int x, int y) const {
        uint32_t v;
        std::memcpy(&v, d.data + ((size_t)y * d.header.w + x) * 4, 4);
        return v;
    }
};

std::vector<uint8_t> frame(int w, int h) {
    std::vector<uint8_t> f((size_t)w * h * 4);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint8_t* p = &f[((size_t)y * w + x) * 4];
            p[0] = (uint8_t)(x / 4);          // blue
            p[1] = (uint8_t)(y / 3);          // green
            p[2] = (uint8_t)((x + y) / 8);    // red
            p[3] = (uint8_t)(x % 2 ? 0 : 200); // alpha the writers must not keep
        }
    return f;
}

// A PNG of any colour type and depth written straight with libpng.
void write_raw_png(const std::string& path, int w, int h, int color_type, int depth, const std::vector<uint8_t>& data) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, depth, color_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    size_t rb = data.size() / h;
    for (int y = 0; y < h; y++)
        png_write_row(png, data.data() + rb * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
}

std::vector<uint8_t> bmp_header(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t offset,
                                uint32_t data_bytes) {
    std::vector<uint8_t> b(offset, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            b[at + i] = (uint8_t)(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, offset + data_bytes);
    put32(10, offset);
    put32(14, 40);
    put32(18, (uint32_t)w);
    put32(22, (uint32_t)h);
    b[26] = 1;
    b[28] = (uint8_t)bits;
    put32(30, compression);
    return b;
}

class PictureTest : public ::testing::Test {
protected:
    void put(const std::string& ipath, const std::vector<uint8_t>& bytes) {
        root.write(ipath, std::string(bytes.begin(), bytes.end()));
    }
    TempRoot root;
};

TEST_F(PictureTest, EndingChoosesTheDecoder) {
    auto f = frame(16, 8);
    std::filesystem::create_directories(root.host("/p"));
    ASSERT_EQ(save_png_file(16, 8, f.data(), "/p/a.PNG"), 0);
    std::filesystem::copy_file(root.host("/p/a.PNG"), root.host("/p/a.gif"));
    Dsc d;
    EXPECT_TRUE(load_picture(&d.d, "/p/a.PNG"));
    EXPECT_EQ(d.d.header.cf, LV_IMG_CF_TRUE_COLOR_ALPHA);
    EXPECT_EQ(d.d.header.w, 16u);
    EXPECT_EQ(d.d.data_size, 16u * 8 * 4);
    EXPECT_EQ(d.px(7, 6), 0xFF010201u);
    Dsc g;
    EXPECT_FALSE(load_picture(&g.d, "/p/a.gif"));
    EXPECT_FALSE(load_picture(&g.d, "/p"));
    EXPECT_FALSE(load_picture(nullptr, "/p/a.png"));
    EXPECT_FALSE(load_picture(&g.d, "/p/missing.png"));
    EXPECT_EQ(g.d.data, nullptr);
}

TEST_F(PictureTest, PngColourTypesAndDepths) {
    std::vector<uint8_t> grey(2 * 2, 0x80);
    write_raw_png(root.host("/p/g.png"), 2, 2, PNG_COLOR_TYPE_GRAY, 8, grey);
    Dsc d;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(load_png(&d.d, "/p/g.png"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("unresolved png color type"), std::string::npos);
    EXPECT_EQ(d.d.data, nullptr);

    // 16 bits per channel are narrowed to 8.
    std::vector<uint8_t> rgb16 = {0xAB, 0xCD, 0x12, 0x34, 0xFE, 0xDC};
    write_raw_png(root.host("/p/d.png"), 1, 1, PNG_COLOR_TYPE_RGB, 16, rgb16);
    ASSERT_TRUE(load_png(&d.d, "/p/d.png"));
    EXPECT_EQ(d.px(0, 0), 0xFFAB12FEu);

    // A size the descriptor cannot hold is refused before any allocation.
    std::vector<uint8_t> wide(3 * 2100, 0);
    write_raw_png(root.host("/p/w.png"), 2100, 1, PNG_COLOR_TYPE_RGB, 8, wide);
    EXPECT_FALSE(load_png(&d.d, "/p/w.png"));
    EXPECT_EQ(d.d.data, nullptr);
}

TEST_F(PictureTest, Bmp24OfWidthThreeLoadsInScreenOrder) {
    auto b = bmp_header(3, 2, 24, 0, 54, 24);
    // File rows run bottom up, each 9 bytes padded to 12.
    const uint8_t bottom[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0};
    const uint8_t top[12] = {11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    b.insert(b.end(), bottom, bottom + 12);
    b.insert(b.end(), top, top + 12);
    put("/p/a.bmp", b);
    Dsc d;
    ASSERT_TRUE(load_picture(&d.d, "/p/a.bmp"));
    EXPECT_EQ(d.d.header.cf, LV_IMG_CF_TRUE_COLOR);
    EXPECT_EQ(d.px(0, 0), 0xFF0D0C0Bu);
    EXPECT_EQ(d.px(2, 0), 0xFF131211u);
    EXPECT_EQ(d.px(0, 1), 0xFF030201u);
}

TEST_F(PictureTest, BmpLayoutsAcceptedAndRefused) {
    // 32 bits, top-down, pixels after a gap: read from the stated offset, four bytes each.
    auto b = bmp_header(2, -2, 32, 0, 70, 16);
    const uint8_t px[16] = {1, 2, 3, 0x80, 4, 5, 6, 0x81, 7, 8, 9, 0x82, 10, 11, 12, 0x83};
    b.insert(b.end(), px, px + 16);
    put("/p/t.bmp", b);
    Dsc d;
    ASSERT_TRUE(load_bmp(&d.d, "/p/t.bmp"));
    EXPECT_EQ(d.d.header.cf, LV_IMG_CF_TRUE_COLOR_ALPHA);
    EXPECT_EQ(d.px(0, 0), 0x80030201u);
    EXPECT_EQ(d.px(1, 1), 0x830C0B0Au);

    struct Bad {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    auto trunc = bmp_header(4, 4, 24, 0, 54, 48);
    trunc.resize(54 + 20);
    auto rle = bmp_header(2, 2, 24, 1, 54, 16);
    rle.resize(54 + 16);
    auto bits16 = bmp_header(2, 2, 16, 0, 54, 8);
    bits16.resize(54 + 8);
    auto huge = bmp_header(3000, 1, 24, 0, 54, 9000);
    huge.resize(54 + 9000);
    auto zero = bmp_header(0, 1, 24, 0, 54, 0);
    std::vector<uint8_t> shorty(30, 'B');
    const Bad bad[] = {{"truncated", trunc}, {"compressed", rle}, {"16-bit", bits16},
                       {"too wide", huge},   {"empty", zero},    {"short header", shorty}};
    for (const auto& c : bad) {
        put("/p/bad.bmp", c.bytes);
        Dsc e;
        EXPECT_FALSE(load_bmp(&e.d, "/p/bad.bmp")) << c.name;
        EXPECT_EQ(e.d.data, nullptr) << c.name;
    }
}

TEST_F(PictureTest, BmpWriterSizesAndDepths) {
    auto f = frame(1024, 600);
    ASSERT_EQ(save_bmp_file(1024, 600, 24, f.data(), "/shot/a.bmp"), -1) << "folder missing";
    std::filesystem::create_directories(root.host("/shot"));
    ASSERT_EQ(save_bmp_file(1024, 600, 24, f.data(), "/shot/a.bmp"), 0);
    EXPECT_EQ(std::filesystem::file_size(root.host("/shot/a.bmp")), 1843254u);
    Dsc d;
    ASSERT_TRUE(load_bmp(&d.d, "/shot/a.bmp"));
    EXPECT_EQ(d.px(5, 7) & 0xFFFFFF, (uint32_t)((f[(7 * 1024 + 5) * 4 + 2] << 16) | (f[(7 * 1024 + 5) * 4 + 1] << 8) |
                                                 f[(7 * 1024 + 5) * 4]));

    auto small = frame(3, 2);
    small[3] = 0x40; // first pixel's alpha
    ASSERT_EQ(save_bmp_file(3, 2, 32, small.data(), "/shot/b.bmp"), 0);
    EXPECT_EQ(std::filesystem::file_size(root.host("/shot/b.bmp")), 54u + 3 * 2 * 4);
    ASSERT_TRUE(load_bmp(&d.d, "/shot/b.bmp"));
    EXPECT_EQ(d.px(0, 0) >> 24, 0x40u);
    EXPECT_EQ(save_bmp_file(3, 2, 16, small.data(), "/shot/c.bmp"), -1);
}

TEST_F(PictureTest, FullMediumGivesTwoAndClearsErrno) {
    std::filesystem::create_directories(root.host("/dev"));
    std::filesystem::create_symlink("/dev/full", root.host("/dev/full"));
    auto f = frame(64, 64);
    errno = 0;
    EXPECT_EQ(save_bmp_file(64, 64, 24, f.data(), "/dev/full"), 2);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(save_png_file(64, 64, f.data(), "/dev/full"), 2);
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(save_jpeg_file(64, 64, f.data(), "/dev/full"), 2);
    EXPECT_EQ(errno, 0);
}

TEST_F(PictureTest, PngWriterLeavesTheCallersFrame) {
    auto f = frame(8, 8);
    auto copy = f;
    ASSERT_EQ(save_png_file(8, 8, f.data(), "/a.png"), 0);
    EXPECT_EQ(f, copy);
}

// The screen picture as libpng writes it with the encoder's settings: opaque RGBA, the quick
// compression level, the sub filter on every row.
std::vector<uint8_t> libpng_picture(int w, int h, const uint8_t* pixels) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            auto* o = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        [](png_structp) {});
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    std::vector<uint8_t> row((size_t)w * 4);
    for (int y = 0; y < h; y++) {
        const uint8_t* p = pixels + (size_t)y * w * 4;
        for (int x = 0; x < w; x++) {
            row[(size_t)x * 4 + 0] = p[x * 4 + 2];
            row[(size_t)x * 4 + 1] = p[x * 4 + 1];
            row[(size_t)x * 4 + 2] = p[x * 4 + 0];
            row[(size_t)x * 4 + 3] = 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The in-memory encoder makes, byte for byte, the file libpng makes with the same settings:
// one pixel wide (no filter), windows shrunk for small pictures, a row count that is no
// multiple of the encoder's step, data that compresses badly (several IDAT chunks), a screen.
TEST(PngEncoder, SameBytesAsLibpng) {
    std::mt19937 rng(7);
    struct Case {
        int w, h;
        bool noisy;
    };
    for (const Case c : {Case{1, 1, false}, Case{1, 37, true}, Case{2, 1, true}, Case{3, 5, true},
                         Case{40, 17, false}, Case{64, 64, true}, Case{301, 33, true}, Case{1024, 600, false},
                         Case{1024, 600, true}}) {
        std::vector<uint8_t> px = frame(c.w, c.h);
        if (c.noisy)
            for (size_t i = 0; i < px.size(); i += 3)
                px[i] = (uint8_t)rng();
        std::vector<uint8_t> got;
        ASSERT_TRUE(encode_png(c.w, c.h, px.data(), &got)) << c.w << "x" << c.h;
        EXPECT_TRUE(got == libpng_picture(c.w, c.h, px.data())) << c.w << "x" << c.h << (c.noisy ? " noisy" : "");
    }
    std::vector<uint8_t> got;
    EXPECT_FALSE(encode_png(0, 4, nullptr, &got));
}

// Screen images checked by independent tools: pngcheck, djpeg and python3-pil.
TEST_F(PictureTest, ScreenImagesDecodeElsewhereToTheFrame) {
    const std::string script = root.host("/check.py");
    root.write("/check.py",
               "import sys\n"
               "from PIL import Image\n"
               "raw = open(sys.argv[1], 'rb').read()\n"
               "w, h, tol = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])\n"
               "im = Image.open(sys.argv[2]).convert('RGB')\n"
               "assert im.size == (w, h), im.size\n"
               "px = im.tobytes()\n"
               "worst = 0\n"
               "for i in range(0, w * h, 97):\n"
               "    b, g, r = raw[i*4], raw[i*4+1], raw[i*4+2]\n"
               "    R, G, B = px[i*3], px[i*3+1], px[i*3+2]\n"
               "    worst = max(worst, abs(r-R), abs(g-G), abs(b-B))\n"
               "sys.exit(0 if worst <= tol else 1)\n");
    for (int h : {600, 680}) {
        auto f = frame(1024, h);
        const std::string rawp = root.host("/frame.raw");
        std::ofstream(rawp, std::ios::binary).write((const char*)f.data(), (std::streamsize)f.size());
        ASSERT_EQ(save_png_file(1024, h, f.data(), "/s.png"), 0);
        ASSERT_EQ(save_jpeg_file(1024, h, f.data(), "/s.jpg"), 0);
        ASSERT_EQ(save_bmp_file(1024, h, 24, f.data(), "/s.bmp"), 0);
        EXPECT_EQ(std::system(("pngcheck -q " + root.host("/s.png") + " >/dev/null").c_str()), 0);
        EXPECT_EQ(std::system(("djpeg " + root.host("/s.jpg") + " >/dev/null").c_str()), 0);
        const std::string base = "/usr/bin/python3 " + script + " " + rawp + " ";
        const std::string dims = " 1024 " + std::to_string(h);
        EXPECT_EQ(std::system((base + root.host("/s.png") + dims + " 0").c_str()), 0) << h;
        EXPECT_EQ(std::system((base + root.host("/s.bmp") + dims + " 0").c_str()), 0) << h;
        EXPECT_EQ(std::system((base + root.host("/s.jpg") + dims + " 40").c_str()), 0) << h;
        Dsc j;
        ASSERT_TRUE(load_picture(&j.d, "/s.jpg"));
        EXPECT_EQ(j.d.header.h, (uint32_t)h);
    }
}

} // namespace
} // namespace osc::test
