// A property of the reader of solutions: a matrix printed by a writer of each layout that
// researchers paste (a spreadsheet's Tab, European semicolons, write.csv, R's print of loadings
// with its cutoff, wrapped at the console width, psych's data frame with h2, u2 and com, sorted
// with item numbers, Stata between its rules, an SPSS table with title, spanner and footnotes,
// lavaan's dots and stars, SPSS's labels with commas and parentheses, pipe tables, Mplus's and
// R's wrapped blocks, lavaan's long tables, captions, doubled Tabs, omega and NumPy prints), with
// random blanks, widths and sizes, is read to exactly that matrix with blank cells as 0, or
// refused; never read to another matrix. Each writer is read as often as the Tab writer.
#include "calc/compare/solution.h"

#include "calc/random.h"
#include "calc/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct Printed {
    std::size_t n = 0, k = 0;
    std::vector<Strings> cells; // [i][j]: the loading as printed, empty where it is blank
    Strings names;
    Strings factors;
};

std::size_t Below(calc::SplitMix64 &random, std::size_t n) {
    return static_cast<std::size_t>(random.Next() % n);
}

double Uniform(calc::SplitMix64 &random, double low, double high) {
    return low + (high - low) * static_cast<double>(random.Next() >> 11) * 0x1p-53;
}

std::string Decimals(double value, int places) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    std::string text(buffer);
    return text == "-0.000" || text == "-0.00" || text == "-0.0000" ? text.substr(1) : text;
}

// A simple structure with a cutoff: the loadings below it in size are blank.
Printed RandomPrinted(calc::SplitMix64 &random, int places) {
    Printed p;
    p.n = 2 + Below(random, 11);
    p.k = 1 + Below(random, 6);
    const double cutoff = Below(random, 3) == 0 ? 0 : Uniform(random, .05, .35);
    for (std::size_t i = 0; i < p.n; ++i) {
        p.names.push_back("v" + std::to_string(i + 1));
        Strings row;
        for (std::size_t j = 0; j < p.k; ++j) {
            const double v = j == i % p.k ? Uniform(random, .4, .95) : Uniform(random, -.45, .45);
            const std::string text = Decimals(v, places);
            row.push_back(std::abs(calc::TextToNumber(text)) < cutoff ? "" : text);
        }
        p.cells.push_back(row);
    }
    for (std::size_t j = 0; j < p.k; ++j) {
        p.factors.push_back("MR" + std::to_string(j + 1));
    }
    return p;
}

std::string Pad(const std::string &text, std::size_t width, bool right) {
    const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
    return right ? fill + text : text + fill;
}

std::string Separated(const Printed &p, char mark, bool decimalCommas, bool quoted) {
    const auto name = [quoted](const std::string &n) { return quoted ? "\"" + n + "\"" : n; };
    std::string text = quoted ? "\"\"" : "Item";
    for (const std::string &f : p.factors) {
        text += mark + name(f);
    }
    text += "\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        text += name(p.names[i]);
        for (std::string cell : p.cells[i]) {
            if (decimalCommas) {
                std::replace(cell.begin(), cell.end(), '.', ',');
            }
            text += mark + cell;
        }
        text += "\n";
    }
    return text;
}

// R's print of loadings: a character matrix, left-aligned, the numbers of one width, blanks
// for the cut; wrapped in column blocks of `perBlock` factors.
std::string RLoadings(const Printed &p, std::size_t perBlock) {
    std::size_t width = 0;
    for (const Strings &row : p.cells) {
        for (const std::string &cell : row) {
            width = std::max(width, cell.size());
        }
    }
    std::size_t nameWidth = 0;
    for (const std::string &n : p.names) {
        nameWidth = std::max(nameWidth, n.size());
    }
    std::string text = "\nLoadings:\n";
    for (std::size_t first = 0; first < p.k; first += perBlock) {
        const std::size_t last = std::min(p.k, first + perBlock);
        text += std::string(nameWidth, ' ');
        for (std::size_t j = first; j < last; ++j) {
            text += " " + Pad(p.factors[j], std::max(width, p.factors[j].size()), false);
        }
        text += "\n";
        for (std::size_t i = 0; i < p.n; ++i) {
            text += Pad(p.names[i], nameWidth, false);
            for (std::size_t j = first; j < last; ++j) {
                const std::string &cell = p.cells[i][j];
                const std::string shown = cell.empty() ? "" : Pad(cell, width, true);
                text += " " + Pad(shown, std::max(width, p.factors[j].size()), false);
            }
            text += "\n";
        }
    }
    text += "\n" + std::string(nameWidth + 12, ' ') + "MR1\nSS loadings    1.234\n";
    return text;
}

