#pragma once
// Every absolute path of the instrument goes through sys_path(): on the real board the
// runtime root is empty; on the simulated board and in tests it is a folder taken from
// the environment variable OSC_ROOT (or set by a test), below which the instrument's
// whole file tree lives.
#include <string>
#include <string_view>

namespace osc {

// The runtime root without a trailing slash ("" on the real board).
const std::string& sys_root();

// Replaces the runtime root for this process (tests give each case its own root).
void set_sys_root(std::string_view root);

// Maps an absolute instrument path ("/run/media/mmcblk0p7/x") to the host path below the
// root. Relative paths are returned unchanged.
std::string sys_path(std::string_view instrument_path);

// True when host_path (after resolving "." and "..") lies inside the runtime root. With an
// empty root every path is inside.
bool path_inside_root(std::string_view host_path);

} // namespace osc
