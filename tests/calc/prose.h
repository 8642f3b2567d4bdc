// Helpers of the tests that read the report's text: finding a sentence wherever the report
// wrapped it, and naming a value-table case after its name field.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace kavotest {

inline bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The report's prose with its line breaks and indents folded into single blanks, so that a
// sentence can be found wherever the lines were wrapped.
inline std::string Flat(const std::string &text) {
    std::string flat;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "\r\n") == 0) {
            i += 2;
            while (i < text.size() && text[i] == ' ') {
                ++i;
            }
            flat += ' ';
            --i;
            continue;
        }
        flat += text[i];
    }
    return flat;
}

template <typename Case> std::string CaseName(const testing::TestParamInfo<Case> &info) {
    return info.param.name;
}

} // namespace kavotest
