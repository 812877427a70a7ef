// Reading the eight kinds of drop file into the call texts. The line-based
// kinds read only as many lines as their table names, each through a
// reader that keeps at most kMaxDropLineBytes of a line and looks at no more
// than kMaxDropFileBytes of the file, so a file of garbage, a huge line or
// a device path costs bounded memory and time. PCBOARD is one fixed record.
#include "app/drop_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <limits>
#include <vector>

#include "door/text.h"

namespace app {
namespace {

// DOS editors and boards may end a text file with this byte.
constexpr int kDosEndOfFile = 26;
constexpr size_t kPcboardBytes = 127;

// The drop file's bytes, read from its descriptor through a small buffer.
class DropReader {
 public:
  explicit DropReader(int fd) : fd_(fd) {}
  ~DropReader() { close(fd_); }
  DropReader(const DropReader&) = delete;
  DropReader& operator=(const DropReader&) = delete;

  // The next byte, or -1 at the end (a read error ends the file too).
  int Peek() {
    if (at_ == end_ && !Fill()) return -1;
    return static_cast<unsigned char>(buffer_[at_]);
  }
  // The next byte, taken.
  int Take() {
    int c = Peek();
    if (c >= 0) ++at_;
    return c;
  }
  // Up to `size` bytes into `out`; how many came.
  size_t Read(char* out, size_t size) {
    size_t got = 0;
    for (int c; got < size && (c = Take()) >= 0;) out[got++] = static_cast<char>(c);
    return got;
  }

 private:
  bool Fill() {
    at_ = end_ = 0;
    for (;;) {
      ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      end_ = static_cast<size_t>(n);
      return true;
    }
  }

  int fd_;
  std::array<char, 4096> buffer_{};
  size_t at_ = 0;
  size_t end_ = 0;
};

// The first lines of a drop file, numbered from 1.
class DropLines {
 public:
  DropLines(DropReader& in, int count) {
    size_t budget = kMaxDropFileBytes;
    std::string line;
    while (static_cast<int>(lines_.size()) < count &&
           ReadLine(in, budget, line)) {
      lines_.push_back(line);
    }
  }

  // The line, or an empty text beyond the end of the file.
  const std::string& operator()(int n) const {
    static const std::string kMissing;
    return Has(n) ? lines_[n - 1] : kMissing;
  }
  bool Has(int n) const {
    return n >= 1 && n <= static_cast<int>(lines_.size());
  }

 private:
  // One line without its end (CR LF, LF or CR); false at the end of the file.
  static bool ReadLine(DropReader& in, size_t& budget, std::string& line) {
    line.clear();
    bool any = false;
    while (budget > 0) {
      int c = in.Take();
      if (c < 0 || c == kDosEndOfFile) {
        budget = 0;
        break;
      }
      --budget;
      any = true;
      if (c == '\n') return true;
      if (c == '\r') {
        if (budget > 0 && in.Peek() == '\n') {
          in.Take();
          --budget;
        }
        return true;
      }
      if (line.size() < kMaxDropLineBytes) line.push_back(static_cast<char>(c));
    }
    return any;
  }

