// Kavo's congruence computation: input checks, row reading, the coefficient, its display text
// and the "Data as read" echoes, together with the text/number conversions they rest on.
#include "calc/congruence.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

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

// Walks the fields of a factor text as it was entered, the way FieldCursor walks them after
// NormalizeRows: a Tab and every line end (CR LF, CR, LF, U+2028, U+2029) close a field. Only
// the first N fields are ever read, so a calculation looks at as much of a paste as it uses,
// however long the paste is.
class EnteredFieldCursor {
public:
    explicit EnteredFieldCursor(std::string_view text) : rest_(text) {}

    // The next field; empty once the last field has been handed out.
    std::string_view Next() {
        if (exhausted_) {
            return {};
        }
        for (std::size_t pos = 0; pos < rest_.size(); ++pos) {
            const std::size_t end = SeparatorEnd(pos);
            if (end != pos) {
                const std::string_view field = rest_.substr(0, pos);
                rest_.remove_prefix(end);
                return field;
            }
        }
        exhausted_ = true;
        return rest_;
    }

private:
    // Where the separator at pos ends, or pos when none starts there.
    std::size_t SeparatorEnd(std::size_t pos) const {
        return pos + (rest_[pos] == '\t' ? 1 : LineEndLength(rest_, pos));
    }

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

// TextToNumber for any text: skips the blanks, reads every accepted sign and separator and
// rebuilds the numeral in from_chars syntax before converting it.
double ReadAnyNumeral(std::string_view text) {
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

// Room for any plain text: the longest, shortest-form or general-15, is 24 bytes
// ("-2.2250738585072014e-308").
constexpr std::size_t kPlainTextRoom = 32;

// True when `shortest`, the shortest round-trip text of a finite nonzero double v, is also
// v's general-15 text. That holds when it is written in fixed notation with at most 15
// significant digits and its decimal exponent X lies in -4..14, where general-15 writes fixed
// notation too: the shortest text lies within half an ulp of v (at most 2^-53 of |v| for a
// normal double, and X >= -4 rules out subnormals), while the 15-digit rounding of v has a
// half-unit of more than 5e-16 of |v|; so v rounds to exactly those digits, and general-15
// then drops the trailing zeros just as the shortest form never writes them.
bool ShortestIsFifteenDigitText(std::string_view shortest) {
    if (!shortest.empty() && shortest.front() == '-') {
        shortest.remove_prefix(1);
    }
    const std::size_t point = shortest.find('.');
    const std::string_view integer = shortest.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : shortest.substr(point + 1);
    const auto allDigits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), IsDigit);
    };
    // Rejects the scientific form, "inf" and anything else that is not plain digits.
    if (integer.empty() || !allDigits(integer) || !allDigits(fraction)) {
        return false;
    }
    std::int64_t exponent = 0;
    std::size_t significant = 0;
    if (integer != "0") {
        exponent = static_cast<std::int64_t>(integer.size()) - 1;
        significant = integer.size() + fraction.size();
    } else {
        const std::size_t lead = fraction.find_first_not_of('0');
        if (lead == std::string_view::npos) {
            return false; // a zero; never reached for the nonzero values passed here
        }
        exponent = -static_cast<std::int64_t>(lead) - 1;
        significant = fraction.size() - lead;
    }
    return exponent >= -4 && exponent <= 14 && significant <= 15;
}

