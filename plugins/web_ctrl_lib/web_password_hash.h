#pragma once
// The login password is kept only as a salted crypt(3) hash in the member "password" of
// password.json; nothing else of it is stored or printed.
#include <string>

inline constexpr const char* WEB_PASSWORD_FILE = "/run/media/mmcblk0p7/oscillograph//webServer/static/password.json";
inline constexpr const char* WEB_PASSWORD_REMEMBER_FILE =
    "/run/media/mmcblk0p7/oscillograph//webServer/static/password_remember.json";

// A new salted hash of password ("" when the system cannot make one, or the password holds a
// NUL, which the hash would not take whole).
std::string web_password_hash(const std::string& password);
// Whether password hashes to stored (false for an empty or malformed stored text, and for a
// password with a NUL).
bool web_password_matches(const std::string& password, const std::string& stored);
// Writes a web file whole (an instrument path), truncating it; false when it cannot be
// written whole.
bool web_file_write(const std::string& instrument_path, const std::string& text);
// Writes password.json (the hash of password in the JSON layout of its writer): the
// user's own password with CRLF line ends and "default": false, the device default with LF
// line ends and "default": true. False when the file cannot be written whole.
bool web_password_file_write(const std::string& password, bool is_default);
