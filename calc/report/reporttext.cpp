// The 72-column plain text of Kavo's report; see reporttext.h.
#include "calc/report/reporttext.h"

#include "calc/references.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace calc {
namespace {

constexpr std::size_t kWidth = 72;
// An entered text quoted in the reading check is cut to this many characters.
constexpr std::size_t kQuotedRoom = 20;

using references::kLorenzoSevaCite;
using references::kMacCallumCite;
using references::kPhipsonCite;

// ---- Figures as text ----

// value to 15 significant digits, trailing zeros kept: without an exponent down to 1e-5, below
// that (a coefficient from loadings as small as 1e-300 is possible) in the exponent form. The
// digits are those of PrintedValue(value), on which the bands are read.
std::string Significant15(double value) {
    if (value == 0) {
        return "0.00000000000000";
    }
    char buffer[64];
    const auto sci =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const std::string_view text(buffer, static_cast<std::size_t>(sci.ptr - buffer));
    // The exponent of the value as rounded to 15 digits, which may be one above the unrounded.
    int exponent = 0;
    const char *start = text.data() + text.find('e') + 1;
    if (*start == '+') {
        ++start;
    }
    std::from_chars(start, text.data() + text.size(), exponent);
    if (exponent < -5) {
        return std::string(text);
    }
    return Fixed(value, std::max(0, 14 - exponent));
}

// A share of Σxy in per cent to one decimal. A product can outweigh Sxy many times over when
// the products nearly cancel; past 100,000 % the figure is given to three digits with an
// exponent.
std::string Percent(double share) {
    const double percent = 100 * share;
    if (std::fabs(percent) < 1e5) {
        return Fixed(percent, 1) + " %";
    }
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, percent, std::chars_format::general, 3);
    return std::string(buffer, result.ptr) + " %";
}

// A share of reorderings in per cent: one decimal from 10 %, three significant digits below,
// so that a small share never reads "0.0 %".
std::string SharePercent(double share) {
    const double percent = 100 * share;
    if (percent == 0) {
        return "0 %";
    }
    if (percent >= 10) {
        return Fixed(percent, 1) + " %";
    }
    // Three digits from the leading one, one fewer when rounding carries into the next power
    // of ten (0.009999 is 0.0100, not 0.01000).
    const int exponent = static_cast<int>(std::floor(std::log10(percent)));
    std::string text = Fixed(percent, std::max(1, 2 - exponent));
    if (TextToNumber(text) >= std::pow(10.0, exponent + 1)) {
        text = Fixed(percent, std::max(1, 1 - exponent));
    }
    return text + " %";
}

// SharePercent, and below 1 % also as a count: "b in m" from the exact counts when all
// orderings were tried (tried > 0), else "about 1 in M".
std::string ShareText(double share, std::int64_t reaching = 0, std::int64_t tried = 0) {
    std::string text = SharePercent(share);
    if (share < 0.01 && share > 0) {
        text += tried > 0 ? ", " + WithThousands(reaching) + " in " + WithThousands(tried)
                          : ", about 1 in " +
                                WithThousands(static_cast<std::int64_t>(std::round(1 / share)));
    }
    return text;
}

// A signed change: "+0.0014", "-0.0031".
std::string Change(double delta) {
    const std::string text = Fixed(delta, 4);
    return text.front() == '-' ? text : "+" + text;
}

// A loading in the influence table: six significant digits keep the table within the width.
std::string Short(double value) {
    char buffer[32];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return value == 0 ? "0" : std::string(buffer, result.ptr);
}

