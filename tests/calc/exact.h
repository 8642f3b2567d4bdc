// Exact arithmetic on the decimal loadings of the report's tests, independent of the code under
// test: each loading as an integer count of 1e-7, sums of products as 128-bit integers, and
// comparisons of c with a decimal edge made on squares, with no rounding anywhere.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kavotest {

__extension__ using Int128 = __int128;

// Loadings may carry at most seven decimals.
constexpr int kDecimals = 7;

// A plain decimal ("-.25", "0.9", "1") as an integer count of 1e-7.
inline std::int64_t Units(const std::string &text) {
    std::int64_t units = 0;
    int decimals = -1;
    bool negative = false;
    for (const char ch : text) {
        if (ch == '-') {
            negative = true;
        } else if (ch == '.') {
            decimals = 0;
        } else if (ch >= '0' && ch <= '9') {
            units = units * 10 + (ch - '0');
            if (decimals >= 0) {
                ++decimals;
            }
        } else {
            throw std::invalid_argument("not a plain decimal: " + text);
        }
    }
    for (int k = decimals < 0 ? 0 : decimals; k < kDecimals; ++k) {
        units *= 10;
    }
    return negative ? -units : units;
}

// Sums of products of both columns, on a common scale: the loadings divided by the largest
// unit they are all whole multiples of (c does not depend on the scale).
struct ExactSums {
    Int128 xy = 0, xx = 0, yy = 0;
};

inline std::int64_t CommonUnit(const std::vector<std::string> &x,
                               const std::vector<std::string> &y) {
    std::int64_t unit = 0;
    for (const auto *column : {&x, &y}) {
        for (const std::string &text : *column) {
            std::int64_t a = Units(text) < 0 ? -Units(text) : Units(text);
            std::int64_t b = unit;
            while (b != 0) {
                const std::int64_t r = a % b;
                a = b;
                b = r;
            }
            unit = a;
        }
    }
    return unit == 0 ? 1 : unit;
}

inline ExactSums ExactSumsOf(const std::vector<std::string> &x, const std::vector<std::string> &y,
                             std::size_t skip = SIZE_MAX) {
    const std::int64_t unit = CommonUnit(x, y);
    ExactSums s;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (i == skip) {
            continue;
        }
        const Int128 a = Units(x[i]) / unit;
        const Int128 b = Units(y[i]) / unit;
        s.xy += a * b;
        s.xx += a * a;
        s.yy += b * b;
    }
    return s;
}

// Throws unless every sum lies below 2^bits in size, so that the products made of them stay
// within 128 bits.
inline void RequireBelow(const ExactSums &s, int bits) {
    const Int128 limit = Int128{1} << bits;
    if (s.xx >= limit || s.yy >= limit || s.xy >= limit || -s.xy >= limit) {
        throw std::out_of_range("loadings with too many digits for exact sums");
    }
}

// The sign of c - edge / 100 for c = xy / sqrt(xx yy) (xx, yy > 0) and an edge in hundredths,
// -1, 0 or +1, decided exactly.
inline int CompareWithEdge(const ExactSums &s, std::int64_t edgeHundredths) {
    RequireBelow(s, 56); // (100 xy)^2 and edge^2 xx yy below 2^126
    const Int128 left = s.xy * 100;
    // c >= 0 > edge or c < 0 <= edge decide at once; otherwise compare the squares.
    if ((left >= 0) != (edgeHundredths >= 0)) {
        return left >= 0 ? 1 : -1;
    }
    // Both of one sign: compare (100 xy)^2 with edge^2 xx yy, reversed for negatives.
    const Int128 lhs = left * left;
    const Int128 rhs = static_cast<Int128>(edgeHundredths) * edgeHundredths * s.xx * s.yy;
    const int magnitude = lhs > rhs ? 1 : lhs < rhs ? -1 : 0;
    return left >= 0 ? magnitude : -magnitude;
}

// True when two leave-one-out coefficients are exactly equal.
inline bool SameCoefficient(const ExactSums &a, const ExactSums &b) {
    RequireBelow(a, 31); // products of four sums below 2^124
    RequireBelow(b, 31);
    if ((a.xy > 0) != (b.xy > 0) || (a.xy < 0) != (b.xy < 0)) {
        return false;
    }
    return a.xy * a.xy * b.xx * b.yy == b.xy * b.xy * a.xx * a.yy;
}

} // namespace kavotest