// psych's print of fa: a data frame, right-aligned, with h2, u2 and com, sorted with item
// numbers when asked.
std::string RPsych(const Printed &p, bool sorted, calc::SplitMix64 &random) {
    std::vector<std::size_t> order(p.n);
    std::iota(order.begin(), order.end(), 0);
    if (sorted) {
        std::reverse(order.begin(), order.end());
    }
    std::vector<Strings> table{{""}};
    if (sorted) {
        table[0].push_back("item");
    }
    for (const std::string &f : p.factors) {
        table[0].push_back(f);
    }
    for (const char *extra : {"h2", "u2", "com"}) {
        table[0].push_back(extra);
    }
    for (const std::size_t i : order) {
        Strings row{p.names[i]};
        if (sorted) {
            row.push_back(std::to_string(i + 1));
        }
        row.insert(row.end(), p.cells[i].begin(), p.cells[i].end());
        const double h2 = Uniform(random, .1, .9);
        row.push_back(Decimals(h2, 2));
        row.push_back(Decimals(1 - h2, 2));
        row.push_back(Decimals(Uniform(random, 1, 2.5), 1));
        table.push_back(row);
    }
    std::vector<std::size_t> widths(table[0].size(), 0);
    for (const Strings &row : table) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths[c] = std::max(widths[c], row[c].size());
        }
    }
    std::string text = "Factor Analysis using method =  minres\nCall: fa(r = r, nfactors = " +
                       std::to_string(p.k) +
                       ")\nStandardized loadings (pattern matrix) based upon correlation "
                       "matrix\n";
    for (const Strings &row : table) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            text += (c == 0 ? "" : " ") + Pad(row[c], widths[c], c > 0);
        }
        text += "\n";
    }
    text += "\n                       MR1\nSS loadings           1.16\n\nMean item complexity =  "
            "1.2\n";
    // The sorted rows are matched by name, so the expectation follows them.
    return text;
}

std::string Stata(const Printed &p) {
    std::string text = "Rotated factor loadings (pattern matrix) and unique variances\n\n";
    text += "    " + std::string(13 + 12 * p.k + 16, '-') + "\n";
    text += "        Variable |";
    for (std::size_t j = 0; j < p.k; ++j) {
        text += Pad("Factor" + std::to_string(j + 1), 10, true) + "  ";
    }
    text += "|   Uniqueness \n";
    text += "    -------------+" + std::string(12 * p.k, '-') + "+--------------\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        text += Pad(p.names[i], 16, true) + " |";
        for (const std::string &cell : p.cells[i]) {
            text += Pad(cell, 10, true) + "  ";
        }
        text += "|      0.5000  \n";
    }
    text += "    " + std::string(13 + 12 * p.k + 16, '-') + "\n";
    return text;
}

std::string Spss(const Printed &p) {
    std::string text = "Rotated Component Matrix\n\tComponent" + std::string(p.k - 1, '\t') + "\n";
    for (std::size_t j = 0; j < p.k; ++j) {
        text += "\t" + std::to_string(j + 1);
    }
    text += "\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        text += p.names[i];
        for (const std::string &cell : p.cells[i]) {
            text += "\t" + (cell.starts_with("0.")    ? cell.substr(1)
                            : cell.starts_with("-0.") ? "-" + cell.substr(2)
                                                      : cell);
        }
        text += "\n";
    }
    text += "Extraction Method: Principal Component Analysis.\n Rotation Method: Varimax with "
            "Kaiser Normalization.\na. Rotation converged in 3 iterations.\n";
    return text;
}