std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// Length of the well-formed UTF-8 character at pos, or 0 when the byte there starts none.
std::size_t CharacterLength(std::string_view text, std::size_t pos) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    const std::size_t length = byte < 0x80                   ? 1
                               : byte >= 0xF0 && byte < 0xF5 ? 4
                               : byte >= 0xE0                ? 3
                               : byte >= 0xC2                ? 2
                                                             : 0;
    if (length == 0 || pos + length > text.size()) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[pos + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

// A text as entered, quoted so that it can be shown in a line of the report: a control
// character or a byte that is not UTF-8 becomes "?", and a long text is cut with "...".
std::string QuotedEntry(std::string_view text) {
    std::string shown;
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < text.size();) {
        if (characters == kQuotedRoom) {
            shown += "...";
            break;
        }
        const std::size_t length = CharacterLength(text, pos);
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (length == 0 || byte < 0x20 || byte == 0x7F) {
            shown += '?';
            pos += std::max<std::size_t>(length, 1);
        } else {
            shown += text.substr(pos, length);
            pos += length;
        }
        ++characters;
    }
    return Quoted(shown);
}

// "row 4", "rows 2 and 5", "rows 1, 3 and 7".
std::string RowList(const std::vector<std::int64_t> &rows) {
    std::string text = rows.size() == 1 ? "row " : "rows ";
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k > 0) {
            text += k + 1 == rows.size() ? " and " : ", ";
        }
        text += std::to_string(rows[k]);
    }
    return text;
}

std::string FactorName(std::size_t column) {
    return column == 0 ? "Factor 1" : "Factor 2";
}

// ---- Layout ----

class Writer {
public:
    void Line(std::string_view text = {}) {
        mText += text;
        mText += kLineEnd;
    }

    // Wraps words to the report's width. Continuation lines get `hang` more blanks.
    void Paragraph(std::string_view text, std::size_t indent = 2, std::size_t hang = 0) {
        std::string line(indent, ' ');
        bool lineHasWord = false;
        std::size_t pos = 0;
        while (pos < text.size()) {
            const std::size_t blank = std::min(text.find(' ', pos), text.size());
            const std::string_view word = text.substr(pos, blank - pos);
            pos = blank + 1;
            if (word.empty()) {
                continue;
            }
            if (lineHasWord && Columns(line) + 1 + Columns(word) > kWidth) {
                Line(line);
                line = std::string(indent + hang, ' ');
                lineHasWord = false;
            }
            if (lineHasWord) {
                line += ' ';
            }
            line += word;
            lineHasWord = true;
        }
        if (lineHasWord) {
            Line(line);
        }
    }

    void Row(std::string_view label, std::string_view value) {
        Line("  " + PadRight(label, 15) + std::string(value));
    }

    std::string Take() {
        // No line end after the last line, and no blank line at the end.
        while (mText.ends_with(kLineEnd)) {
            mText.resize(mText.size() - kLineEnd.size());
        }
        return std::move(mText);
    }

private:
    std::string mText;
};

// ---- Sections ----

void WriteColumnCheck(Writer &w, std::size_t column, const ColumnCheck &check, std::int64_t n) {
    const std::string factor = FactorName(column);
    if (check.HeaderLike) {
        w.Paragraph(factor + ", row 1: " + QuotedEntry(check.Header) +
                        " looks like a column heading, not a loading. It was read as 0, and "
                        "every loading under it was taken as the next row's. Delete the "
                        "heading line and calculate again.",
                    2, 2);
    }
    if (!check.NotPlain.empty()) {
        w.Paragraph(factor + ": " +
                        (check.NotPlain.size() == 1
                             ? "a row whose text is not a plain number, and what it was read as:"
                             : "rows whose text is not a plain number, and what each was read "
                               "as:"),
                    2, 2);
        std::size_t width = 0;
        for (const OddRow &row : check.NotPlain) {
            width = std::max(width, Columns(QuotedEntry(row.Text)));
        }
        for (const OddRow &row : check.NotPlain) {
            // At most 4 + 6 + 2 + 25 + 10 + 22 columns: within the width.
            w.Line("    " + PadRight("row " + std::to_string(row.Row), 6) + "  " +
                   PadRight(QuotedEntry(row.Text), width) + "  read as " + PlainText(row.Value));
        }
        w.Paragraph("Type each loading as a number alone, with \"-\" for a minus sign; a "
                    "variable without a loading in either analysis belongs in neither column.",
                    4);
    }
    if (!check.TabRows.empty()) {
        w.Paragraph(factor + ": " + RowList(check.TabRows) +
                        (check.TabRows.size() == 1 ? " ends" : " end") +
                        " at a Tab, not a line end, so a line holding two numbers gave two "
                        "rows and the rows after it moved down. Put one loading on each line, "
                        "and each factor in its own column.",
                    2, 2);
    }
    if (check.IgnoredRows > 0) {
        const bool one = check.IgnoredRows == 1;
        w.Paragraph(factor + " holds " + WithThousands(check.IgnoredRows) +
                        (one ? " more row" : " more rows") + " with content after row " +
                        std::to_string(n) +
                        (one ? ", which was not read." : ", which were not read.") +
                        (one ? " If it is a loading, set the number of variables to count it too; "
                               "if not, remove it."
                             : " If they are loadings, set the number of variables to count them "
                               "too; if not, remove them."),
                    2, 2);
    }
}

