#include "web_password_hash.h"

#include <crypt.h>

#include <cstring>
#include <fstream>

#include <boost/json.hpp>

#include "sys_path.h"

std::string web_password_hash(const std::string& password) {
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
    if (stored.size() < 4 || stored[0] != '$')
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
    std::ofstream f(osc::sys_path(instrument_path), std::ios::binary | std::ios::trunc);
    if (!f)
        return false;
    f << text;
    f.flush();
    return static_cast<bool>(f);
}
