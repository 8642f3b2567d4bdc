// The lines of a paste; see lines.h.
#include "calc/compare/read/lines.h"

#include "calc/text.h"

#include <algorithm>
#include <optional>

namespace calc::read {
namespace {

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string_view WithoutIndent(std::string_view text) {
    while (!text.empty() && (BlankLength(text, 0) > 0 || text.front() == '\t')) {
        text.remove_prefix(text.front() == '\t' ? 1 : BlankLength(text, 0));
    }
    return text;
}

std::string PrefixNote(const std::string &name, std::string_view prefix, std::size_t count) {
    return name + ": the " + Quoted(prefix) + " at the start of " +
           Counted(count, "line", "lines") + " was taken off.";
}

// knitr's "## " and reprex's "#> ", at any indent (R Markdown inside a list), on the lines
// that hold them: the indent and the prefix go, so the columns stay in place.
void TakeOffConsolePrefixes(std::vector<Line> &lines, std::vector<std::string> &notes,
                            const std::string &name) {
    for (const std::string_view prefix : {std::string_view("## "), std::string_view("#> ")}) {
        const std::string_view bare = prefix.substr(0, 2);
        std::size_t count = 0;
        for (Line &line : lines) {
            const std::string_view rest = WithoutIndent(line.text);
            if (rest.starts_with(prefix)) {
                line.text = rest.substr(prefix.size());
                ++count;
            } else if (rest == bare) {
                line.text = {};
                ++count;
            }
        }
        if (count > 0) {
            notes.push_back(PrefixNote(name, prefix, count));
        }
    }
}

// A mark that begins every line that is not blank: a comment ("#", "//", "%") or a quotation
// ("> "), with the blank after it where every line that goes on has one.
void TakeOffMarksOfEveryLine(std::vector<Line> &lines, std::vector<std::string> &notes,
                             const std::string &name) {
    for (const std::string_view mark : {std::string_view("//"), std::string_view("#"),
                                        std::string_view(">"), std::string_view("%")}) {
        std::size_t count = 0;
        bool blankAfter = true;
        bool every = true;
        for (const Line &line : lines) {
            if (IsBlankLine(line.text)) {
                continue;
            }
            const std::string_view rest = WithoutIndent(line.text);
            every = every && rest.starts_with(mark);
            if (every && rest.size() > mark.size()) {
                blankAfter = blankAfter && rest[mark.size()] == ' ';
            }
            ++count;
        }
        if (!every || count < 2) {
            continue;
        }
        const std::size_t cut = mark.size() + (blankAfter ? 1 : 0);
        for (Line &line : lines) {
            if (!IsBlankLine(line.text)) {
                const std::string_view rest = WithoutIndent(line.text);
                line.text = rest.substr(std::min(cut, rest.size()));
            }
        }
        notes.push_back(
            PrefixNote(name, blankAfter ? std::string(mark) + " " : std::string(mark), count));
        return;
    }
}

// "/*" before the first line and "*/" after the last; "```" and "~~~" fences.
void TakeOffCommentsAndFences(std::vector<Line> &lines, std::vector<std::string> &notes,
                              const std::string &name) {
    std::vector<std::string> fences;
    for (Line &line : lines) {
        const std::string_view rest = WithoutIndent(line.text);
        if (rest.starts_with("```") || rest.starts_with("~~~")) {
            fences.push_back(std::to_string(line.number));
            line.text = {};
        }
    }
    if (!fences.empty()) {
        std::string listed;
        for (std::size_t k = 0; k < fences.size(); ++k) {
            listed += (k == 0 ? "" : k + 1 == fences.size() ? " and " : ", ") + fences[k];
        }
        notes.push_back(name + ": the code fence" +
                        (fences.size() == 1 ? " on line " : "s on lines ") + listed +
                        (fences.size() == 1 ? " was" : " were") + " passed over.");
    }
    const auto first = std::find_if(lines.begin(), lines.end(),
                                    [](const Line &l) { return !IsBlankLine(l.text); });
    const auto last = std::find_if(lines.rbegin(), lines.rend(),
                                   [](const Line &l) { return !IsBlankLine(l.text); });
    if (first != lines.end() && &*first != &*last) {
        const std::string_view head = WithoutIndent(first->text);
        const std::string_view tail = TrimBlanks(last->text);
        if (head.starts_with("/*") && tail.ends_with("*/")) {
            first->text = head.substr(2);
            last->text = tail.substr(0, tail.size() - 2);
            notes.push_back(name + ": the comment marks /* and */ around the table were taken "
                                   "off.");
        }
    }
}

// A blank line after every line, as line ends converted twice (CR CR LF) or a double-spaced
// copy give: every stretch of blank lines between two others is odd, most of them one line.
// The blank lines of the spacing are left out, half of each longer stretch kept.
void TakeOutLineSpacing(std::vector<Line> &lines, std::vector<std::string> &notes,
                        const std::string &name) {
    std::vector<std::size_t> gaps;
    std::optional<std::size_t> previous;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        if (!IsBlankLine(lines[k].text)) {
            if (previous) {
                gaps.push_back(k - *previous - 1);
            }
            previous = k;
        }
    }
    const auto singles = std::count(gaps.begin(), gaps.end(), std::size_t{1});
    if (gaps.size() < 2 || singles * 2 < static_cast<std::ptrdiff_t>(gaps.size()) ||
        std::any_of(gaps.begin(), gaps.end(), [](std::size_t g) { return g % 2 == 0; })) {
        return;
    }
    std::vector<Line> kept;
    std::size_t run = 0; // blank lines in a row so far
    for (const Line &line : lines) {
        if (!IsBlankLine(line.text)) {
            run = 0;
            kept.push_back(line);
        } else if (++run % 2 == 0) {
            kept.push_back(line); // the second of each pair: a blank line of the text itself
        }
    }
    lines = std::move(kept);
    notes.push_back(name + ": a blank line follows every line (as line ends converted twice "
                           "give), so the blank lines were read as line spacing.");
}

// A NumPy array as Python prints it: "[[ 0.71  0.12]" over " [ 0.65  0.08]]", or inside
// "array([[...]])" with commas. The brackets go and the numbers keep their columns: the first
// line's "[[" (or "array([[") is as wide as the indent and '[' of the lines after it.
void TakeOffArrayBrackets(std::vector<Line> &lines, std::vector<std::string> &notes,
                          const std::string &name) {
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string_view first = TrimBlanks(lines[k].text);
        const std::size_t open = lines[k].text.find("[[");
        if (!(first.starts_with("[[") || first.starts_with("array([[")) ||
            open == std::string_view::npos) {
            continue;
        }
        std::size_t last = k;
        while (!TrimBlanks(lines[last].text).ends_with("]]") &&
               !TrimBlanks(lines[last].text).ends_with("]])") && last + 1 < lines.size() &&
               WithoutIndent(lines[last + 1].text).starts_with('[')) {
            ++last;
        }
        const std::string_view end = TrimBlanks(lines[last].text);
        if (last == k || !(end.ends_with("]]") || end.ends_with("]])"))) {
            continue;
        }
        for (std::size_t m = k; m <= last; ++m) {
            std::string_view text = lines[m].text;
            const std::size_t bracket = m == k ? open + 1 : text.find('[');
            text = text.substr(bracket + 1);
            while (!text.empty() && (text.back() == ']' || text.back() == ')' ||
                                     text.back() == ',' || BlankLength(text, text.size() - 1))) {
                text.remove_suffix(1);
            }
            lines[m].text = text;
        }
        notes.push_back(name + ": the brackets of the array on lines " +
                        std::to_string(lines[k].number) + " to " +
                        std::to_string(lines[last].number) + " were taken off.");
        k = last;
    }
}