void WriteReadingCheck(Writer &w, const CongruenceReport &r) {
    if (!r.HasReadingCheck()) {
        return;
    }
    w.Line("Reading check");
    w.Paragraph("The main window takes each row as the number it begins with (0 when it begins "
                "with none) and reads only the first N rows, without a word. Here that may not "
                "be what was meant:");
    for (std::size_t column = 0; column < r.Check.size(); ++column) {
        WriteColumnCheck(w, column, r.Check[column], r.N);
    }
    w.Line();
}

void WriteBadRows(Writer &w, const CongruenceReport &r) {
    w.Paragraph("No report: the last calculation reported bad rows, so its result reads " +
                    Quoted("error") +
                    " and no coefficient was shown. Every row needs a loading in each "
                    "column, between -1 and 1.",
                0);
    w.Line();
    for (const BadLoading &bad : r.BadLoadings) {
        const std::string start = "Row " + std::to_string(bad.Row) + ": the Factor " +
                                  std::to_string(bad.Factor) + " loading";
        w.Paragraph(bad.Fault == LoadingFault::Missing
                        ? start + " is missing."
                        : start + ", " + PlainText(bad.Value) + ", lies outside -1 to 1.",
                    2, 2);
    }
    w.Line();
    w.Paragraph("Correct these rows and press Calculate again.", 0);
}

void WriteSums(Writer &w, const CongruenceReport &r) {
    w.Row("N", std::to_string(r.N));
    w.Row("Σxy", PlainText(r.Sxy));
    w.Row("Σx²", PlainText(r.Sxx));
    w.Row("Σy²", PlainText(r.Syy));
    w.Line("  c = Σxy / √(Σx² · Σy²), the sums taken over the N rows as read.");
    for (const auto &[scale, factor] : {std::pair{r.ScaleX, "Factor 1"}, {r.ScaleY, "Factor 2"}}) {
        if (scale != 0) {
            w.Paragraph("Every " + std::string(factor) +
                        " loading is below 2^-200 in size, so small that its products would "
                        "underflow. The column was multiplied by 2^" +
                        std::to_string(scale) +
                        " (exactly) before the sums above were taken, which leaves c as it is.");
        }
    }
}

std::string EdgeNoteText(const EdgeNote &note) {
    const std::string edge = Fixed(note.Edge, 2).substr(1);
    std::string where;
    if (note.Distance == 0) {
        where = "lies on " + edge;
    } else if (std::fabs(note.Distance) < 0.00005) {
        where =
            std::string("lies within .00005 ") + (note.Distance > 0 ? "above " : "below ") + edge;
    } else {
        where = "lies " + Fixed(std::fabs(note.Distance), 4).substr(1) +
                (note.Distance > 0 ? " above " : " below ") + edge;
    }
    return "Note: |c| " + where + ", the edge between " + Quoted(note.Below) + " and " +
           Quoted(note.Above) + " (" +
           std::string(note.MacCallumScale ? kMacCallumCite : kLorenzoSevaCite) +
           "): a small change in the loadings could carry it across.";
}

