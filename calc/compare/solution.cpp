// Reading factor solutions and lining two of them up; see solution.h.
//
// A paste is read in four steps: its lines are classified (blank, a rule, a row of a table,
// text), runs of rows become blocks with the header, spanner and heading found above them,
// blocks that are no loadings (sums of squares, factor correlations, uniquenesses) are passed
// over and wrapped column blocks joined, and the one table left is placed cell by cell into a
// grid, by the separators or by the columns the characters stand in, whose columns are then
// read as names, columns set aside, or factors.
#include "calc/compare/solution.h"

#include "calc/compare/read/factorcorrelations.h"
#include "calc/compare/read/grid.h"
#include "calc/compare/read/lines.h"
#include "calc/compare/read/longtable.h"
#include "calc/compare/read/width.h"

#include "calc/text.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <numeric>
#include <optional>
#include <set>

namespace calc {
namespace {

constexpr std::string_view kMaxVariablesText = "10,000";
static_assert(kMaxVariables == 10'000, "kMaxVariablesText spells kMaxVariables");
constexpr std::string_view kUnicodeMinus = "\xE2\x88\x92"; // U+2212
// Loadings up to this size are read, beyond 1 with a note; beyond it a value is no loading.
constexpr double kLargestLoading = 1.5;

// How to print every loading, for the message about blank cells.
constexpr std::string_view kPrintEveryLoading =
    "Print or export every loading (R: print(fa$loadings, cutoff = 0) or print(fa, cut = 0); "
    "lavaan: summary(fit, cutoff = 0); SPSS: clear \"Suppress small coefficients\" under "
    "Options; jamovi: set \"Hide loadings below\" to 0; JASP: set \"Display loadings above\" to "
    "0; Stata: leave out blanks()), or tick \"Blank cells as 0\" to read them as 0.";

using read::Grid;
using read::Line;
using read::Owned;
using read::Token;

enum class Separator { Tab, Semicolon, Comma, Pipe, Blanks };

char MarkOf(Separator separator) {
    switch (separator) {
    case Separator::Tab:
        return '\t';
    case Separator::Semicolon:
        return ';';
    case Separator::Pipe:
        return '|';
    default:
        return ',';
    }
}

// ---- Words ----

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char &ch : lower) {
        if (ch >= 'A' && ch <= 'Z') {
            ch = static_cast<char>(ch - 'A' + 'a');
        }
    }
    return lower;
}

bool ContainsAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [text](std::string_view w) { return text.find(w) != std::string::npos; });
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [text](std::string_view w) { return text.starts_with(w); });
}

std::string NumberedName(std::string_view prefix, std::size_t number) {
    return std::string(prefix) + std::to_string(number);
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// "a, b and c".
std::string Listed(const std::vector<std::string> &items) {
    std::string text;
    for (std::size_t k = 0; k < items.size(); ++k) {
        text += (k == 0 ? "" : k + 1 == items.size() ? " and " : ", ") + items[k];
    }
    return text;
}

using read::IsBlankLine;

// ---- Cells ----

// Reads a quoted cell that starts at pos: its text without the quotes (a doubled quote inside
// standing for one), and pos moved past the closing quote. Nothing when it is not closed.
std::optional<std::string_view> ReadQuoted(std::string_view line, std::size_t &pos, Owned &owned) {
    bool doubled = false;
    std::size_t close = pos + 1;
    for (; close < line.size(); ++close) {
        if (line[close] != '"') {
            continue;
        }
        if (close + 1 < line.size() && line[close + 1] == '"') {
            doubled = true;
            ++close;
        } else {
            break;
        }
    }
    if (close >= line.size()) {
        return std::nullopt;
    }
    std::string_view inner = line.substr(pos + 1, close - pos - 1);
    if (doubled) {
        std::string text(inner);
        for (std::size_t q = text.find("\"\""); q != std::string::npos;
             q = text.find("\"\"", q + 1)) {
            text.erase(q, 1);
        }
        inner = owned.emplace_back(std::move(text));
    }
    pos = close + 1;
    return inner;
}

// Whether a character of the line lies outside quoted cells, for each byte.
std::vector<bool> OutsideQuotes(std::string_view line) {
    std::vector<bool> outside(line.size(), true);
    bool inQuotes = false;
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        if (line[pos] == '"') {
            inQuotes = !inQuotes;
            outside[pos] = false;
        } else {
            outside[pos] = !inQuotes;
        }
    }
    return outside;
}

bool HasOutsideQuotes(std::string_view line, char mark) {
    std::vector<bool> outside = OutsideQuotes(line);
    // R's labels of rows and columns, [1,] and [,1], hold commas that separate nothing.
    for (std::size_t open = line.find('['); open != std::string_view::npos;
         open = line.find('[', open + 1)) {
        const std::size_t close = line.find(']', open);
        if (close == std::string_view::npos) {
            break;
        }
        std::fill(outside.begin() + static_cast<std::ptrdiff_t>(open),
                  outside.begin() + static_cast<std::ptrdiff_t>(close), false);
    }
    for (std::size_t pos = line.find(mark); pos != std::string_view::npos;
         pos = line.find(mark, pos + 1)) {
        if (outside[pos]) {
            return true;
        }
    }
    return false;
}

// Splits a line at the separator outside quoted cells.
std::vector<Token> SplitSeparated(std::string_view line, char mark, Owned &owned) {
    std::vector<Token> cells;
    std::size_t pos = 0;
    for (;;) {
        Token cell;
        while (const std::size_t blank = BlankLength(line, pos)) {
            pos += blank;
        }
        const std::size_t start = pos;
        if (pos < line.size() && line[pos] == '"') {
            std::size_t after = pos;
            if (const auto inner = ReadQuoted(line, after, owned)) {
                cell.text = *inner;
                cell.quoted = true;
                pos = after;
            }
        }
        const std::size_t end = std::min(line.find(mark, pos), line.size());
        if (!cell.quoted || !TrimBlanks(line.substr(pos, end - pos)).empty()) {
            cell.text = TrimBlanks(line.substr(start, end - start));
            cell.quoted = false; // text after the closing quote: the cell is taken as written
        }
        cells.push_back(cell);
        if (end == line.size()) {
            return cells;
        }
        pos = end + 1;
    }
}

// Splits a line of a pipe table: the cells between its bars, the outer bars' empty cells left
// out ("| x1 | .71 |" and "x1 | .71" give the same two cells).
std::vector<Token> SplitPiped(std::string_view line, Owned &owned) {
    std::vector<Token> cells = SplitSeparated(line, '|', owned);
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.ends_with('|') && cells.size() > 1 && cells.back().text.empty()) {
        cells.pop_back();
    }
    if (trimmed.starts_with('|') && cells.size() > 1 && cells.front().text.empty()) {
        cells.erase(cells.begin());
    }
    return cells;
}

// A rule of dashes, equals signs, underscores, bars, crosses or box drawing; the colons of a
// Markdown rule's alignment ("|:---|--:|") among its dashes.
bool IsRuleText(std::string_view text) {
    if (text.empty() ||
        (text.find(':') != std::string_view::npos && text.find('-') == std::string_view::npos)) {
        return false;
    }
    for (std::size_t pos = 0; pos < text.size();) {
        const char ch = text[pos];
        if (ch == '-' || ch == '=' || ch == '_' || ch == '|' || ch == '+' || ch == ' ' ||
            ch == ':') {
            ++pos;
        } else if (text.substr(pos, 2) == "\xE2\x94" || text.substr(pos, 2) == "\xE2\x95") {
            pos += 3; // box drawing: U+2500 to U+257F
        } else {
            return false;
        }
    }
    return true;
}

// Splits blank-aligned text into its runs of characters, each with the characters it covers;
// a '|' is a rule of its own. A quoted cell may hold blanks.
std::vector<Token> SplitAligned(std::string_view line, Owned &owned) {
    std::vector<Token> tokens;
    std::size_t pos = 0;
    std::size_t column = 0; // characters before pos
    const auto advance = [&](std::size_t to) {
        column += read::DisplayWidth(line.substr(pos, to - pos));
        pos = to;
    };
    for (;;) {
        while (const std::size_t blank = BlankLength(line, pos)) {
            advance(pos + blank);
        }
        if (pos >= line.size()) {
            return tokens;
        }
        Token token;
        token.from = column;
        const std::size_t start = pos;
        if (line[pos] == '|') {
            token.rule = true;
            token.text = line.substr(pos, 1);
            advance(pos + 1);
        } else {
            std::size_t after = pos;
            std::optional<std::string_view> inner;
            if (line[pos] == '"') {
                inner = ReadQuoted(line, after, owned);
            }
            if (inner && (after == line.size() || BlankLength(line, after) > 0)) {
                token.text = *inner;
                token.quoted = true;
                advance(after);
            } else {
                std::size_t end = pos;
                while (end < line.size() && BlankLength(line, end) == 0 && line[end] != '|') {
                    ++end;
                }
                token.text = line.substr(start, end - start);
                advance(end);
            }
        }
        // A cell of bytes that begin no character (stray UTF-8 continuation bytes) still stands
        // in a column of its own: a cell of no width would lie in none.
        token.to = std::max(column, token.from + 1);
        tokens.push_back(token);
    }
}

// ---- What a cell holds ----

enum class CellKind { Empty, Number, Suppressed, Bound, Text };

struct CellReading {
    CellKind kind = CellKind::Empty;
    std::string_view numeral; // a number's text without marks
    bool marked = false;      // a significance mark was taken off
    bool spacedMinus = false; // "− .5": the calculator needs the blank taken out
};

bool IsSuppressedMark(std::string_view text) {
    return text == "." || text == "-" || text == "--" || text == "\xE2\x80\x93" ||
           text == "\xE2\x80\x94" || text == "\xE2\x80\x95" || text == kUnicodeMinus;
}

// Takes the significance marks off the end of a cell: '*', a dagger, and blanks before them.
std::string_view WithoutMarks(std::string_view text, bool &marked) {
    for (;;) {
        if (text.ends_with('*')) {
            text.remove_suffix(1);
        } else if (text.ends_with("\xE2\x80\xA0") || text.ends_with("\xE2\x80\xA1")) {
            text.remove_suffix(3);
        } else {
            return TrimBlanks(text);
        }
        marked = true;
        text = TrimBlanks(text);
    }
}

CellReading ReadCell(const Token &token) {
    CellReading reading;
    if (token.text.empty()) {
        return reading;
    }
    std::string_view text = WithoutMarks(token.text, reading.marked);
    if (text.empty() || IsSuppressedMark(text)) {
        reading.kind = text.empty() && !reading.marked ? CellKind::Empty : CellKind::Suppressed;
        return reading;
    }
    for (const std::string_view sign :
         {std::string_view("<="), std::string_view(">="), std::string_view("<"),
          std::string_view(">"), std::string_view("\xE2\x89\xA4"),
          std::string_view("\xE2\x89\xA5")}) {
        if (text.starts_with(sign) && IsPlainNumber(text.substr(sign.size()))) {
            reading.kind = CellKind::Bound;
            return reading;
        }
    }
    if (text.starts_with(kUnicodeMinus) && BlankLength(text, kUnicodeMinus.size()) > 0) {
        const std::string_view rest = TrimBlanks(text.substr(kUnicodeMinus.size()));
        if (!rest.empty() && (IsDigit(rest.front()) || rest.front() == '.') &&
            IsPlainNumber(rest)) {
            reading.kind = CellKind::Number;
            reading.numeral = text;
            reading.spacedMinus = true;
            return reading;
        }
    }
    if (IsPlainNumber(text)) {
        reading.kind = CellKind::Number;
        reading.numeral = TrimBlanks(text);
        return reading;
    }
    reading.kind = CellKind::Text;
    return reading;
}

bool IsValueKind(CellKind kind) {
    return kind == CellKind::Number || kind == CellKind::Suppressed || kind == CellKind::Bound;
}

// A whole number as written: digits with an optional sign, no point and no exponent.
std::optional<long long> WholeNumber(std::string_view text) {
    text = TrimBlanks(text);
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 12 ||
        !std::all_of(text.begin(), text.end(), [](char ch) { return IsDigit(ch); })) {
        return std::nullopt;
    }
    return std::stoll(std::string(text));
}

// ---- The separator ----

// A comma between two digits, as a decimal comma stands.
bool IsDecimalCommaNumber(std::string_view token) {
    bool marked = false;
    token = WithoutMarks(token, marked);
    const std::size_t comma = token.find(',');
    return comma != std::string_view::npos && comma > 0 && comma + 1 < token.size() &&
           IsDigit(token[comma - 1]) && IsDigit(token[comma + 1]) && IsPlainNumber(token);
}

bool HasDecimalPoint(std::string_view text) {
    for (std::size_t pos = text.find('.'); pos != std::string_view::npos;
         pos = text.find('.', pos + 1)) {
        if (pos + 1 < text.size() && IsDigit(text[pos + 1])) {
            return true;
        }
    }
    return false;
}

// Whether the lines with bars are those of a pipe table: a bar between every two cells, so
// that no stretch between bars holds two numbers or two words set apart by a gap, as the
// blank-aligned columns between Stata's two rules do.
bool IsPipeTable(const std::vector<const Line *> &withBars) {
    Owned owned;
    bool numbers = false;
    for (const Line *line : withBars) {
        for (const Token &cell : SplitSeparated(line->text, '|', owned)) {
            if (cell.text.find("  ") != std::string_view::npos) {
                return false;
            }
            std::size_t inCell = 0;
            for (const Token &word : SplitAligned(cell.text, owned)) {
                inCell += IsPlainNumber(word.text) ? 1 : 0;
            }
            if (inCell > 1) {
                return false;
            }
            numbers = numbers || inCell == 1;
        }
    }
    return numbers;
}

