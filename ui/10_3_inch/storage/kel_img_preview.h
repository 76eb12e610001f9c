#pragma once
// The picture preview: one picture of a folder at a time (its .png, .bmp and .jpg files in
// file-name order), previous and next buttons that wrap around, and a button that switches
// between the small and the large view. At most one is open.
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/kel_window.h"

class kel_btn;
class kel_widget;

inline constexpr const char* kPreviewPictures = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/preview/";

class kel_img_preview : public kel_window {
public:
    static constexpr int16_t kSmallWidth = 682, kSmallHeight = 400;
    static constexpr int16_t kLargeWidth = 1000, kLargeHeight = 580;
    static constexpr int32_t kPictureTypes = 0x7; // .png, .bmp, .jpg

    // Closes the open preview and answers none; otherwise opens one for the folder (a real
    // path) at the named picture, centred on parent.
    static kel_img_preview* new_del_instance(kel_obj* parent, const std::string& folder, const std::string& file_name);
    static kel_img_preview* get_open() { return instance; }

    ~kel_img_preview() override;
    // The preview keeps an opaque background whatever the window transparency.
    void update() override;

    void show_next();
    void show_previous();
    void cb_zoom_clicked(kas_event_t* e);

    int32_t get_current() const { return current; }
    uint32_t get_count() const { return count; }
    bool is_large() const { return large; }
    const std::string& current_path() const;

    std::string folder;
    std::string file_name;
    std::vector<std::string> paths, names;
    int32_t current = 0;
    uint32_t count = 0;
    bool large = false;
    int16_t max_width = kSmallWidth, max_height = kSmallHeight;
    kel_label* name_label = nullptr;
    kel_btn* zoom_btn = nullptr;
    kel_btn* prev_btn = nullptr;
    kel_btn* next_btn = nullptr;
    kel_widget* holder = nullptr;
    kel_img* picture = nullptr;

private:
    kel_img_preview(kel_obj* parent, const std::string& folder, const std::string& file_name);
    void build();
    void show_current();
    void size_window();
    void on_prev(kas_event_t*);
    void on_next(kas_event_t*);

    static kel_img_preview* instance;
};
