// A solution's factor correlations read from the lines around its loadings; see
// factorcorrelations.h.
#include "calc/compare/read/factorcorrelations.h"

#include "calc/text.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <optional>

namespace calc {
namespace {

constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92"; // U+2212

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char ch) {
        return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
    });
    return lower;
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [text](std::string_view w) { return text.find(w) != std::string::npos; });
}

// The cells of a line: runs of characters between blanks, Tabs, ';' and the '|' of Stata's
// rules.
std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t start = 0;
    const auto flush = [&](std::size_t end) {
        if (end > start) {
            tokens.push_back(line.substr(start, end - start));
        }
    };
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t blank = BlankLength(line, pos);
        const char ch = line[pos];
        if (blank > 0 || ch == '\t' || ch == ';' || ch == '|') {
            flush(pos);
            pos += std::max<std::size_t>(blank, 1);
            start = pos;
        } else {
            ++pos;
        }
    }
    flush(line.size());
    return tokens;
}

// A printed value: the number and its decimals (for the rounding it was printed with).
struct Value {
    double number = 0;
    int decimals = 0;
    std::string_view text;
};

// A cell as a number, with the significance marks after it ("0.345*") dropped and a Unicode
// minus read as '-'; none when it is no number.
std::optional<Value> ValueOf(std::string_view token) {
    std::string_view text = token;
    while (!text.empty() && text.back() == '*') {
        text.remove_suffix(1);
    }
    std::string plain(text);
    if (text.starts_with(kUnicodeMinus)) {
        plain = "-" + std::string(text.substr(kUnicodeMinus.size()));
    }
    if (plain.empty() || !IsPlainNumber(plain)) {
        return std::nullopt;
    }
    Value value{TextToNumber(plain), 0, token};
    if (const std::size_t point = plain.find('.'); point != std::string::npos) {
        std::size_t digits = 0;
        while (point + 1 + digits < plain.size() && IsDigit(plain[point + 1 + digits])) {
            ++digits;
        }
        value.decimals = static_cast<int>(digits);
    }
    return value;
}

// Half a unit of the last printed decimal: how far the printed value may lie from the true one.
double HalfUnit(const Value &value) {
    return 0.5 * std::pow(10.0, -value.decimals);
}

bool IsWholeNumber(std::string_view token, std::size_t number) {
    return token == std::to_string(number);
}

bool IsRule(std::string_view line) {
    const std::string_view text = TrimBlanks(line);
    return !text.empty() && text.find_first_not_of("-_=+|: \t") == std::string_view::npos;
}

bool IsBlank(std::string_view line) {
    return Tokens(line).empty();
}

// A header line: names and whole numbers, no number with a decimal point.
bool IsHeader(std::string_view line) {
    for (const std::string_view token : Tokens(line)) {
        const std::optional<Value> value = ValueOf(token);
        if (value && value->decimals > 0) {
            return false;
        }
    }
    return !IsBlank(line);
}

// A title over factor correlations; never one over their standard errors or tests, nor the
// variables' correlations.
bool IsCorrelationsTitle(std::string_view line) {
    const std::string lower = Lower(line);
    if (!ContainsAny(lower, {"factor correlation", "component correlation", "correlations",
                             "correlation matrix of the rotated"})) {
        return false;
    }
    if (ContainsAny(lower, {"s.e.", "standard error", "p-value", "residual", "item", "variables",
                            "scores"})) {
        return false;
    }
    const std::vector<std::string_view> tokens = Tokens(line);
    return std::none_of(tokens.begin(), tokens.end(), [](std::string_view token) {
        const std::optional<Value> value = ValueOf(token);
        return value && value->decimals > 0;
    });
}

// Names compared as printouts write them: case and blanks aside, and a number for the factor of
// that number.
bool SameFactor(std::string_view printed, std::size_t factor,
                const std::vector<std::string> &names) {
    if (IsWholeNumber(printed, factor + 1) || names.empty()) {
        return true;
    }
    const auto squeezed = [](std::string_view text) {
        std::string out;
        for (const char ch : Lower(text)) {
            if (ch != ' ' && ch != '\t') {
                out += ch;
            }
        }
        return out;
    };
    return squeezed(printed) == squeezed(names[factor]);
}

class BlockReader {
public:
    BlockReader(std::span<const TextLine> lines, std::size_t factors,
                const std::vector<std::string> &names, std::string_view label)
        : mLines(lines), mK(factors), mNames(names), mLabel(label) {}