void WriteReading(Writer &w, const CongruenceReport &r) {
    w.Line("Reading of c");
    if (r.Reflected) {
        w.Paragraph("c is negative. The sign of a factor is arbitrary, so the second factor "
                    "looks like the first with its sign reflected; the bands are read on |c| = " +
                    Fixed(std::fabs(r.C), 4) + ".");
    }
    w.Line("  " + std::string(kLorenzoSevaCite) + ": " + Quoted(BandName(r.LorenzoSevaTenBerge)));
    w.Paragraph(".95 and above equal; .85 up to .95 fair similarity; below .85 not similar.", 4);
    w.Line("  " + std::string(kMacCallumCite) + ": " + Quoted(BandName(r.MacCallum)));
    w.Paragraph(".98 and above excellent; .92 up to .98 good; .82 up to .92 borderline; .68 up "
                "to .82 poor; below .68 terrible.",
                4);
    w.Paragraph("Kavo takes each band to hold its lower edge but not its upper one and reads "
                "it on c to 15 significant digits, the value printed above, so that no value "
                "falls between two bands and the band always agrees with the printed value: "
                ".950000000000000 is equal, .949999999999999 fair similarity. (The 2006 "
                "article leaves .94 to .95 without a label.)");
    for (const EdgeNote &note : r.EdgeNotes) {
        w.Paragraph(EdgeNoteText(note), 2, 6);
    }
}

void WritePearson(Writer &w, const CongruenceReport &r) {
    w.Line("Pearson's r beside c");
    if (!r.PearsonDefined) {
        w.Row("r", "undefined");
        std::string which;
        if (r.ConstantX && r.ConstantY) {
            which = "Every Factor 1 loading is " + PlainText(r.X.front()) +
                    " and every Factor 2 loading " + PlainText(r.Y.front()) +
                    ", so neither column varies";
        } else {
            const std::size_t column = r.ConstantX ? 0 : 1;
            which = "Every " + FactorName(column) + " loading is " +
                    PlainText(column == 0 ? r.X.front() : r.Y.front()) +
                    ", so that column does not vary";
        }
        w.Paragraph(which +
                    ". r divides by how far each column's loadings spread about their mean, so "
                    "it has no value; c, which does not subtract the means, still has one.");
        return;
    }
    w.Row("r", Fixed(r.PearsonR, 4));
    w.Row("c", Fixed(r.C, 4));
    w.Paragraph("r subtracts each column's mean (" + Fixed(r.MeanX, 4) + " for Factor 1, " +
                Fixed(r.MeanY, 4) +
                " for Factor 2) before comparing the columns and c does not, so c also "
                "credits the two columns for sharing a level and a sign, which r ignores.");
}

