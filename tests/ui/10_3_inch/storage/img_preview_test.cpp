// The picture preview on pictures that python's PIL writes into a folder of the runtime root.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_img.h"
#include "ui/10_3_inch/storage/kel_img_preview.h"
#include "data/lvgl_interface/kel_label.h"
#include "tests/widgets/keyboard_fixture.h"
#include "thirdpart/lvgl/port/lv_port_picture.h"

namespace osc::test {
namespace {

constexpr const char* kFolder = "/run/media/mmcblk0p8/storage/pictures";

class ImgPreviewTest : public KeyboardTest {
protected:
    void TearDown() override {
        if (kel_img_preview* p = kel_img_preview::get_open())
            p->close();
        obj_destroy_release();
        KeyboardTest::TearDown();
    }
    // Pictures of w x h named names, written by PIL into the folder.
    void pictures(const std::string& names, int w, int h) {
        std::filesystem::create_directories(root.host(kFolder));
        const std::string cmd = "/usr/bin/python3 -c \"from PIL import Image\nfor n in '" + names +
                                "'.split():\n  Image.new('RGB', (" + std::to_string(w) + ", " + std::to_string(h) +
                                "), (200, 40, 40)).save('" + root.host(kFolder) + "/' + n, 'JPEG' if n.endswith(('.jpg', '.jpeg')) else None)\"";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    static std::string host_folder(TempRoot& r) { return r.host(kFolder); }
    static std::string shown_name(kel_img_preview* p) { return std::filesystem::path(p->current_path()).filename().string(); }
};

TEST_F(ImgPreviewTest, StepsWrapAroundTheFolderPicturesOnly) {
    pictures("a1.png a2.bmp a3.jpg a4.png a5.png skipped.jpeg", 120, 80);
    root.write(std::string(kFolder) + "/notes.txt", "not a picture");
    kel_img_preview* p = kel_img_preview::new_del_instance(gScreen(), host_folder(root), "a3.jpg");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->get_count(), 5u) << ".jpeg and other files are not listed";
    EXPECT_EQ(shown_name(p), "a3.jpg");
    std::string seen;
    for (int i = 0; i < 3; i++) {
        tap_obj(p->next_btn);
        seen += shown_name(p) + " ";
    }
    EXPECT_EQ(seen, "a4.png a5.png a1.png ");
    tap_obj(p->prev_btn);
    EXPECT_EQ(shown_name(p), "a5.png") << "previous on the first shows the last";
    EXPECT_EQ(std::string(lv_label_get_text(p->name_label->obj)), "Local:/pictures/a5.png");
    EXPECT_EQ(p->picture->get_width(), 120) << "a smaller picture keeps its size";
    EXPECT_EQ(p->picture->get_height(), 80);
    EXPECT_EQ(kel_img_preview::new_del_instance(gScreen(), host_folder(root), "a1.png"), nullptr) << "a second request closes it";
    obj_destroy_release();
    EXPECT_EQ(kel_img_preview::get_open(), nullptr);
}

TEST_F(ImgPreviewTest, LargePicturesAreScaledDownToTheView) {
    pictures("big.png", 1200, 900);
    kel_img_preview* p = kel_img_preview::new_del_instance(gScreen(), host_folder(root), "big.png");
    EXPECT_EQ(p->picture->get_width(), 682);
    EXPECT_EQ(p->picture->get_height(), 400);
    EXPECT_EQ(p->get_width(), 692);
    EXPECT_EQ(p->get_height(), 445);
    tap_obj(p->zoom_btn);
    EXPECT_TRUE(p->is_large());
    EXPECT_EQ(p->picture->get_width(), 1000);
    EXPECT_EQ(p->picture->get_height(), 580);
    EXPECT_EQ(p->get_width(), 1010);
    EXPECT_EQ(p->get_height(), 625);
    tap_obj(p->zoom_btn);
    EXPECT_FALSE(p->is_large());
    EXPECT_EQ(p->picture->get_width(), 682);
}

TEST_F(ImgPreviewTest, WhatDoesNotDecodeShowsTheErrorPicture) {
    pictures("good.png", 50, 40);
    root.write(std::string(kFolder) + "/broken.png", "this is no PNG");
    kel_img error(nullptr, (std::string(kPreviewPictures) + "img_error.png").c_str());
    kel_img_preview* p = kel_img_preview::new_del_instance(gScreen(), host_folder(root), "broken.png");
    EXPECT_EQ(shown_name(p), "broken.png");
    EXPECT_EQ(p->picture->get_width(), error.data->width());
    EXPECT_EQ(p->picture->get_height(), error.data->height());
    tap_obj(p->next_btn);
    EXPECT_EQ(p->picture->get_width(), 50);
    p->close();
    obj_destroy_release();

    // A folder without pictures: the error picture, and the steps do nothing.
    std::filesystem::create_directories(root.host("/run/media/mmcblk0p8/storage/empty"));
    p = kel_img_preview::new_del_instance(gScreen(), root.host("/run/media/mmcblk0p8/storage/empty"), "x.png");
    EXPECT_EQ(p->get_count(), 0u);
    EXPECT_EQ(p->picture->get_width(), error.data->width());
    tap_obj(p->next_btn);
    tap_obj(p->prev_btn);
    EXPECT_EQ(p->get_current(), 0);
}

TEST_F(ImgPreviewTest, ThePreviewRendersToPng) {
    pictures("shot.png", 640, 360);
    kel_img_preview::new_del_instance(gScreen(), host_folder(root), "shot.png");
    lv_obj_invalidate(lv_disp_get_scr_act(disp));
    lv_refr_now(disp);
    std::vector<uint32_t> frame(ui_plane_pixels(), ui_plane_pixels() + 1024 * 600);
    ASSERT_EQ(save_png_file(1024, 600, (const uint8_t*)frame.data(), "/preview.png"), 0);
    EXPECT_EQ(std::system(("pngcheck -q " + root.host("/preview.png") + " >/dev/null").c_str()), 0);
    if (const char* keep = std::getenv("OSC_KEEP_PREVIEW_SCREEN"))
        std::filesystem::copy_file(root.host("/preview.png"), keep, std::filesystem::copy_options::overwrite_existing);
}

} // namespace
} // namespace osc::test