struct SeparatorChoice {
    Separator separator = Separator::Blanks;
    std::size_t ambiguousRow = 0; // a row whose commas may be either; 0 when decided
};

// The separator of a whole paste, decided outside quoted cells: Tab, ';' or ',' when two lines
// in a row hold it (so a comma in a "Call:" line is no separator), else blanks. A comma is a
// decimal comma only where the commas cannot separate cells; when they may be either, it is not
// decided.
SeparatorChoice ChooseSeparator(const std::vector<Line> &lines) {
    // A mark separates the cells of a table where two lines in a row hold it and it sets a
    // number apart in one of them: the commas of "(obs=1,998)" under a command, or of a label
    // "(1=left, 5=right)", separate nothing.
    const auto setsApartANumber = [](const Line &line, char mark) {
        Owned owned;
        const std::vector<Token> cells = SplitSeparated(line.text, mark, owned);
        return cells.size() >= 2 && std::any_of(cells.begin(), cells.end(), [](const Token &c) {
                   bool marked = false;
                   return IsPlainNumber(WithoutMarks(c.text, marked));
               });
    };
    const auto inTwoLines = [&](char mark, std::vector<const Line *> *holding) {
        bool found = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const bool here = HasOutsideQuotes(lines[i].text, mark);
            if (here && holding) {
                holding->push_back(&lines[i]);
            }
            if (here && i + 1 < lines.size() && HasOutsideQuotes(lines[i + 1].text, mark) &&
                (setsApartANumber(lines[i], mark) || setsApartANumber(lines[i + 1], mark))) {
                found = true;
            }
        }
        return found;
    };
    if (inTwoLines('\t', nullptr)) {
        return {Separator::Tab, 0};
    }
    if (inTwoLines(';', nullptr)) {
        return {Separator::Semicolon, 0};
    }
    if (std::vector<const Line *> withBars; inTwoLines('|', &withBars) && IsPipeTable(withBars)) {
        return {Separator::Pipe, 0};
    }
    std::vector<const Line *> withCommas;
    if (!inTwoLines(',', &withCommas)) {
        return {Separator::Blanks, 0};
    }
    if (std::any_of(withCommas.begin(), withCommas.end(),
                    [](const Line *l) { return HasDecimalPoint(l->text); })) {
        return {Separator::Comma, 0};
    }
    Owned owned;
    bool decimalsPossible = true;
    bool separatorPossible = true;
    for (const Line *line : withCommas) {
        for (const Token &token : SplitAligned(line->text, owned)) {
            if (!token.quoted && token.text.find(',') != std::string_view::npos &&
                !IsDecimalCommaNumber(token.text)) {
                decimalsPossible = false;
            }
        }
        for (const Token &cell : SplitSeparated(line->text, ',', owned)) {
            std::size_t numbers = 0;
            for (const Token &word : SplitAligned(cell.text, owned)) {
                numbers += IsPlainNumber(word.text) ? 1 : 0;
            }
            if (!cell.quoted && numbers >= 2) {
                separatorPossible = false; // "5 -0" of "0,5 -0,1"
            }
        }
    }
    if (decimalsPossible && separatorPossible) {
        return {Separator::Comma, withCommas.front()->number};
    }
    return {separatorPossible ? Separator::Comma : Separator::Blanks, 0};
}

// ---- Lines classified ----

std::size_t WordCount(std::string_view text) {
    std::size_t words = 0;
    bool inWord = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t blank = BlankLength(text, pos);
        if (blank > 0) {
            inWord = false;
            pos += blank;
            continue;
        }
        words += inWord ? 0 : 1;
        inWord = true;
        ++pos;
    }
    return words;
}

enum class LineKind { Blank, Rule, Row, Text };

struct Entry {
    Line line;
    std::vector<Token> tokens;
    LineKind kind = LineKind::Text;
};

// The cells of a line that are not '|' rules.
std::vector<const Token *> Cells(const Entry &entry) {
    std::vector<const Token *> cells;
    for (const Token &token : entry.tokens) {
        if (!token.rule) {
            cells.push_back(&token);
        }
    }
    return cells;
}

// The words of a row's name as printed, blank-aligned: those before its first value, or, for
// a label of two words or more that holds numbers ("Trust in parliament, 2019", "Income (in
// 1,000 EUR)"), its words joined by single blanks up to the last that is text or a whole
// number, where only values follow, set apart by two blanks or more as a padded column of
// labels sets them.
std::size_t LeadingWords(const std::vector<const Token *> &cells) {
    std::size_t count = 0;
    while (count < cells.size() && ReadCell(*cells[count]).kind == CellKind::Text) {
        ++count;
    }
    if (count < 2 || count == cells.size()) {
        return count;
    }
    std::size_t end = count;
    std::size_t k = count;
    for (; k < cells.size() && cells[k]->from <= cells[k - 1]->to + 1; ++k) {
        if (ReadCell(*cells[k]).kind == CellKind::Text || WholeNumber(cells[k]->text)) {
            end = k + 1;
        }
    }
    if (end == count || end == cells.size() || cells[end]->from <= cells[end - 1]->to + 1) {
        return count;
    }
    for (std::size_t m = 0; m < cells.size(); ++m) {
        const std::string_view word = cells[m]->text;
        const bool value = IsValueKind(ReadCell(*cells[m]).kind);
        if ((m < end && (word.ends_with('=') || word.ends_with(':'))) || (m >= end && !value)) {
            return count; // "Log likelihood = -5.2   AIC = 24.4"
        }
    }
    return end;
}

std::string RowName(const Entry &entry, Separator separator) {
    const std::vector<const Token *> cells = Cells(entry);
    if (separator != Separator::Blanks) {
        return cells.empty() ? std::string() : std::string(cells.front()->text);
    }
    std::string name;
    const std::size_t words = LeadingWords(cells);
    for (std::size_t k = 0; k < words; ++k) {
        name += (k == 0 ? "" : " ") + std::string(cells[k]->text);
    }
    return name;
}

bool IsTitle(const Entry &entry);

// A statistic with its value or an argument of a call ("Alpha:  0.84", "G.6:  0.84",
// "covar = covar)"), no row of a table and no header: a word that ends with ':' or '=' before
// the first number.
bool IsStatement(const std::vector<const Token *> &cells) {
    for (const Token *cell : cells) {
        if (ReadCell(*cell).kind != CellKind::Text) {
            return false;
        }
        if (cell->text.ends_with(':') || cell->text.ends_with('=')) {
            return true;
        }
    }
    return false;
}

LineKind Classify(const Entry &entry, Separator separator) {
    const std::vector<const Token *> cells = Cells(entry);
    if (std::all_of(cells.begin(), cells.end(), [](const Token *t) { return t->text.empty(); })) {
        return entry.tokens.empty() ? LineKind::Blank : LineKind::Rule;
    }
    if (std::all_of(entry.tokens.begin(), entry.tokens.end(),
                    [](const Token &t) { return t.text.empty() || IsRuleText(t.text); })) {
        return LineKind::Rule;
    }
    if (separator != Separator::Blanks) {
        // A name or nothing in the first cell, and only values or empty cells after it.
        if (cells.size() < 2) {
            return LineKind::Text;
        }
        const CellKind first = ReadCell(*cells.front()).kind;
        bool anyValue = IsValueKind(first);
        for (std::size_t k = 1; k < cells.size(); ++k) {
            const CellKind kind = ReadCell(*cells[k]).kind;
            if (kind == CellKind::Text) {
                return LineKind::Text;
            }
            anyValue = anyValue || IsValueKind(kind);
        }
        if (!anyValue && WordCount(cells.front()->text) >= 3) {
            return LineKind::Text; // a footnote copied with the table's empty cells
        }
        return LineKind::Row;
    }
    const std::size_t words = LeadingWords(cells);
    for (std::size_t k = 0; k < words; ++k) {
        const std::string_view word = cells[k]->text;
        if (word == "=" || word.ends_with('=') || word.ends_with(':')) {
            return LineKind::Text; // "Mean item complexity =  1.9", "Call: ..."
        }
    }
    // A title that states a cutoff ("Schmid Leiman Factor loadings greater than  0.2"), a
    // caption ("Table 7.").
    const bool caption =
        words == 1 && StartsWithAny(Lower(cells.front()->text), {"table", "figure", "tab."});
    if (words == cells.size() ||
        (words + 1 == cells.size() && (caption || (words >= 3 && IsTitle(entry))))) {
        return LineKind::Text;
    }
    for (std::size_t k = words; k < cells.size(); ++k) {
        if (!IsValueKind(ReadCell(*cells[k]).kind)) {
            return LineKind::Text;
        }
    }
    return LineKind::Row;
}

// Joins what a blank-aligned printout splits: a '*' flag printed apart from its number, and a
// U+2212 minus with a blank after it.
void JoinSplitCells(std::vector<Token> &tokens, std::string_view line) {
    const auto spanning = [line](const Token &a, const Token &b) {
        Token joined = a;
        const auto start = static_cast<std::size_t>(a.text.data() - line.data());
        const std::size_t end =
            static_cast<std::size_t>(b.text.data() - line.data()) + b.text.size();
        joined.text = line.substr(start, end - start);
        joined.to = b.to;
        return joined;
    };
    std::vector<Token> out;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        const Token &t = tokens[k];
        if (!out.empty() && !t.quoted && !t.rule && !t.text.empty() &&
            t.text.find_first_not_of('*') == std::string_view::npos &&
            ReadCell(out.back()).kind == CellKind::Number && !out.back().quoted) {
            out.back() = spanning(out.back(), t);
            continue;
        }
        if (t.text == kUnicodeMinus && k + 1 < tokens.size() && tokens[k + 1].from == t.to + 1 &&
            !tokens[k + 1].quoted && ReadCell(tokens[k + 1]).kind == CellKind::Number &&
            (IsDigit(tokens[k + 1].text.front()) || tokens[k + 1].text.front() == '.')) {
            out.push_back(spanning(t, tokens[k + 1]));
            ++k;
            continue;
        }
        out.push_back(t);
    }
    tokens = std::move(out);
}

// ---- Blocks: runs of rows with what stands above them ----

// The first words of a row that sums up the factors rather than a variable.
bool IsSummaryLabel(std::string_view name) {
    const std::string lower = Lower(TrimBlanks(name));
    return StartsWithAny(lower, {"ss loadings", "sum of sq", "sums of sq", "proportion var",
                                 "proportion explained", "proportion of", "cumulative",
                                 "eigenvalue", "% of var", "% var", "variance explained",
                                 "explained variance", "total variance", "mean item complexity"});
}

std::string LineText(const Entry &entry) {
    std::string text;
    for (const Token *cell : Cells(entry)) {
        if (!cell->text.empty()) {
            text += (text.empty() ? "" : " ") + std::string(cell->text);
        }
    }
    return text;
}

// A title of a table of loadings: Kavo passes it over and never takes it for a header.
bool IsLoadingsTitle(const std::string &lower) {
    return ContainsAny(
        lower, {"loading", "pattern", "structure", "component matrix", "factor matrix", "rotated"});
}

bool IsTitle(const Entry &entry) {
    const std::string lower = Lower(LineText(entry));
    return IsLoadingsTitle(lower) || lower.ends_with(':') ||
           ContainsAny(lower, {"matrix", "table", "factor analysis", "method",
                               "call:", "correlations of", "uniquenesses"}) ||
           StartsWithAny(lower, {"note", "a. "});
}

// A heading over a block that is no table of loadings.
std::optional<std::string> PassedOverByHeading(const std::string &heading) {
    const std::string lower = Lower(heading);
    // The standard errors and tests of the loadings under their title (Mplus's "S.E. GEOMIN
    // ROTATED LOADINGS", "Est./S.E. ...").
    if (StartsWithAny(TrimBlanks(lower), {"s.e.", "est./s.e.", "standard error"})) {
        return "standard errors and tests of the loadings";
    }
    if (IsLoadingsTitle(lower) && !ContainsAny(lower, {"sum of sq", "eigenvalue"})) {
        return std::nullopt;
    }
    if (ContainsAny(lower, {"uniqueness", "unique variance", "residual variance"})) {
        return "uniquenesses";
    }
    if (ContainsAny(lower, {"correlation", "covariance"})) {
        return "factor correlations";
    }
    if (ContainsAny(lower, {"eigenvalue", "variance explained", "total variance", "sum of sq"})) {
        return "eigenvalues and variances";
    }
    if (ContainsAny(lower, {"communalit"})) {
        return "communalities";
    }
    if (ContainsAny(lower, {"score adequacy"})) {
        return "factor score adequacy";
    }
    if (ContainsAny(lower, {"rotation matrix", "transformation matrix"})) {
        return "the rotation matrix";
    }
    return std::nullopt;
}

// A header over statistics of the factors, as Stata's table of variances prints one.
bool IsFactorStatisticsHeader(const std::string &header) {
    const std::string lower = Lower(header);
    return ContainsAny(lower, {"variance", "eigenvalue"}) &&
           ContainsAny(lower, {"difference", "proportion", "cumulative"});
}

struct Block {
    std::size_t first = 0, last = 0; // entries of its rows, rules and blank lines between
    std::optional<std::size_t> header, spanner, heading; // entries
    bool numberedHeader = false;           // the header is the first row: 1, 2, 3, ...
    std::optional<std::string> passedOver; // what it is, when it holds no loadings
};

