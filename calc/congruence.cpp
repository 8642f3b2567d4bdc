// Kavo's congruence computation: input checks, row reading, the coefficient, its display text
// and the "Data as read" echoes, together with the text/number conversions they rest on.
#include "calc/congruence.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace calc {
namespace {

constexpr std::string_view kVariablesRange = "Variables must range from 2-99";
constexpr std::string_view kNoData1 = "No data  for Factor 1";
constexpr std::string_view kNoData2 = "No data  for Factor 2";
constexpr std::string_view kRowCheck1 = "Please check the accuracy of your Factor 1 data";
constexpr std::string_view kRowCheck2 = "Please check the accuracy of your Factor 2 data";
constexpr std::string_view kZeroSum1 = "Please check Factor 1 data for accuracy";
constexpr std::string_view kZeroSum2 = "Please check Factor 2 data for accuracy";
constexpr std::string_view kRowErrorFlag = "error";
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEchoHeading = "Data as read";
constexpr std::int64_t kLastIndex = std::tuple_size_v<LoadingArray> - 1;

// UTF-8 forms of the characters that word processors and other programs put on the clipboard.
constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92";       // U+2212
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";           // U+00A0
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";      // U+2028
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9"; // U+2029

bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

std::string_view DigitRun(std::string_view text, std::size_t &pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

// Reads an optional sign at pos and advances past it; true when it is a minus.
bool ReadSign(std::string_view text, std::size_t &pos) {
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        return text[pos++] == '-';
    }
    if (text.substr(pos).starts_with(kUnicodeMinus)) {
        pos += kUnicodeMinus.size();
        return true;
    }
    return false;
}

// Decimal exponent of the leading nonzero digit of intDigits.fracDigits x 10^exponent. Only
// its sign matters: it tells an overflow from an underflow when from_chars reports the value
// out of range. Sizes and the saturated exponent stay far below the int64 limits.
std::int64_t LeadingMagnitude(std::string_view intDigits, std::string_view fracDigits,
                              std::int64_t exponent) {
    const std::size_t lead = intDigits.find_first_not_of('0');
    if (lead != std::string_view::npos) {
        return static_cast<std::int64_t>(intDigits.size() - lead - 1) + exponent;
    }
    const std::size_t fracLead = fracDigits.find_first_not_of('0');
    if (fracLead == std::string_view::npos) {
        return std::numeric_limits<std::int64_t>::min(); // all zeros: never out of range
    }
    return exponent - static_cast<std::int64_t>(fracLead) - 1;
}

// Walks the Tab-separated fields of a normalised text once, front to back, so that reading
// rows 1..N costs one pass instead of a rescan from the start for every row.
class FieldCursor {
public:
    explicit FieldCursor(std::string_view text) : rest_(text) {}

    bool Exhausted() const { return exhausted_; }

