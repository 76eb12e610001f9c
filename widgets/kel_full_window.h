#pragma once
// A window that docks at the left edge of the waveform area when its title is dropped in the
// top band of the screen (y 1..99), giving that width up from the root dock container.
#include <mutex>
#include <vector>

#include "widgets/kel_window.h"

inline constexpr const char* kDockPreviewPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/main_ui/grid/sel_fill.png";

class kel_full_window : public kel_window {
public:
    kel_full_window(kel_obj* parent, int16_t title_height);
    kel_full_window(kel_obj* parent, int16_t title_height, int16_t width, int16_t height);
    kel_full_window(kel_obj* parent, int16_t title_height, const char* menu_name, bool has_title, bool has_close,
                    bool has_help);
    ~kel_full_window() override;
    virtual void on_float() {}
    virtual void on_dock() {}

    void refresh_dock(bool reread);
    static void relayout_all();
    // The drag and drop steps with the pointer's screen y (the title bar's handlers call them).
    void drag_check(int16_t pointer_y);
    void drop(int16_t pointer_y);

    int32_t dock_state = 0;
    int16_t dock_x = 0, dock_y = 0, dock_w = 0, dock_h = 0;
    int16_t root_x = 0, root_y = 0, root_w = 0, root_h = 0;

private:
    void setup();
    void read_root();
    void dock();
    void float_free();
    // The root dock container's default left edge and width again.
    void give_back_width();
    void on_pressing(kas_event_t*);
    void on_released(kas_event_t*);
    void on_title_delete(kas_event_t*);
};

std::vector<kel_full_window*>& full_window_list();
std::mutex& full_window_mtx();