    // The block under the title at index title; nothing read when no rows follow it.
    FactorCorrelationsReading Read(std::size_t title, std::size_t tableFirst,
                                   std::size_t tableLast);
    FactorCorrelationsReading ReadCovariances(std::size_t title);

private:
    std::string Where(std::size_t line, std::size_t column, std::size_t factor) const {
        std::string text = "Solution " + std::string(mLabel) + ", row " + std::to_string(line);
        if (column > 0) {
            text += ", column " + std::to_string(column);
        }
        const std::string name =
            factor < mNames.size() ? mNames[factor] : "factor " + std::to_string(factor + 1);
        return text + " (" + name + ")";
    }
    FactorCorrelationsReading Refused(std::string problem) const {
        FactorCorrelationsReading out;
        out.Found = CorrelationsFound::Refused;
        out.Problem = std::move(problem);
        return out;
    }
    std::string Lines() const {
        return "Solution " + std::string(mLabel) + ", lines " + std::to_string(mFirst) + " to " +
               std::to_string(mLast);
    }
    // The checks of a full matrix of printed values, and the matrix used.
    FactorCorrelationsReading Checked(const std::vector<std::vector<Value>> &values,
                                      const std::vector<std::size_t> &rowLines,
                                      const std::vector<std::size_t> &firstColumn) const;

    std::span<const TextLine> mLines;
    std::size_t mK;
    const std::vector<std::string> &mNames;
    std::string_view mLabel;
    std::size_t mFirst = 0, mLast = 0;
};

