// LEAGUE.DAT and the board files on disk: what a write leaves, that a
// change rewrites only the board that changed, that no damaged or half
// written table is ever used, that a text table of older doors is turned
// into the binary one with its sequence numbers and epochs, and that the
// best clubs each board file keeps are the ones the ranking picks from all
// its clubs.
#include "interbbs/league_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "interbbs/club_ranking.h"
#include "interbbs/league_store_text.h"
#include "records/crc32.h"
#include "tests/interbbs/many_clubs.h"
#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::ManyClubs;
using testing_support::WriteFileBytes;

constexpr FtnAddress kOwl{1, 234, 6};
constexpr FtnAddress kBase{1, 234, 7};

// The time follows from the sequence, so a test can work it out: sequence 17 gives 1798090017.
BoardStandings Board(FtnAddress address, const std::string& name, int64_t sequence,
                     std::vector<ClubStanding> clubs, int64_t epoch = 0) {
  return {address, name, sequence, 1798090000 + sequence, std::move(clubs), epoch};
}

// The names are sorted because a folder is listed in no set order. With the error code given, a
// folder that does not exist yields an empty list instead of an exception.
std::vector<std::string> BoardFiles(const fs::path& game) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& e : fs::directory_iterator(game / kLeagueBoardFolder, error)) {
    names.push_back(e.path().filename());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Gives each test its own game folder. The helpers read the table from disk again on each call, so
// a test sees what was saved and not what a store in memory still holds.
class LeagueFiles : public ::testing::Test {
 protected:
  LeagueStore Read() { return ReadLeagueStore(game()).store; }
  // Reads the table, puts the given boards in and writes it back, so boards not named here stay as
  // they were. The sent sequence does not stay: without `sent` it is written as 0.
  void Write(std::vector<BoardStandings> boards, int64_t sent = 0) {
    LeagueStore store = Read();
    store.sentSequence = sent;
    for (BoardStandings& b : boards) store.Replace(std::move(b));
    WriteLeagueStore(game(), store);
  }
  // An address without standings gives an empty list. The clubs are returned as a copy, since the
  // store they were found through ends with this call.
  std::vector<ClubStanding> Clubs(const FtnAddress& address) {
    LeagueStore store = Read();
    const BoardStandings* found = store.Find(address);
    return found ? found->clubs : std::vector<ClubStanding>{};
  }
  // The path of the file LEAGUE.DAT names for the board at this moment: file number 10 gives
  // 0000000A.BRD. The board must have an entry. A path taken before a Write goes on naming the
  // earlier file, which the tests below use.
  fs::path BoardFile(const FtnAddress& address) {
    LeagueStore store = Read();
    char name[32];
    std::snprintf(name, sizeof name, "%08llX.BRD",
                  static_cast<unsigned long long>(store.Entry(address)->file));
    return game() / kLeagueBoardFolder / name;
  }
  const fs::path& game() const { return dir_.path(); }

  testing_support::TempDir dir_;
};

TEST_F(LeagueFiles, WhatIsWrittenReadsBackWithTotalsAndEveryClubInItsOrder) {
  const std::vector<ClubStanding> owls = ManyClubs(1500, 1);
  Write({Board(kOwl, "Night Owl BBS", 17, owls, 3),
         Board(kBase, "Third Base", 3, {{"Base Man", 2, 9, 60, 30, 4, 2, 12}})},
        1798091002);
  LeagueStore store = Read();
  EXPECT_EQ(store.sentSequence, 1798091002);
  ASSERT_EQ(store.boards.size(), 2u);
  const BoardEntry& owl = store.boards[0];
  EXPECT_EQ(owl.address, kOwl);
  EXPECT_EQ(owl.board, "Night Owl BBS");
  EXPECT_EQ(owl.sequence, 17);
  EXPECT_EQ(owl.time, 1798090017);
  EXPECT_EQ(owl.epoch, 3);
  EXPECT_EQ(store.boards[1].epoch, 0);
  EXPECT_EQ(store.Find(kOwl)->epoch, 3);
  EXPECT_EQ(owl.clubs, 1500u);
  int64_t wins = 0, losses = 0;
  // The totals are added up here from the clubs that went in, to hold against those the index
  // entry carries.
  for (const ClubStanding& c : owls) wins += c.wins, losses += c.losses;
  EXPECT_EQ(owl.wins, wins);
  EXPECT_EQ(owl.losses, losses);
  EXPECT_EQ(Clubs(kOwl), owls);
  EXPECT_EQ(Clubs(kBase), (std::vector<ClubStanding>{{"Base Man", 2, 9, 60, 30, 4, 2, 12}}));
  EXPECT_EQ(store.Find({1, 234, 99}), nullptr);
  // 64 bytes of header, 40 a club and 40 for each best club of both lists.
  EXPECT_EQ(fs::file_size(BoardFile(kOwl)), 64u + 1500 * 40 + 2 * kTopClubs * 40);
  // 48 bytes of header, 112 for each of the two boards and 4 of CRC: 276.
  EXPECT_EQ(fs::file_size(game() / kLeagueFile), 48u + 2 * 112 + 4);
}

TEST_F(LeagueFiles, EachBoardKeepsTheBestClubsTheRankingPicksFromAllItsClubs) {
  const std::vector<ClubStanding> owls = ManyClubs(3000, 2);
  Write({Board(kOwl, "Night Owl BBS", 17, owls)});
  LeagueStore store = Read();
  for (ClubRanking ranking : {ClubRanking::kWins, ClubRanking::kAverage}) {
    // Ranks a full copy of the clubs and cuts it to kTopClubs, which needs 3000 to be the larger
    // number. The figures are small and tie often, so the kept list also has to settle ties as
    // RanksBefore does.
    std::vector<ClubStanding> all = owls;
    std::sort(all.begin(), all.end(), [&](const ClubStanding& x, const ClubStanding& y) {
      return RanksBefore(ranking, x, "Night Owl BBS", y, "Night Owl BBS");
    });
    all.resize(kTopClubs);
    EXPECT_EQ(store.BestClubs(store.boards.at(0), ranking), all);
  }
  // A board of fewer clubs keeps them all.
  Write({Board(kBase, "Third Base", 3, ManyClubs(7, 3))});
  // Seven clubs come back as seven, not filled up to kTopClubs. The entry comes from a second
  // store, which lives until the end of this statement.
  EXPECT_EQ(Read().BestClubs(*Read().Entry(kBase), ClubRanking::kWins).size(), 7u);
}

TEST_F(LeagueFiles, AChangeWritesOnlyTheChangedBoardAndOldFilesGoOnceNoIndexNamesThem) {
  Write({Board(kOwl, "Night Owl BBS", 17, ManyClubs(200, 4)),
         Board(kBase, "Third Base", 3, ManyClubs(200, 5))});
  // Taken before the next write, because afterwards BoardFile would give the owl's new file.
  const fs::path owlFile = BoardFile(kOwl), baseFile = BoardFile(kBase);
  struct stat before {};
  ASSERT_EQ(::stat(baseFile.c_str(), &before), 0);
  const std::string baseBytes = FileBytes(baseFile);

  Write({Board(kOwl, "Night Owl BBS", 18, ManyClubs(200, 6))});
  struct stat after {};
  ASSERT_EQ(::stat(baseFile.c_str(), &after), 0);
  // The inode shows a file replaced by an equal one, which comparing the bytes would miss; the
  // bytes show one rewritten in place.
  EXPECT_EQ(after.st_ino, before.st_ino) << "the unchanged board's file is the same file";
  EXPECT_EQ(FileBytes(baseFile), baseBytes);
  EXPECT_NE(BoardFile(kOwl), owlFile) << "a changed board gets a new file";
  EXPECT_TRUE(fs::exists(owlFile)) << "LEAGUE.BAK still names the old one";
  EXPECT_EQ(DecodeLeagueIndex(FileBytes(game() / kLeagueBackupFile)).boards.at(0).sequence, 17);

  // With this third write LEAGUE.DAT names the file of sequence 19 and LEAGUE.BAK that of 18, so
  // the file of 17 is named by neither and goes.
  Write({Board(kOwl, "Night Owl BBS", 19, ManyClubs(200, 7))});
  EXPECT_FALSE(fs::exists(owlFile)) << "named by neither LEAGUE.DAT nor LEAGUE.BAK";
  EXPECT_EQ(BoardFiles(game()).size(), 3u) << "base, the owl's last two";
  LeagueStore store = Read();
  store.Remove(kBase);
  WriteLeagueStore(game(), store);
  EXPECT_EQ(Read().boards.size(), 1u);
}

TEST_F(LeagueFiles, AWriteKilledHalfWayLeavesTheTableAsItWasAndItsLeftoversGo) {
  Write({Board(kOwl, "Night Owl BBS", 17, ManyClubs(50, 8))});
  const std::string table = FileBytes(game() / kLeagueFile);
  const std::vector<std::string> files = BoardFiles(game());
  {
    // A board file written but never named (killed before the index), and
    // one a writer left half made.
    LeagueStore store = Read();
    // Replace is not followed by WriteLeagueStore, so LEAGUE.DAT knows nothing of the new board.
    store.Replace(Board(kBase, "Third Base", 3, ManyClubs(50, 9)));
    // This writer goes out of scope at the end of the block with one club added and nothing
    // finished.
    BoardWriter half = store.BeginReplace(Board(kOwl, "Night Owl BBS", 18, {}));
    half.Add({"Half Made", 1, 1, 1, 1, 0, 0, 0});
    WriteFileBytes(game() / kLeagueBoardFolder / "00000009.tmp", "killed");
  }
  EXPECT_EQ(FileBytes(game() / kLeagueFile), table);
  EXPECT_EQ(Read().boards.size(), 1u);
  EXPECT_EQ(Read().boards.at(0).sequence, 17);
  // A write without boards changes no standings but still clears the folder of files that no index
  // names.
  Write({});
  EXPECT_EQ(BoardFiles(game()), files) << "only the files an index names stay";
}

TEST_F(LeagueFiles, ATableStartedAfreshNeverWritesOverTheFilesOfTheOneBefore) {
  Write({Board(kOwl, "Night Owl BBS", 17, ManyClubs(30, 13))});
  Write({Board(kOwl, "Night Owl BBS", 18, ManyClubs(30, 14))});
  // Without LEAGUE.DAT the next Write starts from an empty table and does not fall back on
  // LEAGUE.BAK, which still holds sequence 17. Were file numbers to begin at 1 again, the new
  // board would land on 00000001.BRD, a file that backup needs.
  fs::remove(game() / kLeagueFile);
  Write({Board(kBase, "Third Base", 3, ManyClubs(30, 15))});
  EXPECT_EQ(Read().boards.size(), 1u) << "afresh";
  // LEAGUE.BAK, the table before, is still whole with its board files.
  fs::copy_file(game() / kLeagueBackupFile, game() / kLeagueFile,
                fs::copy_options::overwrite_existing);
  LeagueStoreRead before = ReadLeagueStore(game());
  EXPECT_EQ(before.note, "");
  EXPECT_EQ(before.store.Entry(kOwl)->sequence, 17);
  EXPECT_EQ(before.store.Find(kOwl)->clubs, ManyClubs(30, 13));
}

TEST_F(LeagueFiles, NoBoardFileIsWrittenThroughALinkedFolder) {
  const fs::path elsewhere = game() / "elsewhere";
  fs::create_directory(elsewhere);
  fs::create_directory_symlink(elsewhere, game() / kLeagueBoardFolder);
  // Reaching ADD_FAILURE means that nothing was thrown; an exception of another type leaves the
  // test and fails it too.
  try {
    Write({Board(kOwl, "Night Owl BBS", 17, ManyClubs(3, 16))});
    ADD_FAILURE() << "written through the link";
  } catch (const LeagueFileError& error) {
    EXPECT_NE(std::string(error.what()).find("is a symbolic link"), std::string::npos);
  }
  EXPECT_TRUE(fs::is_empty(elsewhere));
  // The refusal comes before the index is written, so no table is left that names board files
  // which do not exist.
  EXPECT_FALSE(fs::exists(game() / kLeagueFile));
}

TEST_F(LeagueFiles, ADamagedTableIsNeverUsedTheOneBeforeItIs) {
  Write({Board(kOwl, "Night Owl BBS", 17, ManyClubs(300, 10))});
  // The second write makes sequence 17 the table in LEAGUE.BAK, which is what each damaged case
  // has to fall back on.
  Write({Board(kOwl, "Night Owl BBS", 18, ManyClubs(300, 11))});
  const fs::path index = game() / kLeagueFile;
  const std::string whole = FileBytes(index);
  const fs::path board = BoardFile(kOwl);
  const std::string boardBytes = FileBytes(board);
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* why;
  } cases[] = {
      {"index cut", [&] { WriteFileBytes(index, whole.substr(0, whole.size() - 20)); }, "cut short"},
      {"index bit", [&] { std::string b = whole; b[60] ^= 1; WriteFileBytes(index, b); },
       "CRC mismatch"},
      {"index of a newer door",
       [&] {
         std::string b = whole;
         b[8] = 3;
         // The CRC is made good over everything before its own four bytes, so that the version in
         // byte 8 is what gets refused and not the checksum.
         const uint32_t crc = records::Crc32(std::string_view(b).substr(0, b.size() - 4));
         // The CRC is stored low byte first: 0x12345678 becomes 78 56 34 12.
         for (int k = 0; k < 4; ++k) b[b.size() - 4 + k] = static_cast<char>(crc >> (8 * k));
         WriteFileBytes(index, b);
       },
       "written by a newer door"},
      {"board file gone", [&] { fs::remove(board); }, "No such file"},
      {"board file cut", [&] { WriteFileBytes(board, boardBytes.substr(0, 5000)); }, "cut short"},
      {"board header bit",
       [&] { std::string b = boardBytes; b[30] ^= 1; WriteFileBytes(board, b); }, "wrong CRC"},
      {"the file of the table before",
       [&] { WriteFileBytes(board, FileBytes(game() / kLeagueBoardFolder / "00000001.BRD")); },
       "does not hold the standings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both files are put back first, so each case has a single fault. A fault in the board file
    // also counts as damage to LEAGUE.DAT, and the whole table before it is used, not a mixture of
    // the two.
    WriteFileBytes(index, whole);
    WriteFileBytes(board, boardBytes);
    c.damage();
    LeagueStoreRead read = ReadLeagueStore(game());
    EXPECT_NE(read.note.find("LEAGUE.DAT is damaged"), std::string::npos) << read.note;
    EXPECT_NE(read.note.find(c.why), std::string::npos) << read.note;
    EXPECT_EQ(read.store.boards.at(0).sequence, 17) << "LEAGUE.BAK's table";
    EXPECT_EQ(read.store.Find(kOwl)->clubs, ManyClubs(300, 10));
  }
  // The clubs themselves damaged: found when they are read, never used.
  WriteFileBytes(index, whole);
  std::string b = boardBytes;
  // Byte 374 lies in the eighth club's record: 64 of header, seven records of 40, then 30. The
  // header is left as it was, so the table itself still reads and the fault shows when Find loads
  // the clubs.
  b[64 + 40 * 7 + 30] ^= 1;
  WriteFileBytes(board, b);
  LeagueStore store = Read();
  EXPECT_THROW(store.Find(kOwl), LeagueFileError);
  // Neither table whole.
  WriteFileBytes(index, "QZLEAGUE");
  WriteFileBytes(game() / kLeagueBackupFile, "");
  EXPECT_THROW(ReadLeagueStore(game()), LeagueFileError);
}

TEST_F(LeagueFiles, AnIndexWithFieldsOfALaterVersionIsReadItsFieldsPassedOver) {
  Write({Board(kOwl, "Night Owl BBS", 17, ManyClubs(10, 12))}, 55);
  // Entries of 120 bytes and a header of 56, as a later door may write.
  const std::string old = FileBytes(game() / kLeagueFile);
  // Eight bytes more after the header and after the one entry, with the old CRC left off: 56 + 120
  // = 176 bytes, and 180 with the new CRC.
  std::string wider = old.substr(0, 48) + std::string(8, 'x') + old.substr(48, 112) +
                      std::string(8, 'y');
  // Bytes 10 and 12 hold the header and entry sizes, by which the reader steps over the bytes it
  // does not know. They are set before the CRC is taken, as it covers them.
  wider[10] = 56;
  wider[12] = 120;
  const uint32_t crc = records::Crc32(wider);
  for (int k = 0; k < 4; ++k) wider += static_cast<char>(crc >> (8 * k));
  LeagueStore store = DecodeLeagueIndex(wider);
  EXPECT_EQ(store.sentSequence, 55);
  EXPECT_EQ(store.boards, DecodeLeagueIndex(old).boards);
}

TEST_F(LeagueFiles, ATextTableOfOlderDoorsIsTurnedIntoTheBinaryOneOnceWithItsSequencesAndEpochs) {
  LeagueText text;
  text.sentSequence = 1798091002;
  text.boards = {Board(kOwl, "Night Owl BBS", 1830427763, {{"Owl One", 8, 1, 40, 20, 2, 1, 9}}, 2),
                 Board(kBase, "Third Base", 3, {{"Base Man", 2, 9, 60, 30, 4, 2, 12}})};
  const std::string bytes = EncodeLeagueText(text);
  WriteFileBytes(game() / kLeagueFile, bytes);
  // With false the read may not write, so it throws instead of converting and leaves the text
  // table as it was.
  EXPECT_THROW(ReadLeagueStore(game(), false), LeagueUpgradeNeeded) << "a reader that may not write";
  EXPECT_EQ(FileBytes(game() / kLeagueFile), bytes);

  LeagueStoreRead read = ReadLeagueStore(game());
  EXPECT_NE(read.note.find("written again as the binary table (2 boards)"), std::string::npos)
      << read.note;
  EXPECT_EQ(FileBytes(game() / kLeagueBackupFile), bytes) << "the text table is the one before";
  EXPECT_EQ(FileBytes(game() / kLeagueFile).substr(0, 8), "QZLEAGUE");
  // The same call that threw above now succeeds, and its empty note shows that nothing was left to
  // convert.
  LeagueStoreRead again = ReadLeagueStore(game(), false);
  EXPECT_EQ(again.note, "");
  EXPECT_EQ(again.store.sentSequence, 1798091002);
  ASSERT_EQ(again.store.boards.size(), 2u);
  EXPECT_EQ(again.store.boards[0].sequence, 1830427763);
  EXPECT_EQ(again.store.boards[0].epoch, 2) << "the epoch line carries over";
  EXPECT_EQ(again.store.boards[1].epoch, 0);
  EXPECT_EQ(again.store.boards[1].board, "Third Base");
  EXPECT_EQ(again.store.Find(kBase)->clubs, text.boards[1].clubs);
}

}  // namespace
}  // namespace interbbs
