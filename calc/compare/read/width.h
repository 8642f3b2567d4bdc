// How wide a text stands in a terminal or a fixed-pitch font: in display cells, as terminals
// and the programs that pad their tables measure it (East Asian Width), not in characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace calc::read {

// Display cells of one character, by its code point: 2 for the wide and fullwidth characters
// of CJK scripts, Hangul, fullwidth forms and emoji; 0 for combining marks, zero-width spaces
// and joiners; 1 for the rest.
std::size_t CharacterWidth(char32_t codePoint);

// Display cells of a UTF-8 text; a byte that is no character's start (a stray continuation
// byte) counts as nothing, as Columns() counts it.
std::size_t DisplayWidth(std::string_view text);

} // namespace calc::read