void WriteInfluence(Writer &w, const CongruenceReport &r) {
    w.Line("Influence of each variable");
    std::size_t width1 = Columns("Factor 1");
    std::size_t width2 = Columns("Factor 2");
    bool shortened = false;
    for (const VariableInfluence &v : r.Influence) {
        width1 = std::max(width1, Columns(Short(v.X)));
        width2 = std::max(width2, Columns(Short(v.Y)));
        shortened = shortened || Short(v.X) != PlainText(v.X) || Short(v.Y) != PlainText(v.Y);
    }
    const std::string shareHeading = "Share of Σxy";
    const std::string withoutHeading = "c without it";
    w.Line("  Row  " + PadLeft("Factor 1", width1) + "  " + PadLeft("Factor 2", width2) + "  " +
           shareHeading + (r.LeaveOneOutShown ? "  " + withoutHeading : ""));
    for (const VariableInfluence &v : r.Influence) {
        std::string line = "  " + PadLeft(std::to_string(v.Row), 3) + "  " +
                           PadLeft(Short(v.X), width1) + "  " + PadLeft(Short(v.Y), width2) + "  " +
                           PadLeft(v.ShareDefined ? Percent(v.Share) : "-", Columns(shareHeading));
        if (r.LeaveOneOutShown) {
            line += "  " + PadLeft(v.CWithoutDefined ? Fixed(v.CWithout, 4) : "undefined",
                                   Columns(withoutHeading));
        }
        w.Line(line + (v.MostInfluential ? "  *" : ""));
    }
    if (r.MostInfluentialRow > 0) {
        const VariableInfluence &v =
            r.Influence[static_cast<std::size_t>(r.MostInfluentialRow - 1)];
        const double delta = v.CWithout - r.C;
        w.Paragraph("* Leaving out row " + std::to_string(v.Row) + " moves c most, " +
                        (std::fabs(delta) < 0.00005 ? std::string("by less than .00005")
                                                    : "by " + Change(delta)) +
                        ". Changes that differ by no more than rounding error (1e-12) count as "
                        "equal, and the first such row is marked.",
                    2, 2);
    }
    if (shortened) {
        w.Paragraph("The loadings are shown to six significant digits; the figures use them as "
                    "read.");
    }
    if (!r.LeaveOneOutShown) {
        w.Paragraph("With two variables, leaving one out leaves a single pair, whose c is 1, -1 "
                    "or undefined whatever the loadings; so c without each variable would say "
                    "nothing, and none is shown or marked.");
    }
    bool undefinedWithout = false;
    bool definedWithout = false;
    for (const VariableInfluence &v : r.Influence) {
        undefinedWithout = undefinedWithout || (r.LeaveOneOutShown && !v.CWithoutDefined);
        definedWithout = definedWithout || v.CWithoutDefined;
    }
    if (r.MostInfluentialRow == 0 && definedWithout) {
        w.Paragraph("Leaving out any one variable leaves c as it is, to within rounding.");
    }
    if (r.Sxy == 0) {
        w.Paragraph("Σxy is 0, so the products have no shares of it.");
    } else {
        w.Paragraph("The shares are x·y / Σxy and add up to 100 %; a negative share works "
                    "against the sign of c.");
    }
    if (undefinedWithout) {
        w.Paragraph("Where c without a row is undefined, the other rows of one column are all 0.");
    }
}

void WriteBaseline(Writer &w, const CongruenceReport &r) {
    w.Line("Chance baseline");
    const std::string reaching = WithThousands(r.PermutationsReaching);
    const std::string tried = WithThousands(r.PermutationsTried);
    const std::string give = r.PermutationsReaching == 1 ? " gives" : " give";
    const std::string reach = " a |c| at least as high as the observed |c| (a reflected factor "
                              "counts as the same factor)";
    if (r.PermutationsExact) {
        w.Paragraph("Of the " + tried +
                    " orderings of the Factor 2 column (every one of them, the observed one "
                    "included), " +
                    reaching + give + reach + ": " +
                    ShareText(r.Share, r.PermutationsReaching, r.PermutationsTried) + ".");
    } else {
        w.Paragraph("Of " + tried +
                    " random orderings of the Factor 2 column (from a fixed seed, so the "
                    "figure is the same every time), " +
                    reaching + give + reach +
                    ". Counting the observed ordering in, as is usual for randomly drawn "
                    "orderings " +
                    std::string(kPhipsonCite) + ", the share is (" + reaching + " + 1) / (" +
                    tried + " + 1) = " + ShareText(r.Share) +
                    ". Its 95 % Monte Carlo interval, for the share over all orderings, runs "
                    "from " +
                    SharePercent(r.ShareLow) + " to " + SharePercent(r.ShareHigh) + ".");
    }
    w.Row("mean c", Fixed(r.MeanC, 4) + " over all orderings");
    w.Row("observed c", Fixed(r.C, 4));
    w.Paragraph("The mean is N · mean(x) · mean(y) / √(Σx² · Σy²): how much of c the sizes and "
                "signs of the loadings give by themselves, whichever variable carries which. "
                "The share is how often the same loadings, handed to the variables at random, "
                "reach this |c|. Both describe the data; neither is a significance test.");
    if (r.BaselineWarning) {
        w.Paragraph("Warning: " + SharePercent(r.Share) +
                        " of orderings reach this |c|, so the loadings' sizes and signs alone "
                        "give a c this large often, whichever variable carries which (c runs "
                        "high when most loadings in both columns share a sign; Lovik et al., "
                        "2020). This c therefore does not show that the same variables go "
                        "together on both factors. It does not show that the factors differ "
                        "either: it says only that c cannot tell here.",
                    2, 9);
    }
}

