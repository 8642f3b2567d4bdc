// lavaan's long tables of loadings; see longtable.h.
#include "calc/compare/read/longtable.h"

#include "calc/compare/read/width.h"
#include "calc/text.h"

#include <algorithm>
#include <map>

namespace calc::read {
namespace {

constexpr std::string_view kLoadingOp = "=~";

std::string HowToPrintTheMatrix() {
    return "Print the matrix of standardised loadings instead: lavInspect(fit, \"std\")$lambda "
           "in R, or summary(fit, standardized = TRUE) for its Std.all column.";
}

std::string Where(std::string_view label, std::size_t line) {
    return "Solution " + std::string(label) + ", row " + std::to_string(line);
}

// The words of a line with the display cells each covers: split at Tabs, else at commas,
// else at blanks; the quotes of write.csv taken off.
std::vector<Token> Words(std::string_view line) {
    const char mark = line.find('\t') != std::string_view::npos  ? '\t'
                      : line.find(',') != std::string_view::npos ? ','
                                                                 : ' ';
    std::vector<Token> words;
    std::size_t pos = 0;
    while (pos <= line.size()) {
        if (mark == ' ') {
            while (pos < line.size() && BlankLength(line, pos) > 0) {
                pos += BlankLength(line, pos);
            }
            if (pos >= line.size()) {
                break;
            }
        }
        std::size_t end = mark == ' ' ? pos : std::min(line.find(mark, pos), line.size());
        while (mark == ' ' && end < line.size() && BlankLength(line, end) == 0) {
            ++end;
        }
        std::string_view text = TrimBlanks(line.substr(pos, end - pos));
        if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
            text = text.substr(1, text.size() - 2);
        }
        Token word;
        word.text = text;
        word.from = DisplayWidth(line.substr(0, pos));
        word.to = DisplayWidth(line.substr(0, end));
        words.push_back(word);
        if (end >= line.size()) {
            break;
        }
        pos = end + (mark == ' ' ? 0 : 1);
    }
    return words;
}

std::optional<std::size_t> IndexOf(const std::vector<Token> &words, std::string_view text) {
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k].text == text) {
            return k;
        }
    }
    return std::nullopt;
}

// One loading as the table lists it.
struct Entry {
    std::string_view factor, variable;
    const Token *value = nullptr; // in the paste
    std::size_t line = 0;
};

struct Found {
    std::vector<Entry> entries;
    std::vector<std::vector<Token>> words; // per line, kept for the values' views
    std::string valueColumn;
    std::size_t headerLine = 0;
    std::size_t others = 0;
};

// parameterEstimates() and standardizedSolution(): a header naming lhs, op and rhs, and one
// row per parameter, perhaps after a row number.
std::optional<std::string> ReadDataFrame(const std::vector<Line> &lines, std::size_t header,
                                         std::string_view label, Found &found) {
    const std::vector<Token> &head = found.words[header];
    const std::size_t op = *IndexOf(head, "op");
    std::optional<std::size_t> value;
    for (const std::string_view name : {"std.all", "est.std", "est"}) {
        if ((value = IndexOf(head, name))) {
            found.valueColumn = name;
            break;
        }
    }
    if (!value) {
        return Where(label, lines[header].number) +
               ": the long table of loadings (lhs, op, rhs) has no column std.all, est.std or "
               "est to read them from. " +
               HowToPrintTheMatrix();
    }
    found.headerLine = lines[header].number;
    for (std::size_t k = header + 1; k < lines.size(); ++k) {
        const std::vector<Token> &words = found.words[k];
        if (words.empty()) {
            continue;
        }
        const std::size_t shift = words.size() == head.size() + 1 ? 1 : 0;
        const bool loading = words.size() > op + shift && words[op + shift].text == kLoadingOp;
        if (!loading) {
            found.others += words.size() > op + shift &&
                                    words[op + shift].text.find('~') != std::string_view::npos
                                ? 1
                                : 0;
            continue;
        }
        if (words.size() != head.size() + shift || op + shift == 0) {
            return Where(label, lines[k].number) + ": the row holds " +
                   std::to_string(words.size()) + " cells where the header names " +
                   std::to_string(head.size()) +
                   ", so the loading cannot be found in it for certain. " + HowToPrintTheMatrix();
        }
        found.entries.push_back({words[op + shift - 1].text, words[op + shift + 1].text,
                                 &words[*value + shift], lines[k].number});
    }
    return std::nullopt;
}