FactorCorrelationsReading BlockReader::Read(std::size_t title, std::size_t tableFirst,
                                            std::size_t tableLast) {
    mFirst = mLines[title].Number;
    std::size_t at = title + 1;
    const auto inTable = [&](std::size_t index) {
        return mLines[index].Number >= tableFirst && mLines[index].Number <= tableLast;
    };
    const auto skipBlanksAndRules = [&] {
        while (at < mLines.size() && !inTable(at) &&
               (IsBlank(mLines[at].Text) || IsRule(mLines[at].Text))) {
            ++at;
        }
    };
    skipBlanksAndRules();
    if (at >= mLines.size() || inTable(at)) {
        return {};
    }
    // The header: the factors' names, or 1, 2, ..., after a word such as "Factor".
    if (IsHeader(mLines[at].Text)) {
        const std::vector<std::string_view> tokens = Tokens(mLines[at].Text);
        std::vector<std::string_view> names(tokens);
        const bool numbered =
            tokens.size() >= mK && IsWholeNumber(tokens[tokens.size() - mK], 1) &&
            std::all_of(tokens.end() - static_cast<std::ptrdiff_t>(mK), tokens.end(),
                        [](std::string_view t) { return ValueOf(t).has_value(); });
        // A word before the factors' names or numbers heads the column of row names.
        if (numbered || names.size() == mK + 1) {
            names.assign(tokens.end() - static_cast<std::ptrdiff_t>(mK), tokens.end());
        }
        if (names.size() != mK) {
            mLast = mLines[at].Number;
            return Refused("Solution " + std::string(mLabel) + ", row " +
                           std::to_string(mLines[at].Number) + ": the factor correlations are " +
                           "headed by " + Counted(names.size(), "name", "names") +
                           ", but the loadings have " + Counted(mK, "factor", "factors") +
                           ": they must be square over the same factors.");
        }
        for (std::size_t j = 0; j < mK; ++j) {
            if (!SameFactor(names[j], j, mNames)) {
                return Refused(Where(mLines[at].Number, j + 2, j) + ": the factor correlations' " +
                               "column " + std::to_string(j + 1) + " is headed \"" +
                               std::string(names[j]) + "\", not \"" + mNames[j] +
                               "\": they must be over the same factors in the same order as "
                               "the loadings.");
            }
        }
        ++at;
        skipBlanksAndRules();
    }
    // The rows: a full square, or its lower triangle.
    std::vector<std::vector<Value>> values;
    std::vector<std::size_t> rowLines, firstColumn;
    bool lower = false;
    const auto rowOf = [&](std::size_t index, std::size_t r, std::vector<Value> &row,
                           std::string &name) {
        const std::vector<std::string_view> tokens = Tokens(mLines[index].Text);
        std::size_t first = 0;
        while (first < tokens.size() && !ValueOf(tokens[first])) {
            name += (name.empty() ? "" : " ") + std::string(tokens[first]);
            ++first;
        }
        for (std::size_t t = first; t < tokens.size(); ++t) {
            const std::optional<Value> value = ValueOf(tokens[t]);
            if (!value) {
                return t + 1; // the column of a cell that is no number
            }
            row.push_back(*value);
        }
        // SPSS and Mplus number their rows: a whole number r + 1 before values that fill a
        // row of the square or of its lower triangle (the first row's one value then 1).
        const std::size_t rest = row.empty() ? 0 : row.size() - 1;
        const bool fits = rest == mK || (r == 0 ? rest == 1 && std::fabs(row.back().number - 1) <=
                                                                   HalfUnit(row.back())
                                                : lower && rest == r + 1);
        if (name.empty() && rest > 0 && fits && row.front().decimals == 0 &&
            IsWholeNumber(row.front().text, r + 1) &&
            std::any_of(row.begin() + 1, row.end(),
                        [](const Value &v) { return v.decimals > 0; })) {
            name = std::string(row.front().text);
            row.erase(row.begin());
            ++first;
        }
        firstColumn.push_back(first + 1);
        return std::size_t{0};
    };
    for (std::size_t r = 0; r < mK; ++r) {
        if (at >= mLines.size() || inTable(at) || IsBlank(mLines[at].Text) ||
            IsRule(mLines[at].Text)) {
            if (r == 0) {
                return {};
            }
            return Refused(Lines() + ": the factor correlations hold " + Counted(r, "row", "rows") +
                           ", but the loadings have " + Counted(mK, "factor", "factors") +
                           ": they must be square over the same factors.");
        }
        std::vector<Value> row;
        std::string name;
        mLast = mLines[at].Number;
        if (const std::size_t bad = rowOf(at, r, row, name); bad != 0) {
            return Refused(Where(mLast, bad, r) + ": \"" +
                           std::string(Tokens(mLines[at].Text)[bad - 1]) +
                           "\" is no number, so the factor correlations cannot be read.");
        }
        if (r == 0 && row.empty()) {
            return {};
        }
        if (r == 0) {
            lower = row.size() == 1;
        }
        const std::size_t expected = lower ? r + 1 : mK;
        if (row.size() != expected) {
            return Refused(Where(mLast, 0, r) + ": the row of factor correlations holds " +
                           Counted(row.size(), "value", "values") + ", where " +
                           std::to_string(expected) + " belong (" +
                           Counted(mK, "factor", "factors") + ", " +
                           (lower ? "lower triangle" : "square") + ").");
        }
        if (!name.empty() && !SameFactor(name, r, mNames)) {
            return Refused(Where(mLast, 1, r) + ": the factor correlations' row " +
                           std::to_string(r + 1) + " is named \"" + name + "\", not \"" +
                           mNames[r] +
                           "\": they must be over the same factors in the same order as the "
                           "loadings.");
        }
        values.push_back(std::move(row));
        rowLines.push_back(mLast);
        ++at;
    }
    // A row more than the factors: the block is over other factors.
    if (at < mLines.size() && !inTable(at) && !IsBlank(mLines[at].Text) &&
        !IsRule(mLines[at].Text)) {
        std::vector<Value> row;
        std::string name;
        if (rowOf(at, mK, row, name) == 0 && row.size() == (lower ? mK + 1 : mK)) {
            return Refused(Lines() + " and row " + std::to_string(mLines[at].Number) +
                           ": the factor correlations hold more rows than the loadings' " +
                           Counted(mK, "factor", "factors") +
                           ": they must be square over the same factors.");
        }
    }
    if (lower) {
        for (std::size_t r = 0; r < mK; ++r) {
            values[r].resize(mK);
            for (std::size_t c = r + 1; c < mK; ++c) {
                values[r][c] = values[c][r];
            }
        }
    }
    return Checked(values, rowLines, firstColumn);
}

