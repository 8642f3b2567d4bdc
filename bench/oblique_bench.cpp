// The oblique target rotation and each variable left out, timed in Kavo and in R with
// GPArotation on the same matrices in one run, with their figures side by side: the criterion,
// the projected gradient's norm and the iterations from each start, Phi and the pattern where
// both reach the same minimum (R run from Kavo's best T), the cross-cultural coefficients, and
// the solution congruence with each variable left out. Writes the matrices to a temporary
// folder that bench/oblique_bench.R reads. Prints figures only; nothing passes or fails on a
// number.
//
// Usage: kavo_oblique_bench [--script bench/oblique_bench.R] [--rscript Rscript] [--repeats 5]
#include "calc/compare/coefficients.h"
#include "calc/compare/compare.h"
#include "calc/compare/influence.h"
#include "calc/compare/oblique.h"
#include "calc/matrix.h"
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
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Columns = std::vector<std::vector<double>>; // one vector per factor

double Uniform(calc::SplitMix64 &random, double low, double high) {
    return low + (high - low) * static_cast<double>(random.Next() >> 11) * 0x1p-53;
}

// Real-looking: A a simple structure (.5 to .8 on one factor, up to .1 on the others); B the same
// factors correlated by about .3 (B = A T0', T0 of unit columns) with noise of up to .1.
std::pair<Columns, Columns> Matrices(std::size_t n, std::size_t k, bool unrelated) {
    const struct {
        std::size_t n, k;
        bool random;
    } c{n, k, unrelated};
    calc::SplitMix64 random(20'261'224 + c.n * 100 + c.k);
    Columns a(c.k, std::vector<double>(c.n));
    Columns b(c.k, std::vector<double>(c.n, 0.0));
    for (std::size_t i = 0; i < c.n; ++i) {
        for (std::size_t j = 0; j < c.k; ++j) {
            a[j][i] = c.random       ? Uniform(random, -.9, .9)
                      : j == i % c.k ? Uniform(random, .5, .8)
                                     : Uniform(random, -.1, .1);
            if (c.random) {
                b[j][i] = Uniform(random, -.9, .9);
            }
        }
    }
    if (c.random) {
        return {a, b};
    }
    std::vector<double> t(c.k * c.k);
    for (std::size_t j = 0; j < c.k; ++j) {
        double squares = 0;
        for (std::size_t r = 0; r < c.k; ++r) {
            t[j * c.k + r] = r == j ? 1 : Uniform(random, 0, .35);
            squares += t[j * c.k + r] * t[j * c.k + r];
        }
        for (std::size_t r = 0; r < c.k; ++r) {
            t[j * c.k + r] /= std::sqrt(squares);
        }
    }
    for (std::size_t j = 0; j < c.k; ++j) { // B = A T0': column j is sum over r of a_r T0[j][r]
        for (std::size_t r = 0; r < c.k; ++r) {
            for (std::size_t i = 0; i < c.n; ++i) {
                b[j][i] += a[r][i] * t[r * c.k + j];
            }
        }
        for (std::size_t i = 0; i < c.n; ++i) {
            b[j][i] = std::clamp(b[j][i] + Uniform(random, -.1, .1), -1.0, 1.0);
        }
    }
    return {a, b};
}

calc::Solution SolutionOf(const Columns &columns) {
    calc::Solution s;
    s.Factors = columns.size();
    s.Variables = columns.front().size();
    s.Loadings = calc::Matrix<double>(s.Variables, s.Factors);
    for (std::size_t j = 0; j < s.Factors; ++j) {
        std::copy(columns[j].begin(), columns[j].end(), s.Loadings.Column(j).begin());
    }
    return s;
}

// Rows of cells with every digit a double needs (17), so both sides read the same numbers.
std::string Text(const calc::Matrix<double> &m) {
    std::string text;
    char cell[32];
    for (std::size_t i = 0; i < m.Rows(); ++i) {
        for (std::size_t j = 0; j < m.Columns(); ++j) {
            std::snprintf(cell, sizeof cell, "%s%.17g", j == 0 ? "" : " ", m.At(i, j));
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
    std::vector<double> samples;
    for (int r = 0; r < std::max(repeats, 1); ++r) {
        const auto start = std::chrono::steady_clock::now();
        f();
        samples.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return Median(samples);
}

std::string Time(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, seconds < 1 ? "%.1f ms" : "%.2f s",
                  seconds < 1 ? seconds * 1e3 : seconds);
    return text;
}

double MaxDifference(std::span<const double> x, const std::vector<double> &y) {
    double largest = 0;
    for (std::size_t i = 0; i < x.size() && i < y.size(); ++i) {
        largest = std::max(largest, std::fabs(x[i] - y[i]));
    }
    return x.size() == y.size() ? largest : INFINITY;
}

using PeerFigures = std::map<std::string, std::vector<double>>;

PeerFigures ReadPeer(const std::filesystem::path &file, std::string &peerName) {
    PeerFigures figures;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("peer ", 0) == 0) {
            peerName = line.substr(5);
            continue;
        }
        std::istringstream fields(line);
        std::string name;
        fields >> name;
        for (double v = 0; fields >> v;) {
            figures[name].push_back(v);
        }
    }
    return figures;
}

