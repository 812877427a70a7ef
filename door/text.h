// Small text routines of the door: number parsing and formatting, proper
// case, in-place case changes. They hold no state and do no I/O.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace door {

// Decimal digits with a leading "-" for negatives, no blanks.
std::string IntToText(long value);

// The number at the start of a text: leading blanks skipped, "-" for a
// negative decimal, "&" plus one letter for hexadecimal; 0 when none. A
// decimal beyond 32 bits gives the largest (or smallest) 32-bit number.
int32_t ParseInt(std::string_view text);

// Lower case with a capital first letter and a capital after every
// apostrophe, blank, hyphen and full stop (ASCII letters only).
std::string ProperName(std::string_view text);

// Code of the character at the 1-based position, -1 outside the text.
int CharCodeAt(std::string_view text, int position);

void UpperInPlace(std::string& text);
void LowerInPlace(std::string& text);

// The text without blanks at either end.
std::string_view TrimBlanks(std::string_view text);
// The text without blanks at its end.
std::string_view TrimTrailingBlanks(std::string_view text);

// The text cut to `width` characters: at the last blank inside the width
// when there is one, so that a name is not cut in the middle of a word
// when it need not be.
std::string CutAtWord(std::string_view text, size_t width);

}  // namespace door