// Loadings are short decimals (.482, -.07). A value that is the double nearest to k / 10^d, for
// an integer k below 10^7, has that decimal as its plain text: the decimal reads back as the
// value, and %.15g rounds the value to it, since the value lies within half an ulp of it, far
// inside half a unit of the 15th digit. The smallest such d leaves no trailing zero. Writing k
// with its point costs a fraction of a general conversion. Returns nullptr for other values.
char *WriteShortDecimal(double value, char *first) {
    const double magnitude = std::fabs(value);
    if (!(magnitude >= 1e-4 && magnitude < 1e7)) { // %.15g writes these in fixed notation
        return nullptr;
    }
    constexpr std::array<double, 8> kPowers = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    for (std::size_t d = 0; d < kPowers.size(); ++d) {
        const double scaled = std::nearbyint(magnitude * kPowers[d]);
        if (scaled >= 1e7) {
            return nullptr;
        }
        if (scaled / kPowers[d] != magnitude) {
            continue;
        }
        char digits[8];
        const auto end =
            std::to_chars(digits, digits + sizeof digits, static_cast<std::int32_t>(scaled));
        const auto count = static_cast<std::size_t>(end.ptr - digits);
        char *write = first;
        if (value < 0) {
            *write++ = '-';
        }
        if (count <= d) { // below 1: "0." and the zeros before the first digit
            *write++ = '0';
            *write++ = '.';
            write = std::fill_n(write, d - count, '0');
            return std::copy_n(digits, count, write);
        }
        write = std::copy_n(digits, count - d, write);
        if (d > 0) {
            *write++ = '.';
            write = std::copy_n(digits + (count - d), d, write);
        }
        return write;
    }
    return nullptr;
}

// Writes the plain text of value at first (kPlainTextRoom bytes) and returns its end.
char *WritePlainText(double value, char *first) {
    if (value == 0) {
        *first = '0'; // also for -0, which to_chars would write as "-0"
        return first + 1;
    }
    if (std::isnan(value)) {
        return std::copy_n("nan", 3, first);
    }
    if (char *const end = WriteShortDecimal(value, first)) {
        return end;
    }
    char *const last = first + kPlainTextRoom;
    // The shortest form costs a fraction of the 15-digit one and, for typical loadings such
    // as 0.482, is already the same text.
    const auto shortest = std::to_chars(first, last, value);
    if (ShortestIsFifteenDigitText(std::string_view(first, shortest.ptr - first))) {
        return shortest.ptr;
    }
    return std::to_chars(first, last, value, std::chars_format::general, 15).ptr;
}

// One step of the byte-by-byte normalisation: writes the byte at pos, or the Tab of the line
// end that starts there, and returns the position after what it consumed.
std::size_t NormalizeStep(std::string_view text, std::size_t pos, char *&write) {
    const char ch = text[pos];
    if (ch == '\r') {
        *write++ = '\t';
        return (pos + 1 < text.size() && text[pos + 1] == '\n') ? pos + 2 : pos + 1;
    }
    if (ch == '\n') {
        *write++ = '\t';
        return pos + 1;
    }
    if (ch == '\xE2' &&
        (text.substr(pos, 3) == kLineSeparator || text.substr(pos, 3) == kParagraphSeparator)) {
        *write++ = '\t';
        return pos + 3;
    }
    *write++ = ch;
    return pos + 1;
}

// Whether the byte at pos (>= 2) is swallowed by a line end starting before it: the LF of a
// CR LF, or the second or third byte of U+2028 / U+2029. No byte of those can itself be
// swallowed, so this local test agrees with the front-to-back steps above.
bool DroppedByte(std::string_view text, std::size_t pos) {
    const auto separatorAt = [text](std::size_t at) {
        return text.substr(at, 3) == kLineSeparator || text.substr(at, 3) == kParagraphSeparator;
    };
    return (text[pos] == '\n' && text[pos - 1] == '\r') || separatorAt(pos - 1) ||
           separatorAt(pos - 2);
}

#if defined(__SSE2__) && defined(__x86_64__)
static_assert(std::endian::native == std::endian::little, "SSE2 machines are little-endian");

constexpr std::size_t kBlock = 16;

__m128i BytesEqual(__m128i bytes, char ch) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(ch));
}

// Lanes holding the first byte of U+2028 / U+2029, given the block and the block shifted by
// one and two bytes.
__m128i SeparatorStarts(__m128i at0, __m128i at1, __m128i at2) {
    const __m128i last = _mm_or_si128(BytesEqual(at2, '\xA8'), BytesEqual(at2, '\xA9'));
    return _mm_and_si128(_mm_and_si128(BytesEqual(at0, '\xE2'), BytesEqual(at1, '\x80')), last);
}