    // The next field; empty once the last field has been handed out.
    std::string_view Next() {
        if (exhausted_) {
            return {};
        }
        const std::size_t tab = rest_.find('\t');
        if (tab == std::string_view::npos) {
            exhausted_ = true;
            return rest_;
        }
        const std::string_view field = rest_.substr(0, tab);
        rest_.remove_prefix(tab + 1);
        return field;
    }

private:
    std::string_view rest_;
    bool exhausted_ = false;
};

// The count text as a 64-bit integer, truncated toward zero; nothing when the converted value
// lies outside the integer's range.
std::optional<std::int64_t> CountFromText(std::string_view count) {
    // [-2^63, 2^63) is exactly the set of doubles whose truncation fits an int64.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    const double value = TextToNumber(count);
    if (!(value >= -kLimit && value < kLimit)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(value);
}

bool IsBadLoading(std::string_view field, double value) {
    return field.empty() || value > 1 || value < -1;
}

// Magnitude rounded to four decimals as "I.DDDD", correctly rounded from the double's exact
// value with an exact tie going away from zero.
std::string RoundToFourDecimals(double magnitude) {
    // Room for the 309 integer digits of the largest double, the point and the decimals.
    char buffer[std::numeric_limits<double>::max_exponent10 + 16];
    char *const end = buffer + sizeof buffer;
    // to_chars rounds an exact tie to even. A double lies exactly halfway at the fifth decimal
    // only when it is an odd multiple of 1/32, and then its five decimals are exact.
    const bool tie = magnitude < 0x1p48 && std::fmod(magnitude * 32, 2.0) == 1.0;
    if (!tie) {
        const auto result = std::to_chars(buffer, end, magnitude, std::chars_format::fixed, 4);
        return std::string(buffer, result.ptr);
    }
    const auto result = std::to_chars(buffer, end, magnitude, std::chars_format::fixed, 5);
    std::string text(buffer, result.ptr - 1); // drop the final 5, then round up
    for (std::size_t k = text.size(); k-- > 0;) {
        if (text[k] == '.') {
            continue;
        }
        if (text[k] != '9') {
            ++text[k];
            return text;
        }
        text[k] = '0';
    }
    return "1" + text;
}

} // namespace

double TextToNumber(std::string_view text) {
    std::size_t pos = 0;
    for (;;) {
        if (pos < text.size() && text[pos] == ' ') {
            ++pos;
        } else if (text.substr(pos).starts_with(kNoBreakSpace)) {
            pos += kNoBreakSpace.size();
        } else {
            break;
        }
    }
    const bool negative = ReadSign(text, pos);
    const std::string_view intDigits = DigitRun(text, pos);
    std::string_view fracDigits;
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        fracDigits = DigitRun(text, pos);
    }
    if (intDigits.empty() && fracDigits.empty()) {
        return 0.0;
    }
    // The exponent counts only when a digit follows the 'e' and its optional sign.
    bool expNegative = false;
    std::string_view expDigits;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t expPos = pos + 1;
        const bool minus = ReadSign(text, expPos);
        const std::string_view digits = DigitRun(text, expPos);
        if (!digits.empty()) {
            expNegative = minus;
            expDigits = digits;
        }
    }

    // from_chars takes no '+', no ',' and no U+2212, so the numeral is rebuilt in its syntax.
    std::string numeral;
    numeral.reserve(intDigits.size() + fracDigits.size() + expDigits.size() + 5);
    if (negative) {
        numeral += '-';
    }
    numeral += intDigits.empty() ? std::string_view("0") : intDigits;
    if (!fracDigits.empty()) {
        numeral += '.';
        numeral += fracDigits;
    }
    if (!expDigits.empty()) {
        numeral += expNegative ? "e-" : "e";
        numeral += expDigits;
    }

    double value = 0.0;
    const auto result = std::from_chars(numeral.data(), numeral.data() + numeral.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc()) {
        return value;
    }
    // Out of range: decide between overflow and underflow from the numeral itself.
    std::int64_t exponent = 0;
    for (const char digit : expDigits) {
        if (exponent < 1'000'000'000'000) { // saturate; anything this large is out of range
            exponent = exponent * 10 + (digit - '0');
        }
    }
    if (expNegative) {
        exponent = -exponent;
    }
    const double magnitude = LeadingMagnitude(intDigits, fracDigits, exponent) > 0
                                 ? std::numeric_limits<double>::infinity()
                                 : 0.0;
    return negative ? -magnitude : magnitude;
}