// Phi_B of k factors: the columns of the identity with terms of up to .35 added, of unit
// length, Phi = T'T (factors correlated by about .2).
calc::Matrix<double> CorrelationsFor(std::size_t k) {
    calc::SplitMix64 random(20'270'104 + k);
    calc::Matrix<double> t(k, k);
    for (std::size_t j = 0; j < k; ++j) {
        double squares = 0;
        for (std::size_t r = 0; r < k; ++r) {
            t.At(r, j) = r == j ? 1 : Uniform(random, 0, .35);
            squares += t.At(r, j) * t.At(r, j);
        }
        for (std::size_t r = 0; r < k; ++r) {
            t.At(r, j) /= std::sqrt(squares);
        }
    }
    calc::Matrix<double> phi(k, k);
    for (std::size_t p = 0; p < k; ++p) {
        for (std::size_t q = 0; q < k; ++q) {
            for (std::size_t r = 0; r < k; ++r) {
                phi.At(p, q) += t.At(r, p) * t.At(r, q);
            }
        }
        phi.At(p, p) = 1;
    }
    return phi;
}

// Kavo's twelve starts, each k rows of the file: the identity, the Procrustes rotation, the ten
// random starts; the random ones alone where B holds factor correlations (Kavo's first two
// starts are then T's of B L that the file does not hold, the random ones the same T's).
std::string StartsText(const calc::Comparison &comparison, std::size_t k, bool randomOnly) {
    calc::Matrix<double> identity(k, k);
    for (std::size_t j = 0; j < k; ++j) {
        identity.At(j, j) = 1;
    }
    std::string text = randomOnly ? std::string() : Text(identity) + Text(comparison.Rotation);
    for (int r = 1; r <= calc::kDefaultRandomStarts; ++r) {
        text += Text(calc::RandomStart(k, r));
    }
    return text;
}

void StartRow(const std::string &name, const calc::ObliqueStart &kavo,
              const std::vector<double> &peer) {
    std::printf("    %-16s %18.10f %7.2f %6d %-9s", name.c_str(), kavo.Criterion,
                std::log10(kavo.GradientNorm), kavo.Iterations,
                kavo.End == calc::StartEnd::Converged ? "converged" : "not");
    if (peer.size() >= 5) {
        std::printf(" %18.10f %7.2f %6.0f %9s", peer[0], peer[1], peer[2], Time(peer[4]).c_str());
    }
    std::printf("\n");
}

struct Case {
    std::string name;
    std::size_t n, k;
    bool random;     // A and B unrelated uniform matrices; else B = A T0' plus noise
    bool peerStarts; // R runs Kavo's twelve starts at the common tolerance
    int leave;       // R's leave-one-out: 0 none, 1 the downdate and the loop, 2 the downdate
    bool phiB;       // B holds factor correlations: R rotates B L from Kavo's best T
};

// The tolerance on the projected gradient both sides reach from every start: R's line search
// stalls near 1e-6 to 1e-7, so at Kavo's 1e-10 it runs to its 10,000 iterations.
constexpr double kCommonTolerance = 1e-5;

