#pragma once
// The bracketed line format of the keyed text files ("<KEY><text>" and
// "<KEY><name><tip>"), with "//" comments and backslash escapes.
#include <cstddef>
#include <string>

// Cuts a line at its first "//".
void cut_comment(char* line);
// Decodes \" \' \\ \0 \n \r \t \v; any other escaped character is kept as it is.
std::string decode_escapes(const char* text, std::size_t len);
// "<KEY><text>": 1, or -1 (no '<' / too long), -2 (no "><"), -3 (no closing '>'). `where`
// (" at line 3 of /x/AWG.txt") follows the text of an error message.
int parse_param(const char* line, std::string* key, std::string* text, const char* where = "");
// "<KEY><name><tip>": 1, or -1..-4; name_limit is the longest name in bytes.
int parse_three_fields(const char* line, std::size_t name_limit, const char* name_error,
                       std::string* key, std::string* name, std::string* tip, const char* where = "");
// Keeps at most max bytes of text without splitting a UTF-8 character.
void cut_utf8(std::string* text, std::size_t max);
