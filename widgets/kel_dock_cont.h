#pragma once
// A node of the layout tree that shares the waveform area between dock windows: a leaf holds
// one window, an inner container divides its rectangle into equal shares, side by side (0) or
// stacked (1). A new window is placed by append_to_root_cont; a dragged title re-docks its
// window with detach and dock_to; a closed window's leaf is detached. UI thread only.
#include <cstdint>
#include <vector>

class kel_window;

class kel_dock_cont {
public:
    explicit kel_dock_cont(kel_window* window);

    // Nothing when all four equal the stored values; a leaf also moves and sizes its window.
    void set_pos_size(int16_t x, int16_t y, int16_t w, int16_t h);
    void get_pos_size(int16_t* x, int16_t* y, int16_t* w, int16_t* h) const;
    void set_def_pos_size(int16_t x, int16_t y, int16_t w, int16_t h);
    void get_def_pos_size(int16_t* x, int16_t* y, int16_t* w, int16_t* h) const;
    void execute_def_pos_size();
    // Gives each child its share (one level); nothing without children.
    void distribute();
    // distribute, then every child's update (the whole subtree).
    void update();
    // Turns this leaf into an inner container holding one new leaf with the window.
    void split();
    // Places this leaf before or after the leaf reached from target (first children down).
    void dock_to(kel_dock_cont* target, uint8_t type, bool after);
    // Takes the leaf reached from this container out of its parent. The leaf stays allocated
    // (its window frees it) but forgets its parent, which may be freed by upgrade.
    void detach();
    // Replaces the parent by this container (this is its only child); the root stays.
    void upgrade();
    // Places this new leaf by the automatic arrangement and lays out the whole tree.
    void append_to_root_cont();

    // How many times set_pos_size laid out a window (tests and diagnostics).
    int layout_count() const { return layouts_; }

    std::vector<kel_dock_cont*> child_cont;
    kel_dock_cont* parent_cont = nullptr;
    uint8_t distribut_type = 2;
    kel_window* window = nullptr;
    uint16_t pos_x = 0, pos_y = 0;
    int16_t width = 0, high = 0;
    int16_t def_pos_x = 0, def_pos_y = 0, def_width = 0, def_high = 0;

private:
    int layouts_ = 0;
};

// The root of the waveform area's layout tree (made by the main waveform window).
extern kel_dock_cont* root_dock_cont;
