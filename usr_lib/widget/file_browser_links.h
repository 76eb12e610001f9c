#pragma once
// What the path box asks of the file explorer: a browser window on a folder, whose choice
// comes as LV_EVENT_VALUE_CHANGED on its object, and the path chosen in it. Filled by the file
// explorer when it is built; empty, the path box opens nothing.
#include <cstdint>
#include <functional>
#include <string>

class kel_obj;

struct file_browser_links {
    std::function<kel_obj*(const char* root, const char* title, uint32_t flags)> open;
    std::function<std::string(kel_obj* browser)> selected_path;
};
file_browser_links& get_file_browser_links();