// The first number of a row that holds whole numbers s, s + 1, ..., k (s at least 1) after an
// empty name: the header that SPSS, jamovi and Mplus print over numbered factors, s above 1
// where Mplus wraps a wide table into column blocks. Nothing when the row is no such header.
std::optional<long long> NumberedRowStart(const Entry &entry, Separator separator) {
    const std::vector<const Token *> cells = Cells(entry);
    std::size_t k = 0;
    if (separator != Separator::Blanks) {
        if (cells.empty() || !cells.front()->text.empty()) {
            return std::nullopt;
        }
        k = 1;
    }
    std::optional<long long> start;
    long long expected = 0;
    for (; k < cells.size(); ++k) {
        if (cells[k]->text.empty() && separator != Separator::Blanks) {
            continue;
        }
        const auto number = WholeNumber(cells[k]->text);
        if (!number || (start && *number != expected) || *number < 1) {
            return std::nullopt;
        }
        start = start.value_or(*number);
        expected = *number + 1;
    }
    return start;
}

bool IsNumberedRow(const Entry &entry, Separator separator) {
    return NumberedRowStart(entry, separator) == 1;
}

// The most cells a row of the block holds.
std::size_t WidestRow(const std::vector<Entry> &entries, const Block &block) {
    std::size_t widest = 0;
    for (std::size_t k = block.first; k <= block.last; ++k) {
        if (entries[k].kind == LineKind::Row) {
            widest = std::max(widest, Cells(entries[k]).size());
        }
    }
    return widest;
}

// A name alone where the names of a blank-aligned table stand: a row whose every loading is
// blank.
bool IsNameOnlyRow(const Entry &entry, const Entry &firstRow, Separator separator) {
    if (separator != Separator::Blanks || IsTitle(entry)) {
        return false;
    }
    const std::vector<const Token *> cells = Cells(entry);
    const std::vector<const Token *> first = Cells(firstRow);
    return cells.size() == 1 && !first.empty() && LeadingWords(first) > 0 &&
           cells.front()->from == first.front()->from && !cells.front()->quoted;
}

// Whether the lines after `header` repeat the names of the rows first to last, as a column block
// that R wrapped at the console width does; rows all blank there are then rows too.
bool WrappedBlockFollows(std::vector<Entry> &entries, std::size_t first, std::size_t last,
                         std::size_t header, Separator separator) {
    std::vector<std::string> names;
    for (std::size_t k = first; k <= last; ++k) {
        if (entries[k].kind == LineKind::Row) {
            names.push_back(RowName(entries[k], separator));
        }
    }
    if (names.empty() || names.front().empty() || header + names.size() >= entries.size()) {
        return false;
    }
    for (std::size_t t = 0; t < names.size(); ++t) {
        const Entry &entry = entries[header + 1 + t];
        const std::vector<const Token *> cells = Cells(entry);
        const bool nameOnly =
            entry.kind == LineKind::Text && cells.size() == 1 && cells.front()->text == names[t];
        if (!nameOnly && !(entry.kind == LineKind::Row && RowName(entry, separator) == names[t])) {
            return false;
        }
    }
    for (std::size_t t = 0; t < names.size(); ++t) {
        entries[header + 1 + t].kind = LineKind::Row;
    }
    return true;
}

std::vector<Block> FindBlocks(std::vector<Entry> &entries, Separator separator) {
    std::vector<Block> blocks;
    const std::size_t n = entries.size();
    const auto nextNonRule = [&](std::size_t from) {
        while (from < n && entries[from].kind == LineKind::Rule) {
            ++from;
        }
        return from;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (entries[i].kind != LineKind::Row) {
            continue;
        }
        Block block;
        block.first = i;
        std::size_t last = i;
        const std::string firstName = RowName(entries[i], separator);
        const bool startsSums = IsSummaryLabel(firstName);
        for (std::size_t j = i + 1; j < n; ++j) {
            const LineKind kind = entries[j].kind;
            if (kind == LineKind::Row) {
                if (IsSummaryLabel(RowName(entries[j], separator)) != startsSums) {
                    break;
                }
                last = j;
            } else if (kind == LineKind::Text) {
                if (IsNameOnlyRow(entries[j], entries[i], separator)) {
                    entries[j].kind = LineKind::Row; // every loading below the cutoff
                    last = j;
                    continue;
                }
                if (WrappedBlockFollows(entries, i, last, j, separator)) {
                    break;
                }
                const std::size_t next = nextNonRule(j + 1);
                if (next >= n || entries[next].kind != LineKind::Row) {
                    break;
                }
                const std::string nextName = RowName(entries[next], separator);
                if ((!firstName.empty() && nextName == firstName) || IsSummaryLabel(nextName) ||
                    IsTitle(entries[j])) {
                    break; // a wrapped block's header, the sums' header, or another table
                }
                entries[j].kind = LineKind::Row; // a bad row inside the table
                last = j;
            } else if (kind == LineKind::Blank) {
                break;
            }
        }
        block.last = last;
        blocks.push_back(block);
        i = last;
    }
    // A line just above or below the rows that holds a loading among words is a bad row of the
    // table ("x3 .4 NA"), not a heading or a footnote, which report no number with a point.
    const auto badRow = [&](const Entry &entry, const Block &block) {
        if (entry.kind != LineKind::Text || IsTitle(entry)) {
            return false;
        }
        const std::vector<const Token *> cells = Cells(entry);
        if (cells.size() > WidestRow(entries, block) + 1) {
            return false; // a sentence
        }
        if ((separator != Separator::Blanks && cells.size() < 2) || IsStatement(cells)) {
            return false;
        }
        // A loading, or a cell that begins as one ("0.84-0.37", two run together).
        return std::any_of(cells.begin(), cells.end(), [](const Token *cell) {
            const std::size_t numeral = NumeralLength(cell->text);
            return (ReadCell(*cell).kind == CellKind::Number && !WholeNumber(cell->text)) ||
                   (numeral > 0 && HasDecimalPoint(cell->text.substr(0, numeral)) &&
                    cell->text.size() > numeral && cell->text[numeral] != ')');
        });
    };
    for (Block &block : blocks) {
        while (block.first > 0 && badRow(entries[block.first - 1], block)) {
            entries[--block.first].kind = LineKind::Row;
        }
        while (block.last + 1 < n && badRow(entries[block.last + 1], block)) {
            entries[++block.last].kind = LineKind::Row;
        }
    }
    // Rows after blank lines alone, with no header of their own, go on the table above.
    std::vector<Block> merged;
    for (const Block &block : blocks) {
        if (!merged.empty()) {
            const Block &prev = merged.back();
            bool onlyBlanks = true;
            for (std::size_t k = prev.last + 1; k < block.first; ++k) {
                onlyBlanks = onlyBlanks && entries[k].kind == LineKind::Blank;
            }
            if (onlyBlanks && prev.last + 1 < block.first &&
                !NumberedRowStart(entries[block.first], separator) &&
                IsSummaryLabel(RowName(entries[prev.first], separator)) ==
                    IsSummaryLabel(RowName(entries[block.first], separator))) {
                merged.back().last = block.last;
                continue;
            }
        }
        merged.push_back(block);
    }
    return merged;
}

// The entry above `from` that is no rule, past at most `blanks` blank lines.
std::optional<std::size_t> Above(const std::vector<Entry> &entries, std::size_t from, int blanks) {
    while (from > 0) {
        --from;
        if (entries[from].kind == LineKind::Rule) {
            continue;
        }
        if (entries[from].kind == LineKind::Blank) {
            if (blanks-- == 0) {
                return std::nullopt;
            }
            continue;
        }
        return from;
    }
    return std::nullopt;
}

bool IsSpanner(const Entry &entry) {
    const std::vector<const Token *> cells = Cells(entry);
    const auto words =
        std::count_if(cells.begin(), cells.end(), [](const Token *t) { return !t->text.empty(); });
    return words == 1 && !IsTitle(entry);
}

// A header names columns: no title, no sentence (words ending in a full stop, or far more words
// than the rows have cells), and no number with a point, as a sentence reports one.
bool IsNotLoadingsHeader(std::string_view header);

bool CanBeHeader(const Entry &entry, std::size_t widest) {
    const std::vector<const Token *> cells = Cells(entry);
    // "Loading" names a column where the header names statistics beside it ("Item  Loading
    // SE  t Value  p"); elsewhere it titles a table.
    const bool namesStatistics = std::any_of(
        cells.begin(), cells.end(), [](const Token *c) { return IsNotLoadingsHeader(c->text); });
    if (entry.kind != LineKind::Text || (IsTitle(entry) && !namesStatistics)) {
        return false;
    }
    if (IsStatement(cells)) {
        return false;
    }
    std::size_t words = 0;
    for (const Token *cell : cells) {
        words += WordCount(cell->text);
    }
    // A full stop ends a sentence, but not an abbreviation alone in a cell of its own
    // ("Comm." between Tabs).
    const bool abbreviation =
        entry.line.text.find('\t') != std::string_view::npos && WordCount(cells.back()->text) == 1;
    if (words > 2 * widest + 1 ||
        (words >= 3 && cells.back()->text.ends_with('.') && !abbreviation)) {
        return false;
    }
    return std::none_of(cells.begin(), cells.end(), [](const Token *cell) {
        return ReadCell(*cell).kind == CellKind::Number && !WholeNumber(cell->text);
    });
}

void FindHeader(const std::vector<Entry> &entries, Block &block, Separator separator) {
    std::optional<std::size_t> top;
    // A single number heads a column only over named rows; over numbers it may be a loading.
    const auto numbered = [&] {
        const auto start = NumberedRowStart(entries[block.first], separator);
        if (!start || block.first >= block.last) {
            return false;
        }
        std::size_t next = block.first + 1;
        while (next < block.last && entries[next].kind != LineKind::Row) {
            ++next;
        }
        const bool named = !RowName(entries[next], separator).empty();
        // A block that goes on from factor 6 heads named rows only.
        const std::size_t least = separator == Separator::Blanks ? 2 : 3;
        return named || (*start == 1 && Cells(entries[block.first]).size() >= least);
    };
    if (numbered()) {
        block.header = block.first;
        block.numberedHeader = true;
        block.first = block.first + 1;
        while (block.first < block.last && entries[block.first].kind != LineKind::Row) {
            ++block.first;
        }
        top = block.header;
    } else if (const auto above = Above(entries, block.first, 1);
               above && CanBeHeader(entries[*above], WidestRow(entries, block))) {
        block.header = above;
        top = above;
    }
    if (top) {
        if (const auto above = Above(entries, *top, 0);
            above && entries[*above].kind == LineKind::Text && IsSpanner(entries[*above])) {
            block.spanner = above;
            top = above;
        }
    }
    // The heading: the nearest text above, across blank lines, up to the block before.
    for (std::size_t k = top.value_or(block.first); k > 0;) {
        --k;
        if (entries[k].kind == LineKind::Row) {
            break;
        }
        if (entries[k].kind == LineKind::Text) {
            block.heading = k;
            break;
        }
    }
}

// ---- The grid of one table ----

using read::Column;

struct Problem {
    // cppcheck-suppress unusedStructMember ; read where a block's problem ends the reading
    std::string text;
};

std::string Where(std::string_view label, std::size_t row) {
    return "Solution " + std::string(label) + ", row " + std::to_string(row);
}

std::string Where(std::string_view label, std::size_t row, std::size_t column,
                  std::string_view header = {}) {
    std::string text = Where(label, row) + ", column " + std::to_string(column);
    if (!header.empty()) {
        text += " (" + std::string(header) + ")";
    }
    return text;
}

std::string HeaderWidthProblem(std::string_view label, const Grid &grid, std::size_t names,
                               std::size_t loadings) {
    return Where(label, grid.headerRow) + ": the header has " + Counted(names, "name", "names") +
           ", but row " + std::to_string(grid.rows.front()) + " holds " +
           Counted(loadings, "loading", "loadings") + ".";
}

const Token *At(const std::vector<const Token *> &cells, std::size_t k) {
    return k < cells.size() ? cells[k] : nullptr;
}

std::size_t UsedWidth(const std::vector<const Token *> &cells) {
    std::size_t width = cells.size();
    while (width > 0 && cells[width - 1]->text.empty() && !cells[width - 1]->quoted) {
        --width;
    }
    return width;
}

// Whether a column holds names: a name among its cells, quoted cells only, or distinct whole
// numbers that cannot be loadings (item numbers, a count of the rows).
bool HoldsNames(const std::vector<const Token *> &cells) {
    bool allQuoted = true;
    std::set<long long> numbers;
    bool allWhole = true;
    for (const Token *cell : cells) {
        if (!cell) {
            return false;
        }
        const CellReading reading = ReadCell(*cell);
        if (reading.kind == CellKind::Text) {
            return true;
        }
        allQuoted = allQuoted && cell->quoted && !cell->text.empty();
        const auto whole = WholeNumber(cell->text);
        allWhole = allWhole && whole && numbers.insert(*whole).second;
    }
    return allQuoted || (allWhole && !numbers.empty() && *numbers.rbegin() > 1);
}

std::size_t UsedWidthOfAll(const std::vector<std::vector<const Token *>> &rows) {
    std::size_t width = 0;
    for (const auto &row : rows) {
        width = std::max(width, UsedWidth(row));
    }
    return width;
}

