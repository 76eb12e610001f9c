// The SOA mask file, the current mask, and the check a mask must pass before it is taken.
#include "plugins/power_analysis/kel_power_analysis_control.h"

#include "platform/atomic_file.h"
#include "platform/checked_read.h"
#include "base/named_lock.h"
#include "platform/sys_path.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

constexpr const char* kHeader = "Points, X(V), Y(A)\n";

std::string join_dir(const char* dir, const char* name) {
    std::string d = dir ? dir : "";
    while (!d.empty() && d.back() == '/')
        d.pop_back();
    return d + "/" + (name ? name : "");
}

bool is_dir(const char* dir) {
    struct stat st {};
    return dir && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}

int orientation(soa_mask_point p, soa_mask_point q, soa_mask_point r) {
    const float v = (q.current - p.current) * (r.voltage - q.voltage) - (r.current - q.current) * (q.voltage - p.voltage);
    return v == 0.0f ? 0 : v > 0.0f ? 1 : 2;
}

// q inside the bounding box of p-r, edges included.
bool within(soa_mask_point p, soa_mask_point q, soa_mask_point r) {
    return q.voltage <= std::fmax(p.voltage, r.voltage) && q.voltage >= std::fmin(p.voltage, r.voltage) &&
           q.current <= std::fmax(p.current, r.current) && q.current >= std::fmin(p.current, r.current);
}

bool same(soa_mask_point a, soa_mask_point b) { return a.voltage == b.voltage && a.current == b.current; }

} // namespace

bool segments_cross(soa_mask_point p1, soa_mask_point q1, soa_mask_point p2, soa_mask_point q2) {
    if (same(q2, p1) || same(p2, q1))
        return false;
    const int o1 = orientation(p1, q1, p2), o2 = orientation(p1, q1, q2);
    const int o3 = orientation(p2, q2, p1), o4 = orientation(p2, q2, q1);
    if (o1 != o2 && o3 != o4)
        return true;
    return (o1 == 0 && within(p1, p2, q1)) || (o2 == 0 && within(p1, q2, q1)) || (o3 == 0 && within(p2, p1, q2)) ||
           (o4 == 0 && within(p2, q1, q2));
}

int kel_power_analysis_control::write_soa_mask(const std::vector<soa_mask_point>& points, const char* dir,
                                               const char* name) {
    if (!is_dir(dir) || !name)
        return -1;
    std::string text = "\xEF\xBB\xBF";
    char line[160];
    const double limits[4] = {get_soa_x_min(), get_soa_x_max(), get_soa_y_min(), get_soa_y_max()};
    const char* labels[4] = {"Min(V):", "Max(V):", "Min(A):", "Max(A):"};
    for (int k = 0; k < 4; ++k) {
        std::snprintf(line, sizeof line, "%s%f\n", labels[k], limits[k]);
        text += line;
    }
    text += kHeader;
    int n = 1;
    for (const soa_mask_point& p : points) {
        std::snprintf(line, sizeof line, "%d, %f, %f\n", n++, static_cast<double>(p.voltage),
                      static_cast<double>(p.current));
        text += line;
    }
    // Written beside and renamed over the old file: a power loss keeps the old mask or the
    // new one, never a truncated file.
    return write_file_atomic(join_dir(dir, name), text.data(), text.size()) == 0 ? 0 : -1;
}