std::string Lavaan(const Printed &p, calc::SplitMix64 &random) {
    std::string text = "Standardized loadings: (* = significant at 1% level)\n\n   ";
    for (std::size_t j = 0; j < p.k; ++j) {
        text += Pad("f" + std::to_string(j + 1), 9, true);
    }
    text += "    unique.var\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        text += Pad(p.names[i], 3, false);
        for (const std::string &cell : p.cells[i]) {
            const bool star = Below(random, 2) == 0;
            const std::string shown =
                cell.empty() ? (star ? ".*" : ". ") : cell + (star ? "*" : " ");
            text += Pad(shown, 9, true);
        }
        text += "         0.458\n";
    }
    return text;
}

std::string Upper(std::string text) {
    for (char &ch : text) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return text;
}

// A label as SPSS prints it, with blanks, commas, parentheses and digits.
std::string SpssLabel(std::size_t i) {
    const std::string n = std::to_string(i + 1);
    switch (i % 4) {
    case 0:
        return "Political orientation " + n + " (1=left, 5=right)";
    case 1:
        return "Trust in parliament, " + std::to_string(2000 + i);
    case 2:
        return "Income, household " + n + " (in 1,000 EUR)";
    default:
        return "Age (years) " + n;
    }
}

std::string WithoutLeadingZero(const std::string &cell) {
    return cell.starts_with("0.")    ? cell.substr(1)
           : cell.starts_with("-0.") ? "-" + cell.substr(2)
                                     : cell;
}

// SPSS's text export: labels padded, the "Component" spanner, numbered factors, footnotes.
std::string SpssText(const Printed &p, const Strings &labels) {
    std::size_t width = 0;
    for (const std::string &l : labels) {
        width = std::max(width, l.size());
    }
    width += 4;
    std::string text = "Rotated Component Matrix(a)\n\n" + std::string(width, ' ') +
                       Pad("Component", 9, true) + "\n" + std::string(width, ' ');
    for (std::size_t j = 0; j < p.k; ++j) {
        text += Pad(std::to_string(j + 1), 9, true);
    }
    text += "\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        std::string row = Pad(labels[i], width, false);
        for (const std::string &cell : p.cells[i]) {
            row += Pad(WithoutLeadingZero(cell), 9, true);
        }
        text += row + "\n";
    }
    return text + "Extraction Method: Principal Component Analysis.\n Rotation Method: Varimax "
                  "with Kaiser Normalization.\na. Rotation converged in 3 iterations.\n";
}

// SPSS's viewer copy: the same under Tabs.
std::string SpssTabs(const Printed &p, const Strings &labels) {
    Printed labelled = p;
    labelled.names = labels;
    return Spss(labelled);
}

// knitr's kable: colons of alignment, the squares of the loadings beside them; with or without
// the outer pipes.
std::string Kable(const Printed &p, bool outer) {
    const std::string open = outer ? "|" : "";
    const std::string close = outer ? "|" : "";
    std::string text = open + "item ";
    std::string rule = open + ":----";
    for (const std::string &f : p.factors) {
        text += "| " + f + " ";
        rule += "|----:";
    }
    for (const std::string &f : p.factors) {
        text += "| ";
        text += f;
        text += "*";
        text += f;
        text += " ";
        rule += "|:---:";
    }
    text += close;
    text += "\n";
    text += rule;
    text += close;
    text += "\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        text += open + p.names[i] + " ";
        for (const std::string &cell : p.cells[i]) {
            text += "| " + cell + " ";
        }
        for (const std::string &cell : p.cells[i]) {
            const double v = cell.empty() ? 0 : calc::TextToNumber(cell);
            text += "| " + Decimals(v * v, 2) + " ";
        }
        text += close + "\n";
    }
    return text;
}

