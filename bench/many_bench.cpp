// Many solutions at once, timed in Kavo and in R on the same files in one run: 50 solutions of
// 1,000 variables x 10 factors (each the same structure with noise, rotated, its factors
// shuffled and some reflected) read from their files, brought to their generalized Procrustes
// consensus and tabled, beside the same algorithm written plainly in R (bench/many_bench.R).
// Prints the medians, their ratio against the goal of 0.5 s, and the largest disagreement of the
// two sides' figures; nothing passes or fails on a number.
//
// Usage: kavo_many_bench [--script bench/many_bench.R] [--rscript Rscript] [--solutions 50]
//                        [--variables 1000] [--factors 10] [--repeats 9]
#include "calc/compare/manytext.h"
#include "calc/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

struct Options {
    std::string script = "bench/many_bench.R";
    std::string rscript = "Rscript";
    std::size_t solutions = 50;
    std::size_t variables = 1000;
    std::size_t factors = 10;
    int repeats = 9;
};

double Uniform(calc::SplitMix64 &random, double low, double high) {
    return low + (high - low) * static_cast<double>(random.Next() >> 11) * 0x1p-53;
}

// Solution s: a simple structure with noise of up to .15, turned a little way by a rotation of
// its own (a plane rotation of up to .1 radians for every pair of factors, so that its factors
// stay recognisable), its factors shuffled, every third reflected.
calc::Matrix<double> Solution(const Options &o, std::size_t s) {
    const std::size_t n = o.variables;
    const std::size_t k = o.factors;
    calc::SplitMix64 structure(20'270'104);
    calc::SplitMix64 random(1000 + s);
    calc::Matrix<double> a(n, k);
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < k; ++j) {
            a.At(i, j) = (j == i % k ? Uniform(structure, .5, .8) : Uniform(structure, -.1, .1)) +
                         Uniform(random, -.15, .15);
        }
    }
    for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t q = p + 1; q < k; ++q) {
            const double angle = Uniform(random, -.1, .1);
            const double c = std::cos(angle);
            const double sn = std::sin(angle);
            for (std::size_t i = 0; i < n; ++i) {
                const double x = a.At(i, p);
                const double y = a.At(i, q);
                a.At(i, p) = c * x - sn * y;
                a.At(i, q) = sn * x + c * y;
            }
        }
    }
    std::vector<std::size_t> order(k);
    for (std::size_t j = 0; j < k; ++j) {
        order[j] = j;
    }
    calc::Shuffle(order, random);
    calc::Matrix<double> out(n, k);
    for (std::size_t j = 0; j < k; ++j) {
        for (std::size_t i = 0; i < n; ++i) {
            out.At(i, j) = (j % 3 == 0 ? -1.0 : 1.0) * a.At(i, order[j]);
        }
    }
    return out;
}

// The file of a solution: a header of factor names, then a row per variable with its name, the
// rows in an order of the solution's own, every digit a double needs (17).
std::string Text(const calc::Matrix<double> &m, std::size_t s) {
    std::string text = "item";
    for (std::size_t j = 0; j < m.Columns(); ++j) {
        text += "\tF" + std::to_string(j + 1);
    }
    text += '\n';
    char cell[40];
    const std::size_t n = m.Rows();
    for (std::size_t r = 0; r < n; ++r) {
        const std::size_t i = (r + 7 * s) % n;
        text += "v" + std::to_string(i + 1);
        for (std::size_t j = 0; j < m.Columns(); ++j) {
            std::snprintf(cell, sizeof cell, "\t%.17g", m.At(i, j));
            text += cell;
        }
        text += '\n';
    }
    return text;
}

double Median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double Timed(int repeats, const std::function<void()> &f) {
    f();
    std::vector<double> samples;
    for (int r = 0; r < repeats; ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        samples.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(samples);
}

void Row(const char *what, double kavo, double peer, const char *note) {
    char ratio[32] = "";
    if (peer > 0) {
        std::snprintf(ratio, sizeof ratio, "%.4f", kavo / peer);
    }
    std::printf("  %-40s %10.1f ms %10.1f ms %9s   %s\n", what, kavo * 1e3, peer * 1e3, ratio,
                note);
}

// Everything Kavo does from the files' texts to the tables' text.
struct Run {
    calc::SolutionSet Set;
    calc::ManyComparison Figures;
    std::string Exchange;
};

calc::SolutionSet ReadAll(const std::vector<std::string> &texts) {
    std::vector<calc::NamedSolution> named;
    for (std::size_t s = 0; s < texts.size(); ++s) {
        const std::string name = "s" + std::to_string(s + 1);
        calc::SolutionReading reading = calc::ReadSolution(texts[s], name);
        if (!reading.Read) {
            std::fprintf(stderr, "%s\n", reading.Problem.c_str());
            std::exit(1);
        }
        named.push_back({name, name + ".tsv", std::move(reading.Result)});
    }
    calc::SetReading set = calc::LineUp(std::move(named), std::nullopt);
    if (!set.Read) {
        std::fprintf(stderr, "%s\n", set.Problem.c_str());
        std::exit(1);
    }
    return std::move(set.Set);
}

std::string Tabled(const calc::SolutionSet &set, const calc::ManyComparison &figures) {
    const calc::ManyResults results{&set, &figures, nullptr};
    return calc::ExchangeText(calc::ManyResultTables({.Many = &results}));
}

} // namespace

