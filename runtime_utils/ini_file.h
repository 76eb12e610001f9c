#pragma once
// A small reader for INI text files: the whole file is loaded and split in place into
// NUL-terminated section headers, keys and values. Values returned by the lookups point
// into the loaded buffer and stay valid until ini_close.
//
// Syntax: "[section]" headers, "key = value" lines, values optionally in double quotes
// with \n, \r, \t and \<char> escapes. ";" starts a comment where a key, header or blank
// would start; "#" is an ordinary character. Lines without "=", with an empty key or with an
// empty value are dropped. Keys and sections compare without regard to letter case.

namespace osc {

struct IniData {
    char* text; // the file's bytes and one final NUL, separators overwritten with NUL
    char* end;  // the final NUL (text + file size)
};

// Loads and splits a file (a host path: callers map instrument paths with sys_path()).
// Null when the file cannot be read or is 2 GiB or larger.
IniData* ini_open(const char* path);
void ini_close(IniData* ini);

// Value of the first key named key in section (any section when section is null); keys
// before the first header belong to the empty section name. Null when absent.
const char* ini_find(const IniData* ini, const char* section, const char* key);

// Value of the (n+1)-th key named key in file order, sections ignored. Null when absent.
const char* ini_find_nth(const IniData* ini, int n, const char* key);

// 1 when the key was found, else 0 with out untouched. With a format the value is
// converted by sscanf into out; without one the value pointer is stored into out
// (which then points to a const char*).
int ini_scan(const IniData* ini, const char* section, const char* key, const char* format, void* out);

} // namespace osc
