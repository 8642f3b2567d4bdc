// The tables of many solutions as the exchange format and the printout give them: their order,
// which apply, their headers, every figure read back against the comparison, and the marks.
#include "calc/compare/manytext.h"

#include "calc/text.h"
#include "pairs.h"
#include "split.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using kavotest::Split;

// Three solutions of one structure with noise, the last with a factor of noise.
calc::SolutionSet ThreeSolutions() {
    const kavotest::Columns a = kavotest::SimpleStructure(24, 3, 3);
    std::vector<calc::NamedSolution> named;
    for (std::uint64_t s = 0; s < 3; ++s) {
        kavotest::Columns c = kavotest::Noisy(a, .05, 20 + s);
        if (s == 2) {
            calc::SplitMix64 random(8);
            for (double &v : c[1]) {
                v = kavotest::Uniform(random, -.5, .5);
            }
        }
        named.push_back({"Wave " + std::to_string(s + 1), "wave" + std::to_string(s + 1) + ".csv",
                         kavotest::SolutionOf(c)});
    }
    calc::SetReading reading = calc::LineUp(std::move(named), std::nullopt);
    EXPECT_TRUE(reading.Read) << reading.Problem;
    return reading.Set;
}

// The exchange format's tables by title: a header line and rows of cells each.
std::map<std::string, std::vector<std::vector<std::string>>> Tables(const std::string &text) {
    std::map<std::string, std::vector<std::vector<std::string>>> tables;
    for (const std::string &block : Split(text, "\r\n\r\n")) {
        std::vector<std::string> lines = Split(block, "\r\n");
        if (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        auto &rows = tables[lines.front()];
        for (std::size_t i = 1; i < lines.size(); ++i) {
            rows.push_back(Split(lines[i], "\t"));
        }
    }
    return tables;
}

std::vector<std::string> Titles(const std::vector<calc::ResultTable> &tables) {
    std::vector<std::string> titles;
    titles.reserve(tables.size());
    for (const calc::ResultTable &t : tables) {
        titles.emplace_back(t.Title());
    }
    return titles;
}

TEST(ManyText, TheTablesComeInTheirOrderAndApplyAsTheTargetAndTheBaselineAllow) {
    const calc::SolutionSet set = ThreeSolutions();
    const calc::ManyComparison consensus = calc::CompareMany(set, {}, 1);
    calc::ManyResults results{&set, &consensus, nullptr};
    std::vector<calc::SettingRow> settings = calc::ManySettings({}, set, consensus);
    EXPECT_EQ(Titles(calc::ManyResultTables({.Many = &results, .Settings = &settings})),
              (std::vector<std::string>{"Notes", "Settings", "Solutions", "Factor congruence",
                                        "Solution congruence", "Between solutions",
                                        "Variable congruence", "Consensus", "References"}));
    EXPECT_EQ(settings[2].Setting, "Target");
    EXPECT_EQ(settings[2].Value, "Consensus (generalized Procrustes)");
    calc::ManyOptions toFirst;
    toFirst.Target = 0;
    const calc::ManyComparison first = calc::CompareMany(set, toFirst, 1);
    const calc::ManyBaseline chance = calc::RunManyBaseline(set, first, 40, 1, {}, {});
    results = {&set, &first, &chance};
    settings = calc::ManySettings({}, set, first);
    EXPECT_EQ(Titles(calc::ManyResultTables({.Many = &results, .Settings = &settings})),
              (std::vector<std::string>{"Notes", "Settings", "Solutions", "Factor congruence",
                                        "Solution congruence", "Between solutions",
                                        "Variable congruence", "Chance baseline", "References"}));
    EXPECT_EQ(
        calc::PageLine(calc::ManyDesignOf(calc::ResultKind::ManyConsensus), {.Many = &results}),
        "The target is the solution Wave 1: there is no consensus to show. Choose "
        "Consensus (generalized Procrustes) as the target and press Compare.");
}

TEST(ManyText, EveryFigureOfTheExchangeFormatIsTheComparisonsOwn) {
    const calc::SolutionSet set = ThreeSolutions();
    const calc::ManyComparison m = calc::CompareMany(set, {}, 2);
    const calc::ManyBaseline chance = calc::RunManyBaseline(set, m, 60, 2, {}, {});
    const calc::ManyResults results{&set, &m, &chance};
    const std::vector<calc::SettingRow> settings = calc::ManySettings({}, set, m);
    auto tables = Tables(
        calc::ExchangeText(calc::ManyResultTables({.Many = &results, .Settings = &settings})));
    EXPECT_EQ(tables["Settings"][0], (std::vector<std::string>{"Setting", "Value"}));
    EXPECT_EQ(tables["Settings"].size(), settings.size() + 1);
    const std::vector<std::string> names{"Wave 1", "Wave 2", "Wave 3"};
    const std::vector<std::string> factors{"F1", "F2", "F3"};
    const auto header = [](const std::string &first, const std::vector<std::string> &rest) {
        std::vector<std::string> h{first};
        h.insert(h.end(), rest.begin(), rest.end());
        return h;
    };
    EXPECT_EQ(tables["Solutions"][0],
              (std::vector<std::string>{"Solution", "Variables", "Factors", "From"}));
    EXPECT_EQ(tables["Solutions"][3], (std::vector<std::string>{"Wave 3", "24", "3", "wave3.csv"}));
    EXPECT_EQ(tables["Factor congruence"][0], header("Solution", factors));
    EXPECT_EQ(tables["Between solutions"][0], header("Solution", names));
    EXPECT_EQ(tables["Variable congruence"][0], header("Variable", names));
    EXPECT_EQ(tables["Consensus"][0], header("Variable", factors));
    EXPECT_EQ(tables["Solution congruence"][0], (std::vector<std::string>{"Solution", "c", "RMS"}));
    EXPECT_EQ(tables["Chance baseline"][0],
              (std::vector<std::string>{"Solution", "Factor", "Observed", "Share", "P95", "P99",
                                        "Draws"}));
    for (std::size_t s = 0; s < 3; ++s) {
        const calc::SolutionFit &fit = m.Fits[s];
        for (std::size_t f = 0; f < 3; ++f) {
            EXPECT_EQ(tables["Factor congruence"][s + 1][f + 1], calc::PlainText(fit.FactorC[f]));
            const std::vector<std::string> &row = tables["Chance baseline"][1 + 3 * s + f];
            EXPECT_EQ(row[0], names[s]);
            EXPECT_EQ(row[1], factors[f]);
            EXPECT_EQ(row[2], calc::PlainText(fit.FactorC[f]));
            EXPECT_EQ(row[4], calc::PlainText(*chance.Chance[s].Factors[f].P95));
            EXPECT_EQ(row[6], "60");
        }
        EXPECT_EQ(tables["Solution congruence"][s + 1][1], calc::PlainText(fit.C));
        EXPECT_EQ(tables["Solution congruence"][s + 1][2], calc::PlainText(fit.Rms));
        for (std::size_t t = 0; t < 3; ++t) {
            EXPECT_EQ(tables["Between solutions"][s + 1][t + 1],
                      calc::PlainText(m.Between.At(s, t)));
        }
        for (std::size_t i = 0; i < 24; ++i) {
            EXPECT_EQ(tables["Variable congruence"][i + 1][s + 1],
                      calc::PlainText(fit.VariableC[i]));
            EXPECT_EQ(tables["Consensus"][i + 1][s + 1], calc::PlainText(m.Target.At(i, s)));
        }
    }
    const auto &notes = tables["Notes"];
    EXPECT_EQ(notes[1][0], "3 solutions of 24 variables and 3 factors, each toward the consensus.");
    EXPECT_EQ(notes[3][0].rfind("Consensus: converged after ", 0), 0U) << notes[3][0];
}

TEST(ManyText, TheNoisyFactorIsReadAsNotSimilarAndTheWorstVariablesAreMarked) {
    const calc::SolutionSet set = ThreeSolutions();
    const calc::ManyComparison m = calc::CompareMany(set, {}, 1);
    const calc::ManyResults results{&set, &m, nullptr};
    const calc::Results r{.Many = &results};
    const std::string line = calc::PageLine(calc::ManyDesignOf(calc::ResultKind::ManyFactors), r);
    EXPECT_NE(line.find("8 of 9 equal (.95 and above)"), std::string::npos) << line;
    EXPECT_NE(line.find("not similar (below .85): Wave 3's F2;"), std::string::npos) << line;
    const calc::ResultTable variables(calc::ManyDesignOf(calc::ResultKind::ManyVariables), r);
    for (std::size_t s = 0; s < 3; ++s) {
        std::size_t marked = 0;
        for (std::size_t i = 0; i < variables.Rows(); ++i) {
            const calc::ResultCell cell = variables.Cell(i, s + 1);
            EXPECT_EQ(cell.Marked, m.Fits[s].VariableWorst[i]);
            marked += cell.Marked ? 1 : 0;
        }
        EXPECT_EQ(marked, 3U); // the tenth of 24, rounded up
    }
    // The printout marks a cell with "*" after it.
    const std::string printout = calc::ManyPrintText(calc::ManyResultTables(r));
    EXPECT_EQ(printout.rfind("Kavo: comparison of many factor solutions\r\n", 0), 0U);
    EXPECT_NE(printout.find('*'), std::string::npos);
    EXPECT_NE(printout.find("Gower, J. C. (1975)"), std::string::npos);
}

} // namespace