void WriteReferences(Writer &w, const CongruenceReport &r) {
    w.Line("References");
    w.Paragraph(references::kLorenzoSeva, 2, 4);
    if (r.BaselineWarning) {
        w.Paragraph(references::kLovik, 2, 4);
    }
    w.Paragraph(references::kMacCallum, 2, 4);
    if (!r.PermutationsExact) {
        w.Paragraph(references::kPhipson, 2, 4);
    }
}

} // namespace

std::string RenderReport(const CongruenceReport &r) {
    Writer w;
    w.Line("Kavo report on the last calculation");
    w.Line();
    if (r.Status == ReportStatus::Stopped) {
        w.Paragraph("No report: the last calculation stopped at an input check with the message " +
                        Quoted(r.StopMessage) + ".",
                    0);
        return w.Take();
    }
    WriteReadingCheck(w, r);
    switch (r.Status) {
    case ReportStatus::Stopped:
    case ReportStatus::BadRows:
        WriteBadRows(w, r);
        return w.Take();
    case ReportStatus::Undefined:
        w.Line("Coefficient");
        w.Row("c", "undefined");
        w.Row("c as shown", r.CText);
        WriteSums(w, r);
        w.Line();
        if (r.Sxx == 0) {
            w.Paragraph("Every Factor 1 loading is 0, so Σx² is 0.");
        }
        if (r.Syy == 0) {
            w.Paragraph("Every Factor 2 loading is 0, so Σy² is 0.");
        }
        w.Paragraph("The denominator √(Σx² · Σy²) is then 0 and c has no value. The main window "
                    "shows " +
                    r.CText +
                    " for it, which is not a measured similarity, so the report gives no "
                    "reading, influence or baseline.");
        return w.Take();
    case ReportStatus::Complete:
        break;
    }

    w.Line("Coefficient");
    w.Row("c unrounded", Significant15(r.C));
    w.Row("c as shown", r.CText);
    WriteSums(w, r);
    if (r.Proportional == Proportionality::Identical) {
        w.Line();
        w.Paragraph("Note: the two columns are identical, so c is 1 by construction; it says "
                    "only that the same loadings were entered twice.",
                    2, 6);
    } else if (r.Proportional == Proportionality::Multiple) {
        w.Line();
        w.Paragraph("Note: Factor 2 is Factor 1 multiplied by " + PlainText(r.Ratio) +
                        " (to within rounding), so c is " + (r.Ratio > 0 ? "1" : "-1") +
                        " by construction: c ignores the size of a column and compares only the "
                        "pattern of its loadings.",
                    2, 6);
    }
    w.Line();
    WriteReading(w, r);
    w.Line();
    WritePearson(w, r);
    w.Line();
    WriteInfluence(w, r);
    w.Line();
    WriteBaseline(w, r);
    w.Line();
    WriteReferences(w, r);
    return w.Take();
}

} // namespace calc