int RunCase(const Case &c, const std::string &script, const std::string &rscript, int repeats) {
    const auto [columnsA, columnsB] = Matrices(c.n, c.k, c.random);
    calc::SolutionPair pair;
    pair.A = SolutionOf(columnsA);
    pair.B = SolutionOf(columnsB);
    if (c.phiB) {
        pair.B.Correlations = CorrelationsFor(c.k);
    }
    const calc::Comparison comparison = calc::Compare(pair);
    const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
    calc::ObliqueOptions common;
    common.Tolerance = kCommonTolerance;
    calc::ObliqueRotation rotation, atCommon;
    const double kavoStarts = Timed(
        repeats, [&] { rotation = calc::RotateObliquely(pair, comparison, {}, threads, {}, {}); });
    const double kavoStartsOne =
        Timed(repeats, [&] { calc::RotateObliquely(pair, comparison, {}, 1, {}, {}); });
    const double commonAll = Timed(repeats, [&] {
        atCommon = calc::RotateObliquely(pair, comparison, common, threads, {}, {});
    });
    const double commonOne =
        Timed(repeats, [&] { calc::RotateObliquely(pair, comparison, common, 1, {}, {}); });
    calc::LeaveOneOut left;
    const double kavoWithout =
        Timed(repeats, [&] { left = calc::RunLeaveOneOut(pair, comparison, threads, {}, {}); });
    const double kavoWithoutOne =
        Timed(repeats, [&] { calc::RunLeaveOneOut(pair, comparison, 1, {}, {}); });
    const std::vector<calc::CrossCultural> coefficients =
        calc::CrossCulturalAfterRotation(pair.A, comparison.Rotated);

    std::printf("\n  %s: %zu variables x %zu factors%s\n", c.name.c_str(), c.n, c.k,
                c.phiB ? ", B with factor correlations (R rotates B L)" : "");
    if (!rotation.Rotated) {
        std::printf("    no start converged in Kavo\n");
        return 1;
    }
    PeerFigures peer;
    std::string peerName = "R";
    if (!script.empty()) {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                             ("kavo-oblique-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "a.txt") << Text(pair.A.Loadings);
        std::ofstream(folder / "b.txt") << Text(pair.B.Loadings);
        std::ofstream(folder / "t.txt") << Text(rotation.Rotation);
        if (c.peerStarts) {
            std::ofstream(folder / "starts.txt") << StartsText(comparison, c.k, c.phiB);
        }
        if (c.phiB) {
            std::ofstream(folder / "phi.txt") << Text(*pair.B.Correlations);
        }
        char eps[32];
        std::snprintf(eps, sizeof eps, "%g", kCommonTolerance);
        const std::string command =
            rscript + " " + script + " " + (folder / "a.txt").string() + " " +
            (folder / "b.txt").string() + " " + (folder / "t.txt").string() + " " +
            (c.peerStarts ? (folder / "starts.txt").string() : std::string("-")) + " " + eps + " " +
            std::to_string(c.leave) +
            (c.phiB ? " " + (folder / "phi.txt").string() : std::string()) + " > " +
            (folder / "peer.txt").string();
        const int status = std::system(command.c_str());
        peer = ReadPeer(folder / "peer.txt", peerName);
        std::filesystem::remove_all(folder);
        if (status != 0) {
            std::fprintf(stderr, "R failed: %s\n", command.c_str());
            return 1;
        }
    }
    const auto peerTime = [&](const char *name) {
        return peer.count(name) ? peer[name].front() : 0.0;
    };
    std::printf("    %-52s %10s %10s %9s   (R: %s, one thread)\n", "", "Kavo", "R", "Kavo / R",
                peerName.c_str());
    const auto timeRow = [](const std::string &what, double kavo, double other) {
        std::printf("    %-52s %10s %10s", what.c_str(), Time(kavo).c_str(),
                    other > 0 ? Time(other).c_str() : "");
        if (other > 0) {
            std::printf(" %9.4f", kavo / other);
        }
        std::printf("\n");
    };
    const std::string all = std::to_string(threads) + " threads";
    const double rStarts = peerTime("time_starts");
    char tolerance[32];
    std::snprintf(tolerance, sizeof tolerance, "%.0e", kCommonTolerance);
    timeRow("12 starts at " + std::string(tolerance) + ", 1 thread", commonOne, rStarts);
    timeRow("12 starts at " + std::string(tolerance) + ", " + all, commonAll, rStarts);
    timeRow("12 starts at 1e-10 (Kavo's own), 1 thread", kavoStartsOne, 0);
    timeRow("12 starts at 1e-10 (Kavo's own), " + all, kavoStarts, 0);
    const double rDowndate = peerTime("time_downdate");
    timeRow(std::to_string(c.n) + " variables left out (downdate), 1 thread", kavoWithoutOne,
            rDowndate);
    timeRow(std::to_string(c.n) + " variables left out (downdate), " + all, kavoWithout, rDowndate);
    if (peer.count("time_without")) {
        timeRow("  R rotating again without each variable (not like for like)", kavoWithoutOne,
                peerTime("time_without"));
    }
    std::printf("    at %s, the same starts: %-4s %18s %7s %6s %-9s %18s %7s %6s %9s\n", tolerance,
                "", "Kavo criterion", "log10 g", "iter", "", "R criterion", "log10 g", "iter",
                "R time");
    for (std::size_t s = 0; s < atCommon.Starts.size(); ++s) {
        std::vector<double> row;
        const std::size_t p = s - (c.phiB ? 2 : 0); // R's row of this start
        if (s >= (c.phiB ? 2U : 0U) && peer.count("start") && 5 * p + 5 <= peer["start"].size()) {
            row.assign(peer["start"].begin() + static_cast<std::ptrdiff_t>(5 * p),
                       peer["start"].begin() + static_cast<std::ptrdiff_t>(5 * p + 5));
        }
        StartRow(calc::StartName(atCommon.Starts[s]), atCommon.Starts[s], row);
    }
    int longest = 0;
    for (const calc::ObliqueStart &start : rotation.Starts) {
        longest = std::max(longest, start.Iterations);
    }
    std::printf("    Kavo at 1e-10: best start %s, %zu of %zu starts reach it, %zu minima, %zu "
                "not converged; iterations per start:",
                calc::StartName(rotation.Starts[rotation.Best]).c_str(), rotation.Reaching,
                rotation.Starts.size(), rotation.Minima, rotation.Failed);
    for (const calc::ObliqueStart &start : rotation.Starts) {
        std::printf(" %d", start.Iterations);
    }
    std::printf(" (longest %d)\n", longest);
    const std::vector<double> &fromKavo = peer["kavo"];
    if (fromKavo.size() >= 4) {
        std::printf(
            "    R from Kavo's best T at 1e-10: log10 of R's projected gradient %.2f there, "
            "%.2f after %.0f iterations\n",
            fromKavo[3], fromKavo[1], fromKavo[2]);
        std::vector<double> kavoCoefficients;
        for (const calc::CrossCultural &f : coefficients) {
            kavoCoefficients.insert(kavoCoefficients.end(),
                                    {f.Identity.Value, f.Additivity.Value, f.Linearity.Value});
        }
        std::printf("    Same figures, largest |Kavo - R| (R's Phi and pattern at Kavo's T): "
                    "criterion %.1e, Phi %.1e, pattern %.1e",
                    std::fabs(fromKavo[0] - rotation.Starts[rotation.Best].Criterion),
                    MaxDifference(rotation.Correlations.Values(), peer["phi"]),
                    MaxDifference(rotation.Pattern.Values(), peer["pattern"]));
        if (!c.phiB) {
            std::printf("; identity, additivity, linearity %.1e",
                        MaxDifference(kavoCoefficients, peer["coefficients"]));
        }
        if (peer.count("without")) {
            std::printf("; left out %.1e (R's downdate)",
                        MaxDifference(left.Without, peer["without"]));
        }
        if (peer.count("without_again")) {
            std::printf(", %.1e (R's rotation again)",
                        MaxDifference(left.Without, peer["without_again"]));
        }
        std::printf("\n");
    }
    if (c.phiB) {
        // The common part: Lambda Phi Lambda' against B Phi_B B', relative to its largest cell.
        double largest = 0, off = 0;
        for (std::size_t i = 0; i < c.n; ++i) {
            for (std::size_t m = 0; m < c.n; m += 7) {
                double fitted = 0, pasted = 0;
                for (std::size_t p = 0; p < c.k; ++p) {
                    for (std::size_t q = 0; q < c.k; ++q) {
                        fitted += rotation.Pattern.At(i, p) * rotation.Correlations.At(p, q) *
                                  rotation.Pattern.At(m, q);
                        pasted += pair.B.At(i, p) * pair.B.Correlations->At(p, q) * pair.B.At(m, q);
                    }
                }
                largest = std::max(largest, std::fabs(pasted));
                off = std::max(off, std::fabs(fitted - pasted));
            }
        }
        std::printf("    Lambda Phi Lambda' against B Phi_B B': largest difference %.1e (largest "
                    "cell %.2f)\n",
                    off, largest);
    }
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    std::string script = "bench/oblique_bench.R";
    std::string rscript = "Rscript";
    int repeats = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const std::string value = argv[i + 1];
        if (flag == "--script") {
            script = value;
        } else if (flag == "--rscript") {
            rscript = value;
        } else if (flag == "--repeats") {
            repeats = std::stoi(value);
        } else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    std::printf("Oblique target rotation (identity, Procrustes and 10 random starts) and each "
                "variable left out, against R on the same matrices, from the same starts\n");
    std::printf("(Kavo: medians of %d runs; R: one run on one thread, GPArotation's targetQ at "
                "the tolerance both reach and from Kavo's best T)\n",
                repeats);
    int status = 0;
    for (const Case &c :
         {Case{"real-looking, correlated factors", 300, 6, false, true, 1, false},
          Case{"random matrices", 100, 4, true, true, 1, false},
          Case{"real-looking, correlated factors", 300, 6, false, true, 0, true},
          Case{"real-looking, large", 2000, 20, false, false, 2, false},
          Case{"real-looking, at the window's limit", 10'000, 50, false, false, 2, false}}) {
        status |= RunCase(c, script, rscript, c.n >= 10'000 ? 1 : repeats);
    }
    return status;
}
