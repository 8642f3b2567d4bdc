// The text and number operations of Kavo's computation: reading a number from a text, the plain
// text of a number, and what counts as a line end. Locale-independent; texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

// Converts a text to a number; total, and independent of the locale. Skips leading blanks
// (space, no-break space), then reads an optional sign ('+', '-' or U+2212 minus), digits with
// at most one decimal separator ('.' or ','), and an optional exponent ('e' or 'E', optional
// sign, at least one digit). Reading stops at the first byte that does not fit; the rest is
// ignored. A text with no digits in the number yields 0. Never yields NaN ("nan" and "inf" are
// not numbers, they yield 0). Overflow yields +/-infinity; a nonzero value too small for a
// double yields a zero of its sign. The value is correctly rounded.
double TextToNumber(std::string_view text);

// Length in bytes of what TextToNumber reads of a text: the leading blanks and the number; 0 when
// no number starts the text (TextToNumber then yields 0). "  .5-" gives 4, "NA" and "-x" give 0.
std::size_t NumeralLength(std::string_view text);

// True when TextToNumber reads the whole text as one number: blanks (space, no-break space)
// around it, a number with at least one digit, and nothing else. "-.004", " 0,85 ", "1e-3" and
// "\u2212.5" are plain numbers; "", "NA", ".", ".5-" and "\u2013.8" (an en dash) are not.
bool IsPlainNumber(std::string_view text);

// Plain text of a number: std::to_chars general format with 15 significant digits ("%.15g" in
// the C locale), e.g. "0.996", "-0.004", "1e-07". Zero of either sign gives "0", one "1", minus
// one "-1". Infinities give "inf" / "-inf", NaN "nan".
std::string PlainText(double value);

// Length in bytes of the blank that starts at pos: 1 for a space, 2 for a no-break space
// (U+00A0), 0 for anything else or past the end. The one definition of a blank.
std::size_t BlankLength(std::string_view text, std::size_t pos);

// The text without the blanks at its start and end.
std::string_view TrimBlanks(std::string_view text);

// Characters of a UTF-8 text, which is its width in a fixed-pitch font: every byte that does not
// continue a character.
std::size_t Columns(std::string_view text);

// The text with blanks before it (PadLeft, aligned right) or after it (PadRight, aligned left)
// up to width characters; unchanged when it is as wide already.
std::string PadLeft(std::string_view text, std::size_t width);
std::string PadRight(std::string_view text, std::size_t width);

// The value with a fixed number of decimals, '.' as the point, never "-0.00"; the plain text
// where the fixed form would not fit in 64 characters. For figures whose integer part has a
// few digits at most.
std::string Fixed(double value, int decimals);

// A count with its noun: "1 factor", "2 factors".
std::string Counted(std::size_t count, std::string_view one, std::string_view many);

// A count with a comma between each three digits: "100,001".
std::string WithThousands(std::int64_t count);

// The line end of every text Kavo writes for its own windows: CR LF, as the fields show it.
inline constexpr std::string_view kLineEnd = "\r\n";

// The line end of the files Kavo saves, as the clipboard has its texts: CR LF on Windows, LF
// elsewhere.
#ifdef _WIN32
inline constexpr std::string_view kFileLineEnd = "\r\n";
#else
inline constexpr std::string_view kFileLineEnd = "\n";
#endif

// A text of Kavo's (lines ending in kLineEnd) with kFileLineEnd at the end of each line.
std::string WithFileLineEnds(std::string_view text);

// A text as a spreadsheet must take it from tab-separated text: one that begins as a formula
// begins (=, +, -, @, a Tab or a CR), such as a variable named =HYPERLINK(…), gets a leading ',
// so that the spreadsheet keeps it as text and runs nothing. A text that is a number, such as
// -0.5, is left as it is.
std::string SpreadsheetText(std::string text);

inline bool IsDigit(char ch) {
    return ch >= '0' && ch <= '9';
}

// Length in bytes of the line end that starts at pos: 2 for CR LF, 1 for a lone CR or LF, 3 for
// U+2028 and U+2029 (UTF-8), and 0 when no line end starts there (or pos is past the end). The
// one definition of a line end, for the calculator's rows and every other reader of lines.
std::size_t LineEndLength(std::string_view text, std::size_t pos);

} // namespace calc