// Normalises the 16 bytes at in, reading in[-2] .. in[17] to see the line ends that cross the
// block's edges, writes what they become at write and returns the new end of the output.
// Decides each byte from its neighbours alone (see DroppedByte), so blocks can be taken in
// any alignment. Writes up to 16 bytes past the returned end, which must be inside the output
// buffer (it is: the output never runs ahead of the input).
char *NormalizeBlock(const char *in, char *write) {
    const auto load = [in](std::ptrdiff_t offset) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + offset));
    };
    const __m128i bytes = load(0);
    const __m128i before1 = load(-1);
    const __m128i crs = BytesEqual(bytes, '\r');
    const __m128i lfs = BytesEqual(bytes, '\n');
    __m128i tabs = _mm_or_si128(crs, lfs);
    __m128i dropped = _mm_and_si128(lfs, BytesEqual(before1, '\r'));
    // U+2028 / U+2029 are rare; look for them only when a lead byte is in reach.
    if (_mm_movemask_epi8(BytesEqual(bytes, '\xE2')) != 0 || in[-1] == '\xE2' || in[-2] == '\xE2') {
        const __m128i before2 = load(-2);
        const __m128i after1 = load(1);
        const __m128i after2 = load(2);
        tabs = _mm_or_si128(tabs, SeparatorStarts(bytes, after1, after2));
        dropped = _mm_or_si128(dropped, SeparatorStarts(before1, bytes, after1));
        dropped = _mm_or_si128(dropped, SeparatorStarts(before2, before1, bytes));
    }
    const __m128i result =
        _mm_or_si128(_mm_andnot_si128(tabs, bytes), _mm_and_si128(tabs, _mm_set1_epi8('\t')));
    // Close the gaps without a branch (their number varies from block to block): each kept
    // byte moves down by the number of dropped bytes below it, done as moves by 1, 2, 4 and 8
    // lanes for the bits of that number, lowest bit first, so that no two bytes ever collide.
    __m128i below = _mm_and_si128(dropped, _mm_set1_epi8(1));
    below = _mm_add_epi8(below, _mm_slli_si128(below, 1));
    below = _mm_add_epi8(below, _mm_slli_si128(below, 2));
    below = _mm_add_epi8(below, _mm_slli_si128(below, 4));
    below = _mm_add_epi8(below, _mm_slli_si128(below, 8));
    const int droppedCount = _mm_extract_epi16(below, 7) >> 8; // the count up to lane 15
    __m128i value = _mm_andnot_si128(dropped, result);
    __m128i shift = _mm_andnot_si128(dropped, below);
    const auto moveDown = [&value, &shift](auto lanes, char bit) {
        const __m128i movers = BytesEqual(_mm_and_si128(shift, _mm_set1_epi8(bit)), bit);
        value = _mm_or_si128(_mm_andnot_si128(movers, value), lanes(_mm_and_si128(movers, value)));
        shift = _mm_or_si128(_mm_andnot_si128(movers, shift), lanes(_mm_and_si128(movers, shift)));
    };
    moveDown([](__m128i v) { return _mm_srli_si128(v, 1); }, 1);
    moveDown([](__m128i v) { return _mm_srli_si128(v, 2); }, 2);
    moveDown([](__m128i v) { return _mm_srli_si128(v, 4); }, 4);
    moveDown([](__m128i v) { return _mm_srli_si128(v, 8); }, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(write), value);
    return write + (kBlock - static_cast<std::size_t>(droppedCount));
}
#endif

