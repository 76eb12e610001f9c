#include "plugins/web_ctrl_lib/web_password_hash.h"

#include <crypt.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <boost/json.hpp>

#include "platform/atomic_file.h"
#include "platform/command_policy.h"
#include "platform/sys_path.h"

std::string web_password_hash(const std::string& password) {
    // crypt(3) reads the password as a C string: one with a NUL would be hashed cut there.
    if (password.find('\0') != std::string::npos)
        return "";
    // SHA-512 crypt with a salt drawn from the system's random source.
    char salt[CRYPT_GENSALT_OUTPUT_SIZE];
    if (!crypt_gensalt_rn("$6$", 0, nullptr, 0, salt, sizeof salt))
        return "";
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char* h = crypt_r(password.c_str(), salt, &data);
    if (!h || h[0] == '*')
        return "";
    return h;
}

bool web_password_matches(const std::string& password, const std::string& stored) {
    if (stored.size() < 4 || stored[0] != '$' || password.find('\0') != std::string::npos)
        return false;
    struct crypt_data data;
    std::memset(&data, 0, sizeof data);
    const char* h = crypt_r(password.c_str(), stored.c_str(), &data);
    return h && h[0] != '*' && stored == h;
}

bool web_password_file_write(const std::string& password, bool is_default) {
    const std::string hash = web_password_hash(password);
    if (hash.empty())
        return false;
    const char* nl = is_default ? "\n" : "\r\n";
    std::string text = std::string("{") + nl + "    \"user_name\":\"admin\"," + nl + "    \"password\":" +
                       boost::json::serialize(boost::json::string(hash)) + "," + nl + "    \"default\": " +
                       (is_default ? "true" : "false") + nl + "}";
    return web_file_write(WEB_PASSWORD_FILE, text);
}

bool web_file_write(const std::string& instrument_path, const std::string& text) {
    // A fresh root may lack the folder; nothing is created or written where links lead out
    // of the instrument's files. The old content stays whole until the new one is complete.
    const std::string host = osc::sys_path(instrument_path);
    const std::filesystem::path parent = std::filesystem::path(host).parent_path();
    int err = 0;
    if (!osc::write_allowed(parent.string()) || !osc::write_allowed(host)) {
        err = EACCES;
    } else {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        err = write_file_atomic(host, text.data(), text.size());
    }
    if (err != 0) {
        std::printf("webCtrl: %s not written: %s\n", instrument_path.c_str(), std::strerror(err));
        std::fflush(stdout);
        return false;
    }
    return true;
}