// Whether a quote opens a cell on this line and is not closed on it: at the line's start or
// after a blank or a separator.
std::optional<std::size_t> UnclosedQuote(std::string_view text) {
    std::optional<std::size_t> open;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (text[pos] != '"') {
            continue;
        }
        if (open) {
            if (pos + 1 < text.size() && text[pos + 1] == '"') {
                ++pos; // a doubled quote inside the cell
                continue;
            }
            open.reset();
            continue;
        }
        const char before = pos == 0 ? ' ' : text[pos - 1];
        if (before == ' ' || before == '\t' || before == ',' || before == ';') {
            open = pos;
        }
    }
    return open;
}

} // namespace

std::vector<Line> SplitLines(std::string_view text) {
    std::vector<Line> lines;
    std::size_t number = 1;
    std::size_t start = 0;
    // Only these bytes can begin a line end; the rest of a line is passed over in one search.
    constexpr std::string_view kLineEndStarts = "\r\n\xE2";
    for (std::size_t pos = text.find_first_of(kLineEndStarts); pos != std::string_view::npos;
         pos = text.find_first_of(kLineEndStarts, pos)) {
        const std::size_t end = LineEndLength(text, pos);
        if (end == 0) {
            ++pos;
            continue;
        }
        lines.push_back({number++, text.substr(start, pos - start)});
        pos += end;
        start = pos;
    }
    lines.push_back({number, text.substr(start)});
    return lines;
}

bool IsBlankLine(std::string_view text) {
    return WithoutIndent(text).empty();
}

PreparedLines PrepareLines(std::string_view text, const std::string &name, std::string_view label) {
    PreparedLines prepared;
    prepared.lines = SplitLines(text);
    std::vector<Line> &lines = prepared.lines;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const auto quotes = std::count(lines[k + 1].text.begin(), lines[k + 1].text.end(), '"');
        if (const auto open = UnclosedQuote(lines[k].text); open && quotes % 2 == 1) {
            prepared.problem = "Solution " + std::string(label) + ", row " +
                               std::to_string(lines[k].number) + ", character " +
                               std::to_string(*open + 1) +
                               ": the quote that opens a cell here is closed only in row " +
                               std::to_string(lines[k + 1].number) +
                               ", so the cell holds a line break (a name written over two "
                               "lines) and the rows cannot be told apart. Take the line break "
                               "out of the cell, then paste again.";
            return prepared;
        }
    }
    TakeOffConsolePrefixes(lines, prepared.notes, name);
    TakeOffCommentsAndFences(lines, prepared.notes, name);
    TakeOffMarksOfEveryLine(lines, prepared.notes, name);
    TakeOutLineSpacing(lines, prepared.notes, name);
    TakeOffArrayBrackets(lines, prepared.notes, name);
    return prepared;
}

} // namespace calc::read
