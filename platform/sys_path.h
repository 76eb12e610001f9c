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

// The instrument's own path of a host path below the root (what the board would show for it);
// a path outside the root is returned unchanged.
std::string instrument_path(std::string_view host_path);

// True when host_path (after resolving "." and "..") lies inside the runtime root. With an
// empty root every path is inside.
bool path_inside_root(std::string_view host_path);

// The host path with every symbolic link in it followed, as opening the path would follow
// them (a link in the last place too); the part that does not exist yet stays as written.
std::string resolve_links(std::string_view host_path);

// path_inside_root after resolve_links: where a write to host_path would really land.
bool path_resolves_inside_root(std::string_view host_path);

} // namespace osc
