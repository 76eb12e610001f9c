#include "plugins/scpi/scpi_cmd/scpi_remote_file.h"

#include "data/language/PromptManager.h"
#include "board/api/UdiskCheck.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/parser/scpi_value.h"
#include "platform/sys_path.h"

#include <algorithm>
#include <vector>

namespace {

constexpr std::size_t kPathLimit = 255;
constexpr const char* kStorageRoot = "/run/media/mmcblk0p8/storage";
constexpr int kErrDataOutOfRange = -222;
constexpr int kErrFileName = -257;
constexpr int kPromptPathMissing = 80;

} // namespace

std::string scpi_remote_file_path(const char* name) {
    if (!name)
        return {};
    const std::string n = name;
    if (n.size() > kRemoteNameLimit)
        return {};
    std::string base, rest;
    if (n.rfind("Local:", 0) == 0) {
        base = osc::sys_path(kStorageRoot);
        rest = n.substr(6);
    } else if (n.rfind("Udisk:/", 0) == 0) {
        UdiskCheck& u = UdiskCheck::instance();
        const unsigned count = u.get_udisk_count();
        std::vector<udisk_info_t> disks(count);
        if (count == 0 || !u.get_udisk_info(disks.data(), count))
            return {};
        disks[0].path[sizeof disks[0].path - 1] = '\0';
        base = osc::sys_path(disks[0].path);
        rest = n.substr(7);
    } else {
        return {};
    }
    if (rest.empty())
        return {};
    // No component may lead out of the chosen folder.
    std::size_t start = 0;
    while (start <= rest.size()) {
        const std::size_t end = std::min(rest.find('/', start), rest.size());
        if (rest.compare(start, end - start, "..") == 0)
            return {};
        start = end + 1;
    }
    while (!rest.empty() && rest.front() == '/')
        rest.erase(0, 1);
    if (rest.empty() || rest.back() == '/')
        return {};
    const std::string path = base + "/" + rest;
    return path.size() > kPathLimit + osc::sys_root().size() ? std::string() : path;
}


std::string scpi_remote_file_parameter(scpi_context_t* ctx, std::string* name) {
    char buf[kRemoteNameLimit + 2] = {};
    if (!scpi_param_get_string(ctx, 0, buf, sizeof buf)) {
        // Too long for the field, or no string at all.
        scpi_error_push(ctx, scpi_param_kind_is(ctx, 0, SCPI_VAL_STRING) ? kErrFileName : kErrDataOutOfRange);
        return {};
    }
    if (name)
        *name = buf;
    if (std::string(buf).find(":/") == std::string::npos) {
        show_prompt(kPromptPathMissing, 2, PROMPT_LEVEL_AUTO, 5);
        scpi_error_push(ctx, kErrFileName);
        return {};
    }
    std::string path = scpi_remote_file_path(buf);
    if (path.empty())
        scpi_error_push(ctx, kErrFileName);
    return path;
}