// Mplus: every loading printed, numbered factors in blocks of five, wrapped below each other.
std::string Mplus(const Printed &p) {
    std::string text = "           GEOMIN ROTATED LOADINGS (* significant at 5% level)\n";
    for (std::size_t first = 0; first < p.k; first += 5) {
        const std::size_t last = std::min(p.k, first + 5);
        text += "           ";
        std::string rule = "           ";
        for (std::size_t j = first; j < last; ++j) {
            text += Pad(std::to_string(j + 1), 8, true) + "      ";
            rule += "   ________   ";
        }
        text += "\n" + rule + "\n";
        for (std::size_t i = 0; i < p.n; ++i) {
            text += " " + Pad(Upper(p.names[i]), 10, false);
            for (std::size_t j = first; j < last; ++j) {
                const std::string &cell = p.cells[i][j];
                text += Pad(cell.empty() ? "0.000" : cell, 11, true) + (j % 2 ? "*  " : "   ");
            }
            text += "\n";
        }
        text += "\n";
    }
    return text;
}

// lavaan's standardizedSolution(): one row per loading, a fixed zero not listed; the rows are
// the variables in the order they first appear.
std::string LavaanLong(const Printed &p, std::vector<std::size_t> &order) {
    std::string text = "   lhs op rhs est.std    se\n";
    std::vector<bool> seen(p.n, false);
    std::size_t row = 1;
    for (std::size_t j = 0; j < p.k; ++j) {
        bool any = false;
        for (std::size_t i = 0; i < p.n; ++i) {
            const std::string &cell = p.cells[i][j];
            // A factor below the cutoff everywhere still has its first indicator listed.
            const bool listed = !cell.empty() || (!any && i + 1 == p.n);
            if (!listed) {
                continue;
            }
            any = true;
            text += Pad(std::to_string(row++), 4, false) + "f" + std::to_string(j + 1) + " =~ " +
                    p.names[i] + " " + (cell.empty() ? "0.000" : cell) + " 0.031\n";
            if (!seen[i]) {
                seen[i] = true;
                order.push_back(i);
            }
        }
    }
    text +=
        Pad(std::to_string(row), 4, false) + p.names[0] + " ~~ " + p.names[0] + " 0.493 0.044\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        if (!seen[i]) {
            order.clear(); // a variable with no loading at all is no row of the table
            break;
        }
    }
    return text;
}

// psych's omega: statements, a wrapped call, the Schmid-Leiman loadings with h2, u2 and p2.
std::string Omega(const Printed &p, const Strings &factors) {
    std::string text = "Omega \nCall: omegah(m = m, nfactors = nfactors, fm = fm, key = key, \n"
                       "    digits = digits, title = title, sl = sl, labels = labels)\n"
                       "Alpha:                 0.84 \nG.6:                   0.84 \n"
                       "Omega Hierarchical:    0.71 \nOmega Total            0.88 \n\n"
                       "Schmid Leiman Factor loadings greater than  0.2 \n      ";
    for (const std::string &f : factors) {
        text += Pad(f, 8, true);
    }
    text += "     h2     u2     p2\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        text += Pad(p.names[i], 6, false);
        for (const std::string &cell : p.cells[i]) {
            text += Pad(cell, 8, true);
        }
        text += "   0.58   0.42   0.84\n";
    }
    text += "\nWith Sums of squares  of:\n";
    for (const std::string &f : factors) {
        text += Pad(f, 8, true);
    }
    text += "\n";
    for (std::size_t j = 0; j < p.k; ++j) {
        text += Pad("1.23", 8, true);
    }
    return text + "\n";
}

