// Stored names (an owner's, a board's, a league's) as the bulletins show
// them: on a code page 437 line (the .ANS and .ASC files) or as UTF-8 text
// (the pages, before their HTML escaping). Every control byte becomes a
// stand-in, so no name can move a cursor or clear a screen where a board
// displays the file.
#pragma once

#include <string>
#include <string_view>

namespace bulletins {

enum class ShownOn { kCp437Line, kUtf8Line };

std::string ShownName(std::string_view stored, ShownOn on);

}  // namespace bulletins
