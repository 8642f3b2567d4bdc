// libFuzzer target for Kavo's calculation: feeds CalculateCongruence three arbitrary texts and
// checks on every input what the main window relies on, not only that nothing crashes: the
// messages and their order, the echoes (the user's text kept byte for byte, then the values as
// read), the " error" display, and the coefficient against a model computed in long double.
// The input layout is in input.h.
#include "calc/congruence.h"
#include "tests/calc/messages.h"
#include "tests/fuzz/input.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace kavotest;

// Coefficients this close to a place where the display text changes are not compared: double
// and long double may round to different sides there.
constexpr long double kBoundaryMargin = 1e-9L;

using Input = FuzzInput;

[[noreturn]] void Fail(const char *what, const Input &input, const calc::CalcOutcome &outcome) {
    std::fprintf(stderr, "invariant violated: %s\n", what);
    std::fprintf(stderr, "count %zu bytes, factor 1 %zu bytes, factor 2 %zu bytes\n",
                 input.count.size(), input.factor1.size(), input.factor2.size());
    std::fprintf(stderr, "stopped %d, %zu messages:\n", outcome.Stopped ? 1 : 0,
                 outcome.Messages.size());
    for (const std::string &message : outcome.Messages) {
        std::fprintf(stderr, "  \"%s\"\n", message.c_str());
    }
    std::fprintf(stderr, "result \"%s\"\n", outcome.OutFldText.c_str());
    std::abort();
}

// The rows of a loading column, at most limit of them: rows end at CR LF, LF, CR, U+2028,
// U+2029 or Tab, and the last row runs to the end of the text.
std::vector<std::string_view> Rows(std::string_view text, std::size_t limit) {
    std::vector<std::string_view> rows;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size() && rows.size() < limit) {
        std::size_t endSize = 0;
        if (text[pos] == '\r') {
            endSize = pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
        } else if (text[pos] == '\n' || text[pos] == '\t') {
            endSize = 1;
        } else if (text.substr(pos, 3) == "\xE2\x80\xA8" || text.substr(pos, 3) == "\xE2\x80\xA9") {
            endSize = 3;
        }
        if (endSize == 0) {
            ++pos;
            continue;
        }
        rows.push_back(text.substr(start, pos - start));
        pos += endSize;
        start = pos;
    }
    if (rows.size() < limit) {
        rows.push_back(text.substr(start));
    }
    return rows;
}