// NumPy's print of an array: every loading, no names, no header.
std::string Numpy(const Printed &p, bool repr) {
    std::string text = repr ? "array([[" : "[[";
    for (std::size_t i = 0; i < p.n; ++i) {
        if (i > 0) {
            text += repr ? "       [" : " [";
        }
        for (std::size_t j = 0; j < p.k; ++j) {
            const std::string &cell = p.cells[i][j];
            text += Pad(cell.empty() ? "0.000" : cell, 8, true) + (repr && j + 1 < p.k ? "," : "");
        }
        text += i + 1 == p.n ? (repr ? "]])\n" : "]]\n") : (repr ? "],\n" : "]\n");
    }
    return text;
}

// A paste whose line ends doubled a Tab (a word processor's copy of JASP).
std::string DoubleTabs(const Printed &p) {
    std::string text = "Factor Loadings\n\t";
    for (const std::string &f : p.factors) {
        text += "\t" + f + "\t";
    }
    text += "\tUniqueness\t\n";
    for (std::size_t i = 0; i < p.n; ++i) {
        text += p.names[i] + "\t";
        for (const std::string &cell : p.cells[i]) {
            text += "\t" + cell + "\t";
        }
        text += "\t0.329\t\n";
    }
    return text;
}

std::string Prefixed(const std::string &text, const std::string &prefix) {
    std::string out;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        out += prefix + text.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return out;
}

struct Layout {
    const char *name;
    Strings factors; // the names the reader gives the factors
    std::string text;
    std::vector<std::size_t> rowOrder; // the printed rows, as rows of the matrix
    Strings names = {};                // the variables' names where not the matrix's own
    bool named = true;                 // the rows are named
};

