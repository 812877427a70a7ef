// The one way a stored or received name (a caller's name or city from a
// drop file, a record file, a league packet, a file name a league command
// found) becomes text to show: on the caller's line, in the door log and on
// standard error. No byte of such a name may move a cursor, set a title,
// clear a screen or ask a terminal to answer, wherever it is shown.
//
// Names are stored as the board gave them: code page 437 bytes, or UTF-8
// from a Linux board. A name is taken as UTF-8 when every byte from 128 up
// belongs to a well-formed UTF-8 character (one the field's length cut
// short at the end is left out), else as code page 437. The door's own
// coding up to the caller's line is code page 437, one byte a character,
// and a UTF-8 line converts those bytes to UTF-8 in its CallerTerminal
// (door/caller_terminal.h): so both line forms give code page 437 bytes,
// a UTF-8 name's letters as the code page has them, and a caller of
// ShownName never converts anything itself; a shown name is cut to a
// field's length between characters. The log form is UTF-8, for the
// sysop's files and terminal.
#pragma once

#include <string>
#include <string_view>

namespace door {

enum class ShownOn {
  // Code page 437 bytes for a code page 437 caller: every control byte
  // (1 to 31, 127) becomes '?', a zero byte (an empty field) a blank; the
  // bytes from 128 up of a code page 437 name are its letters and stay; a
  // UTF-8 name's characters become their code page 437 bytes, '?' where
  // the code page has none.
  kCp437Line,
  // Code page 437 bytes for a UTF-8 caller, whose CallerTerminal converts
  // them: the same bytes as kCp437Line. Bytes 128 to 159 of a code page
  // 437 name are letters there too (ü, é, ä...), sent as their UTF-8
  // characters, never as C1 controls.
  kUtf8Line,
  // UTF-8 text for the door log and standard error: the code page 437
  // letters from 160 up as their Unicode characters; every control byte
  // (below 32, 127, a raw C1 byte 128 to 159, and the UTF-8 form of a C1
  // character, C2 80 to C2 9F) written as \xNN, byte by byte; a backslash
  // as \\ and a double quote as \" so that the text stays within quotes
  // and reads back unambiguously.
  kLogText,
};

std::string ShownName(std::string_view stored, ShownOn on);

// Text the program made (an event of the log, an error message holding a
// path or an error text) for the log or standard error: it is meant as
// UTF-8 and kept as it is, except that every control byte (below 32, 127)
// and every C1 character in UTF-8 form becomes \xNN, and so does every
// byte that is not part of a well-formed UTF-8 character.
std::string ShownLogText(std::string_view text);

}  // namespace door