std::string PlainText(double value) {
    if (value == 0) {
        return "0"; // also for -0, which to_chars would write as "-0"
    }
    if (std::isnan(value)) {
        return "nan";
    }
    // Longest general-15 text: sign, 15 digits, point, "e-308".
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::string NormalizeRows(std::string_view text) {
    std::string out;
    out.resize(text.size()); // every line end shrinks or keeps its size
    char *write = out.data();
    const std::size_t size = text.size();
    for (std::size_t pos = 0; pos < size;) {
        const char ch = text[pos];
        if (ch == '\r') {
            *write++ = '\t';
            pos += (pos + 1 < size && text[pos + 1] == '\n') ? 2 : 1;
        } else if (ch == '\n') {
            *write++ = '\t';
            ++pos;
        } else if (ch == '\xE2' && (text.substr(pos, 3) == kLineSeparator ||
                                    text.substr(pos, 3) == kParagraphSeparator)) {
            *write++ = '\t';
            pos += 3;
        } else {
            *write++ = ch;
            ++pos;
        }
    }
    out.resize(static_cast<std::size_t>(write - out.data()));
    return out;
}

std::string_view RowField(std::string_view normalized, std::int64_t i) {
    if (i < 1) {
        return {};
    }
    FieldCursor cursor(normalized);
    for (std::int64_t skipped = 1; skipped < i; ++skipped) {
        cursor.Next();
        if (cursor.Exhausted()) {
            return {};
        }
    }
    return cursor.Next();
}

std::string FormatCoefficient(double c) {
    if (!std::isfinite(c)) {
        return " error";
    }
    const std::string plain = PlainText(c);
    if (plain == "0") {
        return "0.0000";
    }
    if (plain == "1") {
        return "+ 1.000";
    }
    if (plain == "-1") {
        return "- 1.000";
    }
    const std::string rounded = RoundToFourDecimals(std::fabs(c));
    const std::size_t point = rounded.find('.');
    const std::string_view integerDigits = std::string_view(rounded).substr(0, point);
    std::string_view decimals = std::string_view(rounded).substr(point + 1);
    if (integerDigits == "0" && decimals == "0000") {
        // Nonzero but rounding to nothing: the pattern would show "+ ." with no digit at all.
        return "0.0000";
    }
    while (!decimals.empty() && decimals.back() == '0') {
        decimals.remove_suffix(1);
    }
    std::string display = c > 0 ? "+ " : "- ";
    if (integerDigits != "0") {
        display += integerDigits;
    }
    display += '.';
    display += decimals;
    return display;
}

std::string EchoText(std::string_view factorText, const LoadingArray &loadings, std::int64_t n) {
    const std::int64_t last = std::clamp<std::int64_t>(n, 0, kLastIndex);
    std::string echo;
    // Each value takes at most 22 bytes ("-1.23456789012345e-308") plus its line end.
    echo.reserve(factorText.size() + 2 * kLineEnd.size() + kEchoHeading.size() + kLineEnd.size() +
                 static_cast<std::size_t>(last) * 24);
    echo += factorText;
    echo += kLineEnd;
    echo += kLineEnd;
    echo += kEchoHeading;
    echo += kLineEnd;
    for (std::int64_t i = 1; i <= last; ++i) {
        echo += PlainText(loadings[static_cast<std::size_t>(i)]);
        echo += kLineEnd;
    }
    return echo;
}

CalcOutcome CalculateCongruence(std::string_view count, std::string_view factor1,
                                std::string_view factor2) {
    CalcOutcome outcome;
    const auto stop = [&outcome](std::string_view message) {
        outcome.Messages.emplace_back(message);
        outcome.Stopped = true;
        return outcome;
    };

    const std::optional<std::int64_t> n = CountFromText(count);
    if (!n || *n < 2 || *n > 99) {
        return stop(kVariablesRange);
    }
    if (factor1.empty()) {
        return stop(kNoData1);
    }
    if (factor2.empty()) {
        return stop(kNoData2);
    }

    const std::string rows1 = NormalizeRows(factor1);
    const std::string rows2 = NormalizeRows(factor2);
    LoadingArray loadings1{};
    LoadingArray loadings2{};
    std::string rowError;
    FieldCursor cursor1(rows1);
    FieldCursor cursor2(rows2);
    for (std::int64_t i = 1; i <= *n; ++i) {
        const std::string_view f1 = cursor1.Next();
        const std::string_view f2 = cursor2.Next();
        // The conversion is pure, so one conversion serves both range tests and the store.
        const double x = TextToNumber(f1);
        const double y = TextToNumber(f2);
        if (IsBadLoading(f1, x)) {
            rowError = kRowErrorFlag;
            outcome.Messages.emplace_back(kRowCheck1);
        }
        if (IsBadLoading(f2, y)) {
            rowError = kRowErrorFlag;
            outcome.Messages.emplace_back(kRowCheck2);
        }
        loadings1[static_cast<std::size_t>(i)] = x;
        loadings2[static_cast<std::size_t>(i)] = y;
    }

    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(*n); ++i) {
        const double x = loadings1[i];
        const double y = loadings2[i];
        sxy += x * y;
        sxx += x * x;
        syy += y * y;
    }
    // One root of the product, not the product of two roots.
    const double denominator = std::sqrt(sxx * syy);
    const double c = denominator == 0 ? 0.0 : sxy / denominator;

    if (sxx == 0) {
        outcome.Messages.emplace_back(kZeroSum1);
    }
    if (syy == 0) {
        outcome.Messages.emplace_back(kZeroSum2);
    }

    outcome.OutFldText = FormatCoefficient(c);
    if (rowError == kRowErrorFlag) {
        outcome.OutFldText = " " + rowError;
    }
    outcome.InputFld1Text = EchoText(factor1, loadings1, *n);
    outcome.InputFld2Text = EchoText(factor2, loadings2, *n);
    return outcome;
}

} // namespace calc
