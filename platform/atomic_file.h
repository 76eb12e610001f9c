#pragma once
// The one write path of the instrument's files. A file is replaced so that a reader (or the
// next start after a kill or a power loss) sees either the old or the new content, never an
// empty or half-written file: the content goes to a temporary file beside the target, is
// flushed and synchronised, renamed over the target, and the folder is synchronised. A write
// that fails or is given up removes its temporary file and leaves the old file (or none).
// Files appended to by design (logs, debug records) are opened through open_appended instead,
// under a kind of the writer table (platform/write_table.h).
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>

// Host path. 0 on success, otherwise the errno of the failing step (EACCES when the path
// leads out of the runtime root: nothing is written then). Without `durable` the file and
// its directory are not synchronised: readers still see the old or the new content whole,
// but a power loss may keep the old one (for the simulated board's own files, written often).
int write_file_atomic(const std::string& host_path, const void* data, std::size_t len, bool durable = true);

namespace osc {

// Ending of the temporary file a replacement is written to, beside its target.
inline constexpr std::string_view kStagedSuffix = ".~new";
// True for the name (or path) of such a temporary file: listings never show one.
bool is_staged_name(std::string_view name);

// The file a replacement of host_path replaces: a link (write_allowed has checked where it
// leads) stays a link and the file it leads to is replaced. A target that exists and is no
// regular file (a device such as /dev/full, a FIFO) is written in place: nothing there can be
// torn, and nothing is ever renamed over it.
struct WriteTarget {
    std::string path;
    bool in_place = false;
};
WriteTarget write_target(const std::string& host_path);

// A replacement of one file written through stdio: file() is the temporary file; commit()
// puts it in place. Destroyed without a commit (an error, a cancel, an early return), the
// temporary file goes and the target stays as it was.
class StagedFile {
public:
    explicit StagedFile(const std::string& host_path, bool durable = true);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Null when the temporary file could not be made (error() tells why).
    std::FILE* file() const { return f_; }
    explicit operator bool() const { return f_ != nullptr; }
    // The file replaced (a link's target; see write_target).
    const std::string& target() const { return target_; }
    const std::string& temp_path() const { return tmp_; }
    // Flushes, synchronises, closes and renames over the target: 0, or the errno of the
    // failing step (EIO for an earlier stdio write that failed), the temporary file removed.
    int commit();
    // Removes the temporary file; the target stays as it was.
    void discard();
    // The errno of the failure that left no file (opening, committing), 0 otherwise.
    int error() const { return err_; }

private:
    std::string target_, tmp_;
    std::FILE* f_ = nullptr;
    bool durable_ = true;
    bool direct_ = false;
    int err_ = 0;
};

// For a writer that can only write to a path (a library's file writer): it writes the
// temporary file staged_path_for(target) names, then commit_staged puts it in place (0, or the
// errno of the failing step, the temporary file removed) or discard_staged drops it.
std::string staged_path_for(const std::string& host_path);
int commit_staged(const std::string& host_path, bool durable = true);
void discard_staged(const std::string& host_path);
// Writes data to that temporary file (0, or the errno of the failing step with nothing left
// behind), for files stored together later or not at all; a second stage replaces the first.
int stage_file(const std::string& host_path, const void* data, std::size_t len);

// Copies the file src over dst through the write path: 0, ENOENT when src is missing (dst is
// then left as it was), or the errno of the failing step (dst left as it was).
int copy_file_atomic(const std::string& src_host, const std::string& dst_host);

// Removes the temporary files a kill or a power loss left in the folder (and below it when
// recursive; links are not followed). The number removed.
int remove_staged_files(const std::string& host_dir, bool recursive = true);

} // namespace osc
