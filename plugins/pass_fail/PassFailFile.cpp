// The template file: one 8036-byte little-endian record holding the settings that shape and
// use the mask and the waveform it was built from.
#include "plugins/pass_fail/PassFailControl.h"

#include "plugins/pass_fail/PassFailEnv.h"
#include "platform/atomic_file.h"
#include "platform/checked_read.h"
#include "platform/command_policy.h"
#include "plugins/storage/storage.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::uint16_t kHead = 0x55AA;
constexpr std::uint16_t kTail = 0xAA55;
constexpr int kPromptLoadFail = 72;
constexpr int kPromptLoadSuccess = 27;
constexpr int kMaxNameTries = 1000;
// The largest file a template load looks at: a record and far more than any medium or copy adds
// after it. Only the record at its start is read.
constexpr std::size_t kTemplateFileMax = 1u << 20;

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

void prompt(int id) {
    if (pass_fail_env().prompt)
        pass_fail_env().prompt(id);
}

// The waveform a template was built from holds display codes, and FLT_MAX where a column had
// no data. No scaling of a sample comes near kSourceCodeLimit; a value beyond it (or one that is
// not a number) is damage, never a column of the display.
constexpr float kSourceCodeLimit = 1e12f;

bool source_fits(const PassFailTemplateRecord& r) {
    for (float v : r.source)
        if (v != FLT_MAX && !(std::fabs(v) <= kSourceCodeLimit))
            return false;
    return true;
}

// Whether every setting of a record lies in its cell's range (the source samples are checked
// on import: a sample that is not a number is no data). A damaged record is refused whole
// rather than half applied and reported as loaded.
bool record_fits(const PassFailTemplateRecord& r) {
    const auto within = [](double v, double lo, double hi) { return v >= lo && v <= hi; };
    return within(r.src & 0xFF, 0, 3) && within(r.templatesrc, 0, 5) && within(r.v_dot, 1, 100) &&
           within(r.h_dot, 1, 50) && within(r.aux_output, 0, 1) && std::isfinite(r.pulsewidth) &&
           within(r.pulsewidth, 1.0, 480000000.0) && within(r.pulsepolarity, 0, 1) &&
           within(r.output_condition, 0, 1) && within(r.stop_type, 0, 1) && within(r.stop_condition, 0, 1) &&
           within(r.threshold, 1, 60000) && source_fits(r);
}

std::string file_name_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A template is a file: never "." or "..", never a folder.
bool usable_file_name(const std::string& path) {
    const std::string name = file_name_of(path);
    if (name.empty() || name == "." || name == "..")
        return false;
    struct stat st;
    return ::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

} // namespace

bool PassFailControl::export_template(PassFailTemplateRecord* r) {
    if (!r)
        return false;
    if (template_valid_ != 1)
        create_template(false);
    std::memset(r, 0, sizeof *r);
    r->head = kHead;
    r->src = get_src();
    r->templatesrc = get_template_src();
    r->v_dot = get_v_dot();
    r->h_dot = get_h_dot();
    r->src_copy = get_src();
    r->aux_output = get_aux_output();
    r->pulsewidth = GetPassFailPulseWidth();
    r->pulsepolarity = get_pulse_polarity();
    r->output_condition = get_output_condition();
    r->stop_type = get_stop_type();
    r->stop_condition = get_stop_condition();
    r->threshold = get_threshold();
    std::memcpy(r->source, template_source_, sizeof r->source);
    r->tail = kTail;
    return true;
}

