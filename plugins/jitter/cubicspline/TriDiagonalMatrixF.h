#pragma once
// Square tridiagonal matrix of single-precision numbers with a direct solver; the cubic
// spline builds its slope equations on it.
#include <string>
#include <vector>

namespace osc::jitter {

class TriDiagonalMatrixF {
public:
    // A[i] is element (i, i-1) (A[0] unused), B[i] is (i, i), C[i] is (i, i+1) (C[N-1] unused).
    std::vector<float> A;
    std::vector<float> B;
    std::vector<float> C;

    TriDiagonalMatrixF() = default;
    explicit TriDiagonalMatrixF(int n);

    int getN() const { return static_cast<int>(A.size()); }

    // Element (row, col); zero off the three diagonals and outside the matrix.
    float operator()(int row, int col) const;

    // Writes a diagonal element. Throws std::invalid_argument for an element off the three
    // diagonals and std::out_of_range for indices outside the matrix.
    void set(int row, int col, float value);

    // Thomas algorithm without pivoting: x with M x = d. A zero pivot shows up as inf/NaN.
    // Throws std::invalid_argument when d is empty or its length differs from the order.
    std::vector<float> solve(const std::vector<float>& d) const;

    // One line per row: prefix, the elements in fixed notation with `decimals` digits
    // (parsed with std::stoi, which throws on non-numeric text), ", " between them.
    std::string toString(const std::string& decimals, const std::string& prefix) const;

private:
    bool inside(int row, int col) const;
};

} // namespace osc::jitter
