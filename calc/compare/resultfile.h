// Saving the results of a comparison to a file: the exchange format as a .tsv file, or an
// .xlsx workbook with a sheet per table and its numbers stored as numbers. No GUI.
#pragma once

#include "calc/compare/comparetext.h"

#include <filesystem>
#include <string>
#include <vector>

namespace calc {

enum class ResultFormat { Tsv, Workbook };

// The format a file's name asks for: a workbook for .xlsx (in any case), else tab-separated text.
ResultFormat FormatOf(const std::filesystem::path &path);

// Writes the tables to path in the format: the tab-separated text is ExchangeText's with the
// platform's file line ends (kFileLineEnd); a sheet of the workbook is named after its table's
// title and holds its header and rows, the exchanged columns only, numbers as numbers, empty cells
// left empty. The file is written beside its place under a short temporary name and renamed onto it
// once complete and on the disk (the file and its folder synced), so that a failure or a crash
// leaves neither a part of it nor a change to a file already there. A symbolic link is followed:
// its target takes the results and the link stays. A file replaced keeps its mode, and its owner
// where the user may give it. Returns the empty string once written, else a message that names the
// file and the reason (a full disk as such).
std::string SaveResults(const std::vector<ResultTable> &tables, const std::filesystem::path &path,
                        ResultFormat format);

} // namespace calc
