// The bulletins' one way from a stored name to shown text.
#include "bulletins/shown_name.h"

#include "door/cp437.h"
#include "door/text.h"

namespace bulletins {

std::string ShownName(std::string_view stored, ShownOn on) {
  const std::string shown = door::ShownText(stored, false);
  if (on == ShownOn::kCp437Line) return shown;
  // The stored bytes are code page 437: each one as its glyph.
  std::string utf8;
  for (unsigned char byte : shown) door::AppendCp437Glyph(utf8, byte);
  return utf8;
}

}  // namespace bulletins
