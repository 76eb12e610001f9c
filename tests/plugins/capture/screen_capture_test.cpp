// Screen images from known planes: the composition rule, the files as independent decoders
// read them, the colour options, the 24-bit dump and the BMP strip, and what happens without
// a scan-out buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/DeviceIdentity.h"
#include "board/devices/DrmDisplays.h"
#include "core/wave_display/FrameRing.h"
#include "core/mso/wave_display_thread.h"
#include "data/lvgl_interface/kasv_font_manager.h"
#include "usr_lib/draw/kel_draw_font_manager.h"
#include "platform/mono_clock.h"
#include "thirdpart/lvgl/lv_lib_freetype/lv_ft_glue.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "plugins/capture/screen_capture.h"
#include "tests/support/stand_ins.h"
#include "core/utils/system_info_control.h"
#include "tests/support/temp_root.h"

namespace osc::test {
namespace {

constexpr int W = kScreenW, H = kScreenH;

bool have(const char* probe) { return std::system((std::string(probe) + " >/dev/null 2>&1").c_str()) == 0; }
bool have_pil() { return have("/usr/bin/python3 -c 'import PIL.Image'"); }

uint32_t ui_at(int x, int y) {
    // Varied alpha, with the window's corners and edges fixed for the named cases below.
    if (x == 10 && y == 80)
        return 0x00123456; // transparent
    if (x == 11 && y == 80)
        return 0xFF654321; // opaque
    const uint32_t a = (uint32_t)((x * 7 + y * 3) & 0xFF);
    return a << 24 | (uint32_t)((x * 5) & 0xFF) << 16 | (uint32_t)((y * 9) & 0xFF) << 8 | (uint32_t)((x ^ y) & 0xFF);
}
uint32_t wave_at(int x, int y) { return 0xFF000000u | (uint32_t)(y & 0xFF) << 16 | (uint32_t)(x & 0xFF) << 8 | 0x80; }

// The rule: inside the window the waveform shows through by the UI pixel's alpha (truncated),
// keeping the UI alpha; elsewhere the UI pixel as it is.
uint32_t composed_at(int x, int y) {
    const uint32_t u = ui_at(x, y);
    if (x < kWaveWinX || x >= kWaveWinX + kWaveWinW || y < kWaveWinY || y >= kWaveWinY + kWaveWinH)
        return u;
    const uint32_t w = wave_at(x - kWaveWinX, y - kWaveWinY), a = u >> 24;
    uint32_t out = u & 0xFF000000u;
    for (int s = 0; s < 24; s += 8)
        out |= ((((w >> s) & 0xFF) * (255 - a) + ((u >> s) & 0xFF) * a) >> 8) << s;
    return out;
}

std::vector<uint32_t> wave_frame_pixels() {
    std::vector<uint32_t> f((size_t)kWaveWinW * kWaveWinH);
    for (int y = 0; y < kWaveWinH; y++)
        for (int x = 0; x < kWaveWinW; x++)
            f[(size_t)y * kWaveWinW + x] = wave_at(x, y);
    return f;
}
std::vector<uint32_t>& ring_frame() {
    static std::vector<uint32_t> f = wave_frame_pixels();
    return f;
}
bool test_wave_frame(uint32_t* frame) {
    std::copy(ring_frame().begin(), ring_frame().end(), frame);
    return true;
}
std::string test_model_name() { return "TESTMODEL"; }

class CaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        install_stand_ins(root);
        add_stand_in(root, "sync", "echo ran >> sync_ran");
        root.write("/run/media/sda1/.keep", "");
        const std::string font = root.host(kSystemFontFile);
        std::filesystem::create_directories(std::filesystem::path(font).parent_path());
        std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", font);
        lv_init();
        kel_draw_font_manager::init();
        disp = lv_port_disp_init();
        d.init();
        // The UI reaches its scan-out plane and the shadow frame through the flush.
        std::vector<lv_color_t> ui((size_t)W * H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++)
                ui[(size_t)y * W + x].full = ui_at(x, y);
        lv_area_t all{0, 0, W - 1, H - 1};
        ctrl_disp_flush(disp->driver, &all, ui.data());
        uint8_t* wave = d.get_wave_buffer();
        for (int y = 0; y < kWaveWinH; y++)
            for (int x = 0; x < kWaveWinW; x++) {
                const uint32_t v = wave_at(x, y);
                std::memcpy(wave + (size_t)y * 4032 + (size_t)x * 4, &v, 4);
            }
        set_capture_wave_frame_source(test_wave_frame);
        set_capture_model_name_source(test_model_name);
    }
    void TearDown() override {
        set_capture_wave_frame_source(nullptr);
        set_capture_model_name_source(nullptr);
        d.shutdown();
        ft_painter_cache_close();
        kel_draw_font_manager::instance().font = nullptr;
        kasv_font_manager::instance().reset_for_test();
        lv_deinit();
    }
    int sync_runs() {
        const std::string s = root.read("/sync_ran");
        return (int)std::count(s.begin(), s.end(), '\n');
    }
    // Independent readers: PIL must open each file as a w x h picture and, for lossless
    // formats, give the expected RGB bytes. Checks are collected and run in one interpreter.
    void pil_expect(const std::string& host, int w, int h, const std::vector<uint8_t>* rgb) {
        std::string want = "-";
        if (rgb) {
            want = root.host("/want" + std::to_string(pil_lines_.size()) + ".rgb");
            std::ofstream(want, std::ios::binary).write((const char*)rgb->data(), (std::streamsize)rgb->size());
        }
        pil_lines_ += host + " " + std::to_string(w) + " " + std::to_string(h) + " " + want + "\n";
    }
    void pil_run() {
        if (!have_pil() || pil_lines_.empty())
            return;
        root.write("/pil.txt", pil_lines_);
        root.write("/pil.py", "import sys\nfrom PIL import Image\n"
                              "for line in open(sys.argv[1]):\n"
                              "    path, w, h, want = line.split()\n"
                              "    im = Image.open(path).convert('RGB')\n"
                              "    assert im.size == (int(w), int(h)), (path, im.size)\n"
                              "    assert want == '-' or im.tobytes() == open(want, 'rb').read(), path\n");
        EXPECT_EQ(std::system(("/usr/bin/python3 " + root.host("/pil.py") + " " + root.host("/pil.txt")).c_str()), 0);
        pil_lines_.clear();
    }
    std::string pil_lines_;