TEST(LayoutProperty, ReadsThePrintedMatrixOrRefusesNeverAnother) {
    calc::SplitMix64 random(20261225);
    std::map<std::string, std::pair<int, int>> tally; // read, tried
    for (int trial = 0; trial < 3000; ++trial) {
        const int places = 2 + static_cast<int>(Below(random, 3));
        const Printed p = RandomPrinted(random, places);
        std::vector<std::size_t> identity(p.n);
        std::iota(identity.begin(), identity.end(), 0);
        std::vector<std::size_t> reversed(identity.rbegin(), identity.rend());
        Strings components, numbered;
        for (std::size_t j = 0; j < p.k; ++j) {
            components.push_back("Component " + std::to_string(j + 1));
            numbered.push_back("Factor" + std::to_string(j + 1));
        }
        Strings lavaanNames, mplusNames, omegaNames, labels, upperNames;
        for (std::size_t j = 0; j < p.k; ++j) {
            lavaanNames.push_back("f" + std::to_string(j + 1));
            mplusNames.push_back("F" + std::to_string(j + 1));
            omegaNames.push_back(j == 0 ? "g" : "F" + std::to_string(j) + "*");
        }
        for (std::size_t i = 0; i < p.n; ++i) {
            labels.push_back(SpssLabel(i));
            upperNames.push_back(Upper(p.names[i]));
        }
        std::string wrappedCall = RPsych(p, false, random);
        const std::string call = "Call: fa(r = r, nfactors = " + std::to_string(p.k) + ")\n";
        wrappedCall.replace(wrappedCall.find(call), call.size(),
                            "Call: fa(r = r, nfactors = " + std::to_string(p.k) +
                                ", rotate = \"oblimin\", \n    fm = \"minres\", \n    "
                                "scores = \"regression\")\n");
        const std::string stataLog = ". factor v1-v" + std::to_string(p.n) + ", factors(" +
                                     std::to_string(p.k) +
                                     ")\n(obs=1,998)\n\nFactor analysis/correlation        "
                                     "                Number of obs    =      1,998\n    "
                                     "Rotation: orthogonal varimax (Kaiser off)      Number of "
                                     "params =         12\n\n    Log likelihood = -5.212     "
                                     "         AIC = 24.42\n\n" +
                                     Stata(p);
        const std::vector<Layout> layouts{
            {"tab", p.factors, Separated(p, '\t', false, false), identity},
            {"semicolons", p.factors, Separated(p, ';', true, false), identity},
            {"write.csv", p.factors, Separated(p, ',', false, true), identity},
            {"R loadings", p.factors, RLoadings(p, p.k), identity},
            {"R loadings wrapped", p.factors, RLoadings(p, 1 + Below(random, p.k)), identity},
            {"psych", p.factors, RPsych(p, false, random), identity},
            {"psych sorted", p.factors, RPsych(p, true, random), reversed},
            {"Stata", numbered, Stata(p), identity},
            {"SPSS", components, Spss(p), identity},
            {"lavaan", lavaanNames, Lavaan(p, random), identity},
            {"SPSS labels, text", components, SpssText(p, labels), identity, labels},
            {"SPSS labels, Tabs", components, SpssTabs(p, labels), identity, labels},
            {"kable", p.factors, Kable(p, true), identity},
            {"pipes without outer pipes", p.factors, Kable(p, false), identity},
            {"psych, wrapped call", p.factors, wrappedCall, identity},
            {"R Markdown in a list", p.factors, Prefixed(RLoadings(p, p.k), "   ## "), identity},
            {"Stata with its log", numbered, stataLog, identity},
            {"Mplus", mplusNames, Mplus(p), identity, upperNames},
            {"R loadings behind #", p.factors, Prefixed(RLoadings(p, p.k), "# "), identity},
            {"caption", p.factors, "Table 7.\n" + Separated(p, '\t', false, false), identity},
            {"doubled Tabs", p.factors, DoubleTabs(p), identity},
            {"omega", omegaNames, Omega(p, omegaNames), identity},
            {"NumPy", {}, Numpy(p, false), identity, {}, false},
            {"NumPy repr", {}, Numpy(p, true), identity, {}, false},
        };
        std::vector<Layout> all = layouts;
        std::vector<std::size_t> longOrder;
        const std::string longText = LavaanLong(p, longOrder);
        if (longOrder.size() == p.n) {
            all.push_back({"lavaan long", lavaanNames, longText, longOrder});
        }
        // Decimal commas between commas cannot be read for certain: refused, or read exactly.
        all.push_back({"decimal-comma CSV", p.factors, Separated(p, ',', true, false), identity});
        for (const Layout &layout : all) {
            auto &[read, tried] = tally[layout.name];
            ++tried;
            const calc::SolutionReading reading =
                calc::ReadSolution(layout.text, "A", {.BlankCellsAsZero = true});
            if (!reading.Read) {
                EXPECT_FALSE(reading.Problem.empty());
                continue;
            }
            ++read;
            const calc::Solution &s = reading.Result;
            SCOPED_TRACE(std::string(layout.name) + "\n" + layout.text);
            ASSERT_EQ(s.Variables, p.n);
            ASSERT_EQ(s.Factors, p.k);
            EXPECT_EQ(s.FactorNames, layout.factors);
            ASSERT_EQ(s.VariableNames.size(), layout.named ? p.n : 0);
            for (std::size_t r = 0; r < p.n; ++r) {
                const std::size_t i = layout.rowOrder[r];
                if (layout.named) {
                    EXPECT_EQ(s.VariableNames[r],
                              (layout.names.empty() ? p.names : layout.names)[i]);
                }
                for (std::size_t j = 0; j < p.k; ++j) {
                    const std::string &cell = p.cells[i][j];
                    EXPECT_EQ(s.At(r, j), cell.empty() ? 0.0 : calc::TextToNumber(cell))
                        << "row " << r << ", factor " << j;
                }
            }
        }
    }
    // Refusing is allowed, but a reader that refuses what it should read is no reader: every
    // writer's printouts are read as often as the Tab writer's, but for decimal commas between
    // commas, which no reader can tell from separators.
    const int tab = tally.at("tab").first;
    for (const auto &[name, counts] : tally) {
        if (name != "decimal-comma CSV") {
            EXPECT_GE(counts.first, tab)
                << name << ": " << counts.first << " of " << counts.second << " read";
        }
    }
}

} // namespace
