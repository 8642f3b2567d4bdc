// Kavo's congruence computation: from the three texts of the calculator form (number of
// variables, Factor 1 loadings, Factor 2 loadings) to the messages, the display text of the
// coefficient c = Sxy / sqrt(Sxx * Syy) and the "Data as read" echoes. No GUI, no state kept
// between calls, no locale dependence. Texts are UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// Loadings of one factor: the loading of row i (rows counted from 1) sits at index i. Index 0
// is never used; the count limit of 99 keeps every row inside the array.
using LoadingArray = std::array<double, 100>;

// The result of one calculation, applied by the main window in this order: every message in
// turn, then (unless Stopped) the three field texts.
struct CalcOutcome {
    std::vector<std::string> Messages;
    bool Stopped = false; // true when an input check stopped the calculation; no field text then
    std::string OutFldText;
    std::string InputFld1Text;
    std::string InputFld2Text;
};

// Runs one calculation on the texts exactly as the fields hold them.
// Checks, in order and stopping at the first that fails: the count (2 to 99 after truncation
// toward zero), a non-empty Factor 1 text, a non-empty Factor 2 text. Then reads rows 1..N of
// both columns, reporting each bad row (empty, above 1 or below -1), warns when a column's sum
// of squares is 0, and renders c (" error" when any row was bad). Linear in the size of the
// texts.
CalcOutcome CalculateCongruence(std::string_view count, std::string_view factor1,
                                std::string_view factor2);

// Length in bytes of the line end that starts at pos: 2 for CR LF, 1 for a lone CR or LF, 3 for
// U+2028 and U+2029 (UTF-8), and 0 when no line end starts there (or pos is past the end). The
// one definition of a line end, for the calculator's rows and every other reader of lines.
std::size_t LineEndLength(std::string_view text, std::size_t pos);

// Returns the text with every line end replaced by one Tab. Line ends are CR LF, a lone LF, a
// lone CR, U+2028 and U+2029; every other byte is copied unchanged. Tabs already present stay,
// so a typed Tab separates rows exactly like a line end.
std::string NormalizeRows(std::string_view text);

// Returns field i (counted from 1) of a text made by NormalizeRows: the bytes between the
// (i-1)-th and the i-th Tab, field 1 starting at the beginning and the last running to the end.
// Empty when the text holds fewer than i fields, or when i < 1. The view points into
// `normalized`, which must outlive it. Cost is linear in the position of the field.
std::string_view RowField(std::string_view normalized, std::int64_t i);

// Display text of a coefficient: "0.0000" for zero, "+ 1.000" / "- 1.000" when its plain text
// is "1" / "-1", otherwise the sign, a blank and the magnitude rounded to four decimals (ties
// away from zero) without a leading zero or trailing zeros, e.g. "+ .9985", "- .5". A nonzero
// value whose magnitude rounds to 0 also shows "0.0000" rather than a digitless "+ .". NaN and
// infinity give " error". The decimal point is always '.'.
std::string FormatCoefficient(double c);

// New text of a loading column: factorText unchanged, then CR LF, CR LF, "Data as read", CR LF,
// and for i = 1..n the plain text of loadings[i] followed by CR LF. n is limited to 0..99 so
// that no index outside the array is read.
std::string EchoText(std::string_view factorText, const LoadingArray &loadings, std::int64_t n);

// Converts a text to a number; total, and independent of the locale. Skips leading blanks
// (space, no-break space), then reads an optional sign ('+', '-' or U+2212 minus), digits with
// at most one decimal separator ('.' or ','), and an optional exponent ('e' or 'E', optional
// sign, at least one digit). Reading stops at the first byte that does not fit; the rest is
// ignored. A text with no digits in the number yields 0. Never yields NaN ("nan" and "inf" are
// not numbers, they yield 0). Overflow yields +/-infinity; a nonzero value too small for a
// double yields a zero of its sign. The value is correctly rounded.
double TextToNumber(std::string_view text);

// Plain text of a number: std::to_chars general format with 15 significant digits ("%.15g" in
// the C locale), e.g. "0.996", "-0.004", "1e-07". Zero of either sign gives "0", one "1", minus
// one "-1". Infinities give "inf" / "-inf", NaN "nan".
std::string PlainText(double value);

} // namespace calc
