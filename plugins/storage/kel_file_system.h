#pragma once
// Stateless operations on the instrument's file systems: durable writes, copies to a free
// name, emptying a folder, existence tests that also match names differing only in letter
// case, unique names by index or time, and the sorted listings of the file browser. Paths
// are real (host) paths: convert display paths with display_path_to_real first. No
// file-system exception reaches a caller.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/types.h>
#include <vector>

struct FileEntry {
    std::string name;
    std::string time;
    std::string type;
    std::string size;
    std::uint8_t mark = 0;
};

struct FileNameList {
    std::vector<std::string> paths;
    std::vector<std::string> names;
};

class FileSystem {
public:
    // The write and fsync steps of the durable writers; the system calls unless a test puts
    // a failing one in (a full medium cannot be made without mounting).
    struct IoHooks {
        ssize_t (*write)(int fd, const void* data, std::size_t len) = nullptr;
        int (*fsync)(int fd) = nullptr;
    };
    static IoHooks& io_hooks();
    // Bytes handed to one write step.
    static constexpr std::size_t kWriteChunk = 64 * 1024;

    // Replaces the file whole (a temporary file beside it, synchronised, renamed over it); append
    // keeps the old content before the new. 0 written; 2 no space left; -1 any other failure.
    // On a failure the name keeps what it held.
    static int WriteDataToFile(const std::string& path, const void* data, std::size_t len, bool append);
    // Copies to a free name through a temporary file. 0 copied; 1 source missing; 2 no space
    // left; -errno otherwise. No partial copy is left under the name.
    static int copy_file(const std::string& src, const std::string& dst);
    static bool remove_all_files(const std::string& dir);
    static bool create_dir(const std::string& path);
    static bool file_exists(const std::string& path);
    static bool dir_contains_name(const std::string& dir, const std::string& name);
    // 0 empty or missing with a missing parent; 1 directory; 2 other; 3 missing, parent there.
    static int get_path_kind(const std::string& path);
    static std::int32_t get_file_type(const std::string& path);
    static std::string get_file_size_text(const std::string& path);
    static std::string get_suffix_index(const std::string& dir, const std::string& file_name);
    static std::string append_index_to_file_name(const std::string& dir, const std::string& file_name);
    static std::string append_time_to_file_name(const std::string& file_name);
    static std::vector<std::string> list_dir_files(const std::string& dir);
    static bool list_files_by_type(const std::string& dir, FileNameList& out, std::int32_t mask);
    // Takes at most max_count entries.
    static bool load_file_list(const std::string& dir, std::vector<FileEntry>& out, std::int32_t mask,
                               std::uint32_t max_count);
    static bool rename_file(const std::string& from, const std::string& to);
    static bool rename_file_if_free(const std::string& from, const std::string& to);
    static int count_sub_dirs(const std::string& dir);
    static bool compare_names_by_tokens(const std::string& a, const std::string& b);
};