// A word processor's copy doubles the separator after every cell (JASP's tables pasted
// through one): columns empty in every row and in the header, two or more of them under a
// header, are no columns of the table. Takes them out and returns the columns kept, as
// indices of the paste's columns; the note names those taken out.
std::vector<std::size_t> DropDoubledSeparators(std::vector<std::vector<const Token *>> &rows,
                                               std::vector<const Token *> &header, Grid &grid) {
    const std::size_t width = UsedWidthOfAll(rows);
    const auto empty = [](const Token *cell) { return !cell || cell->text.empty(); };
    std::vector<std::size_t> kept, dropped;
    for (std::size_t c = 0; c < width; ++c) {
        const bool none = c > 0 && empty(At(header, c)) &&
                          std::all_of(rows.begin(), rows.end(),
                                      [&](const auto &row) { return empty(At(row, c)); });
        if (none) {
            dropped.push_back(c);
        } else {
            kept.push_back(c);
        }
    }
    if (header.empty() || dropped.size() < 2) {
        kept.resize(width);
        std::iota(kept.begin(), kept.end(), std::size_t{0});
        return kept;
    }
    const auto keep = [&kept](std::vector<const Token *> &cells) {
        std::vector<const Token *> out;
        out.reserve(kept.size());
        for (const std::size_t c : kept) {
            out.push_back(At(cells, c));
        }
        while (!out.empty() && !out.back()) {
            out.pop_back();
        }
        cells = std::move(out);
    };
    for (auto &row : rows) {
        keep(row);
    }
    keep(header);
    header.resize(UsedWidth(header));
    for (const std::size_t c : dropped) {
        grid.emptyColumns.push_back(c + 1);
    }
    return kept;
}

std::optional<Problem> SeparatedGrid(const std::vector<Entry> &entries, const Block &block,
                                     std::string_view label, Grid &grid) {
    std::vector<std::vector<const Token *>> rows;
    std::size_t width = 0;
    std::size_t widest = 0;
    for (std::size_t k = block.first; k <= block.last; ++k) {
        if (entries[k].kind != LineKind::Row) {
            continue;
        }
        rows.push_back(Cells(entries[k]));
        grid.rows.push_back(entries[k].line.number);
        if (UsedWidth(rows.back()) > width) {
            width = UsedWidth(rows.back());
            widest = rows.size() - 1;
        }
    }
    std::vector<const Token *> header;
    if (block.header) {
        header = Cells(entries[*block.header]);
        header.resize(UsedWidth(header));
    }
    const std::vector<std::size_t> kept = DropDoubledSeparators(rows, header, grid);
    width = std::min(width, rows.empty() ? 0 : UsedWidthOfAll(rows));
    std::vector<const Token *> column0;
    column0.reserve(rows.size());
    for (const auto &row : rows) {
        column0.push_back(At(row, 0));
    }
    const bool named = HoldsNames(column0);
    // A header one cell short of the rows over a column of names lacks only the corner.
    std::size_t shift = 0;
    if (!header.empty() && named && header.size() + 1 == width && !header.front()->text.empty()) {
        shift = 1;
    }
    const std::size_t columns = std::max(width, header.size() + shift);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].size() < width) {
            return Problem{Where(label, grid.rows[r], rows[r].size() + 1) +
                           ": the row ends after " + Counted(rows[r].size(), "cell", "cells") +
                           ", but the rows hold " + std::to_string(width) + " (as row " +
                           std::to_string(grid.rows[widest]) + " does)."};
        }
    }
    if (!header.empty() && header.size() + shift > width) {
        grid.headerRow = entries[*block.header].line.number;
        grid.rows = {grid.rows[widest]};
        return Problem{HeaderWidthProblem(label, grid, header.size(), width - (named ? 1 : 0))};
    }
    if (!header.empty() && !named && header.size() < width) {
        grid.headerRow = entries[*block.header].line.number;
        grid.rows = {grid.rows[widest]};
        return Problem{HeaderWidthProblem(label, grid, header.size(), width)};
    }
    grid.hasHeader = !header.empty();
    if (block.header) {
        grid.headerRow = entries[*block.header].line.number;
    }
    grid.headerNames = header.size();
    for (std::size_t c = 0; c < columns; ++c) {
        Column column;
        if (c >= shift && c - shift < header.size()) {
            column.header = std::string(header[c - shift]->text);
        }
        for (const auto &row : rows) {
            column.cells.push_back(At(row, c));
        }
        grid.columns.push_back(std::move(column));
        grid.columnNumbers.push_back((c < kept.size() ? kept[c] : c) + 1);
    }
    return std::nullopt;
}

struct Span {
    std::size_t from = 0, to = 0;
};

std::vector<Span> Merged(std::vector<Span> spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Span &a, const Span &b) { return a.from < b.from; });
    std::vector<Span> merged;
    for (const Span &s : spans) {
        if (!merged.empty() && s.from < merged.back().to) {
            merged.back().to = std::max(merged.back().to, s.to);
        } else {
            merged.push_back(s);
        }
    }
    return merged;
}

std::size_t SpanOf(const std::vector<Span> &spans, const Token &token) {
    for (std::size_t k = 0; k < spans.size(); ++k) {
        if (token.from < spans[k].to && spans[k].from < token.to) {
            return k;
        }
    }
    return spans.size();
}

// Places the cells of blank-aligned rows by the columns their characters stand in: the spans
// of all the values and header names, merged where they overlap, are the columns. A row whose
// two cells fall in one column cannot be placed; when no row is placed so, but every row holds
// as many values, a text typed without alignment is read cell by cell.
std::optional<Problem> AlignedGrid(const std::vector<Entry> &entries, const Block &block,
                                   std::string_view label, Owned &owned, std::deque<Token> &made,
                                   Grid &grid) {
    struct Row {
        std::string name;
        std::vector<const Token *> values;
        std::size_t line = 0;
    };
    std::vector<Row> rows;
    std::vector<std::vector<const Token *>> cellsOf; // per row, its cells
    std::vector<std::size_t> wordsOf;                // per row, the words of its name
    std::size_t bars = 0, lastBar = 0;
    for (std::size_t k = block.first; k <= block.last; ++k) {
        if (entries[k].kind != LineKind::Row) {
            continue;
        }
        cellsOf.push_back(Cells(entries[k]));
        wordsOf.push_back(LeadingWords(cellsOf.back()));
        Row row;
        row.line = entries[k].line.number;
        rows.push_back(row);
        std::size_t rowBars = 0;
        for (const Token &token : entries[k].tokens) {
            if (token.rule) {
                ++rowBars;
                lastBar = std::max(lastBar, token.from);
            }
        }
        bars = std::max(bars, rowBars);
    }
    // A word of a name that stands in a column of values is a value gone wrong ("0.5x").
    {
        std::vector<Span> spans;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t w = wordsOf[r]; w < cellsOf[r].size(); ++w) {
                spans.push_back({cellsOf[r][w]->from, cellsOf[r][w]->to});
            }
        }
        const std::vector<Span> valueSpans = Merged(spans);
        for (std::size_t r = 0; r < rows.size(); ++r) {
            for (std::size_t w = 1; w < wordsOf[r]; ++w) {
                const std::size_t c = SpanOf(valueSpans, *cellsOf[r][w]);
                if (c < valueSpans.size() && valueSpans[c].from >= cellsOf[r][0]->to) {
                    wordsOf[r] = w;
                    break;
                }
            }
        }
    }
    std::size_t nameEnd = 0; // the characters the names take
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t w = 0; w < wordsOf[r]; ++w) {
            rows[r].name += (w == 0 ? "" : " ") + std::string(cellsOf[r][w]->text);
        }
        if (wordsOf[r] > 0) {
            nameEnd = std::max(nameEnd, cellsOf[r][wordsOf[r] - 1]->to);
        }
        rows[r].values.assign(cellsOf[r].begin() + static_cast<std::ptrdiff_t>(wordsOf[r]),
                              cellsOf[r].end());
    }
    // Among named rows, a bare number where the names stand names its row; a number with a
    // point there is a loading out of place.
    if (nameEnd > 0) {
        std::optional<std::size_t> namedRow;
        for (std::size_t r = 0; r < rows.size() && !namedRow; ++r) {
            if (!rows[r].name.empty()) {
                namedRow = r;
            }
        }
        for (Row &row : rows) {
            if (!row.name.empty() || row.values.empty() || row.values.front()->from >= nameEnd) {
                continue;
            }
            const Token *first = row.values.front();
            if (!WholeNumber(first->text)) {
                return Problem{Where(label, row.line, 1) + ": " + Quoted(first->text) +
                               " is a number where row " + std::to_string(rows[*namedRow].line) +
                               " has a variable name."};
            }
            row.name = std::string(first->text);
            row.values.erase(row.values.begin());
        }
    }
    const bool named =
        std::any_of(rows.begin(), rows.end(), [](const Row &r) { return !r.name.empty(); });

    std::vector<Span> spans;
    for (const Row &row : rows) {
        for (const Token *value : row.values) {
            spans.push_back({value->from, value->to});
        }
    }
    std::vector<Span> columns = Merged(spans);
    // The header's words, less those over the names (a corner such as "Variable" or "Item").
    std::vector<const Token *> headerWords;
    std::size_t cornerWords = 0;
    if (block.header) {
        const std::size_t valuesFrom = columns.empty() ? nameEnd : columns.front().from;
        for (const Token *word : Cells(entries[*block.header])) {
            // Over the names: from where they stand, and short of the first value.
            if (named && word->from < nameEnd && word->to <= std::max(nameEnd, valuesFrom)) {
                ++cornerWords;
            } else {
                headerWords.push_back(word);
            }
        }
    }
    std::vector<std::vector<const Token *>> placed(rows.size(),
                                                   std::vector<const Token *>(columns.size()));
    // Aligned: no two cells of a row in one column, and the numbers of each column share their
    // right edge, their left edge or their decimal point, as a program prints them.
    bool aligned = true;
    for (std::size_t r = 0; r < rows.size() && aligned; ++r) {
        for (const Token *value : rows[r].values) {
            const std::size_t c = SpanOf(columns, *value);
            aligned = aligned && c < columns.size() && !placed[r][c];
            if (aligned) {
                placed[r][c] = value;
            }
        }
    }
    const auto linesUp = [&placed](std::size_t c, std::size_t d) {
        std::set<std::size_t> lefts, rights, points;
        for (const auto &row : placed) {
            for (const std::size_t k : {c, d}) {
                const Token *cell = row[k];
                if (!cell || ReadCell(*cell).kind != CellKind::Number) {
                    continue;
                }
                bool marked = false;
                const std::string_view number = WithoutMarks(cell->text, marked);
                const std::size_t point = number.find_first_of(".,");
                lefts.insert(cell->from);
                rights.insert(cell->to);
                points.insert(point == std::string_view::npos
                                  ? cell->from + read::DisplayWidth(number)
                                  : cell->from + read::DisplayWidth(number.substr(0, point)));
            }
        }
        return !lefts.empty() && (lefts.size() == 1 || rights.size() == 1 || points.size() == 1);
    };
    const auto hasNumber = [&placed](std::size_t c) {
        return std::any_of(placed.begin(), placed.end(), [c](const auto &row) {
            return row[c] && ReadCell(*row[c]).kind == CellKind::Number;
        });
    };
    // Whole numbers typed beside decimals ("1" over ".6") make two columns of one: columns that
    // never meet in a row and whose numbers line up together are one.
    for (std::size_t c = 0; aligned && c + 1 < columns.size();) {
        const bool apart = std::none_of(placed.begin(), placed.end(),
                                        [c](const auto &row) { return row[c] && row[c + 1]; });
        if (apart && hasNumber(c) && hasNumber(c + 1) && linesUp(c, c + 1)) {
            for (auto &row : placed) {
                row[c] = row[c] ? row[c] : row[c + 1];
                row.erase(row.begin() + static_cast<std::ptrdiff_t>(c + 1));
            }
            columns[c].to = columns[c + 1].to;
            columns.erase(columns.begin() + static_cast<std::ptrdiff_t>(c + 1));
        } else {
            ++c;
        }
    }
    for (std::size_t c = 0; c < columns.size() && aligned; ++c) {
        aligned = !hasNumber(c) || linesUp(c, c);
    }

    grid.hasHeader = block.header.has_value();
    if (block.header) {
        grid.headerRow = entries[*block.header].line.number;
    }
    for (const Row &row : rows) {
        grid.rows.push_back(row.line);
    }
    std::size_t widest = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].values.size() > rows[widest].values.size()) {
            widest = r;
        }
    }
    const auto widthProblem = [&](std::size_t loadings) {
        Grid shown = grid;
        shown.rows = {rows[widest].line};
        return Problem{
            HeaderWidthProblem(label, shown, headerWords.size() + cornerWords, loadings)};
    };
    const std::size_t count = rows[widest].values.size();
    const bool even = std::all_of(rows.begin(), rows.end(),
                                  [count](const Row &r) { return r.values.size() == count; });
    // The header's names over the columns they stand over, several words to a name.
    // Words set apart by single blanks as one name ("F1 (produits)"), for a header whose words
    // do not each stand over a column.
    std::vector<const Token *> phrases;
    for (const Token *word : headerWords) {
        if (!phrases.empty() && word->from == phrases.back()->to + 1) {
            Token &joined = made.emplace_back(*phrases.back());
            joined.text =
                owned.emplace_back(std::string(joined.text) + " " + std::string(word->text));
            joined.to = word->to;
            phrases.back() = &joined;
        } else {
            phrases.push_back(word);
        }
    }
    const auto placeByPosition =
        [&](const std::vector<const Token *> &words) -> std::optional<std::vector<std::string>> {
        std::vector<std::string> names(columns.size());
        for (const Token *word : words) {
            // A word that begins over the names and reaches a column of values lines up
            // with neither: the header was not printed over its columns.
            if (named && word->from < nameEnd) {
                return std::nullopt;
            }
            std::size_t over = 0;
            std::size_t at = 0;
            for (std::size_t c = 0; c < columns.size(); ++c) {
                if (word->from < columns[c].to && columns[c].from < word->to) {
                    ++over;
                    at = c;
                }
            }
            if (over != 1) {
                return std::nullopt;
            }
            names[at] += (names[at].empty() ? "" : " ") + std::string(word->text);
        }
        // A first column without a header may hold names: bare numbers, item numbers.
        for (std::size_t c = named ? 0 : 1; c < columns.size(); ++c) {
            if (names[c].empty()) {
                return std::nullopt;
            }
        }
        return names;
    };
    const auto headerByPosition = [&]() {
        auto names = placeByPosition(headerWords);
        return names ? names : placeByPosition(phrases);
    };
    // The header's names in turn, a corner over the names left out.
    const auto headerInTurn = [&](std::size_t width) -> std::optional<std::vector<std::string>> {
        const std::vector<const Token *> all = Cells(entries[*block.header]);
        std::vector<const Token *> firstCells;
        firstCells.reserve(rows.size());
        for (const Row &row : rows) {
            firstCells.push_back(row.values.empty() ? nullptr : row.values.front());
        }
        std::vector<std::string> names;
        if (width == 0) {
            return std::nullopt;
        }
        if (!named && all.size() + 1 == width && HoldsNames(firstCells)) {
            names.emplace_back(); // over the row numbers
        } else if (all.size() != width && !(named && all.size() == width + 1)) {
            return std::nullopt;
        }
        for (std::size_t c = all.size() + names.size() - width; c < all.size(); ++c) {
            names.emplace_back(all[c]->text);
        }
        return names;
    };
    // By position where the columns show blanks; cell by cell where every row holds as many
    // and the text is typed without alignment, or the header counts them so.
    bool byPosition = aligned;
    bool placedByHeader = false;
    std::optional<std::vector<std::string>> names;
    if (!aligned && !even) {
        for (const Row &row : rows) {
            if (row.values.size() != count) {
                return Problem{Where(label, row.line) +
                               ": its cells do not stand in the columns of the other rows, so "
                               "they cannot be placed for certain. Paste the table with a Tab "
                               "between cells, or as the program printed it."};
            }
        }
    }
    if (aligned && even && columns.size() > count) {
        if (!block.header) {
            return Problem{Where(label, rows.front().line) +
                           ": the cells may stand in columns with blank cells between them, or "
                           "follow one another without alignment, and there is no header to "
                           "tell which. Paste the table with its header, or with a Tab between "
                           "cells."};
        }
        names = headerByPosition();
        placedByHeader = names.has_value();
        if (!names) {
            names = headerInTurn(count);
            byPosition = false;
        }
    } else if (block.header && byPosition) {
        names = headerByPosition();
        // Over aligned columns, names in turn only where none stands over another column: a
        // name over no values (a factor all below the cutoff) must not shift the others.
        if (!names && headerWords.size() + cornerWords == columns.size() &&
            headerWords.size() != columns.size()) {
            return Problem{Where(label, grid.headerRow) +
                           ": the header's names do not stand over the columns of loadings, so "
                           "they cannot be placed for certain. Put each name over its column, "
                           "or separate the cells with Tabs."};
        }
        // Collapsed blanks (a copy from a PDF or a web page) set a corner word ("Item") over
        // the names and over the first column of values at once.
        if (!names && named && cornerWords == 0 && headerWords.size() == columns.size() + 1 &&
            headerWords.front()->from < nameEnd && even) {
            headerWords.erase(headerWords.begin());
            cornerWords = 1;
        }
        if (!names && headerWords.size() == columns.size()) {
            bool inTurn = true;
            for (std::size_t w = 0; w < headerWords.size() && inTurn; ++w) {
                const std::size_t c = SpanOf(columns, *headerWords[w]);
                inTurn = c == columns.size() || c == w;
            }
            if (inTurn) {
                names.emplace();
                for (const Token *word : headerWords) {
                    names->emplace_back(word->text);
                }
            } else {
                return Problem{Where(label, grid.headerRow) +
                               ": the header's names do not stand over the columns of "
                               "loadings, so they cannot be placed for certain. Put each name "
                               "over its column, or separate the cells with Tabs."};
            }
        }
    } else if (block.header) {
        names = headerInTurn(count);
    }
    placedByHeader = placedByHeader || (byPosition && names.has_value());
    // A shorter row's blank cells are placed by the columns its cells stand in only where a
    // header over those columns confirms them: text whose blanks were collapsed (copied from a
    // PDF, typed by hand) shows every short row packed to the left, as if its last cells were
    // blank.
    if (byPosition && !even && !placedByHeader) {
        const auto shortRow = std::find_if(rows.begin(), rows.end(), [&](const Row &r) {
            return r.values.size() < columns.size();
        });
        return Problem{Where(label, shortRow->line) + ": the row holds " +
                       Counted(shortRow->values.size(), "loading", "loadings") +
                       " where others hold " + std::to_string(columns.size()) + ", and " +
                       (block.header ? "the header does not stand over the columns"
                                     : "no header stands over the columns") +
                       ", so which of its cells are blank cannot be told for certain. Paste the "
                       "table as the program printed it, with a Tab between cells, or with "
                       "every loading printed."};
    }
    if (block.header && !names && !columns.empty()) {
        return widthProblem(byPosition ? columns.size() : count);
    }
    if (!byPosition) {
        placed.assign(rows.size(), std::vector<const Token *>(count));
        for (std::size_t r = 0; r < rows.size(); ++r) {
            std::copy(rows[r].values.begin(), rows[r].values.end(), placed[r].begin());
        }
    }
    std::size_t width = placed.front().size();
    std::vector<std::string> headerOf = names.value_or(std::vector<std::string>(width));
    if (width == 0 && !headerWords.empty()) {
        // Every cell blank (a wrapped block of factors all below the cutoff): a column of
        // blanks under each name of the header.
        width = headerWords.size();
        headerOf.clear();
        for (const Token *word : headerWords) {
            headerOf.emplace_back(word->text);
        }
        placed.assign(rows.size(), std::vector<const Token *>(width));
    }
    grid.headerNames = headerWords.size() + cornerWords;
    const std::size_t first = named ? 1 : 0;
    if (named) {
        Column nameColumn;
        for (const Row &row : rows) {
            Token &token = made.emplace_back();
            token.text = owned.emplace_back(row.name);
            nameColumn.cells.push_back(&token);
        }
        grid.columns.push_back(std::move(nameColumn));
        grid.columnNumbers.push_back(1);
        grid.namesFromWords = true;
    }
    for (std::size_t c = 0; c < width; ++c) {
        Column column;
        column.header = headerOf[c];
        column.afterLastRule =
            byPosition && bars >= 2 && c < columns.size() && columns[c].from > lastBar;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            column.cells.push_back(placed[r][c]);
        }
        grid.columns.push_back(std::move(column));
        grid.columnNumbers.push_back(c + 1 + first);
    }
    return std::nullopt;
}

