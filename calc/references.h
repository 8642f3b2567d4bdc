// The published works Kavo's report and comparison rest on, as their reference lists print them,
// and their short citations in the text. One copy of each, so that every window cites a work the
// same way.
#pragma once

#include <string_view>

namespace calc::references {

inline constexpr std::string_view kBernaards =
    "Bernaards, C. A., & Jennrich, R. I. (2005). Gradient projection algorithms and software for "
    "arbitrary rotation criteria in factor analysis. Educational and Psychological Measurement, "
    "65(5), 676-696. https://doi.org/10.1177/0013164404272507";
inline constexpr std::string_view kBroadbooks =
    "Broadbooks, W. J., & Elmore, P. B. (1987). A Monte Carlo study of the sampling distribution "
    "of the congruence coefficient. Educational and Psychological Measurement, 47, 1-11.";
inline constexpr std::string_view kBrowne =
    "Browne, M. W. (1972). Oblique rotation to a partially specified target. British Journal of "
    "Mathematical and Statistical Psychology, 25(2), 207-212.";
inline constexpr std::string_view kGower =
    "Gower, J. C. (1975). Generalized Procrustes analysis. Psychometrika, 40(1), 33-51. "
    "https://doi.org/10.1007/BF02291478";
inline constexpr std::string_view kKuhn =
    "Kuhn, H. W. (1955). The Hungarian method for the assignment problem. Naval Research "
    "Logistics Quarterly, 2, 83-97. https://doi.org/10.1002/nav.3800020109";
inline constexpr std::string_view kLorenzoSeva =
    "Lorenzo-Seva, U., & ten Berge, J. M. F. (2006). Tucker's congruence coefficient as a "
    "meaningful index of factor similarity. Methodology, 2(2), 57-64. "
    "https://doi.org/10.1027/1614-2241.2.2.57";
inline constexpr std::string_view kLovik =
    "Lovik, A., Nassiri, V., Verbeke, G., & Molenberghs, G. (2020). A modified Tucker's "
    "congruence coefficient for factor matching. Methodology, 16(1), 59-74. "
    "https://doi.org/10.5964/meth.2813";
inline constexpr std::string_view kMacCallum =
    "MacCallum, R. C., Widaman, K. F., Zhang, S., & Hong, S. (1999). Sample size in factor "
    "analysis. Psychological Methods, 4(1), 84-99.";
inline constexpr std::string_view kPaunonen =
    "Paunonen, S. V. (1997). On chance and factor congruence following orthogonal Procrustes "
    "rotation. Educational and Psychological Measurement, 57(1), 33-59.";
inline constexpr std::string_view kPhipson =
    "Phipson, B., & Smyth, G. K. (2010). Permutation p-values should never be zero: calculating "
    "exact p-values when permutations are randomly drawn. Statistical Applications in Genetics "
    "and Molecular Biology, 9(1), Article 39. https://doi.org/10.2202/1544-6115.1585";
inline constexpr std::string_view kSchoenemann =
    "Schönemann, P. H. (1966). A generalized solution of the orthogonal Procrustes problem. "
    "Psychometrika, 31(1), 1-10. https://doi.org/10.1007/BF02289451";
inline constexpr std::string_view kTenBerge =
    "ten Berge, J. M. F. (1977). Orthogonal Procrustes rotation for two or more matrices. "
    "Psychometrika, 42(2), 267-276. https://doi.org/10.1007/BF02294053";
inline constexpr std::string_view kVanDeVijver =
    "van de Vijver, F., & Leung, K. (1997). Methods and data analysis for cross-cultural "
    "research. Sage.";
inline constexpr std::string_view kZegers =
    "Zegers, F. E., & ten Berge, J. M. F. (1985). A family of association coefficients for "
    "metric scales. Psychometrika, 50(1), 17-24. https://doi.org/10.1007/BF02294144";

// Short citations, as the running texts put them: the two scales by their authors, as the labels
// of their readings; the methods in parentheses after what they name.
inline constexpr std::string_view kLorenzoSevaCite = "Lorenzo-Seva & ten Berge (2006)";
inline constexpr std::string_view kMacCallumCite = "MacCallum et al. (1999)";
inline constexpr std::string_view kKuhnCite = "(Kuhn, 1955)";
inline constexpr std::string_view kGowerCite = "(Gower, 1975; ten Berge, 1977)";
inline constexpr std::string_view kBernaardsCite = "(Bernaards & Jennrich, 2005)";
inline constexpr std::string_view kBroadbooksCite = "(Broadbooks & Elmore, 1987)";
inline constexpr std::string_view kBrowneCite = "(Browne, 1972)";
inline constexpr std::string_view kPaunonenCite = "(Paunonen, 1997)";
inline constexpr std::string_view kPhipsonCite = "(Phipson & Smyth, 2010)";
inline constexpr std::string_view kSchoenemannCite = "(Schönemann, 1966)";
inline constexpr std::string_view kZegersCite =
    "(Zegers & ten Berge, 1985; van de Vijver & Leung, 1997)";

} // namespace calc::references
