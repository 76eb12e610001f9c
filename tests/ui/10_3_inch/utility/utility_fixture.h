#pragma once
// The memory display with an input group, the generated pictures and the language packages,
// the board's stand-ins and a cycle of the UI thread; PNGs of what it shows.
#include <cstdlib>
#include <string>

#include "base/global_mutexes.h"
#include "tests/widgets/keyboard_fixture.h"
#include "base/named_lock.h"
#include "tests/support/stand_ins.h"

namespace osc::test {

class UtilityUiTest : public KeyboardTest {
protected:
    void SetUp() override {
        KeyboardTest::SetUp();
        ASSERT_TRUE(install_stand_ins(root));
    }
    void cycle() {
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "cycle");
        kel_obj::exeListUpdate();
        lv_refr_now(disp);
        obj_destroy_release();
    }
    void render(const char* name) {
        cycle();
        const std::string path = render_png(name);
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << path;
    }
    static bool hidden(kel_obj* o) { return lv_obj_has_flag(o->obj, LV_OBJ_FLAG_HIDDEN); }
};

} // namespace osc::test