FactorCorrelationsReading BlockReader::Checked(const std::vector<std::vector<Value>> &values,
                                               const std::vector<std::size_t> &rowLines,
                                               const std::vector<std::size_t> &firstColumn) const {
    Matrix<double> phi(mK, mK);
    for (std::size_t r = 0; r < mK; ++r) {
        for (std::size_t c = 0; c < mK; ++c) {
            const Value &v = values[r][c];
            const std::string where =
                Where(rowLines[r], firstColumn.empty() ? 0 : firstColumn[r] + c, c);
            if (!(std::fabs(v.number) <= 1)) {
                return Refused(where + ": the factor correlation " + std::string(v.text) +
                               " is beyond 1 in size.");
            }
            if (r == c && !(std::fabs(v.number - 1) <= HalfUnit(v))) {
                return Refused(where + ": a factor's correlation with itself is 1, not " +
                               std::string(v.text) + ".");
            }
            const Value &mirror = values[c][r];
            if (c > r &&
                !(std::fabs(v.number - mirror.number) <= HalfUnit(v) + HalfUnit(mirror) + 1e-12)) {
                return Refused(where + ": the factor correlation " + std::string(v.text) +
                               " differs from its mirror " + std::string(mirror.text) +
                               " beyond the printed rounding: the matrix must be symmetric.");
            }
            phi.At(r, c) = r == c ? 1.0 : (v.number + mirror.number) / 2;
        }
    }
    // Positive definite: each factor's Cholesky pivot clearly above 0, so that no factor is
    // (nearly) a combination of the others.
    const Eigen::Map<const Eigen::MatrixXd> map(phi.Data(), static_cast<Eigen::Index>(mK),
                                                static_cast<Eigen::Index>(mK));
    for (std::size_t m = 1; m <= mK; ++m) {
        const auto size = static_cast<Eigen::Index>(m);
        const Eigen::LLT<Eigen::MatrixXd> cholesky(map.topLeftCorner(size, size));
        const double pivot =
            cholesky.info() == Eigen::Success ? cholesky.matrixLLT()(size - 1, size - 1) : 0.0;
        if (!(pivot * pivot > 1e-8)) {
            return Refused(Where(rowLines[m - 1], 0, m - 1) +
                           ": the factor correlations are not positive definite: this factor "
                           "is (nearly) a combination of the factors above it, so they cannot "
                           "be factor correlations.");
        }
    }
    FactorCorrelationsReading out;
    out.Found = CorrelationsFound::Read;
    out.Phi = std::move(phi);
    out.FirstLine = mFirst;
    out.LastLine = mLast;
    return out;
}

// lavaan's "Covariances:" with the standardised column: "  f1 ~~" over "    f2  ...  0.459".
FactorCorrelationsReading BlockReader::ReadCovariances(std::size_t title) {
    mFirst = mLines[title].Number;
    std::size_t at = title + 1;
    if (at >= mLines.size() || Lower(mLines[at].Text).find("std.all") == std::string::npos) {
        return {};
    }
    std::vector<std::vector<Value>> values(mK, std::vector<Value>(mK));
    std::vector<std::vector<bool>> seen(mK, std::vector<bool>(mK, false));
    std::vector<std::size_t> rowLines(mK, 0);
    const auto indexOf = [&](std::string_view name) {
        for (std::size_t j = 0; j < mNames.size(); ++j) {
            if (mNames[j] == name) {
                return j;
            }
        }
        return mK;
    };
    std::size_t current = mK;
    bool any = false;
    for (++at; at < mLines.size() && !IsBlank(mLines[at].Text) &&
               (mLines[at].Text.starts_with(' ') || mLines[at].Text.starts_with('\t'));
         ++at) {
        const std::vector<std::string_view> tokens = Tokens(mLines[at].Text);
        if (tokens.size() == 2 && tokens[1] == "~~") {
            current = indexOf(tokens[0]);
            continue;
        }
        const std::size_t other = indexOf(tokens.front());
        if (current == mK || other == mK || tokens.size() < 2) {
            continue; // a covariance of observed variables
        }
        const std::optional<Value> value = ValueOf(tokens.back());
        if (!value) {
            return Refused(Where(mLines[at].Number, tokens.size(), current) + ": \"" +
                           std::string(tokens.back()) +
                           "\" is no number, so the standardised covariance cannot be read.");
        }
        values[current][other] = values[other][current] = *value;
        seen[current][other] = seen[other][current] = true;
        rowLines[std::max(current, other)] = mLines[at].Number;
        mLast = mLines[at].Number;
        any = true;
    }
    if (!any) {
        return {};
    }
    for (std::size_t r = 0; r < mK; ++r) {
        values[r][r] = {1.0, 15, "1"};
        for (std::size_t c = 0; c < r; ++c) {
            if (!seen[r][c]) {
                return Refused(Lines() + ": the covariances hold none of " + mNames[c] + " with " +
                               mNames[r] + ", so the factor correlations are not complete.");
            }
        }
        rowLines[r] = rowLines[r] == 0 ? mFirst : rowLines[r];
    }
    return Checked(values, rowLines, {}); // the messages name the row and the factor
}

