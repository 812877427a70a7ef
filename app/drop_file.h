// Drop files: the file a bulletin board writes for a call, naming the
// caller, the line, the terminal and the minutes left. Eight kinds are
// understood; the upper-cased path says which, the file itself is opened
// with the path as typed. Reading copes with any bytes: lines may end in
// CR LF, LF or CR, a file that ends early leaves the missing texts empty,
// and no more than a bounded amount of any line or file is kept.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/call_texts.h"

namespace app {

// Drop-file kinds; 0 when the path names none of them.
namespace kind {
constexpr int kNone = 0;
constexpr int kDorinfo = 1;
constexpr int kDoorSys = 2;
constexpr int kInfoBbs = 3;
constexpr int kCallinfo = 4;
constexpr int kSfDat = 5;
constexpr int kChainTxt = 6;
constexpr int kPcboard = 7;
constexpr int kDoor32 = 8;
}  // namespace kind

// How much of one line, and of the whole file, the reader keeps or looks at.
constexpr size_t kMaxDropLineBytes = 4096;
constexpr size_t kMaxDropFileBytes = 1 << 20;

// The line as DOOR32.SYS describes it, for choosing the caller's transport.
struct Door32Line {
  int commType = 0;        // 0 local, 1 serial, 2 telnet socket
  int32_t commHandle = 0;  // the comm or socket handle
  std::string node;
};

struct DropFile {
  int kind = kind::kNone;
  CallTexts texts;  // texts this kind does not set are empty
  std::optional<Door32Line> door32;  // set for DOOR32.SYS only
  // Empty when the file looks like its kind: the line every board writes
  // as a port, a number or a line type holds one. Else what it lacks
  // ("line 1 names no COM port"): the file is then some other file, and
  // none of its lines may be shown or logged as the caller's.
  std::string unrecognised;
};

// The kind named by an upper-cased path; the last matching test decides.
int DropFileKind(std::string_view upperPath);

// Reads `path` (as typed) as a drop file of `kind`; nullopt when the file
// cannot be opened for reading or `kind` is none.
std::optional<DropFile> ReadDropFile(const std::string& path, int kind);

// True when `a` sorts after `b` as text, byte by byte ("2" > "0", "" < "0").
bool TextGreater(std::string_view a, std::string_view b);

// The number at the start of a text (blanks, a sign, digits and a decimal
// point), rounded to a whole number with halves going to the even one;
// 0 when there is none or it lies beyond a 32-bit integer.
int32_t RoundedValue(std::string_view text);

}  // namespace app
