#pragma once
// The instrument's time zone: the link "/etc/localtime" (below the runtime root on the
// simulated board) names a zone file of the zone database, and the local-time read follows it.
// On the simulated board the host's own zone is never consulted, so the instrument shows the
// time of the zone it linked.
#include <ctime>
#include <string>

namespace osc {

inline constexpr const char* kZoneLink = "/etc/localtime";
inline constexpr const char* kZoneInfoEtc = "/usr/share/zoneinfo/Etc/";

// The zone file for a whole-hour offset east of universal time: "Etc/UTC" for 0, otherwise
// "Etc/GMT-8" for +8 hours and "Etc/GMT+5" for -5 (the database's Etc names carry the inverted
// sign).
std::string zone_file_for_hours(int hours);

// Points the zone link at target. The new link is made under a temporary name and renamed over
// the old one, so a failure leaves the previous zone in place. 0 on success, else the errno of
// the step that failed (the temporary link is then removed).
int link_zone(const std::string& target);

// The target of the zone link ("" when there is no link).
std::string linked_zone();

// Local time of t in the linked zone (tm_gmtoff and tm_isdst filled). Without a readable zone
// the time is universal time. False only for a time gmtime cannot convert.
bool local_time(std::time_t t, std::tm* out);

} // namespace osc
