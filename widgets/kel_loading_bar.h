#pragma once
// The on-screen loading bar: mirrors the LoadingBar state into a toolkit bar on the top layer
// every UI pass, and advances it by itself for waits of open length.
#include "runtime_utils/Singleton_template.h"

struct _lv_obj_t;
typedef struct _lv_obj_t lv_obj_t;

class kel_loading_bar : public Singleton_template<kel_loading_bar> {
public:
    void create();
    // The UI pass (after the prompt refresh): false when the state was busy or unreadable.
    bool refresh();

    lv_obj_t* bar = nullptr;

private:
    friend class Singleton_template<kel_loading_bar>;
    kel_loading_bar() = default;
};