// A quoted word of a line as the line writes it.
std::string AsWritten(std::string_view line, const std::string &lower, std::string_view word) {
    return std::string(line.substr(lower.find(word), word.size()));
}

bool IsCovariancesTitle(std::string_view line) {
    return Lower(TrimBlanks(line)).starts_with("covariances:");
}

} // namespace

std::vector<LineSpan> FactorCorrelationsLines(std::span<const TextLine> lines) {
    std::vector<LineSpan> spans;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!IsCorrelationsTitle(lines[k].Text) && !IsCovariancesTitle(lines[k].Text)) {
            continue;
        }
        // Blank lines, rules and a header before the rows; the rows up to a blank line.
        std::size_t at = k + 1;
        while (at < lines.size() && IsBlank(lines[at].Text)) {
            ++at;
        }
        while (at < lines.size() && !IsBlank(lines[at].Text)) {
            ++at;
        }
        spans.push_back({lines[k].Number, lines[at - 1].Number});
        k = at - 1;
    }
    return spans;
}

FactorCorrelationsReading ReadFactorCorrelations(std::span<const TextLine> lines,
                                                 std::size_t tableFirst, std::size_t tableLast,
                                                 std::size_t factors,
                                                 const std::vector<std::string> &factorNames,
                                                 std::string_view label) {
    if (factors < 2) {
        return {};
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (lines[k].Number >= tableFirst && lines[k].Number <= tableLast) {
            continue;
        }
        BlockReader reader(lines, factors, factorNames, label);
        FactorCorrelationsReading found;
        if (IsCovariancesTitle(lines[k].Text)) {
            found = reader.ReadCovariances(k);
        } else if (IsCorrelationsTitle(lines[k].Text)) {
            found = reader.Read(k, tableFirst, tableLast);
        }
        if (found.Found != CorrelationsFound::None) {
            return found;
        }
    }
    return {};
}

std::string ObliqueSignOf(std::span<const TextLine> lines) {
    std::string sign;
    for (const TextLine &line : lines) {
        const std::string lower = Lower(line.Text);
        if (ContainsAny(lower, {"varimax", "quartimax", "equamax", "orthogonal", "\"none\""})) {
            return {};
        }
        // psych prints "(pattern matrix) based upon ..." over every rotation.
        if (!sign.empty() || lower.find("based upon") != std::string::npos) {
            continue;
        }
        for (const std::string_view word :
             {"pattern matrix", "oblimin", "promax", "geomin", "quartimin", "oblique"}) {
            if (lower.find(word) != std::string::npos) {
                sign = "line " + std::to_string(line.Number) + ": '" +
                       AsWritten(line.Text, lower, word) + "'";
                break;
            }
        }
    }
    return sign;
}

std::string ObliqueWarning(std::string_view label, const std::string &sign) {
    return "Solution " + std::string(label) + " looks like an oblique pattern (" + sign +
           ") but holds no factor correlations: its factors were taken as uncorrelated. Paste "
           "its factor correlations below its loadings to use them.";
}

SolutionReading WithFactorCorrelations(SolutionReading reading, std::span<const TextLine> lines,
                                       std::size_t tableFirst, std::size_t tableLast,
                                       std::string_view label) {
    if (!reading.Read) {
        return reading;
    }
    Solution &solution = reading.Result;
    const std::string name = "Solution " + std::string(label);
    const FactorCorrelationsReading found = ReadFactorCorrelations(
        lines, tableFirst, tableLast, solution.Factors, solution.FactorNames, label);
    if (found.Found == CorrelationsFound::Refused) {
        SolutionReading failed;
        failed.Problem = found.Problem;
        return failed;
    }
    if (found.Found == CorrelationsFound::Read) {
        solution.Correlations = found.Phi;
        solution.Notes.push_back(name + ": factor correlations read from lines " +
                                 std::to_string(found.FirstLine) + " to " +
                                 std::to_string(found.LastLine) + " and used.");
        return reading;
    }
    solution.ObliqueSign = solution.Factors < 2 ? std::string() : ObliqueSignOf(lines);
    if (!solution.ObliqueSign.empty()) {
        solution.Notes.push_back(ObliqueWarning(label, solution.ObliqueSign));
    }
    return reading;
}

} // namespace calc