int main(int argc, char **argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--script") {
            o.script = value;
        } else if (flag == "--rscript") {
            o.rscript = value;
        } else if (flag == "--solutions") {
            o.solutions = std::stoul(value);
        } else if (flag == "--variables") {
            o.variables = std::stoul(value);
        } else if (flag == "--factors") {
            o.factors = std::stoul(value);
        } else if (flag == "--repeats") {
            o.repeats = std::stoi(value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kavo-many-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> texts;
    for (std::size_t s = 0; s < o.solutions; ++s) {
        texts.push_back(Text(Solution(o, s), s));
        std::ofstream(folder / ("s" + std::to_string(s + 1) + ".tsv")) << texts.back();
    }

    // Kavo: the texts as the files hold them (the window reads the files off the GUI thread the
    // same way), on every processor.
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    Run run;
    const double read = Timed(o.repeats, [&] { run.Set = ReadAll(texts); });
    const double consensus =
        Timed(o.repeats, [&] { run.Figures = calc::CompareMany(run.Set, {}, 0); });
    const double tabled = Timed(o.repeats, [&] { run.Exchange = Tabled(run.Set, run.Figures); });
    const double all = Timed(o.repeats, [&] {
        const calc::SolutionSet set = ReadAll(texts);
        const calc::ManyComparison figures = calc::CompareMany(set, {}, 0);
        Tabled(set, figures);
    });

    // R on the same files.
    const std::string command =
        o.rscript + " " + o.script + " " + folder.string() + " " + std::to_string(o.solutions) +
        " " + (folder / "results.txt").string() + " " + std::to_string(std::max(3, o.repeats / 3)) +
        " > " + (folder / "times.txt").string();
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "R failed: %s\n", command.c_str());
        return 1;
    }
    std::map<std::string, double> peer;
    std::string peerName = "R";
    {
        std::ifstream times(folder / "times.txt");
        for (std::string line; std::getline(times, line);) {
            if (line.rfind("peer ", 0) == 0) {
                peerName = line.substr(5);
                continue;
            }
            std::istringstream fields(line);
            std::string name;
            double seconds = 0;
            if (fields >> name >> seconds) {
                peer[name] = seconds;
            }
        }
    }
    // R's figures, in its order: rounds and loss; G; phi (solutions x factors); c and RMS per
    // solution; the solutions two by two; each variable's c per solution; all column by column.
    const calc::ManyComparison &m = run.Figures;
    const std::size_t K = o.solutions;
    const std::size_t n = o.variables;
    const std::size_t k = o.factors;
    std::map<std::string, double> largest;
    double peerRounds = 0;
    {
        std::ifstream results(folder / "results.txt");
        const auto next = [&results] {
            double v = 0;
            results >> v;
            return v;
        };
        const auto note = [&largest](const char *what, double kavo, double r) {
            largest[what] = std::max(largest[what], std::fabs(kavo - r));
        };
        peerRounds = next();
        const double peerLoss = next();
        largest["loss (relative)"] = std::fabs(peerLoss - m.Consensus->Loss) / m.Consensus->Loss;
        for (std::size_t j = 0; j < k; ++j) {
            for (std::size_t i = 0; i < n; ++i) {
                note("consensus", m.Target.At(i, j), next());
            }
        }
        for (std::size_t j = 0; j < k; ++j) {
            for (std::size_t s = 0; s < K; ++s) {
                note("factor congruence", m.Fits[s].FactorC[j], next());
            }
        }
        for (std::size_t s = 0; s < K; ++s) {
            note("solution c", m.Fits[s].C, next());
        }
        for (std::size_t s = 0; s < K; ++s) {
            note("solution RMS", m.Fits[s].Rms, next());
        }
        for (std::size_t t = 0; t < K; ++t) {
            for (std::size_t s = 0; s < K; ++s) {
                note("between solutions", m.Between.At(s, t), next());
            }
        }
        for (std::size_t s = 0; s < K; ++s) {
            for (std::size_t i = 0; i < n; ++i) {
                note("variable congruence", m.Fits[s].VariableC[i], next());
            }
        }
    }
    std::filesystem::remove_all(folder);

    std::printf("Compare Many Solutions against %s: %zu solutions of %zu variables x %zu factors, "
                "the same files on both sides\n",
                peerName.c_str(), K, n, k);
    std::printf("(medians: %d runs in Kavo on %u threads, %d in R)\n", o.repeats, threads,
                std::max(3, o.repeats / 3));
    std::printf("  %-40s %13s %13s %9s\n", "", "Kavo", "R", "Kavo / R");
    Row("read (files' texts to solutions)", read, peer["read"], "");
    Row("consensus and each solution rotated", consensus, peer["consensus"], "");
    Row("tables (Kavo: their whole TSV text)", tabled, peer["tables"], "");
    char goal[64];
    std::snprintf(goal, sizeof goal, "goal: Kavo at most 500 ms (%.2f of it)", all / 0.5);
    Row("read, consensus and tables", all, peer["all"], goal);
    std::printf("Consensus: Kavo %d rounds (%s), R %.0f rounds; loss %.17g.\n", m.Consensus->Rounds,
                m.Consensus->Converged ? "converged" : "not converged", peerRounds,
                m.Consensus->Loss);
    std::printf("Same figures: largest |Kavo - R|");
    const char *separator = " ";
    for (const auto &[what, difference] : largest) {
        std::printf("%s%s %.1e", separator, what.c_str(), difference);
        separator = ", ";
    }
    std::printf(".\n");
    return 0;
}
