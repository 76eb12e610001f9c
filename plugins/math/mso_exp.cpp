#include "plugins/math/mso_exp.h"

#include "base/console_log.h"

#include <cmath>
#include <cstdio>
#include <cwchar>

namespace mso_exp {

namespace {

#define MSO_FUN1(name, expr)                                                                 \
    class name : public cFunOpt1 {                                                           \
    public:                                                                                  \
        using cFunOpt1::cFunOpt1;                                                            \
        double calc(double x) override { return expr; }                                      \
    };
#define MSO_FUN2(name, expr)                                                                 \
    class name : public cFunOpt2 {                                                           \
    public:                                                                                  \
        using cFunOpt2::cFunOpt2;                                                            \
        double calc(double a, double b) override { return expr; }                            \
    };

MSO_FUN1(cfSqrt, std::sqrt(x))
MSO_FUN1(cfFabs, std::fabs(x))
MSO_FUN1(cfAbs, std::fabs(x))
MSO_FUN1(cfFloor, std::floor(x))
MSO_FUN1(cfCeil, std::ceil(x))
MSO_FUN1(cfSinh, std::sinh(x))
MSO_FUN1(cfCosh, std::cosh(x))
MSO_FUN1(cfTanh, std::tanh(x))
MSO_FUN1(cfExp, std::exp(x))
MSO_FUN1(cfSin, std::sin(x))
MSO_FUN1(cfCos, std::cos(x))
MSO_FUN1(cfTan, std::tan(x))
MSO_FUN1(cfAsin, std::asin(x))
MSO_FUN1(cfAcos, std::acos(x))
MSO_FUN1(cfAtan, std::atan(x))
MSO_FUN1(cfLn, std::log(x))
MSO_FUN1(cfLg, std::log10(x))
MSO_FUN1(cfSinc, x == 0 ? 1.0 : std::sin(x) / x)
MSO_FUN1(cfSign, x > 0 ? 1.0 : x < 0 ? -1.0 : 0.0)

MSO_FUN2(cfPlus, a + b)
MSO_FUN2(cfSub, a - b)
MSO_FUN2(cfMul, a * b)
MSO_FUN2(cfDiv, a == b ? 1.0 : a / b)
MSO_FUN2(cfPower, std::pow(a, b))
MSO_FUN2(cfAnd, (a > 0 && b > 0) ? 1.0 : 0.0)
MSO_FUN2(cfOr, (a > 0 || b > 0) ? 1.0 : 0.0)
MSO_FUN2(cfGreater, a > b ? 1.0 : 0.0)
MSO_FUN2(cfLess, a < b ? 1.0 : 0.0)
MSO_FUN2(cfEqual, a == b ? 1.0 : 0.0)
MSO_FUN2(cfNotEqual, a == b ? 0.0 : 1.0)

class cfIntg : public cFunOpt1 {
public:
    using cFunOpt1::cFunOpt1;
    void reset(double dt_s) override {
        sum = 0;
        dt = dt_s;
    }
    double calc(double x) override {
        sum += x;
        return sum * dt;
    }
    double sum = 0, dt = 0;
};

class cfDiff : public cFunOpt1 {
public:
    using cFunOpt1::cFunOpt1;
    void reset(double dt_s) override {
        previous = kNoPrevious;
        dt = dt_s;
    }
    double calc(double x) override {
        const double r = previous == kNoPrevious ? 0 : (x - previous) / dt;
        previous = x;
        return r;
    }
    double previous = kNoPrevious, dt = 0;
};

class cFbracket : public cBase {
public:
    double value() override { return 0; }
};

struct Priority {
    const wchar_t* token;
    int in_stack, incoming;
};
// Functions bind tightest; "(" waits on the stack for its ")".
constexpr Priority kPriorities[] = {
    {L"||", 6, 5},   {L"&&", 8, 7},   {L"==", 10, 9},  {L"!=", 12, 11}, {L">", 14, 13}, {L"<", 14, 13},
    {L"+", 16, 15},  {L"-", 16, 15},  {L"*", 18, 17},  {L"/", 18, 17},  {L"^", 20, 19}, {L"(", 0, 25},
    {L")", -1, -1},
};
constexpr const wchar_t* kOperators[] = {L"==", L"!=", L"&&", L"||", L"(", L")", L"^",
                                         L">",  L"<",  L"+",  L"-",  L"*", L"/"};
constexpr const wchar_t* kFunctions[] = {L"sqrt", L"fabs", L"floor", L"ceil", L"sinh", L"cosh", L"tanh",
                                         L"intg", L"diff", L"sinc", L"acos", L"asin", L"atan", L"sign",
                                         L"exp",  L"abs",  L"sin",  L"cos",  L"tan",  L"lg",   L"ln"};
struct SourceName {
    const wchar_t* name;
    int slot;
};
constexpr SourceName kSources[] = {{L"Ref1", 8}, {L"Ref2", 9}, {L"Ref3", 10}, {L"Ref4", 11}, {L"C1", 0},
                                   {L"C2", 1},   {L"C3", 2},   {L"C4", 3},    {L"M1", 4},    {L"M2", 5},
                                   {L"M3", 6},   {L"M4", 7}};

bool is_function(const std::wstring& t) {
    for (const wchar_t* f : kFunctions)
        if (t == f)
            return true;
    return false;
}

int in_stack(const std::wstring& t) {
    if (is_function(t))
        return 24;
    for (const Priority& p : kPriorities)
        if (t == p.token)
            return p.in_stack;
    return 0;
}

int incoming(const std::wstring& t) {
    if (is_function(t))
        return 23;
    for (const Priority& p : kPriorities)
        if (t == p.token)
            return p.incoming;
    return 0;
}

bool starts_with(const std::wstring& s, std::size_t pos, const wchar_t* token) {
    const std::size_t n = std::wcslen(token);
    return s.compare(pos, n, token) == 0;
}

cBase* pop(std::vector<cBase*>& st) {
    if (st.empty())
        return nullptr;
    cBase* n = st.back();
    st.pop_back();
    return n;
}

} // namespace

cBase* create_node(const std::wstring& t, std::vector<cBase*>& operands) {
    if (t == L"(")
        return new cFbracket();
    struct Two {
        const wchar_t* token;
        cFunOpt2* (*make)(cBase*, cBase*);
    };
#define MSO_TWO(tok, cls) {tok, [](cBase* l, cBase* r) -> cFunOpt2* { return new cls(l, r); }}
    static const Two kTwo[] = {MSO_TWO(L"+", cfPlus),       MSO_TWO(L"-", cfSub),      MSO_TWO(L"*", cfMul),
                               MSO_TWO(L"/", cfDiv),        MSO_TWO(L"^", cfPower),    MSO_TWO(L"&&", cfAnd),
                               MSO_TWO(L"||", cfOr),        MSO_TWO(L">", cfGreater),  MSO_TWO(L"<", cfLess),
                               MSO_TWO(L"==", cfEqual),     MSO_TWO(L"!=", cfNotEqual)};
#undef MSO_TWO
    for (const Two& k : kTwo)
        if (t == k.token) {
            cBase* right = pop(operands);
            cBase* left = pop(operands);
            return k.make(left, right);
        }
    struct One {
        const wchar_t* token;
        cFunOpt1* (*make)(cBase*);
    };
#define MSO_ONE(tok, cls) {tok, [](cBase* o) -> cFunOpt1* { return new cls(o); }}
    static const One kOne[] = {
        MSO_ONE(L"sqrt", cfSqrt), MSO_ONE(L"fabs", cfFabs), MSO_ONE(L"floor", cfFloor), MSO_ONE(L"ceil", cfCeil),
        MSO_ONE(L"sinh", cfSinh), MSO_ONE(L"cosh", cfCosh), MSO_ONE(L"tanh", cfTanh),   MSO_ONE(L"intg", cfIntg),
        MSO_ONE(L"diff", cfDiff), MSO_ONE(L"sinc", cfSinc), MSO_ONE(L"acos", cfAcos),   MSO_ONE(L"asin", cfAsin),
        MSO_ONE(L"atan", cfAtan), MSO_ONE(L"sign", cfSign), MSO_ONE(L"exp", cfExp),     MSO_ONE(L"abs", cfAbs),
        MSO_ONE(L"sin", cfSin),   MSO_ONE(L"cos", cfCos),   MSO_ONE(L"tan", cfTan),     MSO_ONE(L"lg", cfLg),
        MSO_ONE(L"ln", cfLn)};
#undef MSO_ONE
    for (const One& k : kOne)
        if (t == k.token) {
            cBase* operand = pop(operands);
            // A function without an operand would read a missing child at every point: it
            // has the value 0, like an operator missing one of its operands.
            if (!operand) {
                delete k.make(nullptr);
                return new cVal(0);
            }
            return k.make(operand);
        }
    return nullptr;
}

cExpression::cExpression(const wchar_t* text) { compiled_ = compile(text); }

cExpression::~cExpression() { clear(); }

void cExpression::clear() {
    for (cBase* n : operands_)
        delete n;
    operands_.clear();
    operators_.clear();
    stateful_.clear();
    for (bool& u : used_)
        u = false;
}

std::wstring cExpression::prepare_text(const wchar_t* text) const {
    std::wstring out;
    std::size_t i = 0;
    while (text[i] == L' ')
        ++i;
    if (text[i] == L'-')
        out += L'0';
    for (; text[i] && out.size() < kMaxText; ++i)
        out += text[i];
    return out;
}

bool cExpression::read_number(const std::wstring& s, std::size_t* pos) {
    std::size_t e = *pos;
    while (e < s.size() && ((s[e] >= L'0' && s[e] <= L'9') || s[e] == L'.'))
        ++e;
    if (e == *pos)
        return false;
    // The longest decimal prefix: "1.2.3" reads 1.2.
    const std::wstring run = s.substr(*pos, e - *pos);
    operands_.push_back(new cVal(std::wcstod(run.c_str(), nullptr)));
    *pos = e;
    return true;
}

bool cExpression::read_source(const std::wstring& s, std::size_t* pos) {
    for (const SourceName& src : kSources)
        if (starts_with(s, *pos, src.name)) {
            if (src.slot >= 8)
                DEBUG_PRINT("!!** Refid = %d\r\n", src.slot);
            else if (src.slot >= 4)
                DEBUG_PRINT("!!** Mid = %d\r\n", src.slot);
            operands_.push_back(new X_Val(&values_[src.slot]));
            used_[src.slot] = true;
            *pos += std::wcslen(src.name);
            return true;
        }
    return false;
}

void cExpression::reduce_top() {
    const std::wstring top = operators_.back();
    operators_.pop_back();
    cBase* n = create_node(top, operands_);
    if (top == L"intg" || top == L"diff")
        if (auto* f = dynamic_cast<cFunOpt1*>(n))
            stateful_.push_back(f);
    operands_.push_back(n);
}

void cExpression::push_operator(const std::wstring& t) {
    if (t == L"-" && !operators_.empty() && operators_.back() == L"(" && last_was_open_)
        operands_.push_back(new cVal(0));
    while (!operators_.empty()) {
        const std::wstring& s = operators_.back();
        if (in_stack(s) > incoming(t)) {
            if (s == L"(") {
                if (t == L")")
                    operators_.pop_back();
                else
                    operators_.push_back(t);
                return;
            }
            reduce_top();
        } else {
            operators_.push_back(t);
            return;
        }
    }
    if (t != L")")
        operators_.push_back(t);
}

bool cExpression::read_operator(const std::wstring& s, std::size_t* pos) {
    // The two-character operators first, then the one-character ones, each in table order.
    for (int pass = 0; pass < 2; ++pass)
        for (const wchar_t* op : kOperators) {
            const bool longer = std::wcslen(op) > 1;
            if (longer != (pass == 0) || !starts_with(s, *pos, op))
                continue;
            push_operator(op);
            *pos += std::wcslen(op);
            return true;
        }
    return false;
}

bool cExpression::read_function(const std::wstring& s, std::size_t* pos) {
    for (const wchar_t* f : kFunctions)
        if (starts_with(s, *pos, f)) {
            operators_.push_back(f);
            *pos += std::wcslen(f);
            return true;
        }
    return false;
}

bool cExpression::compile(const wchar_t* text) {
    clear();
    text_.clear();
    if (!text)
        return false;
    // The cache key, also of a text that fails: it is not compiled again while it stays.
    text_ = std::wstring(text).substr(0, kMaxText);
    const std::wstring s = prepare_text(text);
    std::size_t pos = 0;
    while (pos < s.size()) {
        const bool after_open = !operators_.empty() && operators_.back() == L"(" && pos > 0 && s[pos - 1] == L'(';
        last_was_open_ = after_open;
        if (read_number(s, &pos) || read_source(s, &pos) || read_operator(s, &pos) || read_function(s, &pos))
            continue;
        std::printf("exp: %ls, err->: %ls\n", text, s.c_str() + pos);
        return false;
    }
    while (!operators_.empty())
        reduce_top();
    return true;
}

void cExpression::reset(double dt) {
    for (cBase* n : stateful_)
        n->reset(dt);
}

double cExpression::evaluate(const double values[kValues], bool* valid) {
    for (int j = 0; j < kValues; ++j)
        values_[j] = values[j];
    if (!evaluable()) {
        if (valid)
            *valid = false;
        return 0;
    }
    const double v = operands_.back()->value();
    const bool ok = !std::isnan(v) && std::fabs(v) <= 1.7976931348623157e308;
    if (valid)
        *valid = ok;
    return ok ? v : 0;
}

} // namespace mso_exp
