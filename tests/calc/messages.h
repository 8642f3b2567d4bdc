// The computation's messages, written out here rather than taken from the code, so that a
// changed or mistyped text in the program fails the checks that use these.
#pragma once

#include <string>
#include <vector>

namespace kavotest {

using Messages = std::vector<std::string>;

const std::string kRange = "Variables must range from 2-99";
const std::string kNoData1 = "No data  for Factor 1";
const std::string kNoData2 = "No data  for Factor 2";
const std::string kRow1 = "Please check the accuracy of your Factor 1 data";
const std::string kRow2 = "Please check the accuracy of your Factor 2 data";
const std::string kZero1 = "Please check Factor 1 data for accuracy";
const std::string kZero2 = "Please check Factor 2 data for accuracy";

} // namespace kavotest