// "%.15g" in the C locale (libFuzzer never sets a locale), with "0" for either zero.
std::string Plain(double value) {
    if (value == 0) {
        return "0";
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// The display text of c as the pattern "+ #.####" with Kavo's fixed texts, or nothing when c
// lies too close to a place where the text changes: a fifth-decimal tie, or +/-1, where the
// fixed texts "+ 1.000" / "- 1.000" take over from the pattern.
std::optional<std::string> Display(long double c) {
    if (c == 0) {
        return "0.0000";
    }
    const long double magnitude = std::fabs(c);
    if (std::fabs(magnitude - 1) < kBoundaryMargin) {
        return std::nullopt;
    }
    const long double scaled = magnitude * 10000;
    if (std::fabs(scaled - std::floor(scaled) - 0.5L) < kBoundaryMargin * 10000) {
        return std::nullopt;
    }
    const auto units = static_cast<long long>(std::lround(scaled));
    if (units == 0) {
        return "0.0000"; // a nonzero coefficient that shows no digit
    }
    std::string decimals = std::to_string(10000 + units % 10000).substr(1);
    while (!decimals.empty() && decimals.back() == '0') {
        decimals.pop_back();
    }
    std::string text = c > 0 ? "+ " : "- ";
    if (units >= 10000) {
        text += std::to_string(units / 10000);
    }
    return text + "." + decimals;
}

// Any display text: a fixed text, or a sign, a blank, integer digits without a leading zero, the
// point and at most four decimals.
bool WellFormedDisplay(const std::string &text) {
    if (text == " error" || text == "0.0000" || text == "+ 1.000" || text == "- 1.000") {
        return true;
    }
    if (text.size() < 3 || (text[0] != '+' && text[0] != '-') || text[1] != ' ') {
        return false;
    }
    const std::size_t point = text.find('.', 2);
    if (point == std::string::npos || text.size() - point - 1 > 4 ||
        (point > 2 && text[2] == '0') || text.back() == '0') {
        return false;
    }
    for (std::size_t k = 2; k < text.size(); ++k) {
        if (k != point && (text[k] < '0' || text[k] > '9')) {
            return false;
        }
    }
    return point > 2 || text.size() > point + 1; // at least one digit somewhere
}

std::string Echo(std::string_view entered, const std::vector<double> &values) {
    std::string text(entered);
    text += "\r\n\r\nData as read\r\n";
    for (const double value : values) {
        text += Plain(value) + "\r\n";
    }
    return text;
}

bool IsBad(std::string_view row, double value) {
    return row.empty() || value > 1 || value < -1;
}

calc::CalcOutcome Check(const Input &input, bool secondRound) {
    const calc::CalcOutcome outcome =
        calc::CalculateCongruence(input.count, input.factor1, input.factor2);

    // The count: [2, 100) is exactly the set of values that truncate to 2..99.
    const double count = calc::TextToNumber(input.count);
    std::optional<std::string> stop;
    if (!(count >= 2 && count < 100)) {
        stop = kRange;
    } else if (input.factor1.empty()) {
        stop = kNoData1;
    } else if (input.factor2.empty()) {
        stop = kNoData2;
    }
    if (stop) {
        if (!outcome.Stopped || outcome.Messages != Messages{*stop}) {
            Fail("a failed input check gives exactly its one message and stops", input, outcome);
        }
        if (!outcome.OutFldText.empty() || !outcome.InputFld1Text.empty() ||
            !outcome.InputFld2Text.empty() || outcome.C != 0) {
            Fail("a stopped calculation gives no field text", input, outcome);
        }
        return outcome;
    }
    if (outcome.Stopped) {
        Fail("valid input checks do not stop the calculation", input, outcome);
    }

    const int n = static_cast<int>(count);
    std::vector<double> x(static_cast<std::size_t>(n));
    std::vector<double> y(static_cast<std::size_t>(n));
    // Rows that the text does not hold are empty.
    std::vector<std::string_view> rows1 = Rows(input.factor1, static_cast<std::size_t>(n));
    std::vector<std::string_view> rows2 = Rows(input.factor2, static_cast<std::size_t>(n));
    const bool allRowsEntered = rows1.size() == x.size() && rows2.size() == x.size();
    rows1.resize(x.size());
    rows2.resize(x.size());
    Messages expected;
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = calc::TextToNumber(rows1[i]);
        y[i] = calc::TextToNumber(rows2[i]);
        if (IsBad(rows1[i], x[i])) {
            expected.push_back(kRow1);
        }
        if (IsBad(rows2[i], y[i])) {
            expected.push_back(kRow2);
        }
    }
    const bool rowMessage = !expected.empty();

    // A sum of squares is 0 exactly when every loading of its column is 0, however tiny the
    // others are: tiny columns are summed scaled, so their squares do not underflow.
    const auto allSquaresZero = [](const std::vector<double> &values) {
        return std::all_of(values.begin(), values.end(), [](double v) { return v == 0; });
    };
    if (allSquaresZero(x)) {
        expected.push_back(kZero1);
    }
    if (allSquaresZero(y)) {
        expected.push_back(kZero2);
    }
    if (outcome.Messages.size() > static_cast<std::size_t>(2 * n + 2)) {
        Fail("at most two messages per row and two warnings", input, outcome);
    }
    if (outcome.Messages != expected) {
        Fail("messages: row messages in row order, Factor 1 first, then the warnings", input,
             outcome);
    }

    if (outcome.InputFld1Text != Echo(input.factor1, x) ||
        outcome.InputFld2Text != Echo(input.factor2, y)) {
        Fail("each echo is the text entered, then N values as read", input, outcome);
    }

    if (!WellFormedDisplay(outcome.OutFldText)) {
        Fail("the display text has the pattern's form", input, outcome);
    }
    if ((outcome.OutFldText == " error") != rowMessage) {
        Fail("the display is \" error\" exactly when a row was bad", input, outcome);
    }
    if (!rowMessage && calc::FormatCoefficient(outcome.C) != outcome.OutFldText) {
        Fail("the display text is that of the unrounded c the outcome carries", input, outcome);
    }
    if (!rowMessage) {
        long double sxy = 0;
        long double sxx = 0;
        long double syy = 0;
        for (std::size_t i = 0; i < x.size(); ++i) {
            sxy += static_cast<long double>(x[i]) * y[i];
            sxx += static_cast<long double>(x[i]) * x[i];
            syy += static_cast<long double>(y[i]) * y[i];
        }
        const long double root = std::sqrt(sxx * syy);
        const long double c = root == 0 ? 0 : sxy / root;
        const std::optional<std::string> display = Display(c);
        if (display && *display != outcome.OutFldText) {
            std::fprintf(stderr, "long double model: c = %.21Lg, \"%s\"\n", c, display->c_str());
            Fail("the coefficient agrees with the long double model", input, outcome);
        }
    }

    // A second calculation on the echoes reads the same rows when the user's texts held all N of
    // them, since the echo only adds rows after them: same messages, same display text.
    if (allRowsEntered && !secondRound) {
        const Input echoed{input.count, outcome.InputFld1Text, outcome.InputFld2Text};
        const calc::CalcOutcome again = Check(echoed, true);
        if (again.Messages != outcome.Messages || again.OutFldText != outcome.OutFldText) {
            Fail("a calculation on the echoes reads the same rows", echoed, again);
        }
    }
    return outcome;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Check(SplitFuzzInput(data, size), false);
    return 0;
}
