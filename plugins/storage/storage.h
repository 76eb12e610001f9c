#pragma once
// Path and name helpers of every feature that writes or reads user files: the table of known
// file types, display paths ("Local:/wave/a.dat") and the real paths behind them, joining and
// splitting, file-name checks, the file-list order, and small file-system queries.
//
// Real paths are host paths: the fixed roots and the USB disks' mount paths are taken through
// sys_path(), so on the simulated board they lie below the runtime root. No helper throws.
#include <cstdint>
#include <string>

// One known file type: its bit and its extension in both cases.
struct FileSuffixEntry {
    std::int32_t type;
    const char* lower;
    const char* upper;
};

// Bits of get_file_type beside the table's: a folder, and a file of unknown type.
inline constexpr std::int32_t FILE_TYPE_DIR = 0x1000000;
inline constexpr std::int32_t FILE_TYPE_UNKNOWN = 0x4000000;
// Mask that lists every entry.
inline constexpr std::int32_t FILE_TYPE_ALL = 0x8000000;

// Instrument paths of the fixed roots.
inline constexpr const char* STORAGE_LOCAL_ROOT = "/run/media/mmcblk0p8/storage";
inline constexpr const char* STORAGE_ARB_ROOT = "/run/media/mmcblk0p7/oscillograph/arbdir";

// The 27 rows (the last one the end row), in table order.
const FileSuffixEntry* file_suffix_table();
inline constexpr int kFileSuffixCount = 27;

// Extension of the first row with that bit; "" when none has it.
std::string get_file_suffix(std::int32_t type);
std::string get_file_suffix_upper(std::int32_t type);

std::string join_path(const std::string& dir, const std::string& name);
std::string get_file_name(const std::string& path);
std::string get_dir_name(const std::string& path);
std::string get_parent_path(const std::string& path);

// "Local", "arbdir" or a USB disk's name, ":/", the rest; a path under no root becomes ":/"
// and the path without its first character.
std::string real_path_to_display(const std::string& real);
// "" for an empty path, an unknown root, or a path with a ".." component (display paths come
// from remote commands and setup files: they must not leave the roots).
std::string display_path_to_real(const std::string& display);
bool is_root_path(const std::string& current_root, const std::string& path);

bool is_legal_file_name(const std::string& name);
std::string strip_index_suffix(const std::string& name);
int compareStringsAsNumbers(const std::string& a, const std::string& b);
std::string increment_number_text(const std::string& digits);
bool equals_ignore_case(const std::string& a, const std::string& b);
std::string to_lower_copy(const std::string& s);
// The order of file lists: prefix before the first digit, then the 16-bit number of the digits.
bool natural_less(const std::string& a, const std::string& b);

std::string get_file_time_text(const std::string& path);
bool is_empty_path(const std::string& path);
bool is_disk_full(const std::string& path);
bool is_directory(const std::string& path);
bool remove_directory_tree(const std::string& path);
bool remove_path(const std::string& path);
// Removes the file at path only when it is a regular file (never a folder or a device); true
// when one was removed.
bool remove_regular_file(const std::string& path);
// True when the file system that would hold path (its folder) reports no available space; an
// error while asking counts as space available, so a failing query never blocks a save.
bool storage_space_exhausted(const std::string& path);
// True when a real path lies below a storage root (local, arbitrary-waveform or a USB disk)
// and has no ".." component: paths from remote commands must not leave the roots.
bool is_within_storage_roots(const std::string& real);
// Empties the local storage folder below the runtime root, in-process: the contents of
// picture, wave and setting go, the folders stay, everything else directly in it goes. A link
// in place of any of them is removed itself, never followed out of the folder. False when
// anything stays that should have gone (a removal refused, such as one through a link out of
// the root, or failed).
bool clear_local_storage();