// ---- From the grid to the solution ----

bool IsNotLoadingsHeader(std::string_view header) {
    // psych, factanal, jamovi, JASP, Stata, SPSS and lavaan, then the statistics that
    // published tables print beside loadings (standard errors, communalities and explained
    // variance as h² or R², item statistics).
    static const std::set<std::string, std::less<>> kHeaders{"h2",
                                                             "u2",
                                                             "com",
                                                             "uniqueness",
                                                             "uniquenesses",
                                                             "communality",
                                                             "communalities",
                                                             "extraction",
                                                             "initial",
                                                             "unique.var",
                                                             "complexity",
                                                             "p2",
                                                             "h\u00b2",
                                                             "h^2",
                                                             "r2",
                                                             "r\u00b2",
                                                             "r^2",
                                                             "r-square",
                                                             "rsquare",
                                                             "r-squared",
                                                             "comm",
                                                             "comm.",
                                                             "se",
                                                             "s.e.",
                                                             "std.err",
                                                             "std. error",
                                                             "sd",
                                                             "s.d.",
                                                             "alpha if deleted",
                                                             "\u03b1 if deleted",
                                                             "item-total r",
                                                             "item-total correlation",
                                                             "corrected item-total correlation",
                                                             "t",
                                                             "t value",
                                                             "t-value",
                                                             "t-val",
                                                             "z",
                                                             "z value",
                                                             "z-value",
                                                             "p",
                                                             "p value",
                                                             "p-value",
                                                             "pvalue",
                                                             "p(>|z|)",
                                                             "pr(>|z|)",
                                                             "sig",
                                                             "sig.",
                                                             "std.error",
                                                             "std. err.",
                                                             "standard error",
                                                             "ci.lower",
                                                             "ci.upper",
                                                             "lower",
                                                             "upper",
                                                             "eigenvalue",
                                                             "eigenvalues",
                                                             "mean",
                                                             "variance"};
    return kHeaders.count(Lower(TrimBlanks(header))) > 0;
}

// A statistic of another column, named after it: "P-F3", "SE.MR1", "se_F2", "t(F1)".
bool IsStatisticOfHeader(const std::string &header, const Grid &grid) {
    const std::string lower = Lower(header);
    for (const std::string_view stat : {"p", "se", "t", "z", "sig"}) {
        if (lower.size() <= stat.size() + 1 || !lower.starts_with(stat) ||
            std::string_view("-._( ").find(lower[stat.size()]) == std::string_view::npos) {
            continue;
        }
        std::string rest = header.substr(stat.size() + 1);
        if (lower[stat.size()] == '(' && rest.ends_with(')')) {
            rest.pop_back();
        }
        if (std::any_of(grid.columns.begin(), grid.columns.end(),
                        [&rest](const Column &c) { return c.header == rest; })) {
            return true;
        }
    }
    return false;
}

// Whether a column holds the whole numbers 1 to n in some order: item numbers, no loadings.
// (Not 0 to n - 1: a key of 0 and 1 over two rows would count so.)
bool CountsTheRows(const std::vector<const Token *> &cells) {
    std::vector<bool> seen(cells.size() + 1, false);
    for (const Token *cell : cells) {
        const auto number = cell ? WholeNumber(cell->text) : std::nullopt;
        if (!number || *number < 1 || static_cast<std::size_t>(*number) > cells.size() ||
            seen[static_cast<std::size_t>(*number)]) {
            return false;
        }
        seen[static_cast<std::size_t>(*number)] = true;
    }
    return cells.size() >= 2;
}

// R's labels of an unnamed matrix's rows: [1,], [2,], ...
bool AreRowIndexLabels(const std::vector<std::string> &names) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] != "[" + std::to_string(i + 1) + ",]") {
            return false;
        }
    }
    return !names.empty();
}

struct Layout {
    bool named = false;
    std::vector<std::size_t> factors;             // grid columns
    std::vector<std::string> asideHeaders;        // set aside, for the note
    std::optional<std::size_t> itemNumbersColumn; // set aside because it counts the rows
};

// A header that makes its column of others: a product, a square or a sum of the columns it
// names ("MR1*MR1", "MR2^2", "MR1²", "MR1+MR2"), as a table of squared loadings prints.
bool IsDerivedHeader(const std::string &header, const Grid &grid) {
    std::string spaced = header;
    bool anyOperator = false;
    for (const std::string_view op :
         {std::string_view("\xC2\xB2"), std::string_view("\xC3\x97"), std::string_view("*"),
          std::string_view("^"), std::string_view("+"), std::string_view("/")}) {
        for (std::size_t at = spaced.find(op); at != std::string::npos; at = spaced.find(op)) {
            spaced.replace(at, op.size(), " ");
            anyOperator = true;
        }
    }
    if (!anyOperator) {
        return false;
    }
    Owned owned;
    bool namesAnother = false;
    for (const Token &part : SplitAligned(spaced, owned)) {
        const bool another = std::any_of(grid.columns.begin(), grid.columns.end(),
                                         [&](const Column &c) { return c.header == part.text; });
        if (!another && !WholeNumber(part.text)) {
            return false;
        }
        namesAnother = namesAnother || another;
    }
    return namesAnother;
}

Layout LayoutOf(const Grid &grid) {
    Layout layout;
    if (!grid.columns.empty()) {
        layout.named = grid.namesFromWords || HoldsNames(grid.columns.front().cells);
    }
    for (std::size_t c = layout.named ? 1 : 0; c < grid.columns.size(); ++c) {
        const Column &column = grid.columns[c];
        if (IsNotLoadingsHeader(column.header) || column.afterLastRule ||
            IsDerivedHeader(column.header, grid) || IsStatisticOfHeader(column.header, grid)) {
            layout.asideHeaders.push_back(column.header.empty()
                                              ? "number " + std::to_string(grid.columnNumbers[c])
                                              : column.header);
        } else if (CountsTheRows(column.cells)) {
            layout.asideHeaders.push_back(column.header.empty()
                                              ? "number " + std::to_string(grid.columnNumbers[c])
                                              : column.header);
            layout.itemNumbersColumn = c;
        } else {
            layout.factors.push_back(c);
        }
    }
    return layout;
}

// Whether the digits of a number's significand hold one other than 0 ("1e-400" does).
bool HasNonzeroDigit(std::string_view numeral) {
    const std::string_view significand = numeral.substr(0, numeral.find_first_of("eE"));
    return significand.find_first_of("123456789") != std::string_view::npos;
}

std::string Plain(double value) {
    return PlainText(value);
}

struct Reader {
    std::string_view text;
    std::string_view label;
    std::string name; // "Solution A"
    ReadOptions options;
    std::string extra; // texts of cells that the paste does not hold as the calculator reads them
    bool commaSeparated = false; // cells split at commas, which may as well be decimal commas
    std::string dialect;         // how the cells were split, for the note on how it was read
};

