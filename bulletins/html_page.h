// What the standings pages share: every outside text escaped, the page's
// head with its one style sheet (the door's colours, a monospaced font
// with fallbacks, tables that reflow on a phone's width and never scroll
// sideways) and its foot with the time it was made. A page holds no
// script and loads no other file.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "bulletins/made_time.h"

namespace bulletins {

// UTF-8 text with &, <, >, " and ' written as character references.
std::string HtmlText(std::string_view utf8);

// Code page 437 bytes (the door's drawing characters) as UTF-8.
std::string Cp437Utf8(std::string_view cp437);

// A stored name (code page 437 bytes) as page text: shown as on a caller's
// screen (a stand-in for every control byte), in UTF-8, escaped.
std::string PageName(std::string_view stored);

// From <!DOCTYPE html> to the opening of <div class=\"page\"> and its banner: `title`
// (plain text, escaped here) and the line saying when it was made.
std::string PageStart(std::string_view title, const MadeTime& made);
// The closing of <div class=\"page\">, <body> and <html>.
std::string PageEnd();

// The <th> cells of a table head, each with a class ("n" for figures,
// which are set right).
std::string HeadRow(std::initializer_list<std::pair<const char*, const char*>> cells);

// One cell; `cls` is "n" for a figure, "name" for a name, "" for neither.
std::string Cell(std::string_view escaped, const char* cls);

}  // namespace bulletins
