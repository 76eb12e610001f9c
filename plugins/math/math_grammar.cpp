#include "plugins/math/math_grammar.h"

#include "base/console_log.h"

#include <cstring>

namespace {

constexpr const char* kOperators[] = {"==", "!=", "&&", "||", "^", "\xE2\x89\xA5", "\xE2\x89\xA4",
                                      ">",  "<",  "!(", "+",  "-", "*",            "/"};
constexpr const char* kSources[] = {"C1", "C2", "C3", "C4", "M1", "M2", "M3", "M4"};
constexpr const char* kFunctions[] = {"sqrt(", "fabs(", "floor(", "ceil(", "sinh(", "cosh(", "tanh(",
                                      "intg(", "diff(", "sinc(", "acos(", "asin(", "atan(", "sign(",
                                      "exp(",  "abs(",  "sin(",  "cos(",  "tan(",  "lg(",   "ln("};

template <std::size_t N>
int match(const char* const (&table)[N], const char* text, const char* what) {
    if (!text)
        return 0;
    DEBUG_PRINT("%s: %s\n", what, text);
    for (const char* t : table) {
        const std::size_t n = std::strlen(t);
        if (std::strncmp(text, t, n) == 0)
            return static_cast<int>(n);
    }
    return 0;
}

using T = input_factor;

bool is_op(const input_factor& f, const char* text) { return f.type == T::op && f.text == text; }

bool fail(std::uint8_t* position, std::size_t at, const char* rule) {
    DEBUG_PRINT("grammar: %s\n", rule);
    if (position)
        *position = static_cast<std::uint8_t>(at);
    return false;
}

} // namespace

int IsOperator(const char* text) { return match(kOperators, text, "IsOperator"); }
int IsChan(const char* text) { return match(kSources, text, "IsChan"); }
int IsFun(const char* text) { return match(kFunctions, text, "IsFun"); }

bool split_expression(const char* text, std::vector<input_factor>& tokens) {
    tokens.clear();
    if (!text)
        return false;
    for (const char* p = text; *p;) {
        input_factor f;
        int n = 1;
        if (*p >= '0' && *p <= '9')
            f.type = T::digit;
        else if (*p == '.')
            f.type = T::point;
        else if (*p == '(')
            f.type = T::open;
        else if (*p == ')')
            f.type = T::close;
        else if ((n = IsOperator(p)) > 0)
            f.type = T::op;
        else if ((n = IsChan(p)) > 0)
            f.type = T::source;
        else if ((n = IsFun(p)) > 0)
            f.type = T::function;
        else {
            tokens.clear();
            return false;
        }
        f.text.assign(p, static_cast<std::size_t>(n));
        tokens.push_back(f);
        p += n;
    }
    return true;
}

bool star_grammar_check(const std::vector<input_factor>& tokens, std::uint8_t* position) {
    if (tokens.empty())
        return fail(position, 255, "empty");
    const input_factor& f = tokens.front();
    if (f.type == T::point || f.type == T::close)
        return fail(position, 0, "start: . or )");
    if (f.type == T::op && !is_op(f, "+") && !is_op(f, "-"))
        return fail(position, 0, "start: operator");
    return true;
}

bool end_grammar_check(const std::vector<input_factor>& tokens, std::uint8_t* position) {
    if (tokens.empty())
        return fail(position, 255, "empty");
    const input_factor& f = tokens.back();
    if (f.type == T::function || f.type == T::point || f.type == T::open || f.type == T::op)
        return fail(position, tokens.size() - 1, "end");
    return true;
}

bool mid_grammar_check(const std::vector<input_factor>& tokens, std::uint8_t* position) {
    if (tokens.empty())
        return true;
    if (tokens.size() == 1 && tokens[0].type != T::source && tokens[0].type != T::digit)
        return fail(position, 0, "single token");
    for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
        const input_factor& a = tokens[k];
        const input_factor& b = tokens[k + 1];
        bool ok = true;
        switch (a.type) {
        case T::source:
        case T::close:
            ok = b.type == T::close || b.type == T::op;
            break;
        case T::digit:
            ok = b.type == T::op || b.type == T::digit || b.type == T::point || b.type == T::close;
            break;
        case T::function:
        case T::open:
            ok = b.type != T::point && b.type != T::close && (b.type != T::op || is_op(b, "-"));
            break;
        case T::point:
            ok = b.type == T::digit && k > 0 && tokens[k - 1].type == T::digit;
            break;
        default:  // operator
            ok = b.type != T::point && b.type != T::close && b.type != T::op;
            break;
        }
        if (!ok)
            return fail(position, k + 1, "pair");
    }
    std::size_t open = 0, close = 0;
    for (const input_factor& f : tokens) {
        open += f.type == T::open || f.type == T::function;
        close += f.type == T::close;
    }
    if (open != close)
        return fail(position, 255, "brackets");
    return true;
}

bool check_expression(const std::vector<input_factor>& tokens, std::uint8_t* position) {
    return star_grammar_check(tokens, position) && end_grammar_check(tokens, position) &&
           mid_grammar_check(tokens, position);
}
