#include "core/mso/FactoryTest.h"

#include "platform/sys_path.h"

#include <cjson/cJSON.h>
#include <cstdio>
#include <cstring>

namespace {

// The first line of a file, without its line end, at most max characters; false when the
// file does not exist.
bool first_line(const char* path, std::size_t max, std::string* out) {
    std::FILE* f = std::fopen(osc::sys_path(path).c_str(), "r");
    if (!f)
        return false;
    std::string buf(max + 1, '\0');
    if (std::fgets(buf.data(), static_cast<int>(buf.size()), f)) {
        buf.resize(std::strcspn(buf.c_str(), "\r\n"));
        *out = buf;
    }
    std::fclose(f);
    return true;
}

} // namespace

void FactoryTest::load() {
    udisk = mouse = keyboard = usbdev = network = clock = trigger = false;
    id_card.clear();
    selection.clear();
    first_line(kIdCardPath, 63, &id_card);
    if (!first_line(kSelectionPath, 255, &selection))
        return;
    cJSON* root = cJSON_Parse(selection.c_str());
    if (!root)
        return;
    if (cJSON_IsObject(root)) {
        struct Member {
            const char* name;
            bool* flag;
        };
        const Member members[] = {{"UDISK", &udisk},     {"MOUSE", &mouse},     {"KEYBOARD", &keyboard},
                                  {"USBDEV", &usbdev},   {"NETWORK", &network}, {"CLOCK", &clock},
                                  {"TRIGGER", &trigger}};
        for (const Member& m : members)
            if (const cJSON* item = cJSON_GetObjectItemCaseSensitive(root, m.name))
                *m.flag = item->valueint != 0;
    }
    cJSON_Delete(root);
}
