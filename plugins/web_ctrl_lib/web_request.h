#pragma once
// How a request of the command service is read, once, for the login gate and the
// application handlers alike. The handlers look member names up regardless of letter case,
// so a request whose names could be read two ways is refused as a whole: a name given twice
// in one object, also in another letter case, or a name holding a NUL character.
#include <string>

#include <boost/json/value.hpp>

// Parses text (standard JSON, nesting up to 32 levels) into *out. False for text that is
// not JSON; throws std::invalid_argument for ambiguous names.
bool web_request_parse(const std::string& text, boost::json::value* out);