// summary(): "f1 =~" alone on a line, then its variables with their values under the header's
// columns; the value read is the one that ends where Std.all does.
std::optional<std::string> ReadSummary(const std::vector<Line> &lines, std::size_t first,
                                       std::string_view label, Found &found) {
    std::optional<std::size_t> header;
    for (std::size_t k = first; k-- > 0 && !header;) {
        if (IndexOf(found.words[k], "Estimate")) {
            header = k;
        }
    }
    const auto stdAll = header ? IndexOf(found.words[*header], "Std.all") : std::nullopt;
    if (!stdAll) {
        return Where(label, lines[first].number) +
               ": lavaan's summary lists the loadings as unstandardised estimates, one factor "
               "after another. " +
               HowToPrintTheMatrix();
    }
    found.valueColumn = "Std.all";
    found.headerLine = lines[*header].number;
    const std::size_t edge = found.words[*header][*stdAll].to;
    std::string_view factor;
    std::size_t indent = 0;
    for (std::size_t k = first; k < lines.size(); ++k) {
        const std::vector<Token> &words = found.words[k];
        if (words.empty()) {
            break; // the block ends at a blank line
        }
        if (words.size() == 2 && words[1].text == kLoadingOp) {
            factor = words[0].text;
            indent = words[0].from;
            continue;
        }
        if (words[0].from <= indent || words.size() < 2) {
            break; // "Covariances:" or another block
        }
        const auto under = std::find_if(words.begin() + 1, words.end(),
                                        [edge](const Token &w) { return w.to == edge; });
        if (under == words.end() || !IsPlainNumber(under->text)) {
            return Where(label, lines[k].number) +
                   ": no number of the row ends under Std.all, "
                   "so its loading cannot be found for certain. " +
                   HowToPrintTheMatrix();
        }
        found.entries.push_back({factor, words[0].text, &*under, lines[k].number});
    }
    return std::nullopt;
}

// The pivot: variables and factors in the order they first appear.
std::optional<std::string> Pivot(const Found &found, std::string_view label, Owned &owned,
                                 std::deque<Token> &made, LongTable &table) {
    std::vector<std::string_view> factors, variables;
    std::map<std::pair<std::string_view, std::string_view>, const Entry *> cells;
    std::map<std::string_view, std::size_t> firstLine;
    for (const Entry &e : found.entries) {
        if (std::find(factors.begin(), factors.end(), e.factor) == factors.end()) {
            factors.push_back(e.factor);
        }
        if (firstLine.emplace(e.variable, e.line).second) {
            variables.push_back(e.variable);
        }
        const auto [at, added] = cells.emplace(std::pair(e.variable, e.factor), &e);
        if (!added) {
            return Where(label, e.line) + ": the long table lists " + std::string(e.factor) +
                   " =~ " + std::string(e.variable) + " twice (also in row " +
                   std::to_string(at->second->line) +
                   "), as a model of several groups prints one table per group. " +
                   HowToPrintTheMatrix();
        }
    }
    for (const Entry &e : found.entries) {
        if (firstLine.count(e.factor) > 0) {
            return Where(label, e.line) + ": " + std::string(e.factor) +
                   " is both a factor and an indicator of another (a higher-order model), so "
                   "the table is no single matrix of loadings. " +
                   HowToPrintTheMatrix();
        }
    }
    Grid &grid = table.grid;
    grid.hasHeader = true;
    grid.headerRow = found.headerLine;
    grid.headerNames = factors.size();
    grid.namesFromWords = true;
    Column names;
    for (const std::string_view v : variables) {
        Token &token = made.emplace_back();
        token.text = v;
        names.cells.push_back(&token);
        grid.rows.push_back(firstLine.at(v));
    }
    grid.columns.push_back(std::move(names));
    grid.columnNumbers.push_back(1);
    const std::string_view zero = owned.emplace_back("0");
    for (const std::string_view f : factors) {
        Column column;
        column.header = std::string(f);
        for (const std::string_view v : variables) {
            const auto at = cells.find(std::pair(v, f));
            if (at != cells.end()) {
                column.cells.push_back(at->second->value);
                continue;
            }
            Token &token = made.emplace_back();
            token.text = zero;
            column.cells.push_back(&token);
            ++table.absentCells;
        }
        grid.columns.push_back(std::move(column));
        grid.columnNumbers.push_back(grid.columnNumbers.size() + 1);
    }
    table.valueColumn = found.valueColumn;
    table.otherParameters = found.others;
    table.firstLine = found.entries.front().line;
    table.lastLine = found.entries.back().line;
    return std::nullopt;
}

