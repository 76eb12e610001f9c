#include "plugins/web_ctrl_lib/web_request.h"

#include <cctype>
#include <set>
#include <stdexcept>
#include <vector>

#include <boost/json.hpp>
#include <boost/json/basic_parser_impl.hpp>

namespace json = boost::json;

namespace {

constexpr std::size_t kMaxDepth = 32;

// Collects the member names of every open object, folded as the handlers compare them.
struct NameCheck {
    constexpr static std::size_t max_object_size = std::size_t(-1);
    constexpr static std::size_t max_array_size = std::size_t(-1);
    constexpr static std::size_t max_key_size = std::size_t(-1);
    constexpr static std::size_t max_string_size = std::size_t(-1);

    std::vector<std::set<std::string>> objects;
    std::string key;
    bool ambiguous = false;

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) {
        objects.emplace_back();
        return true;
    }
    bool on_object_end(std::size_t, json::error_code&) {
        objects.pop_back();
        return true;
    }
    bool on_array_begin(json::error_code&) { return true; }
    bool on_array_end(std::size_t, json::error_code&) { return true; }
    bool on_key_part(json::string_view s, std::size_t, json::error_code&) {
        key.append(s.data(), s.size());
        return true;
    }
    bool on_key(json::string_view s, std::size_t, json::error_code& ec) {
        key.append(s.data(), s.size());
        std::string folded;
        folded.reserve(key.size());
        for (char c : key) {
            if (c == '\0')
                ambiguous = true;
            folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        key.clear();
        if (!objects.empty() && !objects.back().insert(folded).second)
            ambiguous = true;
        if (ambiguous) {
            ec = json::error::syntax; // stop here; reported as ambiguous by the caller
            return false;
        }
        return true;
    }
    bool on_string_part(json::string_view, std::size_t, json::error_code&) { return true; }
    bool on_string(json::string_view, std::size_t, json::error_code&) { return true; }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(std::int64_t, json::string_view, json::error_code&) { return true; }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return true; }
    bool on_double(double, json::string_view, json::error_code&) { return true; }
    bool on_bool(bool, json::error_code&) { return true; }
    bool on_null(json::error_code&) { return true; }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }
};

} // namespace

bool web_request_parse(const std::string& text, boost::json::value* out) {
    json::parse_options opt;
    opt.max_depth = kMaxDepth;
    json::basic_parser<NameCheck> check(opt);
    json::error_code ec;
    check.write_some(false, text.data(), text.size(), ec);
    if (check.handler().ambiguous)
        throw std::invalid_argument("ambiguous member names");
    if (ec)
        return false;
    json::value v = json::parse(text, ec, {}, opt);
    if (ec)
        return false;
    *out = std::move(v);
    return true;
}