// Loadings far below any real one make the double products, their sums and the product of the
// two sums underflow, and c comes out 0, or even above 1, with no word. c stays the same when a
// column is multiplied by a positive number, so such a column is summed scaled by a power of
// two (exact) that brings its largest loading to [0.5, 1). The power: 0 for every column whose
// largest magnitude is 2^-200 or more, so ordinary data is summed exactly as read.
int UnderflowShift(const LoadingArray &loadings, std::int64_t n) {
    double largest = 0;
    for (std::size_t i = 1; i <= static_cast<std::size_t>(n); ++i) {
        largest = std::max(largest, std::fabs(loadings[i]));
    }
    if (largest == 0 || !(largest < 0x1p-200)) {
        return 0;
    }
    int exponent = 0;
    std::frexp(largest, &exponent);
    return -exponent;
}

} // namespace

double TextToNumber(std::string_view text) {
    // Most fields are already in from_chars syntax ("-0.482"); those are converted in place.
    // from_chars takes no leading blank, '+' or U+2212, so such a field fails here or, when
    // the byte after the optional '-' is not a digit or point, is not tried at all (which also
    // keeps out "inf" and "nan", words from_chars would read). Where from_chars stops at ','
    // (a decimal comma) or at an 'e' it could not read as an exponent (a U+2212 exponent sign,
    // or no digits after it), the general reading decides. Out of range goes that way too.
    const char *const first = text.data();
    const char *const last = first + text.size();
    const char *lead = first;
    if (lead != last && *lead == '-') {
        ++lead;
    }
    if (lead != last && (IsDigit(*lead) || *lead == '.')) {
        double value = 0.0;
        const auto result = std::from_chars(first, last, value, std::chars_format::general);
        if (result.ec == std::errc() &&
            (result.ptr == last ||
             (*result.ptr != ',' && *result.ptr != 'e' && *result.ptr != 'E'))) {
            return value;
        }
    }
    return ReadAnyNumeral(text);
}

std::size_t LineEndLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) {
        return 0;
    }
    switch (text[pos]) {
    case '\n':
        return 1;
    case '\r':
        return text.substr(pos, 2) == kLineEnd ? 2 : 1;
    case '\xE2': {
        const std::string_view three = text.substr(pos, 3);
        return three == kLineSeparator || three == kParagraphSeparator ? 3 : 0;
    }
    default:
        return 0;
    }
}

std::string PlainText(double value) {
    char buffer[kPlainTextRoom];
    return std::string(buffer, WritePlainText(value, buffer));
}

std::string NormalizeRows(std::string_view text) {
    std::string out;
    out.resize(text.size()); // every line end shrinks or keeps its size
    char *write = out.data();
    const std::size_t size = text.size();
    std::size_t pos = 0;
#if defined(__SSE2__) && defined(__x86_64__)
    // A block reads two bytes behind and two ahead of its 16.
    if (size >= kBlock + 4) {
        while (pos < 2) {
            pos = NormalizeStep(text, pos, write);
        }
        for (; pos + kBlock + 2 <= size; pos += kBlock) {
            write = NormalizeBlock(text.data() + pos, write);
        }
        // The last block may have begun a line end whose other bytes lie beyond it.
        while (pos < size && DroppedByte(text, pos)) {
            ++pos;
        }
    }
#endif
    while (pos < size) {
        pos = NormalizeStep(text, pos, write);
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
    char buffer[kPlainTextRoom];
    for (std::int64_t i = 1; i <= last; ++i) {
        const char *const end = WritePlainText(loadings[static_cast<std::size_t>(i)], buffer);
        echo.append(buffer, static_cast<std::size_t>(end - buffer));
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

    LoadingArray loadings1{};
    LoadingArray loadings2{};
    std::string rowError;
    // Field i of each text is RowField(NormalizeRows(text), i), read without normalising what
    // lies beyond row N.
    EnteredFieldCursor cursor1(factor1);
    EnteredFieldCursor cursor2(factor2);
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
    const int shift1 = UnderflowShift(loadings1, *n);
    const int shift2 = UnderflowShift(loadings2, *n);
    for (std::size_t i = 1; i <= static_cast<std::size_t>(*n); ++i) {
        const double x = shift1 == 0 ? loadings1[i] : std::ldexp(loadings1[i], shift1);
        const double y = shift2 == 0 ? loadings2[i] : std::ldexp(loadings2[i], shift2);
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