enum class Shape { None, SummaryFactor, DataFrameRow };

// "f1 =~" alone, as summary() heads a factor's rows; "f1 =~ x1 0.71 ...", as a row of a data
// frame of parameters. Model syntax ("f1 =~ x1 + x2") is neither.
Shape ShapeOf(const std::vector<Token> &words) {
    const auto op = IndexOf(words, kLoadingOp);
    if (!op || *op == 0) {
        return Shape::None;
    }
    if (*op == 1 && words.size() == 2) {
        return Shape::SummaryFactor;
    }
    if (*op + 2 < words.size() && !IsPlainNumber(words[*op + 1].text) &&
        std::any_of(words.begin() + static_cast<std::ptrdiff_t>(*op + 2), words.end(),
                    [](const Token &w) { return IsPlainNumber(w.text); })) {
        return Shape::DataFrameRow;
    }
    return Shape::None;
}

} // namespace

std::optional<LongReading> ReadLongTable(const std::vector<Line> &lines, std::string_view label,
                                         Owned &owned, std::deque<Token> &made) {
    Found data;
    data.words.reserve(lines.size());
    std::optional<std::size_t> firstLoading, dataFrameHeader;
    Shape shape = Shape::None;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        data.words.push_back(Words(lines[k].text));
        const std::vector<Token> &words = data.words.back();
        if (const Shape here = ShapeOf(words); !firstLoading && here != Shape::None) {
            firstLoading = k;
            shape = here;
        }
        if (!dataFrameHeader && IndexOf(words, "lhs") && IndexOf(words, "op") &&
            IndexOf(words, "rhs")) {
            dataFrameHeader = k;
        }
    }
    if (!firstLoading) {
        return std::nullopt;
    }
    LongReading reading;
    const bool headed = dataFrameHeader && *dataFrameHeader < *firstLoading;
    if (shape == Shape::DataFrameRow && !headed) {
        reading.problem = Where(label, lines[*firstLoading].number) +
                          ": the row lists one loading (factor =~ variable), as a long table "
                          "does, but no header above it names the columns lhs, op and rhs, so "
                          "the loading cannot be told from the other numbers. " +
                          HowToPrintTheMatrix();
        return reading;
    }
    const std::optional<std::string> problem =
        headed ? ReadDataFrame(lines, *dataFrameHeader, label, data)
               : ReadSummary(lines, *firstLoading, label, data);
    if (problem) {
        reading.problem = *problem;
        return reading;
    }
    if (data.entries.empty()) {
        reading.problem = Where(label, lines[*firstLoading].number) +
                          ": the text lists loadings as \"f =~ x\" but none could be read. " +
                          HowToPrintTheMatrix();
        return reading;
    }
    // The values point into data.words' tokens: keep them in made, where they live on.
    for (Entry &e : data.entries) {
        Token &kept = made.emplace_back(*e.value);
        e.value = &kept;
    }
    LongTable table;
    if (auto refused = Pivot(data, label, owned, made, table)) {
        reading.problem = *refused;
        return reading;
    }
    table.firstLine = std::min(table.firstLine, lines[*firstLoading].number);
    reading.table = std::move(table);
    return reading;
}

} // namespace calc::read
