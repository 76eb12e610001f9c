#include "plugins/jitter/cubicspline/TriDiagonalMatrixF.h"

#include <cassert>
#include <iomanip>
#include <sstream>
#include <stdexcept>

namespace osc::jitter {

TriDiagonalMatrixF::TriDiagonalMatrixF(int n)
    : A(n > 0 ? n : 0, 0.0f), B(n > 0 ? n : 0, 0.0f), C(n > 0 ? n : 0, 0.0f) {}

bool TriDiagonalMatrixF::inside(int row, int col) const {
    const int n = getN();
    return row >= 0 && row < n && col >= 0 && col < n;
}

float TriDiagonalMatrixF::operator()(int row, int col) const {
    // Reading past the square is answered like any element off the diagonals, so a
    // caller's index slip never reads outside the arrays.
    if (!inside(row, col)) {
        return 0.0f;
    }
    if (col == row) {
        return B[row];
    }
    if (col == row + 1) {
        assert(row < getN() - 1);
        return C[row];
    }
    if (row == col + 1) {
        assert(row > 0);
        return A[row];
    }
    return 0.0f;
}

void TriDiagonalMatrixF::set(int row, int col, float value) {
    const bool diagonal = col == row || col == row + 1 || row == col + 1;
    if (!diagonal) {
        throw std::invalid_argument("Only the main, super, and sub diagonals can be set.");
    }
    if (!inside(row, col)) {
        throw std::out_of_range("Element lies outside the matrix.");
    }
    if (col == row) {
        B[row] = value;
    } else if (col == row + 1) {
        assert(row < getN() - 1);
        C[row] = value;
    } else {
        assert(row > 0);
        A[row] = value;
    }
}

std::vector<float> TriDiagonalMatrixF::solve(const std::vector<float>& d) const {
    const int n = getN();
    if (n < 1 || d.size() != static_cast<size_t>(n)) {
        throw std::invalid_argument("The right-hand side must have one value per matrix row.");
    }
    std::vector<float> cPrime(n);
    std::vector<float> dPrime(n);
    cPrime[0] = C[0] / B[0];
    dPrime[0] = d[0] / B[0];
    for (int i = 1; i < n; ++i) {
        const float pivot = B[i] - A[i] * cPrime[i - 1];
        cPrime[i] = C[i] / pivot;
        dPrime[i] = (d[i] - A[i] * dPrime[i - 1]) / pivot;
    }
    std::vector<float> x(n);
    x[n - 1] = dPrime[n - 1];
    for (int i = n - 2; i >= 0; --i) {
        x[i] = dPrime[i] - cPrime[i] * x[i + 1];
    }
    return x;
}

std::string TriDiagonalMatrixF::toString(const std::string& decimals, const std::string& prefix) const {
    const int n = getN();
    if (n < 1) {
        return prefix + "0x0 Matrix";
    }
    const int digits = std::stoi(decimals);
    std::ostringstream out;
    out << std::fixed << std::setprecision(digits);
    for (int row = 0; row < n; ++row) {
        out << prefix;
        for (int col = 0; col < n; ++col) {
            if (col > 0) {
                out << ", ";
            }
            out << (*this)(row, col);
        }
        out << "\n";
    }
    return out.str();
}

} // namespace osc::jitter