int PassFailControl::import_template(const PassFailTemplateRecord* r) {
    PassFailEnv& e = pass_fail_env();
    if (e.scan_or_roll && e.scan_or_roll()) {
        prompt(kPromptLoadFail);
        return -1;
    }
    if (!model_ || !(e.acquire_present && e.acquire_present()) || !r || !band(kUpperBandSlot) ||
        !band(kLowerBandSlot))
        return -2;
    // Values that are not numbers are no data, like the display's own empty columns.
    for (int i = 0; i < 2 * kColumns; ++i) {
        const float v = r->source[i];
        template_source_[i] = std::isfinite(v) ? v : FLT_MAX;
    }
    importing_ = true;
    template_valid_ = 1;
    model_->set_u8(PfCell::src, r->src & 0xFF, true);
    program_registers();
    set_template_src(r->templatesrc);
    set_v_dot(r->v_dot);
    set_h_dot(r->h_dot);
    set_aux_output(r->aux_output);
    set_pulse_width(r->pulsewidth);
    set_pulse_polarity(r->pulsepolarity);
    set_output_condition(r->output_condition);
    set_stop_type(r->stop_type);
    set_stop_condition(r->stop_condition);
    set_threshold(r->threshold);
    if (!record_running()) {
        apply_operation(1, true);
        if (!record_running())
            apply_operation(2, true);
    }
    create_template(true);
    importing_ = false;
    template_valid_ = 1;
    prompt(kPromptLoadSuccess);
    return 0;
}

int write_template_file(const char* path, const PassFailTemplateRecord* record, char* suffix) {
    if (!path || !*path || !record)
        return -1;
    const std::string p = path;
    if (!is_within_storage_roots(p) || !usable_file_name(p))
        return -1;
    std::string target = p;
    std::string used = ".tmp";
    if (exists(p)) {
        // The hour keeps the instrument's fixed +8 offset, unwrapped: names already written
        // by earlier saves follow that pattern.
        const std::time_t now = pass_fail_env().wall_time ? pass_fail_env().wall_time() : std::time(nullptr);
        std::tm tm{};
        gmtime_r(&now, &tm);
        char stamp[48];
        std::snprintf(stamp, sizeof stamp, "_%d%d%d", tm.tm_hour + 8, tm.tm_min, tm.tm_sec);
        // The suffixed name is built from the name without its four-character extension, in
        // the same folder: a name with nothing before its extension has none to build on.
        if (file_name_of(p).size() <= 4)
            return -1;
        const std::string base = p.substr(0, p.size() - 4);
        used = std::string(stamp) + ".tmp";
        target = base + used;
        // A name taken by an earlier save within the same second gets a counter, never an overwrite.
        for (int n = 1; exists(target); ++n) {
            if (n > kMaxNameTries)
                return -1;
            used = std::string(stamp) + "_" + std::to_string(n) + ".tmp";
            target = base + used;
        }
    }
    if (suffix)
        std::snprintf(suffix, 32, "%s", used.c_str());
    if (!osc::write_allowed(target))
        return -1;
    if (storage_space_exhausted(target))
        return -2;
    // Written beside the name and put in place whole: a kill or a full medium leaves no torn
    // template under a name the list shows.
    const int err = write_file_atomic(target, record, sizeof *record);
    if (err != 0)
        return err == ENOENT ? 2 : err == ENOSPC || err == EDQUOT ? -2 : -1;
    return 0;
}

int load_template_file(const char* path) {
    if (!path || !*path)
        return -1;
    PassFailTemplateRecord r;
    std::size_t got = 0;
    if (is_within_storage_roots(path)) {
        // A template file starts with its record, and what follows the record is not read: a
        // folder, a FIFO or a device of that name is never read, a file shorter than the record
        // is cut, and one far larger than a record (kTemplateFileMax) is no template file.
        std::string bytes;
        const FileCheck check = read_regular_prefix(path, kTemplateFileMax, sizeof r, &bytes);
        if (check == FileCheck::ok && bytes.size() == sizeof r) {
            std::memcpy(&r, bytes.data(), sizeof r);
            got = sizeof r;
        } else if (check != FileCheck::missing) {
            std::printf("pass/fail template %s: %s, not loaded\n", path,
                        check == FileCheck::ok ? "shorter than its record" : file_check_text(check));
        }
    }
    PassFailControl* c = PassFailControl::instance();
    if (got == sizeof r && r.head == static_cast<std::uint16_t>(~r.tail) && !record_fits(r))
        std::printf("pass/fail template %s: settings or waveform out of range, not loaded\n", path);
    else if (got == sizeof r && r.head == static_cast<std::uint16_t>(~r.tail) && c) {
        const int rc = c->import_template(&r);
        if (rc == 0) {
            c->set_load_name(path);
            return 0;
        }
        if (rc == -1)
            return -1;  // refused in scan or roll mode: the import showed why
    }
    prompt(kPromptLoadFail);
    return -1;
}
