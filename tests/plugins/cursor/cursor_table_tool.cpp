// Writes the cursor tables as a remote client receives them: <dir>/yt.bin (every channel
// selected, math channels in their own windows, screen type: 17 rows) and <dir>/xy.bin
// (amplitude type, points A (1, 1) and B (-1, 3)).
#include "tests/plugins/cursor/cursor_rig.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool write_reply(const std::string& path, int length, const std::vector<char>& buf) {
    if (length <= 0)
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(buf.data(), 1, static_cast<std::size_t>(length), f) == static_cast<std::size_t>(length);
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out-dir>\n", argv[0]);
        return 2;
    }
    const std::string dir = argv[1];
    osc::test::CursorRig rig;
    kel_cursor_control& c = rig.c;
    for (int ch = 0; ch < 12; ++ch)
        rig.y->get_model(ch)->set_active(true, false);
    get_math_controller()->set_math_indep_win(1, false);
    for (int ch = 4; ch <= 7; ++ch)
        rig.add_window({ch});
    c.set_channel_sel(0xFFFF, false);
    c.set_type(2, false);
    c.update_yt_table();
    std::vector<char> buf(kel_cursor_control::kTableReplyBytes);
    if (!write_reply(dir + "/yt.bin", c.get_yt_table(buf.data(), buf.size()), buf))
        return 1;

    c.set_type(1, false);
    c.set_x_volt_xy(0, 1, false);
    c.set_y_volt_xy(0, 1, false);
    c.set_x_volt_xy(1, -1, false);
    c.set_y_volt_xy(1, 3, false);
    c.update_xy_table();
    if (!write_reply(dir + "/xy.bin", c.get_xy_table(buf.data(), buf.size()), buf))
        return 1;
    return 0;
}
