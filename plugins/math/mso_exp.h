#pragma once
// Expression trees of the advanced math channels: node classes, the two-stack compiler and the
// point-by-point evaluation with its validity rule.
#include <cstdint>
#include <string>
#include <vector>

namespace mso_exp {

constexpr double kNoPrevious = 1.7976931348623157e308;

class cBase {
public:
    virtual void reset(double) {}
    virtual double value() = 0;
    virtual ~cBase() = default;
};

class cVal : public cBase {
public:
    explicit cVal(double v) : constant(v) {}
    double value() override { return constant; }
    double constant;
};

class X_Val : public cBase {
public:
    explicit X_Val(const double* p) : source(p) {}
    double value() override { return *source; }
    const double* source;
};

// An operand-less operator node: one operand, or two where a left or right may be missing.
class cFunOpt1 : public cBase {
public:
    explicit cFunOpt1(cBase* o) : operand(o) {}
    ~cFunOpt1() override { delete operand; }
    double value() override { return operand ? calc(operand->value()) : 0; }
    virtual double calc(double x) = 0;
    cBase* operand;
};

class cFunOpt2 : public cBase {
public:
    cFunOpt2(cBase* l, cBase* r) : left(l), right(r) {}
    ~cFunOpt2() override {
        delete left;
        delete right;
    }
    double value() override {
        if (!left || !right)
            return 0;
        const double a = left->value();
        const double b = right->value();
        return calc(a, b);
    }
    virtual double calc(double a, double b) = 0;
    cBase* left;
    cBase* right;
};

// One compiled expression: the tree, its source values and which sources it uses.
class cExpression {
public:
    static constexpr int kSlots = 12;
    static constexpr int kValues = 22;
    static constexpr std::size_t kMaxText = 1023;

    explicit cExpression(const wchar_t* text);
    ~cExpression();
    cExpression(const cExpression&) = delete;
    cExpression& operator=(const cExpression&) = delete;

    bool compile(const wchar_t* text);
    bool compiled() const { return compiled_; }
    // A tree with a root: a text of brackets only compiles to none and is never evaluated.
    bool evaluable() const { return compiled_ && !operands_.empty() && operands_.back() != nullptr; }
    const std::wstring& text() const { return text_; }
    bool uses_source(int slot) const { return slot >= 0 && slot < kSlots && used_[slot]; }
    // Integrators restart and differentiators forget their previous sample; dt in seconds.
    void reset(double dt);
    // The root's value for one point; false (and 0) when it is not a finite number.
    double evaluate(const double values[kValues], bool* valid);

private:
    void clear();
    std::wstring prepare_text(const wchar_t* text) const;
    bool read_number(const std::wstring& s, std::size_t* pos);
    bool read_source(const std::wstring& s, std::size_t* pos);
    bool read_operator(const std::wstring& s, std::size_t* pos);
    bool read_function(const std::wstring& s, std::size_t* pos);
    void push_operator(const std::wstring& t);
    void reduce_top();

    std::wstring text_;
    std::vector<cBase*> operands_;        // top at the back
    std::vector<std::wstring> operators_;  // top at the back
    std::vector<cBase*> stateful_;        // integrators and differentiators of the tree
    double values_[kValues] = {};
    bool used_[kSlots] = {};
    bool compiled_ = false;
    bool last_was_open_ = false;  // the operator being read directly follows a "("
};

// The node of an operator or function token over the operand stack (top at the back).
cBase* create_node(const std::wstring& token, std::vector<cBase*>& operands);

} // namespace mso_exp
