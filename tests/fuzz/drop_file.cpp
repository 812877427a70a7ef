// Fuzz target: drop files of every kind, read the way start-up reads them.
// The first byte picks the kind (and so the file's name); the rest is the
// file. The call is prepared from it, the caller's line is chosen from the
// comm port it names, and a door is started on fakes with the tables built
// from its texts, so the texts reach every place that parses them at
// start-up (minutes left, comm port, ANSI flag, the status line).
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/command_line.h"
#include "app/door_tables.h"
#include "app/drop_file.h"
#include "app/prepare_call.h"
#include "door/door.h"
#include "door/platform/serial_transport.h"
#include "door/text.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/test_call.h"

namespace {

struct KindFile {
  int kind;
  const char* name;
};
constexpr KindFile kKindFiles[] = {
    {app::kind::kDorinfo, "DORINFO1.DEF"}, {app::kind::kDoorSys, "DOOR.SYS"},
    {app::kind::kInfoBbs, "INFO.BBS"},     {app::kind::kCallinfo, "CALLINFO.BBS"},
    {app::kind::kSfDat, "SFDOORS.DAT"},    {app::kind::kChainTxt, "CHAIN.TXT"},
    {app::kind::kPcboard, "PCBOARD.SYS"},  {app::kind::kDoor32, "DOOR32.SYS"},
};

// No text may grow past what the reader keeps of two lines and a blank.
void CheckBounded(const app::CallTexts& texts) {
  constexpr size_t kLongest = 2 * app::kMaxDropLineBytes + 1 + 5;
  for (const std::string* text :
       {&texts.callerName, &texts.callerCity, &texts.baudText,
        &texts.commPortText, &texts.ansiFlag, &texts.minutesLeftText}) {
    fuzzing::Check(text->size() <= kLongest, "call texts stay bounded");
  }
}

// DoorInit and the first minutes-left reading, as start-up and the menu do.
void StartDoor(const app::PreparedCall& call) {
  testing_support::TestCall test(call.texts.commPortText != "0");
  test.Run([&](door::Door& door) {
    door.DoorInit(app::BuildMessageTable(call.texts, call.colours),
                  app::BuildSettingsTable(), 0, 0);
    door.DoorMinutesLeft();
    door.DoorPrintLine(call.texts.callerName);
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::FuzzInput input(data, size);
  const KindFile& file = kKindFiles[input.Byte() % std::size(kKindFiles)];
  const std::filesystem::path path = fuzzing::ScratchDir::Path() / file.name;
  fuzzing::WriteFile(path, input.Rest());

  app::CommandLineParse parse = app::ParseCommandLine({path.string()});
  fuzzing::Check(parse.ok(), "a plain path is a sound command line");
  app::PreparedCall call = app::PrepareCall(parse.line);
  if (!call.ok()) {
    // Refused as no file of its kind: none of its lines is taken.
    fuzzing::Check(call.dropFileKind == app::kind::kNone, "a refused file has no kind");
    fuzzing::Check(call.texts.callerName.empty() && call.texts.node.empty(),
                   "a refused file gives no caller and no node");
    return 0;
  }
  fuzzing::Check(call.dropFileKind == file.kind, "the file's name decides its kind");
  fuzzing::Check(call.door32.has_value() == (file.kind == app::kind::kDoor32),
                 "only DOOR32.SYS names a line");
  CheckBounded(call.texts);
  fuzzing::Check(call.texts.callerName == door::ProperName(call.texts.callerName),
                 "the caller's name is in proper case");

  // The caller's line as main chooses it.
  door::platform::SerialDevicePath(door::ParseInt(call.texts.commPortText), "");
  StartDoor(call);
  return 0;
}
