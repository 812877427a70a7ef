// The door log: the form of its lines, the escaping of what outside input
// puts in them, whole lines from concurrent writers and the size cap.
#include "door/door_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"
#include "tests/support/temp_dir.h"

namespace door {
namespace {

using testing_support::FileBytes;
using testing_support::TempDir;

// Splits at LF, so the newline that ends a file adds no empty last entry. A CR would stay in its
// line, where an exact match shows it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DoorLog, LineHoldsTimeNodeCallerAndEvent) {
  TempDir dir;
  DoorLog log(dir / "BALLGAME.LOG");
  log.SetNode("3");
  log.SetCaller("John Smith");
  log.Write("call start: DOOR.SYS drop file, standard I/O line");
  std::vector<std::string> lines = Lines(FileBytes(dir / "BALLGAME.LOG"));
  ASSERT_EQ(lines.size(), 1u);
  // regex_match has to cover the whole line, so stray text before the time or after the event
  // fails here. The offset from UTC must be there with its sign.
  EXPECT_TRUE(std::regex_match(
      lines[0],
      std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d node=3 )"
                 R"(caller="John Smith" call start: DOOR\.SYS drop file, standard I/O line)")))
      << lines[0];
}

TEST(DoorLog, NodeIsTheProcessIdUntilTheDropFileNamesOne) {
  // FormatLine takes the time as an argument, so a fixed "T" lets the whole line be compared
  // exactly. Nothing is written, so the path is just a name.
  DoorLog log("unused");
  EXPECT_EQ(log.FormatLine("T", "e"),
            "T node=" + std::to_string(getpid()) + " caller=\"\" e");
  log.SetNode("");  // a drop file without a node keeps the pid
  EXPECT_EQ(log.FormatLine("T", "e"),
            "T node=" + std::to_string(getpid()) + " caller=\"\" e");
}

TEST(DoorLog, OutsideTextStaysOnOneLine) {
  // Unescaped, the CR LF in the first caller would begin a second line that looks like a record of
  // node 1. Quotes and backslashes get a backslash, so the quoted name has one clear end. Some
  // literals are split because a hex escape takes every hex digit after it: "\x9B2J" would be read
  // as the single escape 9B2.
  struct Case {
    std::string caller, event, expected;
  } cases[] = {
      {"Evil\r\n2026 node=1", "x", "T node=7 caller=\"Evil\\x0D\\x0A2026 node=1\" x"},
      {"Bob \"the\" \\", "x", "T node=7 caller=\"Bob \\\"the\\\" \\\\\" x"},
      {"\x1b[2J\x7f", "x", "T node=7 caller=\"\\x1B[2J\\x7F\" x"},
      {"Bob", "error: /srv/a\nb cannot be read", "T node=7 caller=\"Bob\" error: /srv/a\\x0Ab cannot be read"},
      // A name is code page 437: its letters as their Unicode, C1 escaped.
      {"M\x81ller \xA4\x9B" "2J", "x", "T node=7 caller=\"M\\x81ller \xC3\xB1\\x9B2J\" x"},
      {"x", "\xC2\x9D" "0;t\xC2\x9C", "T node=7 caller=\"x\" \\xC2\\x9D0;t\\xC2\\x9C"},
  };
  for (const Case& c : cases) {
    DoorLog log("unused");
    log.SetNode("7");
    log.SetCaller(c.caller);
    EXPECT_EQ(log.FormatLine("T", c.event), c.expected);
  }
}