  std::vector<std::string> lines_;
};

// The character at a 1-based position, empty beyond the text.
std::string CharacterAt(const std::string& text, size_t position) {
  return position >= 1 && position <= text.size() ? text.substr(position - 1, 1)
                                                  : std::string();
}

std::string LastCharacter(const std::string& text) {
  return CharacterAt(text, text.size());
}

std::string OneIfExactly(const std::string& text, std::string_view wanted) {
  return text == wanted ? "1" : "";
}

// The line with " Baud" after it; empty when the file has no such line.
std::string BaudLine(const DropLines& line, int n) {
  return line.Has(n) ? line(n) + " Baud" : std::string();
}

CallTexts ReadDorinfo(const DropLines& line) {
  CallTexts t;
  t.commPortText = LastCharacter(line(4));
  t.baudText = line(5);
  if (line.Has(8)) {
    t.callerName = line(7) + " " + line(8);
  } else {
    t.callerName = line(7);
  }
  t.ansiFlag = TextGreater(line(10), "0") ? "1" : line(10);
  t.minutesLeftText = line(12);
  return t;
}

CallTexts ReadDoorSys(const DropLines& line) {
  CallTexts t;
  t.commPortText = CharacterAt(line(1), 4);
  t.baudText = BaudLine(line, 2);
  t.callerName = line(10);
  t.node = std::string(door::TrimBlanks(line(4)));
  t.minutesLeftText = line(19);
  t.ansiFlag = OneIfExactly(line(20), "GR");
  return t;
}

CallTexts ReadInfoBbs(const DropLines& line) {
  CallTexts t;
  t.callerName = line(1);
  t.baudText = line(2);
  t.commPortText = line(3);
  if (line(5) == "TRUE") t.commPortText = "0";
  t.minutesLeftText = line(7);
  t.ansiFlag = OneIfExactly(line(8), "TRUE");
  return t;
}

// CALLINF's speed codes 1 to 4; any other number stands for itself.
std::string CallinfoBaud(int32_t code) {
  switch (code) {
    case 1: return "300 Baud";
    case 2: return "1200 Baud";
    case 3: return "9600 Baud";
    case 4: return "2400 Baud";
    default: return door::IntToText(code);
  }
}

CallTexts ReadCallinfo(const DropLines& line) {
  CallTexts t;
  t.callerName = line(1);
  if (line.Has(2)) t.baudText = CallinfoBaud(RoundedValue(line(2)));
  t.minutesLeftText = line(5);
  t.ansiFlag = OneIfExactly(line(6), "COLOR");
  t.commPortText = LastCharacter(line(29));
  if (line(28) == "LOCAL") t.commPortText = "0";
  return t;
}

CallTexts ReadSfDat(const DropLines& line) {
  CallTexts t;
  t.callerName = line(2);
  t.baudText = BaudLine(line, 5);
  t.commPortText = line(6);
  t.minutesLeftText = line(7);
  t.ansiFlag = OneIfExactly(line(10), "TRUE");
  return t;
}

CallTexts ReadChainTxt(const DropLines& line) {
  CallTexts t;
  t.callerName = line(3);
  t.ansiFlag = line(14);
  if (line.Has(16)) {
    t.minutesLeftText = door::IntToText(RoundedValue(line(16)) / 60);
  }
  t.baudText = line(20);
  t.commPortText = line(21);
  return t;
}

DropFile ReadDoor32(const DropLines& line) {
  Door32Line door32{door::ParseInt(line(1)), door::ParseInt(line(2)),
                    line(11)};
  CallTexts t;
  if (line.Has(1)) t.commPortText = door32.commType == 0 ? "0" : line(2);
  t.baudText = BaudLine(line, 3);
  bool noAlias = door::TrimBlanks(line(7)).empty();
  t.callerName = noAlias ? line(6) : line(7);
  t.minutesLeftText = line(9);
  t.node = std::string(door::TrimBlanks(line(11)));
  if (line.Has(10)) t.ansiFlag = door::ParseInt(line(10)) >= 1 ? "1" : "0";
  return DropFile{kind::kDoor32, t, door32, {}};
}

// Bytes `first` to `last` (from 1) of the record, as far as it reaches.
std::string RecordBytes(std::string_view record, size_t first, size_t last) {
  if (first > record.size()) return {};
  return std::string(record.substr(first - 1, last - first + 1));
}

// A blank-padded text field of the record.
std::string RecordText(std::string_view record, size_t first, size_t last) {
  std::string field = RecordBytes(record, first, last);
  return std::string(door::TrimTrailingBlanks(field));
}

CallTexts ReadPcboard(DropReader& in) {
  char bytes[kPcboardBytes];
  std::string_view record(bytes, in.Read(bytes, sizeof bytes));
  CallTexts t;
  t.ansiFlag = RecordBytes(record, 12, 12) == "Y" ? "1" : "";
  t.baudText = RecordText(record, 19, 23);
  t.callerName = RecordText(record, 85, 109);
  if (record.size() >= 111) {
    // A signed 16-bit number, little-endian, as the board writes it.
    auto low = static_cast<uint8_t>(record[109]);
    auto high = static_cast<uint8_t>(record[110]);
    t.minutesLeftText = door::IntToText(static_cast<int16_t>(low | high << 8));
  }
  t.commPortText = RecordBytes(record, 126, 126);
  return t;
}

// A whole number or a decimal one, with blanks around it allowed.
bool IsNumber(std::string_view text) {
  text = door::TrimBlanks(text);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
  size_t digits = 0;
  bool point = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  return digits > 0;
}

// "COM1", "COM0:", "com2" and the like.
bool IsComPort(std::string_view text) {
  text = door::TrimBlanks(text);
  if (text.ends_with(':')) text.remove_suffix(1);
  if (text.size() < 4) return false;
  std::string upper(text.substr(0, 3));
  door::UpperInPlace(upper);
  return upper == "COM" && std::all_of(text.begin() + 3, text.end(),
                                       [](char c) { return c >= '0' && c <= '9'; });
}

// DORINFO's port line: "COM1", or the bare number some boards write ("0"
// for a caller on the console).
bool IsComPortOrNumber(std::string_view text) {
  std::string_view digits = door::TrimBlanks(text);
  return IsComPort(text) ||
         (!digits.empty() &&
          std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }));
}

