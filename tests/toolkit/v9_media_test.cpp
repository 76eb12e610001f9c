// Pictures read from files through the file system (BMP) and lottie animations.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "toolkit/lv_image_decoder.h"
#include "tests/toolkit/render_fixture.h"
#include "platform/sys_path.h"
#include "tests/support/temp_root.h"

namespace osc::test {
namespace {

std::string read_all(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string source_dir() {
    const char* s = std::getenv("OSC_TEST_SRC");
    return s ? s : ".";
}

class MediaTest : public RenderTest {
  protected:
    void SetUp() override {
        RenderTest::SetUp();
        lv_fs_stdio_set_path_hook(osc::sys_path);
    }
    void TearDown() override {
        lv_fs_stdio_set_path_hook(nullptr);
        lv_image_cache_drop(nullptr);
        RenderTest::TearDown();
    }
    TempRoot root_;
};

// Pictures written by an independent encoder: its own reading of each file is the reference.
TEST_F(MediaTest, BmpFilesOf24And32BitsDecodeToTheSamePixelsAsTheReferenceReader) {
    std::string dir = root_.host("/update");
    std::filesystem::create_directories(dir);
    std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "d = sys.argv[1]\n"
        "w, h = 7, 5\n"
        "rgb = Image.new('RGB', (w, h))\n"
        "rgba = Image.new('RGBA', (w, h))\n"
        "for y in range(h):\n"
        "    for x in range(w):\n"
        "        rgb.putpixel((x, y), (x * 36, y * 60, (x * y * 13) % 256))\n"
        "        rgba.putpixel((x, y), (255 - x * 30, y * 50, x * 20, 255))\n"
        "rgb.save(d + '/rgb24.bmp')\n"
        "rgba.save(d + '/rgba32.bmp')\n"
        "for n in ('rgb24', 'rgba32'):\n"
        "    open(d + '/' + n + '.raw', 'wb').write(Image.open(d + '/' + n + '.bmp').convert('RGBA').tobytes())\n";
    std::ofstream(dir + "/make.py") << script;
    ASSERT_EQ(std::system(("/usr/bin/python3 " + dir + "/make.py " + dir).c_str()), 0);

    for (const char* name : {"rgb24", "rgba32"}) {
        std::string raw = read_all(dir + "/" + name + ".raw");
        ASSERT_EQ(raw.size(), 7u * 5 * 4) << name;
        std::string src = std::string("/update/") + name + ".bmp";
        tk_img_view_t v;
        ASSERT_TRUE(_tk_img_view(src.c_str(), &v)) << name;
        ASSERT_EQ(v.w, 7);
        ASSERT_EQ(v.h, 5);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 7; x++) {
                const auto* r = (const uint8_t*)raw.data() + (y * 7 + x) * 4;
                lv_color_t c = v.px[y * v.stride + x];
                ASSERT_EQ(c.ch.red, r[0]) << name << " at " << x << "," << y;
                ASSERT_EQ(c.ch.green, r[1]) << name << " at " << x << "," << y;
                ASSERT_EQ(c.ch.blue, r[2]) << name << " at " << x << "," << y;
                ASSERT_EQ(c.ch.alpha, r[3]) << name << " at " << x << "," << y;
            }
    }

    // The same file as an object's background picture, centred on it.
    make_display(40, 30, false, 0);
    static lv_style_t style;
    lv_style_init(&style);
    lv_style_set_bg_image_src(&style, "/update/rgb24.bmp");
    lv_obj_t* o = lv_obj_create(scr_);
    lv_obj_remove_style_all(o);
    lv_obj_set_size(o, 11, 9);
    lv_obj_add_style(o, &style, 0);
    refresh();
    std::string raw = read_all(dir + "/rgb24.raw");
    lv_color_t c = px(2 + 3, 2 + 4); // picture pixel (3, 4) sits 2 px in from the corner
    EXPECT_EQ(c.ch.red, (uint8_t)raw[(4 * 7 + 3) * 4 + 0]);
    EXPECT_EQ(c.ch.green, (uint8_t)raw[(4 * 7 + 3) * 4 + 1]);
    EXPECT_EQ(px(0, 0).ch.alpha, 0);
    lv_style_reset(&style);
}

TEST_F(MediaTest, MissingOrBrokenPictureFilesLeaveTheObjectEmpty) {
    root_.write("/update/broken.bmp", "BM not really a picture");
    root_.write("/update/text.bmp", "hello");
    for (const char* src : {"/update/none.bmp", "/update/broken.bmp", "/update/text.bmp"}) {
        lv_obj_t* img = lv_image_create(scr_);
        lv_image_set_src(img, src);
        lv_obj_update_layout(scr_);
        EXPECT_EQ(lv_obj_get_width(img), 0) << src;
        EXPECT_EQ(lv_obj_get_height(img), 0) << src;
    }
    refresh();
    EXPECT_EQ(ink(0, 0, 199, 99), 0);
}

TEST_F(MediaTest, LottieFrameZeroOfTheBusyAnimationDrawsAndTheFramesAdvance) {
    make_display(320, 320, false, 0);
    root_.write("/update/load.json", read_all(source_dir() + "/assets/update/load.json"));
    static uint8_t buf[300 * 300 * 4];
    lv_obj_t* l = lv_lottie_create(scr_);
    lv_lottie_set_buffer(l, 300, 300, buf);
    lv_lottie_set_src_file(l, "/update/load.json");
    lv_obj_center(l);
    lv_obj_update_layout(scr_);
    EXPECT_EQ(lv_obj_get_width(l), 300);
    EXPECT_EQ(lv_lottie_get_total_frames(l), 30u);
    EXPECT_EQ(lv_lottie_get_current_frame(l), 0u);
    refresh();
    int frame0 = ink(10, 10, 309, 309);
    EXPECT_GT(frame0, 1000);
    // Some pixel of the ring is its solid colour (straight alpha after the library's blend).
    bool solid = false;
    for (lv_coord_t x = 10; x < 310 && !solid; x++)
        for (lv_coord_t y = 10; y < 310 && !solid; y++) {
            lv_color_t c = px(x, y);
            solid = c.ch.alpha == 255 && c.ch.blue == 255 && c.ch.red > 30 && c.ch.red < 50;
        }
    EXPECT_TRUE(solid);
    run_for(100, 10);
    EXPECT_GE(lv_lottie_get_current_frame(l), 2u);
    run_for(1000, 10);
    EXPECT_LT(lv_lottie_get_current_frame(l), 30u); // loops
}

TEST_F(MediaTest, MissingOrBrokenLottieSourcesLeaveTheObjectEmpty) {
    root_.write("/update/broken.json", "{\"v\":\"5.7.0\", \"layers\": [");
    static uint8_t buf[50 * 50 * 4];
    for (const char* src : {"/update/none.json", "/update/broken.json"}) {
        lv_obj_t* l = lv_lottie_create(scr_);
        lv_lottie_set_buffer(l, 50, 50, buf);
        lv_lottie_set_src_file(l, src);
        lv_obj_update_layout(scr_);
        EXPECT_EQ(lv_lottie_get_total_frames(l), 0u) << src;
        EXPECT_EQ(lv_obj_get_width(l), 0) << src;
    }
    run_for(100, 10);
    refresh();
    EXPECT_EQ(ink(0, 0, 199, 99), 0);
}

} // namespace
} // namespace osc::test
