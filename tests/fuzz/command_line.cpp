// Fuzz target: ballgame's command line. The input is the argument words,
// each ended by a NUL byte (as they lie in memory for main). Both forms of
// the parser must agree, a sound parse keeps its documented shape, and the
// drop-file kind is read from the path as start-up reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/drop_file.h"
#include "door/platform/serial_transport.h"
#include "door/text.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// A NUL ends a word rather than separating two, so "a\0b\0" gives two words and "\0\0" gives two
// empty ones. Bytes left after the last NUL still form a word, and empty input gives none.
std::vector<std::string> Words(std::string_view input) {
  std::vector<std::string> words;
  while (!input.empty()) {
    size_t end = input.find('\0');
    words.emplace_back(input.substr(0, end));
    // The last word may lack its NUL; npos + 1 would wrap to 0, remove nothing and loop for ever.
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  }
  return words;
}

// A field left out of this comparison can differ between the two parser forms unnoticed, so a new
// one in CommandLine belongs here too.
bool SameParse(const app::CommandLineParse& a, const app::CommandLineParse& b) {
  const app::CommandLine& x = a.line;
  const app::CommandLine& y = b.line;
  return a.error == b.error && x.help == y.help && x.version == y.version &&
         x.stdio == y.stdio && x.socketFd == y.socketFd && x.devicePath == y.devicePath &&
         x.raw == y.raw && x.utf8 == y.utf8 && x.argumentText == y.argumentText &&
         x.upperArgumentText == y.upperArgumentText && x.doorWords == y.doorWords &&
         x.eoOption == y.eoOption && x.sysopShell == y.sysopShell &&
         x.connectHost == y.connectHost && x.connectPort == y.connectPort;
}

void CheckSoundParse(const app::CommandLine& line) {
  fuzzing::Check(line.argumentText.empty() || line.argumentText[0] != ' ',
                 "leading blanks are taken off the argument text");
  std::string upper = line.argumentText;
  door::UpperInPlace(upper);
  fuzzing::Check(line.upperArgumentText == upper, "the upper-cased copy matches");
  // Descriptor 0 counts as a given socket, since -1 is the unset value.
  fuzzing::Check((line.stdio ? 1 : 0) + (line.socketFd >= 0 ? 1 : 0) +
                         (line.connectPort >= 0 ? 1 : 0) <= 1,
                 "one caller's line at most");
  fuzzing::Check(line.connectPort == -1 || (line.connectPort >= 1 && line.connectPort <= 65535),
                 "a port to connect to is a TCP port");
  fuzzing::Check(line.socketFd >= -1, "a socket is a descriptor number");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words =
      Words(std::string_view(reinterpret_cast<const char*>(data), size));
  app::CommandLineParse parse = app::ParseCommandLine(words);

  // The words hold no NUL, so c_str() loses nothing. The pointers go into `words`, which must stay
  // unchanged while argv is in use.
  std::vector<const char*> argv{"ballgame"};
  for (const std::string& word : words) argv.push_back(word.c_str());
  // Compared before the ok() test, so refused command lines must give the same error in both
  // forms.
  fuzzing::Check(SameParse(parse, app::ParseCommandLine(static_cast<int>(argv.size()),
                                                        argv.data())),
                 "argv and the word list parse alike");
  if (!parse.ok()) return 0;

  CheckSoundParse(parse.line);
  // The results here and below are dropped: these calls only have to get through any text without
  // crashing.
  app::DropFileKind(parse.line.upperArgumentText);
  door::platform::SerialDevicePath(1, parse.line.devicePath);
  return 0;
}