// The line of its kind that every board writes as a port or a number.
struct KindMark {
  int line;
  bool (*holds)(std::string_view);
  const char* lacking;  // what the sysop is told when it does not
};

// How many lines each line-based kind reads, how it takes them and how it
// is recognised.
struct LineKind {
  int kind;
  int lastLine;
  CallTexts (*read)(const DropLines&);
  KindMark mark;
};
constexpr LineKind kLineKinds[] = {
    {kind::kDorinfo, 12, ReadDorinfo, {4, IsComPortOrNumber, "line 4 names no COM port"}},
    {kind::kDoorSys, 20, ReadDoorSys, {1, IsComPort, "line 1 names no COM port"}},
    {kind::kInfoBbs, 8, ReadInfoBbs, {3, IsNumber, "line 3 holds no comm port number"}},
    {kind::kCallinfo, 29, ReadCallinfo, {2, IsNumber, "line 2 holds no speed"}},
    {kind::kSfDat, 10, ReadSfDat, {1, IsNumber, "line 1 holds no user number"}},
    {kind::kChainTxt, 21, ReadChainTxt, {21, IsNumber, "line 21 holds no comm port number"}},
};

bool IsDoor32LineType(std::string_view text) {
  text = door::TrimBlanks(text);
  return text == "0" || text == "1" || text == "2";
}

DropFile ReadKind(DropReader& in, int kind) {
  if (kind == kind::kPcboard) {
    DropFile file{kind, ReadPcboard(in), {}, {}};
    const std::string& port = file.texts.commPortText;
    if (port.size() != 1 || port[0] < '0' || port[0] > '9') {
      file.unrecognised = "byte 126 holds no comm port number";
    }
    return file;
  }
  if (kind == kind::kDoor32) {
    DropLines lines(in, 11);
    DropFile file = ReadDoor32(lines);
    if (!IsDoor32LineType(lines(1)) || !IsNumber(lines(2))) {
      file.unrecognised = "lines 1 and 2 name no line type and handle";
    }
    return file;
  }
  for (const LineKind& k : kLineKinds) {
    if (k.kind == kind) {
      DropLines lines(in, k.lastLine);
      DropFile file{kind, k.read(lines), {}, {}};
      if (!k.mark.holds(lines(k.mark.line))) file.unrecognised = k.mark.lacking;
      return file;
    }
  }
  return DropFile{};
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

}  // namespace

int DropFileKind(std::string_view upperPath) {
  // The tests run in this order and the last one that matches decides.
  // CALLINFO.BBS contains INFO.BBS too; it stays a CALLINF file.
  const std::string_view p = upperPath;
  int found = kind::kNone;
  if (Contains(p, "DORINFO")) found = kind::kDorinfo;
  if (Contains(p, "DOOR.SYS")) found = kind::kDoorSys;
  if (Contains(p, "CALLINF")) found = kind::kCallinfo;
  if (Contains(p, "INFO.BBS") && !Contains(p, "CALLINFO.BBS")) {
    found = kind::kInfoBbs;
  }
  if (Contains(p, "SF") && Contains(p, ".DAT")) found = kind::kSfDat;
  if (Contains(p, "CHAIN.TXT")) found = kind::kChainTxt;
  if (Contains(p, "PCBOARD")) found = kind::kPcboard;
  if (Contains(p, "DOOR32.SYS")) found = kind::kDoor32;
  return found;
}

std::optional<DropFile> ReadDropFile(const std::string& path, int kind) {
  if (kind == kind::kNone) return std::nullopt;
  // O_NONBLOCK so that a FIFO in the drop file's place cannot hang the open
  // waiting for a writer; the reads after it block as usual.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  DropReader in(fd);
  // A directory opens for reading on Linux, yet holds no drop file; a FIFO
  // holds none a board wrote before the call.
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode)) return std::nullopt;
  if (int flags = ::fcntl(fd, F_GETFL); flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return ReadKind(in, kind);
}

bool TextGreater(std::string_view a, std::string_view b) {
  // char_traits<char> compares as unsigned bytes, as the old string
  // comparison did.
  return a.compare(b) > 0;
}

int32_t RoundedValue(std::string_view text) {
  size_t i = text.find_first_not_of(" \t");
  if (i == std::string_view::npos) return 0;
  bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  size_t start = i;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return 0;
  double value = 0;
  std::from_chars(text.data() + start, text.data() + i, value,
                  std::chars_format::fixed);
  // nearbyint rounds halves to the even neighbour in the default mode.
  double whole = std::nearbyint(negative ? -value : value);
  if (!(whole >= std::numeric_limits<int32_t>::min() &&
        whole <= std::numeric_limits<int32_t>::max())) {
    return 0;
  }
  return static_cast<int32_t>(whole);
}

}  // namespace app