std::string DialectName(Separator separator) {
    switch (separator) {
    case Separator::Tab:
        return "cells separated by Tabs";
    case Separator::Semicolon:
        return "cells separated by ';'";
    case Separator::Comma:
        return "cells separated by commas";
    case Separator::Pipe:
        return "a pipe table";
    default:
        return "blank-aligned columns";
    }
}

// The note that says how a solution was read: the dialect, the header and the rows.
std::string HowItWasRead(const Reader &reader, const Grid &grid, const Solution &solution) {
    std::string note = reader.name + ": read as " + reader.dialect + "; ";
    if (solution.FactorNames.empty() && grid.hasHeader) {
        note += "header on line " + std::to_string(grid.headerRow) +
                ", naming no factor (the factors named F1, F2, ...)";
    } else if (solution.FactorNames.empty()) {
        note += "no header (the factors named F1, F2, ...)";
    } else {
        std::string names;
        for (std::size_t k = 0; k < solution.FactorNames.size() && k < 6; ++k) {
            names += (k == 0 ? "" : ", ") + solution.FactorNames[k];
        }
        if (solution.FactorNames.size() > 6) {
            names += ", ...";
        }
        note += "header on line " + std::to_string(grid.headerRow) + " (" + names + ")";
    }
    const std::size_t first = solution.Rows.front();
    const std::size_t last = *std::max_element(solution.Rows.begin(), solution.Rows.end());
    return note + "; rows " + std::to_string(first) + " to " + std::to_string(last) + ", " +
           Counted(solution.Variables, "variable", "variables") + ", " +
           Counted(solution.Factors, "factor", "factors") +
           (solution.VariableNames.empty() ? " (rows not named)." : ".");
}

SolutionReading Failed(std::string problem) {
    SolutionReading reading;
    reading.Problem = std::move(problem);
    return reading;
}

Solution::CellSpan SpanIn(Reader &reader, std::string_view cellText) {
    const char *begin = reader.text.data();
    if (cellText.data() >= begin &&
        cellText.data() + cellText.size() <= begin + reader.text.size()) {
        return {static_cast<std::size_t>(cellText.data() - begin), cellText.size()};
    }
    const std::size_t start = reader.text.size() + reader.extra.size();
    reader.extra += cellText;
    return {start, cellText.size()};
}

Solution::CellSpan MadeSpan(Reader &reader, const std::string &cellText) {
    const std::size_t start = reader.text.size() + reader.extra.size();
    reader.extra += cellText;
    return {start, cellText.size()};
}

std::optional<std::string> FactorNames(const Grid &grid, const Layout &layout,
                                       std::string_view label, std::vector<std::string> &names) {
    if (!grid.hasHeader) {
        return std::nullopt;
    }
    bool anyNamed = false;
    bool numbered = true;
    for (std::size_t k = 0; k < layout.factors.size(); ++k) {
        const std::string &header = grid.columns[layout.factors[k]].header;
        anyNamed = anyNamed || !header.empty();
        const auto number = WholeNumber(header);
        numbered = numbered && number && *number == static_cast<long long>(k) + 1;
    }
    if (!anyNamed) {
        return std::nullopt;
    }
    for (std::size_t k = 0; k < layout.factors.size(); ++k) {
        const std::size_t c = layout.factors[k];
        const std::string &header = grid.columns[c].header;
        if (header.empty()) {
            return Where(label, grid.headerRow, grid.columnNumbers[c]) +
                   ": the header names no factor over this column of loadings, though it names "
                   "the others; it may be a name short or shifted. Give every factor its name, "
                   "or leave the header out.";
        }
        if (numbered) {
            names.push_back(grid.spanner.empty() ? NumberedName("F", k + 1)
                                                 : grid.spanner + " " + header);
        } else {
            names.push_back(header);
        }
    }
    return std::nullopt;
}

// A column of whole numbers alone (0 and 1, codes, counts) beside columns of decimals is no
// factor's loadings but a key or a count printed with them; where every column holds whole
// numbers, as a target pattern of 0 and 1 does, they are loadings.
std::optional<std::string> WholeNumbersBesideDecimals(const Solution &solution, const Grid &grid,
                                                      const Layout &layout, const Reader &reader) {
    const auto whole = [&solution](std::size_t j) {
        const std::span<const double> column = solution.Column(j);
        return std::all_of(column.begin(), column.end(),
                           [](double v) { return v == std::floor(v); });
    };
    std::optional<std::size_t> wholeColumn;
    bool decimals = false;
    for (std::size_t j = 0; j < solution.Factors; ++j) {
        if (!whole(j)) {
            decimals = true;
        } else if (!wholeColumn) {
            wholeColumn = j;
        }
    }
    if (!decimals || !wholeColumn) {
        return std::nullopt;
    }
    const std::string header =
        solution.FactorNames.empty() ? std::string() : solution.FactorNames[*wholeColumn];
    return Where(reader.label, solution.Rows.front(),
                 grid.columnNumbers[layout.factors[*wholeColumn]], header) +
           ": every value of this column is a whole number, while the other columns hold "
           "decimals, so it looks like a code or a count printed beside the loadings, not a "
           "factor. Take the column out of the paste, or paste it apart if it is a factor.";
}

SolutionReading ReadGrid(Reader &reader, const Grid &grid, std::vector<std::string> notes) {
    const std::string_view label = reader.label;
    const Layout layout = LayoutOf(grid);
    const std::size_t variables = grid.rows.size();
    if (variables > kMaxVariables) {
        return Failed(Where(label, grid.rows[kMaxVariables]) + ": more than " +
                      std::string(kMaxVariablesText) + " variables; Kavo compares at most " +
                      std::string(kMaxVariablesText) + ".");
    }
    if (layout.factors.empty()) {
        return Failed(Where(label, grid.rows.front()) + " holds no loadings.");
    }
    if (layout.factors.size() > kMaxFactors) {
        return Failed(
            Where(label, grid.rows.front(), grid.columnNumbers[layout.factors[kMaxFactors]]) +
            ": more than " + std::to_string(kMaxFactors) + " factors; Kavo compares at most " +
            std::to_string(kMaxFactors) + ".");
    }
    Solution solution;
    if (auto problem = FactorNames(grid, layout, label, solution.FactorNames)) {
        return Failed(std::move(*problem));
    }
    for (std::size_t k = 0; k < solution.FactorNames.size(); ++k) {
        const auto first = std::find(solution.FactorNames.begin(), solution.FactorNames.end(),
                                     solution.FactorNames[k]);
        if (first != solution.FactorNames.begin() + static_cast<std::ptrdiff_t>(k)) {
            const auto j = static_cast<std::size_t>(first - solution.FactorNames.begin());
            return Failed(Where(label, grid.headerRow, grid.columnNumbers[layout.factors[k]]) +
                          ": the factor " + Quoted(solution.FactorNames[k]) +
                          " is named twice (also over column " +
                          std::to_string(grid.columnNumbers[layout.factors[j]]) +
                          "), so the columns cannot be told apart. Give each factor its own "
                          "name, or paste one of the two tables only.");
        }
    }
    const auto headerOf = [&](std::size_t k) -> std::string {
        return solution.FactorNames.empty() ? std::string() : solution.FactorNames[k];
    };
    // Names: every row has one, a number with a point is a loading where names belong.
    if (layout.named) {
        const Column &names = grid.columns.front();
        std::optional<std::size_t> textRow;
        for (std::size_t i = 0; i < variables; ++i) {
            if (names.cells[i] && ReadCell(*names.cells[i]).kind == CellKind::Text) {
                textRow = i;
                break;
            }
        }
        for (std::size_t i = 0; i < variables; ++i) {
            const Token *cell = names.cells[i];
            if (!cell || (cell->text.empty() && !cell->quoted)) {
                return Failed(Where(label, grid.rows[i], 1) +
                              ": the row has no variable name, though the others have.");
            }
            if (textRow && !cell->quoted && ReadCell(*cell).kind == CellKind::Number &&
                !WholeNumber(cell->text)) {
                return Failed(Where(label, grid.rows[i], 1) + ": " + Quoted(cell->text) +
                              " is a number where row " + std::to_string(grid.rows[*textRow]) +
                              " has a variable name.");
            }
            solution.VariableNames.emplace_back(cell->text);
        }
    }

    const std::size_t factors = layout.factors.size();
    solution.Variables = variables;
    solution.Factors = factors;
    solution.Loadings = Matrix<double>(variables, factors);
    solution.Cells = Matrix<Solution::CellSpan>(variables, factors);
    solution.Rows = grid.rows;
    struct Place {
        std::size_t row = 0, column = 0, factor = 0;
    };
    std::optional<Place> firstBlank;
    std::size_t blanks = 0;
    std::size_t marked = 0;
    std::optional<Place> firstMarked;
    std::vector<std::string> blankRows; // every loading blank, read as 0 where allowed
    std::size_t underflows = 0;         // "1e-400": nonzero, but too small for a double
    std::optional<Place> firstUnderflow;
    std::vector<Place> beyondOne;
    std::vector<double> beyondValues;
    for (std::size_t i = 0; i < variables; ++i) {
        std::size_t rowBlanks = 0;
        for (std::size_t j = 0; j < factors; ++j) {
            const std::size_t c = layout.factors[j];
            const Token *cell = grid.columns[c].cells[i];
            const std::string where =
                Where(label, grid.rows[i], grid.columnNumbers[c], headerOf(j));
            const CellReading reading = cell ? ReadCell(*cell) : CellReading{};
            switch (reading.kind) {
            case CellKind::Empty:
            case CellKind::Suppressed:
                ++blanks;
                ++rowBlanks;
                if (!firstBlank) {
                    firstBlank = Place{grid.rows[i], grid.columnNumbers[c], j};
                }
                solution.Cells.At(i, j) = MadeSpan(reader, "0");
                continue;
            case CellKind::Bound:
                return Failed(where + ": " + Quoted(cell->text) +
                              " is a bound, not a loading; paste the loadings themselves.");
            case CellKind::Text:
                return Failed(where + ": " + Quoted(cell->text) + " is not a number.");
            case CellKind::Number:
                break;
            }
            std::string joined; // "− .5" as the calculator reads it
            if (reading.spacedMinus) {
                joined = std::string(kUnicodeMinus) +
                         std::string(TrimBlanks(reading.numeral.substr(kUnicodeMinus.size())));
            }
            const double value = TextToNumber(reading.spacedMinus ? joined : reading.numeral);
            if (!(std::abs(value) <= kLargestLoading) && reader.commaSeparated &&
                WholeNumber(reading.numeral)) {
                return Failed(where + ": the value " + std::string(reading.numeral) +
                              " is a whole number beyond " + Plain(kLargestLoading) +
                              " in size: the commas may be decimal commas as well as "
                              "separators (\"0,71\" split into 0 and 71), and nothing tells "
                              "which. Separate the cells with Tab or ';', or write the decimals "
                              "with a point.");
            }
            if (!(std::abs(value) <= kLargestLoading)) {
                return Failed(where + ": the value " + std::string(reading.numeral) +
                              " lies beyond " + Plain(kLargestLoading) +
                              " in size, so it is no loading: the column may hold eigenvalues, "
                              "item numbers or another measure. If the loadings are "
                              "unstandardised, standardise them.");
            }
            if (std::abs(value) > 1) {
                beyondOne.push_back({grid.rows[i], grid.columnNumbers[c], j});
                beyondValues.push_back(value);
            }
            if (value == 0 && HasNonzeroDigit(reading.numeral)) {
                ++underflows;
                if (!firstUnderflow) {
                    firstUnderflow = Place{grid.rows[i], grid.columnNumbers[c], j};
                }
            }
            if (reading.marked) {
                ++marked;
                if (!firstMarked) {
                    firstMarked = Place{grid.rows[i], grid.columnNumbers[c], j};
                }
            }
            solution.Loadings.At(i, j) = value;
            if (reading.spacedMinus) {
                solution.Cells.At(i, j) = MadeSpan(reader, joined);
            } else {
                solution.Cells.At(i, j) = SpanIn(reader, reading.numeral);
            }
        }
        if (rowBlanks == factors && reader.options.BlankCellsAsZero) {
            blankRows.push_back(std::to_string(grid.rows[i]));
        } else if (rowBlanks == factors) {
            return Failed(Where(label, grid.rows[i]) +
                          ": every loading of this row is blank. If it is a heading inside the "
                          "table, take it out; if it is a variable, print every loading.");
        }
    }
    if (blanks > 0 && !reader.options.BlankCellsAsZero) {
        return Failed(
            Where(label, firstBlank->row, firstBlank->column, headerOf(firstBlank->factor)) +
            ": the cell is blank, " +
            (blanks == 1 ? "the only blank cell in " + reader.name
                         : "one of " + std::to_string(blanks) + " blank cells in " + reader.name) +
            ", where small loadings were left out or suppressed. " +
            std::string(kPrintEveryLoading));
    }
    solution.BlankCells = blanks;
    for (std::size_t j = 0; j < factors; ++j) {
        const std::span<const double> column = solution.Column(j);
        if (std::all_of(column.begin(), column.end(), [](double v) { return v == 0; })) {
            std::string header = headerOf(j);
            return Failed(reader.name + ", column " +
                          std::to_string(grid.columnNumbers[layout.factors[j]]) + " (" +
                          (header.empty() ? NumberedName("F", j + 1) : header) + "), rows " +
                          std::to_string(solution.Rows.front()) + " to " +
                          std::to_string(solution.Rows.back()) +
                          ": every loading is 0, so the factor cannot be compared.");
        }
    }
    if (auto problem = WholeNumbersBesideDecimals(solution, grid, layout, reader)) {
        return Failed(std::move(*problem));
    }
    if (variables < 2) {
        return Failed(Where(label, solution.Rows.front()) +
                      ": the only variable; a comparison needs at least 2.");
    }
    // A square table whose rows are named as its columns and whose diagonal is 1 correlates
    // the factors.
    if (factors == variables && solution.VariableNames == solution.FactorNames &&
        !solution.FactorNames.empty()) {
        bool diagonal = true;
        for (std::size_t j = 0; j < factors; ++j) {
            diagonal = diagonal && solution.At(j, j) == 1;
        }
        if (diagonal) {
            return Failed(Where(label, grid.headerRow) +
                          ": this table correlates the factors (its rows are named as its "
                          "columns, with 1 on the diagonal); paste the loadings.");
        }
    }
    if (layout.named && AreRowIndexLabels(solution.VariableNames)) {
        solution.VariableNames.clear();
        notes.push_back(reader.name + ": the rows are labelled [1,], [2,], ..., not named, so "
                                      "they are matched by position.");
    }
    std::map<std::string_view, std::size_t> seen;
    for (std::size_t i = 0; i < solution.VariableNames.size(); ++i) {
        const auto [at, added] = seen.emplace(solution.VariableNames[i], i);
        if (!added) {
            return Failed(Where(label, solution.Rows[i], 1) + ": the variable " +
                          Quoted(solution.VariableNames[i]) + " is named twice (also in row " +
                          std::to_string(solution.Rows[at->second]) + ").");
        }
    }

    if (!grid.emptyColumns.empty()) {
        std::vector<std::string> numbers;
        for (const std::size_t c : grid.emptyColumns) {
            numbers.push_back(std::to_string(c));
        }
        notes.push_back(reader.name + ": the columns " + Listed(numbers) +
                        " are empty in every row and in the header, as a separator doubled "
                        "after every cell leaves them, and were passed over.");
    }
    if (!layout.asideHeaders.empty()) {
        notes.push_back(reader.name + ": " +
                        (layout.asideHeaders.size() == 1 ? "the column " : "the columns ") +
                        Listed(layout.asideHeaders) + " " +
                        (layout.asideHeaders.size() == 1 ? "holds" : "hold") + " no loadings and " +
                        (layout.asideHeaders.size() == 1 ? "was" : "were") + " set aside.");
    }
    if (!blankRows.empty()) {
        notes.push_back(reader.name + ": every loading of " +
                        (blankRows.size() == 1 ? "row " : "rows ") + Listed(blankRows) +
                        " is blank and was read as 0, as for a variable whose loadings all "
                        "fall below the cutoff.");
    }
    if (underflows > 0) {
        notes.push_back(reader.name + ": " + Counted(underflows, "loading is", "loadings are") +
                        " too small in size for a number to hold (the first in row " +
                        std::to_string(firstUnderflow->row) + ", column " +
                        std::to_string(firstUnderflow->column) + ") and " +
                        (underflows == 1 ? "was" : "were") + " read as 0.");
    }
    if (marked > 0) {
        notes.push_back(reader.name + ": the significance marks of " +
                        Counted(marked, "loading", "loadings") + " (the first in row " +
                        std::to_string(firstMarked->row) + ", column " +
                        std::to_string(firstMarked->column) + ") were dropped.");
    }
    if (!beyondOne.empty()) {
        std::vector<std::string> places;
        for (std::size_t k = 0; k < beyondOne.size() && k < 5; ++k) {
            std::string place = "row " + std::to_string(beyondOne[k].row) + ", column " +
                                std::to_string(beyondOne[k].column);
            if (!headerOf(beyondOne[k].factor).empty()) {
                place += " (" + headerOf(beyondOne[k].factor) + ")";
            }
            places.push_back(place + ": " + Plain(beyondValues[k]));
        }
        if (beyondOne.size() > 5) {
            places.push_back(Counted(beyondOne.size() - 5, "other", "others"));
        }
        notes.push_back(reader.name + ": " +
                        Counted(beyondOne.size(), "loading lies", "loadings lie") +
                        " beyond 1 in size (" + Listed(places) +
                        "), as pattern loadings after an oblique rotation and Heywood cases "
                        "can.");
    }
    if (!reader.dialect.empty()) {
        notes.insert(notes.begin(), HowItWasRead(reader, grid, solution));
    }
    solution.Notes = std::move(notes);
    solution.Source = std::string(reader.text) + reader.extra;
    SolutionReading reading;
    reading.Read = true;
    reading.Result = std::move(solution);
    return reading;
}

