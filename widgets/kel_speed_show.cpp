#include "widgets/kel_speed_show.h"

#include "data/lvgl_interface/kel_custom_events.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "toolkit/lvgl.h"
#include "widgets/playback_links.h"

namespace {

#define RECORD_PICTURE(name) "/run/media/mmcblk0p7/oscillograph/picture_suc/record/" name
// Indexed by speed, plus 3 for the right-hand set.
constexpr const char* kPictures[] = {
    RECORD_PICTURE("left_1.png"),  RECORD_PICTURE("left_2.png"),  RECORD_PICTURE("left_3.png"),
    RECORD_PICTURE("right_1.png"), RECORD_PICTURE("right_2.png"), RECORD_PICTURE("right_3.png"),
};
#undef RECORD_PICTURE
constexpr int kSpeeds = 3;

int read(const std::function<int()>& f) { return f ? f() : 0; }

} // namespace

playback_links& get_playback_links() {
    static playback_links l;
    return l;
}

kel_speed_show::kel_speed_show() : kel_img(gScreen(), kPictures[0]) {
    auto& l = get_playback_links();
    if (l.bind_navigation)
        l.bind_navigation(this);
    if (l.bind_marks)
        l.bind_marks(this);
    add_event(get_event_update(), this, &kel_speed_show::cb_update);
    lv_obj_align(obj, LV_ALIGN_BOTTOM_MID, 0, -200);
    set_hidden(true);
    refresh();
    update_visibility();
}

void kel_speed_show::show_picture(int speed, int direction) {
    // The speed cells hold 0..2; anything else shows the nearest picture, never past the table.
    if (speed < 0)
        speed = 0;
    if (speed >= kSpeeds)
        speed = kSpeeds - 1;
    picture_index = direction != 0 ? speed : speed + kSpeeds;
    set_src(kPictures[picture_index]);
    set_hidden(false);
}

void kel_speed_show::refresh() {
    auto& l = get_playback_links();
    if (read(l.play_status) != 0)
        show_picture(read(l.navi_speed), read(l.play_direction));
    if (read(l.mark_play_status) != 0)
        show_picture(read(l.mark_speed), read(l.mark_play_direction));
    move_foreground();
}

void kel_speed_show::update_visibility() {
    auto& l = get_playback_links();
    set_hidden(read(l.navi_mode) != 0 || read(l.play_status) == 0);
}

void kel_speed_show::cb_update(kas_event_t*) {
    refresh();
    update_visibility();
}