// A line that must not be missed waits, with its own time, for the first
// write that gets through; a plain line that cannot be written is dropped.
TEST(DoorLog, AKeptLineIsWrittenBeforeTheNextLineThatCanBe) {
  TempDir dir;
  const std::filesystem::path folder = dir / "later";
  DoorLog log(folder / "BALLGAME.LOG");
  log.SetCaller("Jane Doe");
  // The folder does not exist yet, so the file cannot be opened. This line is gone for good, which
  // the count of three below confirms.
  EXPECT_FALSE(log.Write("dropped"));
  log.WriteOrKeep("forfeit: the loss could not be recorded");
  std::filesystem::create_directory(folder);
  // This one call puts two lines in the file: first the kept one, then its own.
  EXPECT_TRUE(log.Write("call end: the caller forfeited the game"));
  EXPECT_TRUE(log.Write("next"));
  std::vector<std::string> lines = Lines(FileBytes(folder / "BALLGAME.LOG"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("caller=\"Jane Doe\" forfeit: the loss could not be recorded"),
            std::string::npos);
  EXPECT_NE(lines[1].find(" call end: the caller forfeited the game"), std::string::npos);
  EXPECT_NE(lines[2].find(" next"), std::string::npos);
}

TEST(DoorLog, AnEmptyLogWritesNothing) {
  TempDir dir;
  const std::filesystem::path old = std::filesystem::current_path();
  // With an empty directory as the current one, a file made under any relative name would show up
  // in the check below.
  std::filesystem::current_path(dir.path());
  DoorLog log;
  log.Write("nothing");  // must not throw or create a file here
  // The current directory belongs to the whole process, so it is put back for the tests that
  // follow.
  std::filesystem::current_path(old);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(DoorLog, ConcurrentNodesWriteWholeLines) {
  TempDir dir;
  const std::filesystem::path file = dir / "BALLGAME.LOG";
  std::vector<pid_t> children;
  for (int node = 1; node <= 4; ++node) {
    // Each child process builds its own DoorLog on the same path, so the writers share the file
    // but no object in memory.
    children.push_back(testing_support::StartChild([&file, node] {
      DoorLog log(file);
      log.SetNode(std::to_string(node));
      log.SetCaller("Caller " + std::to_string(node));
      // Each node repeats a letter of its own: node 1 writes 'b' and node 4 writes 'e'. A piece of
      // another node's line would bring in a foreign letter.
      std::string event(300, static_cast<char>('a' + node));
      for (int i = 0; i < 200; ++i) log.Write(event);
      return 0;
    }));
  }
  for (pid_t child : children) EXPECT_EQ(testing_support::WaitChild(child), 0);
  std::vector<std::string> lines = Lines(FileBytes(file));
  ASSERT_EQ(lines.size(), 800u);
  // \1 ties the caller's number to the node's, and \2{299} asks for 299 more of the first letter,
  // 300 in all.
  std::regex whole(R"(\S+ node=([1-4]) caller="Caller \1" ([b-e])\2{299})");
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, whole)) << line.substr(0, 80);
    EXPECT_EQ(m[2].str()[0], 'a' + std::stoi(m[1].str()));
  }
}

TEST(DoorLog, AFullLogBecomesTheOldOne) {
  TempDir dir;
  const std::filesystem::path file = dir / "BALLGAME.LOG";
  // Ten bytes of room are fewer than the time stamp alone needs, so the next line must go over the
  // cap.
  const std::string full(DoorLog::kCapBytes - 10, 'x');
  { std::ofstream(dir / "BALLGAME.OLD") << "the oldest\n"; }
  { std::ofstream(file, std::ios::binary) << full; }
  DoorLog log(file);
  log.Write("the next event");
  // The old file now holds just the former log: "the oldest" was replaced, not added to.
  EXPECT_EQ(FileBytes(dir / "BALLGAME.OLD"), full);
  std::vector<std::string> lines = Lines(FileBytes(file));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("the next event"), std::string::npos);
}

TEST(DoorLog, NeitherFileIsEverWrittenThroughASymbolicLink) {
  TempDir dir;
  const std::filesystem::path file = dir / "BALLGAME.LOG";
  const std::filesystem::path target = dir / "passwd";
  { std::ofstream(target) << "root:x:0:0\n"; }
  const std::string full(DoorLog::kCapBytes - 10, 'x');

  // The log a link: not appended to, not renamed at the cap, told.
  for (bool atCap : {false, true}) {
    // On the second pass the link's target is itself ten bytes short of the cap, so a size read
    // through the link would call for a rename.
    if (atCap) std::ofstream(target, std::ios::binary) << full;
    const std::string before = FileBytes(target);
    std::filesystem::create_symlink(target, file);
    DoorLog log(file);
    EXPECT_NE(log.Problem().find("BALLGAME.LOG is a symbolic link"), std::string::npos);
    log.Write("an event");
    EXPECT_EQ(FileBytes(target), before);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_FALSE(std::filesystem::exists(dir / "BALLGAME.OLD"));
    // Removes the link and leaves its target, so the next pass can create the link again.
    std::filesystem::remove(file);
  }
  EXPECT_EQ(DoorLog(file).Problem(), "") << "no file yet is no problem";

  // BALLGAME.OLD a link: never replaced; the log says so once and goes on.
  { std::ofstream(target) << "root:x:0:0\n"; }
  std::filesystem::create_symlink(target, dir / "BALLGAME.OLD");
  { std::ofstream(file, std::ios::binary) << full; }
  DoorLog log(file);
  // A link at BALLGAME.OLD does not count as a problem of the log itself; it is reported once a
  // write reaches the cap.
  EXPECT_EQ(log.Problem(), "");
  log.Write("the next event");
  log.Write("and one more");
  EXPECT_EQ(FileBytes(target), "root:x:0:0\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "BALLGAME.OLD"));
  // The log could not be renamed, so it grew past the cap. Skipping the old bytes leaves the new
  // lines: one error, then both events, with no second error from the second write.
  std::vector<std::string> lines = Lines(FileBytes(file).substr(full.size()));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("error: BALLGAME.OLD is a symbolic link"), std::string::npos);
  EXPECT_NE(lines[1].find("the next event"), std::string::npos);
  EXPECT_NE(lines[2].find("and one more"), std::string::npos);
}

}  // namespace
}  // namespace door