// Lines that were passed over, as "1 to 3 (text above the table)" stretches.
std::string PassedOverNote(const std::vector<Entry> &entries,
                           const std::vector<std::string> &what) {
    std::vector<std::string> parts;
    for (std::size_t k = 0; k < entries.size();) {
        if (what[k].empty()) {
            ++k;
            continue;
        }
        std::size_t end = k;
        for (std::size_t m = k + 1; m < entries.size(); ++m) {
            if (entries[m].kind == LineKind::Blank && what[m].empty()) {
                continue;
            }
            if (what[m] != what[k]) {
                break;
            }
            end = m;
        }
        const std::size_t from = entries[k].line.number;
        const std::size_t to = entries[end].line.number;
        parts.push_back((from == to ? std::to_string(from)
                                    : std::to_string(from) + " to " + std::to_string(to)) +
                        " (" + what[k] + ")");
        k = end + 1;
    }
    return parts.empty() ? std::string() : Listed(parts);
}

std::vector<std::string> RowNames(const std::vector<Entry> &entries, const Block &block,
                                  Separator separator);

// Whether a block goes on with the columns of the block before it, as a table wrapped at the
// console width does: its header follows that block's rows past blank lines and rules only,
// over the same rows by name.
bool WrapsOn(const std::vector<Entry> &entries, const Block &before, const Block &block,
             Separator separator) {
    if (!block.header || *block.header <= before.last) {
        return false;
    }
    for (std::size_t k = before.last + 1; k < *block.header; ++k) {
        if (entries[k].kind != LineKind::Blank && entries[k].kind != LineKind::Rule) {
            return false;
        }
    }
    const std::vector<std::string> names = RowNames(entries, block, separator);
    return !names.empty() && !names.front().empty() &&
           names == RowNames(entries, before, separator);
}

// "- .5" in a row of blank-aligned text: a minus with a blank after it, or a dash for a
// suppressed cell beside .5; the columns cannot tell, so the row and the dash's column (its place
// among the row's cells, counted from 1) are named.
std::optional<std::string> SpacedDashProblem(const std::vector<Entry> &entries,
                                             std::string_view label) {
    for (const Entry &entry : entries) {
        if (entry.kind != LineKind::Row) {
            continue;
        }
        for (std::size_t k = 0; k + 1 < entry.tokens.size(); ++k) {
            const Token &dash = entry.tokens[k];
            const Token &next = entry.tokens[k + 1];
            if ((dash.text == "-" || dash.text == "\xE2\x80\x93") && next.from == dash.to + 1 &&
                ReadCell(next).kind == CellKind::Number &&
                (IsDigit(next.text.front()) || next.text.front() == '.')) {
                return Where(label, entry.line.number, k + 1) + ": " +
                       Quoted(std::string(dash.text) + " " + std::string(next.text)) +
                       " may be a minus with a blank after it or a dash for a suppressed cell "
                       "beside " +
                       std::string(next.text) +
                       ", and the columns do not tell which. Write the minus against its "
                       "number (" +
                       std::string(dash.text) + std::string(next.text) +
                       "), or set the dash apart in its own column.";
            }
        }
    }
    return std::nullopt;
}

// The names of a block's rows, in order.
std::vector<std::string> RowNames(const std::vector<Entry> &entries, const Block &block,
                                  Separator separator) {
    std::vector<std::string> names;
    for (std::size_t k = block.first; k <= block.last; ++k) {
        if (entries[k].kind == LineKind::Row) {
            names.push_back(RowName(entries[k], separator));
        }
    }
    return names;
}

// A block left out of the table whose rows are the table's variables again holds more of its
// factors, as a column block that could not be joined does: reading the table without it would
// lose those factors in silence.
std::optional<std::string> UnjoinedBlock(const std::vector<Entry> &entries,
                                         const std::vector<Block> &blocks,
                                         const std::vector<std::size_t> &chosen,
                                         Separator separator, std::string_view label) {
    const std::vector<std::string> table = RowNames(entries, blocks[chosen.front()], separator);
    const std::set<std::string> variables(table.begin(), table.end());
    if (variables.count("") > 0 || variables.size() < 2) {
        return std::nullopt;
    }
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        if (std::find(chosen.begin(), chosen.end(), b) != chosen.end() ||
            blocks[b].passedOver != "rows outside the table") {
            continue;
        }
        const std::vector<std::string> names = RowNames(entries, blocks[b], separator);
        const auto known = static_cast<std::size_t>(std::count_if(
            names.begin(), names.end(), [&](const std::string &n) { return variables.count(n); }));
        if (names.size() >= 2 && known * 2 > names.size()) {
            return Where(label, entries[blocks[b].first].line.number) +
                   ": the rows from here to row " +
                   std::to_string(entries[blocks[b].last].line.number) +
                   " name the variables of the table again, as a column block of a wrapped "
                   "table does, but they could not be joined to it for certain (the header "
                   "above them is missing or does not go on from the table's). Paste the table "
                   "in one block (in R, options(width = 200) before printing), or paste each "
                   "block's header with it.";
        }
    }
    return std::nullopt;
}

// How a long table was read, and the lines outside its rows of loadings.
std::vector<std::string> LongTableNotes(const Reader &reader, const read::LongTable &table,
                                        const std::vector<Line> &lines,
                                        std::vector<std::string> notes) {
    std::string note = reader.name + ": read as a long table of one loading per row (" +
                       table.valueColumn + "), rows " + std::to_string(table.firstLine) + " to " +
                       std::to_string(table.lastLine) + " pivoted into " +
                       Counted(table.grid.rows.size(), "variable", "variables") + " and " +
                       Counted(table.grid.columns.size() - 1, "factor", "factors");
    if (table.absentCells > 0) {
        note += "; " + Counted(table.absentCells, "pair", "pairs") +
                " of variable and factor it does not list " +
                (table.absentCells == 1 ? "was" : "were") + " read as 0, as the model fixes them";
    }
    if (table.otherParameters > 0) {
        note += "; " + Counted(table.otherParameters, "row", "rows") +
                " of other parameters (~~, ~1, ~) passed over";
    }
    notes.insert(notes.begin(), note + ".");
    const auto outside = [&table](const Line &line) {
        return !IsBlankLine(line.text) && line.number != table.grid.headerRow &&
               (line.number < table.firstLine || line.number > table.lastLine);
    };
    std::vector<std::string> stretches;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!outside(lines[k])) {
            continue;
        }
        std::size_t last = k;
        for (std::size_t m = k + 1; m < lines.size(); ++m) {
            if (outside(lines[m])) {
                last = m;
            } else if (!IsBlankLine(lines[m].text)) {
                break;
            }
        }
        stretches.push_back(last == k ? std::to_string(lines[k].number)
                                      : std::to_string(lines[k].number) + " to " +
                                            std::to_string(lines[last].number));
        k = last;
    }
    if (!stretches.empty()) {
        notes.insert(notes.begin() + 1, reader.name + ": passed over lines " + Listed(stretches) +
                                            " (the rest of the printout).");
    }
    return notes;
}

} // namespace

