// Kavo's text and number operations; see text.h.
#include "calc/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace calc {
namespace {

// UTF-8 forms of the characters that word processors and other programs put on the clipboard.
constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92";       // U+2212
constexpr std::string_view kNoBreakSpace = "\xC2\xA0";           // U+00A0
constexpr std::string_view kLineSeparator = "\xE2\x80\xA8";      // U+2028
constexpr std::string_view kParagraphSeparator = "\xE2\x80\xA9"; // U+2029

std::string_view DigitRun(std::string_view text, std::size_t &pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos])) {
        ++pos;
    }
    return text.substr(start, pos - start);
}

// Advances pos past the blanks that start there.
void SkipBlanks(std::string_view text, std::size_t &pos) {
    while (const std::size_t blank = BlankLength(text, pos)) {
        pos += blank;
    }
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

// The number at the start of a text, in parts, as TextToNumber reads it.
struct Numeral {
    bool negative = false;
    std::string_view intDigits;
    std::string_view fracDigits;
    bool expNegative = false;
    std::string_view expDigits; // empty when there is no exponent
    std::size_t end = 0;        // where reading stopped; 0 when the text holds no number
};

Numeral ScanNumeral(std::string_view text) {
    Numeral numeral;
    std::size_t pos = 0;
    SkipBlanks(text, pos);
    numeral.negative = ReadSign(text, pos);
    numeral.intDigits = DigitRun(text, pos);
    if (pos < text.size() && (text[pos] == '.' || text[pos] == ',')) {
        ++pos;
        numeral.fracDigits = DigitRun(text, pos);
    }
    if (numeral.intDigits.empty() && numeral.fracDigits.empty()) {
        return Numeral{};
    }
    // The exponent counts only when a digit follows the 'e' and its optional sign.
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t expPos = pos + 1;
        const bool minus = ReadSign(text, expPos);
        const std::string_view digits = DigitRun(text, expPos);
        if (!digits.empty()) {
            numeral.expNegative = minus;
            numeral.expDigits = digits;
            pos = expPos;
        }
    }
    numeral.end = pos;
    return numeral;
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

} // namespace

double TextToNumber(std::string_view text) {
    const Numeral n = ScanNumeral(text);
    if (n.end == 0) {
        return 0.0;
    }
    // from_chars takes no '+', no ',' and no U+2212, so the numeral is rebuilt in its syntax.
    std::string numeral;
    numeral.reserve(n.intDigits.size() + n.fracDigits.size() + n.expDigits.size() + 5);
    if (n.negative) {
        numeral += '-';
    }
    numeral += n.intDigits.empty() ? std::string_view("0") : n.intDigits;
    if (!n.fracDigits.empty()) {
        numeral += '.';
        numeral += n.fracDigits;
    }
    if (!n.expDigits.empty()) {
        numeral += n.expNegative ? "e-" : "e";
        numeral += n.expDigits;
    }

    double value = 0.0;
    const auto result = std::from_chars(numeral.data(), numeral.data() + numeral.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc()) {
        return value;
    }
    // Out of range: decide between overflow and underflow from the numeral itself.
    std::int64_t exponent = 0;
    for (const char digit : n.expDigits) {
        if (exponent < 1'000'000'000'000) { // saturate; anything this large is out of range
            exponent = exponent * 10 + (digit - '0');
        }
    }
    if (n.expNegative) {
        exponent = -exponent;
    }
    const double magnitude = LeadingMagnitude(n.intDigits, n.fracDigits, exponent) > 0
                                 ? std::numeric_limits<double>::infinity()
                                 : 0.0;
    return n.negative ? -magnitude : magnitude;
}

std::size_t NumeralLength(std::string_view text) {
    return ScanNumeral(text).end;
}

bool IsPlainNumber(std::string_view text) {
    std::size_t pos = NumeralLength(text);
    if (pos == 0) {
        return false;
    }
    SkipBlanks(text, pos);
    return pos == text.size();
}

std::size_t BlankLength(std::string_view text, std::size_t pos) {
    if (pos < text.size() && text[pos] == ' ') {
        return 1;
    }
    return pos < text.size() && text.substr(pos).starts_with(kNoBreakSpace) ? kNoBreakSpace.size()
                                                                            : 0;
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t start = 0;
    SkipBlanks(text, start);
    text.remove_prefix(start);
    for (;;) {
        if (text.ends_with(' ')) {
            text.remove_suffix(1);
        } else if (text.ends_with(kNoBreakSpace)) {
            text.remove_suffix(kNoBreakSpace.size());
        } else {
            return text;
        }
    }
}

std::size_t Columns(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char ch) {
        return (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    }));
}

std::string PadLeft(std::string_view text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return std::string(columns < width ? width - columns : 0, ' ') + std::string(text);
}

std::string PadRight(std::string_view text, std::size_t width) {
    const std::size_t columns = Columns(text);
    return std::string(text) + std::string(columns < width ? width - columns : 0, ' ');
}

std::string Fixed(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) {
        return PlainText(value);
    }
    std::string text(buffer, result.ptr);
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string PlainText(double value) {
    if (value == 0) {
        return "0"; // also for -0, which to_chars would write as "-0"
    }
    if (std::isnan(value)) {
        return "nan"; // without the sign to_chars gives a negative NaN
    }
    // Room for the longest: "-2.22507385850720e-308".
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

std::size_t LineEndLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    switch (text[pos]) {
    case '\n':
        return 1;
    case '\r':
        return text.substr(pos, 2) == "\r\n" ? 2 : 1;
    case '\xE2': {
        const std::string_view three = text.substr(pos, 3);
        return three == kLineSeparator || three == kParagraphSeparator ? 3 : 0;
    }
    default:
        return 0;
    }
}

std::string Counted(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

std::string WithFileLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        if (text.substr(pos, kLineEnd.size()) == kLineEnd) {
            out += kFileLineEnd;
            pos += kLineEnd.size();
        } else {
            out += text[pos++];
        }
    }
    return out;
}

std::string WithThousands(std::int64_t count) {
    const std::string digits = std::to_string(count);
    std::string text;
    for (std::size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) {
            text += ',';
        }
        text += digits[k];
    }
    return text;
}

std::string SpreadsheetText(std::string text) {
    if (text.empty() || std::string_view("=+-@\t\r").find(text.front()) == std::string_view::npos) {
        return text;
    }
    const std::string_view digits = std::string_view(text).substr(text.front() == '+' ? 1 : 0);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size() && std::isfinite(value)) {
        return text;
    }
    return "'" + text;
}

} // namespace calc
