#pragma once
// The three input devices: front-panel keys, touch screen, mouse.
#include <functional>

#include "board/api/input_queues.h"
#include "board/api/KeyPanel.h"
#include "runtime_utils/Singleton_template.h"
#include "board/input/TouchPanelReader.h"
#include "board/input/ka_indev.h"

class ka_indev_keyUart : public ka_indev, public Singleton_template<ka_indev_keyUart> {
public:
    void init() override;
    void read_data(lv_indev_drv_t* drv, lv_indev_data_t* data) override;
    bool is_empty() override;

private:
    friend class Singleton_template<ka_indev_keyUart>;
    ka_indev_keyUart() = default;
    KeyPanel* key_panel_ = nullptr;
};

class ka_indev_touch : public ka_indev {
public:
    void init() override {}
    void read_data(lv_indev_drv_t* drv, lv_indev_data_t* data) override;
    bool is_empty() override;
    void after_read(lv_indev_data_t* data) override;
    // The press-outside hooks of the UI layer (windows, pop-up lists, pop-up objects).
    static void set_press_hooks(void (*windows)(int, int), void (*lists)(int, int), void (*popups)(int, int));

private:
    TouchInputLogic logic_;
    bool was_pressed_ = false;
};

class ka_indev_mouse : public ka_indev {
public:
    ka_indev_mouse();
    void init() override {}
    void read_data(lv_indev_drv_t* drv, lv_indev_data_t* data) override;
    bool is_empty() override;
    void set_cursor_hidden(bool hidden);
    bool cursor_hidden() const { return hidden_; }
    lv_obj_t* cursor() const { return cursor_; }

private:
    lv_obj_t* cursor_ = nullptr;
    bool hidden_ = false;
    int last_x_ = 640;
    int last_y_ = 400;
};

// The mouse device, null before the mouse thread created it.
ka_indev_mouse* get_ka_indev_mouse();
ka_indev_mouse* create_ka_indev_mouse();
// The cursor picture of the mouse input device, for the mouse reader.
struct MouseCursor;
MouseCursor ka_indev_mouse_cursor();