SolutionReading ReadSolution(std::string_view text, std::string_view label,
                             const ReadOptions &options) {
    Reader reader{text, label, "Solution " + std::string(label), options, {}};
    read::PreparedLines prepared = read::PrepareLines(text, reader.name, label);
    if (!prepared.problem.empty()) {
        return Failed(std::move(prepared.problem));
    }
    std::vector<std::string> notes = std::move(prepared.notes);
    const std::vector<Line> &lines = prepared.lines;
    if (std::all_of(lines.begin(), lines.end(),
                    [](const Line &l) { return IsBlankLine(l.text); })) {
        return Failed(reader.name + " is empty: paste its loadings, one row per variable.");
    }
    Owned owned;
    std::deque<Token> made;
    std::vector<TextLine> textLines;
    textLines.reserve(lines.size());
    for (const Line &line : lines) {
        textLines.push_back({line.number, line.text});
    }
    if (auto longTable = read::ReadLongTable(lines, label, owned, made)) {
        if (!longTable->table) {
            return Failed(std::move(longTable->problem));
        }
        const read::LongTable &table = *longTable->table;
        return WithFactorCorrelations(
            ReadGrid(reader, table.grid, LongTableNotes(reader, table, lines, std::move(notes))),
            textLines, table.firstLine, table.lastLine, label);
    }
    const SeparatorChoice choice = ChooseSeparator(lines);
    if (choice.ambiguousRow != 0) {
        return Failed(Where(label, choice.ambiguousRow) +
                      ": the commas may separate the cells or be decimal commas, and nothing in "
                      "the text tells which (no Tab, no ';', no decimal point). Separate the "
                      "cells with Tab or ';', or write the decimals with a point.");
    }
    const Separator separator = choice.separator;
    reader.commaSeparated = separator == Separator::Comma;
    reader.dialect = DialectName(separator);
    std::vector<Entry> entries;
    entries.reserve(lines.size());
    for (const Line &line : lines) {
        Entry entry;
        entry.line = line;
        if (IsBlankLine(line.text)) {
            entry.kind = LineKind::Blank;
        } else {
            if (separator == Separator::Blanks) {
                entry.tokens = SplitAligned(line.text, owned);
                JoinSplitCells(entry.tokens, line.text);
            } else {
                entry.tokens = separator == Separator::Pipe
                                   ? SplitPiped(line.text, owned)
                                   : SplitSeparated(line.text, MarkOf(separator), owned);
            }
            entry.kind = Classify(entry, separator);
        }
        entries.push_back(std::move(entry));
    }

    const std::vector<LineSpan> correlations = FactorCorrelationsLines(textLines);
    const auto InFactorCorrelations = [&correlations](std::size_t line) {
        return std::any_of(correlations.begin(), correlations.end(),
                           [line](LineSpan s) { return s.First <= line && line <= s.Last; });
    };
    if (auto spaced = SpacedDashProblem(entries, label)) {
        return Failed(std::move(*spaced));
    }
    std::vector<Block> blocks = FindBlocks(entries, separator);
    std::vector<Grid> grids(blocks.size());
    std::vector<std::optional<Problem>> problems(blocks.size());
    std::vector<std::size_t> candidates;
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        Block &block = blocks[b];
        FindHeader(entries, block, separator);
        if (IsSummaryLabel(RowName(entries[block.first], separator))) {
            block.passedOver = "sums of squares and variances";
            continue;
        }
        if (block.heading) {
            block.passedOver = PassedOverByHeading(LineText(entries[*block.heading]));
        }
        if (block.header && IsFactorStatisticsHeader(LineText(entries[*block.header]))) {
            block.passedOver = "eigenvalues and variances";
        }
        if (!block.passedOver && b > 0 && blocks[b - 1].passedOver &&
            WrapsOn(entries, blocks[b - 1], block, separator)) {
            block.passedOver = blocks[b - 1].passedOver; // psych's score adequacy, wrapped
        }
        if (InFactorCorrelations(entries[block.first].line.number)) {
            block.passedOver = "factor correlations";
        }
        if (block.passedOver) {
            continue;
        }
        Grid &grid = grids[b];
        problems[b] = separator == Separator::Blanks
                          ? AlignedGrid(entries, block, label, owned, made, grid)
                          : SeparatedGrid(entries, block, label, grid);
        if (block.spanner) {
            grid.spanner = LineText(entries[*block.spanner]);
        }
        if (!problems[b]) {
            const Layout layout = LayoutOf(grid);
            if (layout.factors.empty() && !layout.asideHeaders.empty()) {
                block.passedOver = "a table without loadings";
                continue;
            }
        }
        candidates.push_back(b);
    }

    // R's column blocks wrapped at the console width: the same rows, one header after another.
    std::vector<std::vector<std::size_t>> groups;
    const auto joinedColumns = [&grids](const std::vector<std::size_t> &group) {
        std::size_t columns = 0;
        for (const std::size_t b : group) {
            columns += grids[b].columns.size() - 1; // less the names
        }
        return columns;
    };
    for (const std::size_t b : candidates) {
        if (!groups.empty() && !problems[b] && !problems[groups.back().back()]) {
            const std::size_t prev = groups.back().back();
            const Grid &a = grids[prev];
            const Grid &g = grids[b];
            // The next header follows the rows, past blank lines and rules at most, and goes
            // on with the numbers of the factors where they are numbered.
            bool adjacent = blocks[b].header && *blocks[b].header > blocks[prev].last;
            for (std::size_t k = blocks[prev].last + 1; adjacent && k < *blocks[b].header; ++k) {
                adjacent = entries[k].kind == LineKind::Blank || entries[k].kind == LineKind::Rule;
            }
            if (adjacent && blocks[b].numberedHeader) {
                const auto start = NumberedRowStart(entries[*blocks[b].header], separator);
                adjacent = blocks[prev].numberedHeader && start &&
                           static_cast<std::size_t>(*start) == joinedColumns(groups.back()) + 1;
            }
            bool same =
                adjacent && a.namesFromWords && g.namesFromWords && a.rows.size() == g.rows.size();
            for (std::size_t i = 0; same && i < a.rows.size(); ++i) {
                same = a.columns.front().cells[i]->text == g.columns.front().cells[i]->text;
            }
            if (same) {
                groups.back().push_back(b);
                continue;
            }
        }
        groups.push_back({b});
    }
    // The table is the group most like one: a header over two rows or more, else rows without
    // a header, else a single row; two of the same kind are two tables.
    const auto strength = [&](const std::vector<std::size_t> &group) {
        const Block &block = blocks[group.front()];
        std::size_t rows = 0;
        for (std::size_t k = block.first; k <= block.last; ++k) {
            rows += entries[k].kind == LineKind::Row ? 1 : 0;
        }
        return rows < 2 ? 0 : block.header ? 2 : 1;
    };
    int best = -1;
    for (const auto &group : groups) {
        best = std::max(best, strength(group));
    }
    std::vector<const std::vector<std::size_t> *> choices;
    for (const auto &group : groups) {
        if (strength(group) == best) {
            choices.push_back(&group);
        } else {
            for (const std::size_t b : group) {
                blocks[b].passedOver = "rows outside the table";
            }
        }
    }
    if (choices.size() >= 2) {
        const auto named = [&](const std::vector<std::size_t> &group) {
            const Block &block = blocks[group.front()];
            if (block.heading) {
                return Quoted(LineText(entries[*block.heading])) + " (row " +
                       std::to_string(entries[*block.heading].line.number) + ")";
            }
            return "the table at row " +
                   std::to_string(entries[block.header.value_or(block.first)].line.number);
        };
        return Failed(reader.name + " holds two tables of loadings, " + named(*choices[0]) +
                      " and " + named(*choices[1]) + ": paste only the one to compare.");
    }
    if (choices.empty()) {
        if (blocks.empty()) {
            const auto texts = std::count_if(entries.begin(), entries.end(), [](const Entry &e) {
                return e.kind == LineKind::Text && !IsTitle(e);
            });
            if (texts == 0) {
                return Failed(reader.name + " is empty: paste its loadings, one row per variable.");
            }
            return Failed(reader.name + (texts == 1 ? " has a header row but no loadings below it."
                                                    : " holds no loadings."));
        }
        const Block &first = blocks.front();
        return Failed(reader.name + " holds no table of loadings: row " +
                      std::to_string(entries[first.first].line.number) + " begins " +
                      first.passedOver.value_or("rows outside the table") +
                      ", which are no loadings.");
    }
    const std::vector<std::size_t> chosen = *choices.front();
    for (const std::size_t b : chosen) {
        if (problems[b]) {
            return Failed(problems[b]->text);
        }
    }
    if (auto lost = UnjoinedBlock(entries, blocks, chosen, separator, label)) {
        return Failed(std::move(*lost));
    }
    Grid grid = grids[chosen.front()];
    for (std::size_t k = 1; k < chosen.size(); ++k) {
        const Grid &more = grids[chosen[k]];
        for (std::size_t c = 1; c < more.columns.size(); ++c) {
            grid.columns.push_back(more.columns[c]);
            grid.columnNumbers.push_back(grid.columnNumbers.back() + 1);
        }
    }
    if (chosen.size() > 1) {
        std::vector<std::string> stretches;
        for (const std::size_t b : chosen) {
            // A block without a header line begins at its first row.
            const std::size_t begins = blocks[b].header.value_or(blocks[b].first);
            stretches.push_back(std::to_string(entries[begins].line.number) + " to " +
                                std::to_string(entries[blocks[b].last].line.number));
        }
        notes.push_back(reader.name + ": the " + std::to_string(chosen.size()) +
                        " column blocks of lines " + Listed(stretches) +
                        ", as R and Mplus wrap a wide table, were joined by row name.");
    }

    std::vector<std::string> what(entries.size());
    // Every line outside the table is listed in the notes with what it was.
    std::vector<bool> inTable(entries.size(), false);
    for (const std::size_t b : chosen) {
        const Block &block = blocks[b];
        for (std::size_t k = block.first; k <= block.last; ++k) {
            inTable[k] = entries[k].kind == LineKind::Row;
        }
        if (block.header) {
            inTable[*block.header] = true;
        }
        if (block.spanner) {
            what[*block.spanner] = "spanner";
        }
    }
    const std::size_t tableFirst =
        blocks[chosen.front()].header.value_or(blocks[chosen.front()].first);
    for (const Block &block : blocks) {
        if (block.passedOver) {
            for (std::size_t k = block.header.value_or(block.first); k <= block.last; ++k) {
                if (entries[k].kind != LineKind::Blank) {
                    what[k] = *block.passedOver;
                }
            }
        }
    }
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (inTable[k] || entries[k].kind == LineKind::Blank || !what[k].empty()) {
            continue;
        }
        what[k] = InFactorCorrelations(entries[k].line.number) ? "factor correlations"
                  : entries[k].kind == LineKind::Rule          ? "rules"
                  : k < tableFirst                             ? "text above the table"
                                                               : "text below the table";
    }
    if (const std::string passed = PassedOverNote(entries, what); !passed.empty()) {
        notes.insert(notes.begin(), reader.name + ": passed over lines " + passed + ".");
    }
    return WithFactorCorrelations(ReadGrid(reader, grid, std::move(notes)), textLines,
                                  entries[tableFirst].line.number,
                                  entries[blocks[chosen.back()].last].line.number, label);
}

namespace {

std::vector<std::string> Numbered(std::string_view prefix, std::size_t count) {
    std::vector<std::string> names;
    names.reserve(count);
    for (std::size_t k = 1; k <= count; ++k) {
        names.push_back(NumberedName(prefix, k));
    }
    return names;
}

// B with its rows in the order given: row i of the result is row order[i] of B.
Solution Reordered(const Solution &b, const std::vector<std::size_t> &order) {
    Solution out = b;
    for (std::size_t i = 0; i < b.Variables; ++i) {
        out.VariableNames[i] = b.VariableNames[order[i]];
        out.Rows[i] = b.Rows[order[i]];
        for (std::size_t j = 0; j < b.Factors; ++j) {
            out.Loadings.At(i, j) = b.Loadings.At(order[i], j);
            out.Cells.At(i, j) = b.Cells.At(order[i], j);
        }
    }
    return out;
}

std::string BlankCellsNote(std::string_view label, std::size_t count) {
    return "Solution " + std::string(label) + ": " +
           Counted(count, "blank cell was", "blank cells were") +
           " read as 0, so c reflects the suppression of its small loadings.";
}

} // namespace

PairReading ReadSolutions(std::string_view textA, std::string_view textB,
                          const ReadOptions &options) {
    PairReading reading;
    SolutionReading a = ReadSolution(textA, "A", options);
    SolutionReading b = ReadSolution(textB, "B", options);
    if (!a.Read) {
        reading.Problems.push_back(std::move(a.Problem));
    }
    if (!b.Read) {
        reading.Problems.push_back(std::move(b.Problem));
    }
    if (!reading.Problems.empty()) {
        return reading;
    }
    if (a.Result.Variables != b.Result.Variables) {
        reading.Problems.push_back("Solution A has " +
                                   Counted(a.Result.Variables, "variable", "variables") +
                                   " and Solution B " + std::to_string(b.Result.Variables) +
                                   ": both must hold the same variables, one row each.");
        return reading;
    }
    SolutionPair &pair = reading.Pair;
    const bool bothNamed = !a.Result.VariableNames.empty() && !b.Result.VariableNames.empty();
    if (bothNamed) {
        std::map<std::string_view, std::size_t> indexB;
        for (std::size_t i = 0; i < b.Result.Variables; ++i) {
            indexB.emplace(b.Result.VariableNames[i], i);
        }
        std::set<std::string_view> namesA(a.Result.VariableNames.begin(),
                                          a.Result.VariableNames.end());
        for (std::size_t i = 0; i < b.Result.Variables; ++i) {
            if (namesA.count(b.Result.VariableNames[i]) == 0) {
                reading.Problems.push_back(
                    Where("B", b.Result.Rows[i], 1) + ": the variable \"" +
                    b.Result.VariableNames[i] +
                    "\" is not among Solution A's variables. Name the variables alike in both, "
                    "or remove the names from one of them to match the rows by position.");
                return reading;
            }
        }
        std::vector<std::size_t> order(a.Result.Variables);
        for (std::size_t i = 0; i < a.Result.Variables; ++i) {
            order[i] = indexB.at(a.Result.VariableNames[i]);
        }
        b.Result = Reordered(b.Result, order);
        pair.MatchedByName = true;
    }
    const std::size_t n = a.Result.Variables;
    pair.VariableNames = !a.Result.VariableNames.empty()   ? a.Result.VariableNames
                         : !b.Result.VariableNames.empty() ? b.Result.VariableNames
                                                           : Numbered("V", n);
    pair.FactorNamesA =
        a.Result.FactorNames.empty() ? Numbered("F", a.Result.Factors) : a.Result.FactorNames;
    pair.FactorNamesB =
        b.Result.FactorNames.empty() ? Numbered("F", b.Result.Factors) : b.Result.FactorNames;
    pair.Notes.emplace_back(pair.MatchedByName ? "Rows were matched by variable name."
                                               : "Rows were matched by position.");
    for (const Solution *s : {&a.Result, &b.Result}) {
        pair.Notes.insert(pair.Notes.end(), s->Notes.begin(), s->Notes.end());
    }
    pair.BlankCellsA = a.Result.BlankCells;
    pair.BlankCellsB = b.Result.BlankCells;
    if (pair.BlankCellsA > 0) {
        pair.Notes.push_back(BlankCellsNote("A", pair.BlankCellsA));
    }
    if (pair.BlankCellsB > 0) {
        pair.Notes.push_back(BlankCellsNote("B", pair.BlankCellsB));
    }
    pair.A = std::move(a.Result);
    pair.B = std::move(b.Result);
    reading.Read = true;
    return reading;
}

} // namespace calc