bool kel_power_analysis_control::read_soa_mask(std::vector<soa_mask_point>* out, const char* dir, const char* name) {
    const std::string path = join_dir(dir, name);
    // The whole file at once, and only a regular file no larger than a mask can make: a FIFO
    // of that name would hold the reader (and the lock its caller holds) for good, and a file
    // with megabytes after the mask is no mask file.
    std::string text;
    const FileCheck check = read_regular_file(path, kSoaFileMax, &text);
    if (check == FileCheck::missing) {
        prompt(kPromptFileMissing);
        return false;
    }
    if (check != FileCheck::ok) {
        std::printf("SOA mask %s: %s, not loaded\n", path.c_str(), file_check_text(check));
        prompt(check == FileCheck::unreadable ? kPromptLoadFail : kPromptInvalidFile);
        return false;
    }
    auto fail = [&] {
        prompt(kPromptInvalidFile);
        return false;
    };
    // A text file: a NUL byte is never written.
    if (text.find('\0') != std::string::npos)
        return fail();
    std::size_t pos = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        pos = 3;
    // The next line with its line feed (the last one may lack it); false when none is left or
    // the line is longer than any the writer makes.
    char buf[kSoaLineMax + 1];
    auto next_line = [&](bool* too_long) {
        *too_long = false;
        if (pos >= text.size())
            return false;
        const std::size_t nl = text.find('\n', pos);
        const std::size_t end = nl == std::string::npos ? text.size() : nl + 1;
        if (end - pos > kSoaLineMax) {
            *too_long = true;
            return false;
        }
        std::memcpy(buf, text.data() + pos, end - pos);
        buf[end - pos] = '\0';
        pos = end;
        return true;
    };
    bool too_long = false;
    double limits[4] = {get_soa_x_min(), get_soa_x_max(), get_soa_y_min(), get_soa_y_max()};
    const char* formats[4] = {"Min(V):%lf", "Max(V):%lf", "Min(A):%lf", "Max(A):%lf"};
    // Limits and points must be numbers: a file with one that is not (or that no float holds)
    // is refused, its limits not applied and the points kept.
    for (int k = 0; k < 4; ++k)
        if (!next_line(&too_long) || std::sscanf(buf, formats[k], &limits[k]) != 1 || !std::isfinite(limits[k]))
            return fail();
    set_soa_x_min(limits[0], true);
    set_soa_x_max(limits[1], true);
    set_soa_y_min(limits[2], true);
    set_soa_y_max(limits[3], true);
    if (!next_line(&too_long) || std::strcmp(buf, kHeader) != 0)
        return fail();
    std::vector<soa_mask_point> points;
    while (next_line(&too_long)) {
        long long number = 0;
        double v = 0, i = 0;
        if (std::sscanf(buf, "%lld, %lf, %lf", &number, &v, &i) != 3)
            continue;
        const soa_mask_point p{static_cast<float>(v), static_cast<float>(i)};
        // A point number no line of a mask has (beyond the counter's range), a value no
        // float holds: the file is damaged.
        if (number < INT_MIN || number > INT_MAX || !std::isfinite(p.voltage) || !std::isfinite(p.current))
            return fail();
        points.push_back(p);
    }
    if (too_long)
        return fail();
    if (out)
        *out = std::move(points);
    return true;
}

void kel_power_analysis_control::save_soa_mask(const std::vector<soa_mask_point>& points) {
    {
        named_lock<std::mutex> lk(data_mtx_, "pa_data_mtx", "save_soa_mask");
        current_mask_ = points;
    }
    write_soa_mask(points, osc::sys_path(kMaskDir).c_str(), kMaskFile);
}

bool kel_power_analysis_control::check_soa_mask(const std::vector<soa_mask_point>& points) {
    const int n = static_cast<int>(points.size());
    if (n < 2)
        return false;
    std::vector<soa_mask_point> closed = points;
    closed.push_back(points.front());
    for (int i = 0; i < n; ++i)
        for (int j = i + 2; j <= n - 1; ++j)
            if (segments_cross(closed[i], closed[i + 1], closed[j], closed[j + 1])) {
                std::printf("Error: overlap i = %d, (%f, %f), j = %d, (%f, %f)\n", i,
                            static_cast<double>(closed[i].voltage), static_cast<double>(closed[i].current), j,
                            static_cast<double>(closed[j].voltage), static_cast<double>(closed[j].current));
                return false;
            }
    double sum = 0;
    for (int k = 0; k < n; ++k)
        sum += static_cast<double>(std::fmaf(closed[k].voltage, closed[k + 1].current,
                                             -(closed[k + 1].voltage * closed[k].current)));
    const double area = std::fabs(sum) / 2;
    if (area > 0)
        return true;
    std::printf("Error: area = %f\n", area);
    return false;
}