    TempRoot root;
    lv_disp_t* disp = nullptr;
    DrmDisplays& d = DrmDisplays::instance();
};

std::vector<uint8_t> rgb_of(const std::vector<uint32_t>& px) {
    std::vector<uint8_t> v;
    v.reserve(px.size() * 3);
    for (uint32_t p : px) {
        v.push_back((uint8_t)(p >> 16));
        v.push_back((uint8_t)(p >> 8));
        v.push_back((uint8_t)p);
    }
    return v;
}

std::vector<uint32_t> expected_screen() {
    std::vector<uint32_t> e((size_t)W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            e[(size_t)y * W + x] = composed_at(x, y);
    return e;
}

TEST_F(CaptureTest, ComposedScreenFollowsTheUiAlpha) {
    std::vector<uint32_t> out((size_t)W * H);
    ASSERT_EQ(compose_screen(reinterpret_cast<uint8_t*>(out.data())), 1);
    EXPECT_EQ(out, expected_screen());
    const uint32_t w0 = wave_at(0, 0);
    EXPECT_EQ(out[80 * W + 10] & 0xFFFFFF, ((w0 >> 16 & 0xFF) * 255 >> 8) << 16 | ((w0 >> 8 & 0xFF) * 255 >> 8) << 8 |
                                               ((w0 & 0xFF) * 255 >> 8))
        << "transparent UI shows the waveform";
    EXPECT_EQ(out[80 * W + 11] & 0xFFFFFF, 0x644220u) << "opaque UI hides it (x 255 >> 8)";
    EXPECT_EQ(out[80 * W + 9], ui_at(9, 80)) << "left of the window: UI only";
    EXPECT_EQ(out[80 * W + 1010], ui_at(1010, 80)) << "right of the window: UI only";
}

TEST_F(CaptureTest, FilesOpenInIndependentDecoders) {
    const std::vector<uint8_t> rgb = rgb_of(expected_screen());
    struct Case {
        const char* name;
        int format, header;
        const char* path;
    } cases[] = {
        {"png", CAPTURE_PNG, 0, "/run/media/sda1/s.png"},   {"bmp", CAPTURE_BMP, 0, "/run/media/sda1/s.bmp"},
        {"jpeg", CAPTURE_JPEG, 0, "/run/media/sda1/s.jpg"}, {"png_header", CAPTURE_PNG, 1, "/run/media/sda1/h.png"},
        {"jpeg_header", CAPTURE_JPEG, 1, "/run/media/sda1/h.jpg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(save_screen_image(c.path, c.format, CAPTURE_AS_SHOWN, c.header, 0), 0);
        const std::string host = root.host(c.path);
        const int h = c.header ? 680 : 600;
        if (c.format == CAPTURE_PNG && have("command -v pngcheck")) {
            EXPECT_EQ(std::system(("pngcheck -q " + host).c_str()), 0);
        }
        if (c.format == CAPTURE_JPEG && have("command -v djpeg")) {
            EXPECT_EQ(std::system(("djpeg " + host + " > /dev/null").c_str()), 0);
        }
        pil_expect(host, W, h, c.format != CAPTURE_JPEG && !c.header ? &rgb : nullptr);
    }
    pil_run();
    EXPECT_EQ(sync_runs(), 5);
}

TEST_F(CaptureTest, HeaderStripCarriesNameAndTimeAboveTheScreen) {
    ASSERT_EQ(save_screen_image("/run/media/sda1/h.bmp", CAPTURE_BMP, CAPTURE_AS_SHOWN, 1, 0), 0);
    EXPECT_EQ(kel_draw_font_manager::instance().get_size(), 16) << "the painter's size comes back";
    const std::string f = root.read("/run/media/sda1/h.bmp");
    ASSERT_GE(f.size(), 54u);
    int32_t w, h;
    std::memcpy(&w, f.data() + 18, 4);
    std::memcpy(&h, f.data() + 22, 4);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(std::abs(h), 680);
    const auto* strip = make_capture_header();
    auto lit = [&](int x1, int x2) {
        int n = 0;
        for (int y = 0; y < kCaptureHeaderH; y++)
            for (int x = x1; x < x2; x++)
                n += strip[((size_t)y * W + x) * 4] != 0;
        return n;
    };
    EXPECT_GT(lit(100, 700), 50) << "model name";
    EXPECT_GT(lit(700, 1024), 50) << "date and time";
    EXPECT_EQ(lit(0, 90), 0);

    // One strip for the storage side too: within one second of the clock it repeats exactly,
    // and the painter is back at 16 after it.
    osc::set_wall_time(1714745109);
    const std::vector<uint8_t> first(draw_screenshot_header(), draw_screenshot_header() + kCaptureHeaderBytes);
    kel_draw_font_manager::instance().set_size(24);
    EXPECT_EQ(std::memcmp(first.data(), draw_screenshot_header(), kCaptureHeaderBytes), 0);
    EXPECT_EQ(kel_draw_font_manager::instance().get_size(), 16);
}

TEST_F(CaptureTest, UnknownFormatWritesNothingButSyncs) {
    EXPECT_EQ(save_screen_image("/run/media/sda1/x.gif", 3, CAPTURE_AS_SHOWN, 0, 0), -1);
    EXPECT_FALSE(root.exists("/run/media/sda1/x.gif"));
    EXPECT_EQ(sync_runs(), 1);
}

TEST_F(CaptureTest, WithoutScanoutNothingIsComposedOrWritten) {
    d.shutdown();
    std::vector<uint8_t> out(kScreenBytes, 0x33);
    EXPECT_EQ(compose_screen(out.data()), 0);
    EXPECT_EQ(out[0], 0x33);
    EXPECT_EQ(save_screen_image("/run/media/sda1/n.png", CAPTURE_PNG, CAPTURE_AS_SHOWN, 0, 0), -1);
    EXPECT_FALSE(root.exists("/run/media/sda1/n.png"));
    EXPECT_EQ(sync_runs(), 1) << "sync still runs";
    std::vector<uint8_t> strip(kBmpStripBytes + 2, 0x44);
    uint8_t* cur = strip.data();
    uint32_t count = 0;
    EXPECT_FALSE(write_bmp_strip(&cur, &count, strip.size()));
    EXPECT_EQ(cur, strip.data());
    EXPECT_EQ(count, 0u);
}

TEST_F(CaptureTest, ColourOptionsOnSavedPixels) {
    // Ink saving inverts near-grey pixels only; grey takes each pixel's largest byte.
    struct Case {
        const char* name;
        uint8_t in[3];
        int mode, invert;
        uint8_t want[3];
    } cases[] = {
        {"spread_19_inverted", {100, 110, 119}, CAPTURE_INK_SAVING, 0, {155, 145, 136}},
        {"spread_20_kept", {100, 110, 120}, CAPTURE_INK_SAVING, 0, {100, 110, 120}},
        {"grey_by_max", {10, 200, 30}, CAPTURE_GREY, 0, {200, 200, 200}},
        {"grey_then_ink", {10, 200, 30}, CAPTURE_GREY_INK_SAVING, 0, {55, 55, 55}},
        {"inverted_after_mode", {10, 200, 30}, CAPTURE_GREY, 1, {55, 55, 55}},
        {"invert_only", {1, 2, 3}, CAPTURE_AS_SHOWN, 1, {254, 253, 252}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An opaque UI pixel outside the window carries the case's colour unchanged.
        std::vector<lv_color_t> one(1);
        one[0].full = 0xFF000000u | (uint32_t)c.in[2] << 16 | (uint32_t)c.in[1] << 8 | c.in[0];
        lv_area_t a{0, 0, 0, 0};
        ctrl_disp_flush(disp->driver, &a, one.data());
        ASSERT_EQ(save_screen_image("/run/media/sda1/c.bmp", CAPTURE_BMP, c.mode, 0, c.invert), 0);
        const std::string f = root.read("/run/media/sda1/c.bmp");
        int32_t h;
        std::memcpy(&h, f.data() + 22, 4);
        // Bottom-up rows padded to 4 bytes: screen row 0 is the last row of the file.
        const size_t row0 = h > 0 ? 54 + (size_t)(H - 1) * W * 3 : 54;
        EXPECT_EQ((uint8_t)f[row0], c.want[0]);
        EXPECT_EQ((uint8_t)f[row0 + 1], c.want[1]);
        EXPECT_EQ((uint8_t)f[row0 + 2], c.want[2]);
    }
}

TEST_F(CaptureTest, Rgb24DumpFromShadowAndFrameRing) {
    std::vector<uint8_t> out(kScreenRgb24Bytes, 0x11);
    EXPECT_EQ(capture_screen_rgb24(out.data(), kScreenRgb24Bytes - 1), 0);
    EXPECT_EQ(out[0], 0x11) << "a 1,843,199-byte buffer gets nothing";
    EXPECT_EQ(capture_screen_rgb24(nullptr, kScreenRgb24Bytes), 0);
    ASSERT_EQ(capture_screen_rgb24(out.data(), out.size()), 1);
    const auto screen = expected_screen();
    for (size_t i = 0; i < screen.size(); i++) {
        ASSERT_EQ(out[i * 3], (uint8_t)screen[i]) << "pixel " << i;
        ASSERT_EQ(out[i * 3 + 1], (uint8_t)(screen[i] >> 8)) << "pixel " << i;
        ASSERT_EQ(out[i * 3 + 2], (uint8_t)(screen[i] >> 16)) << "pixel " << i;
    }
    set_capture_wave_frame_source(nullptr);
    d.shutdown();
    EXPECT_EQ(capture_screen_rgb24(out.data(), out.size()), 0) << "no panel output: no frame to show";
}

// Pictures taken while the display thread shows frame after frame (each frame one colour, the
// UI transparent over the waveform area): each picture holds one whole frame, neither half of
// one over the other nor a frame the acquisition is already drawing anew. The thread build's
// checker reports a capture that reads a plane or frame while it is written.
TEST_F(CaptureTest, PicturesTakenWhileFramesAreShownHoldOneWholeFrame) {
    set_capture_wave_frame_source(nullptr);
    std::vector<lv_color_t> clear((size_t)W * H);
    lv_area_t all{0, 0, W - 1, H - 1};
    ctrl_disp_flush(disp->driver, &all, clear.data());
    FrameRing* ring = create_frame_ring();
    ASSERT_NE(ring, nullptr);
    constexpr int kFrames = 24;
    auto draw = [&](int i) {
        std::fill_n(ring->write_buffer(), (size_t)FrameRing::kWidth * FrameRing::kHeight, 0x00010203u * (i + 1));
        ring->produce();
    };
    draw(0);
    wave_display_show_next(*ring, d);
    std::atomic<bool> shown{false};
    std::thread acquisition([&] {
        for (int i = 1; i < kFrames; i++)
            draw(i);
    });
    std::thread display([&] {
        for (int i = 1; i < kFrames; i++)
            wave_display_show_next(*ring, d);
        shown = true;
    });
    std::vector<uint8_t> rgb(kScreenRgb24Bytes);
    std::vector<uint8_t> screen(kScreenBytes);
    int pictures = 0, mixed = 0;
    while (!shown.load()) {
        // (No ASSERT while the threads run: they are joined below.)
        EXPECT_EQ(capture_screen_rgb24(rgb.data(), rgb.size()), 1);
        EXPECT_EQ(compose_screen(screen.data()), 1);
        pictures++;
        const size_t first = (size_t)kWaveWinY * W + kWaveWinX;
        for (int y = kWaveWinY; y < kWaveWinY + kWaveWinH; y++)
            for (int x = kWaveWinX; x < kWaveWinX + kWaveWinW; x++) {
                const size_t i = (size_t)y * W + x;
                if (std::memcmp(&rgb[i * 3], &rgb[first * 3], 3) != 0 ||
                    std::memcmp(&screen[i * 4], &screen[first * 4], 3) != 0)
                    mixed++;
            }
    }
    acquisition.join();
    display.join();
    EXPECT_EQ(mixed, 0) << "pixels of another frame over " << pictures << " pictures";
}

TEST_F(CaptureTest, BmpStripTakesOnlyWhatFits) {
    std::vector<uint8_t> buf(8 + kBmpStripBytes + 2 + 8, 0x5C);
    uint8_t* cur = buf.data() + 8;
    uint32_t count = 8;
    EXPECT_FALSE(write_bmp_strip(&cur, &count, kBmpStripBytes + 1)) << "one byte short of the CR LF";
    EXPECT_EQ(cur, buf.data() + 8);
    EXPECT_EQ(buf[8], 0x5C);
    ASSERT_TRUE(write_bmp_strip(&cur, &count, kBmpStripBytes + 2));
    EXPECT_EQ(count, 8u + 184376u);
    EXPECT_EQ(cur, buf.data() + 8 + 184376);
    EXPECT_EQ(buf[8 + 184374], 0x0D);
    EXPECT_EQ(buf[8 + 184375], 0x0A);
    EXPECT_EQ(buf[8 + 184376], 0x5C) << "nothing past the CR LF";
    const std::string bmp((const char*)buf.data() + 8, kBmpStripBytes);
    root.write("/strip.bmp", bmp);
    const auto screen = expected_screen();
    std::vector<uint32_t> top(screen.begin(), screen.begin() + (size_t)W * 60);
    const auto rgb = rgb_of(top);
    pil_expect(root.host("/strip.bmp"), 1024, 60, &rgb);
    pil_run();
}

// Without replaced sources capture reads the panel's wave plane (the frame the display thread
// copied there, not the frame ring, whose buffers the acquisition goes on drawing into) and
// the product identity.
TEST_F(CaptureTest, DefaultSourcesAreThePanelsWavePlaneAndTheProductIdentity) {
    set_capture_wave_frame_source(nullptr);
    set_capture_model_name_source(nullptr);
    FrameRing* ring = create_frame_ring();
    ASSERT_NE(ring, nullptr);
    std::fill_n(ring->read_buffer(), ring_frame().size(), 0x00123456u);
    std::vector<uint8_t> out(kScreenRgb24Bytes);
    ASSERT_EQ(capture_screen_rgb24(out.data(), out.size()), 1);
    const auto screen = expected_screen();
    for (size_t i = 0; i < screen.size(); i++)
        ASSERT_EQ(out[i * 3 + 1], (uint8_t)(screen[i] >> 8)) << "pixel " << i;

    auto name_pixels = [] {
        const uint8_t* strip = make_capture_header();
        int n = 0;
        for (int y = 0; y < kCaptureHeaderH; y++)
            for (int x = 100; x < 700; x++)
                n += strip[((size_t)y * W + x) * 4] != 0;
        return n;
    };
    if (!get_system_info_control())
        EXPECT_EQ(name_pixels(), 0) << "no identity yet: no name";
    root.write(DEVICE_IDENTITY_PATH, "serial_number=ZKR42B2400001\nmanufacture_date=2024-07-01\n");
    ASSERT_TRUE(system_info_control::create());
    ASSERT_STRNE(get_system_info_control()->get_model_name(), "");
    EXPECT_GT(name_pixels(), 50);
}

TEST(PictureRecord, SizesAndRefusals) {
    struct Case {
        int w, h, bpp;
        bool made;
        uint32_t pitch;
    } cases[] = {
        {3, 1, 24, true, 12}, {4096, 2, 16, true, 8192}, {1, 1, 32, true, 4},   {4097, 1, 32, false, 0},
        {0, 1, 32, false, 0}, {1, 4097, 32, false, 0},   {8, 8, 8, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.bpp);
        bitmap_record* b = new_bitmap(c.w, c.h, c.bpp);
        ASSERT_EQ(b != nullptr, c.made);
        if (!b)
            continue;
        EXPECT_EQ(b->pitch, c.pitch);
        EXPECT_EQ(b->size, c.pitch * (uint32_t)c.h);
        EXPECT_EQ(b->pixels, reinterpret_cast<uint8_t*>(b) + 32);
        EXPECT_EQ(b->pixels[b->size - 1], 0);
        free_bitmap(b);
    }
    EXPECT_EQ(spread3(100, 110, 119), 19);
    EXPECT_EQ(avg3(255, 255, 254), 254);
    uint16_t halves[2];
    put_u32_halves(halves, 0x12345678);
    EXPECT_EQ(halves[0], 0x5678);
    EXPECT_EQ(halves[1], 0x1234);
    uint8_t p[8] = {100, 50, 0, 9, 1, 2, 3, 4};
    weighted_level(p, 8, 30, 59, 11);
    EXPECT_EQ(p[0], 100);
    EXPECT_EQ(p[4], 1);
    EXPECT_EQ(p[1], 50);
}

} // namespace
} // namespace osc::test
