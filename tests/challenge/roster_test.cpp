// Club rosters: the text written and read back, every field checked on the
// way in, and the records a game against the club plays with.
#include "challenge/club_roster.h"

#include <gtest/gtest.h>

#include "interbbs/standings_text.h"
#include "tests/challenge/challenge_fixture.h"

namespace challenge {
namespace {

using challenge_test::AwayRoster;

// The text of the fixture roster with one line changed and the CRC made
// right again, so that only the change is refused.
std::string WithLine(size_t line, const std::string& text) {
  // Lines count from 0: the heading, the board, the owner, then the nine batters at 3 to 11.
  std::string body = EncodeRoster(AwayRoster());
  // The old CRC line has to go before the split, since WithCrc closes the changed text with a new
  // one.
  body.erase(body.rfind("crc32: "));
  std::vector<std::string> lines;
  // The loop needs a body that ends in a newline, as it does once the CRC line is cut. Without
  // one, find would give npos, at would wrap round to 0 and the split would start over without
  // end.
  for (size_t at = 0; at < body.size();) {
    size_t end = body.find('\n', at);
    lines.push_back(body.substr(at, end - at));
    at = end + 1;
  }
  // A line number past the last one adds a line: 12 puts a tenth batter after the nine.
  if (line < lines.size()) {
    lines[line] = text;
  } else {
    lines.push_back(text);
  }
  std::string out;
  for (const std::string& l : lines) {
    // An empty text takes its line out rather than leaving a blank one.
    if (!l.empty()) out += l + '\n';
  }
  return interbbs::WithCrc(out);
}

TEST(Roster, WritesAndReadsBackTheSame) {
  const ClubRoster roster = AwayRoster();
  const std::string text = EncodeRoster(roster);
  EXPECT_EQ(text.substr(0, text.find("batter:")),
            "ballgame roster 1\nboard: 1:234/6\nowner: Ann Other\n");
  EXPECT_NE(text.find("\nbatter: 1 1 100 20 5 1 0 15 Ada Bytes\n"), std::string::npos);
  RosterRead read = DecodeRoster(text);
  ASSERT_TRUE(read.roster) << read.refusal;
  EXPECT_EQ(*read.roster, roster);
  EXPECT_LE(text.size(), kMaxRosterBytes);
}

TEST(Roster, RefusesWhatNoClubHolds) {
  struct Case {
    size_t line;
    std::string text;
    // A piece of the refusal, so that a case fails if the text is refused for another reason. The
    // long names are one byte over: 26 letters where 25 fit an owner, 19 bytes where 18 fit a
    // batter.
    const char* reason;
  } cases[] = {
      {1, "board: 1:234", "no zone:net/node address"},
      {2, "owner: Ann\x1b[2JOther", "a control byte in the owner's name"},
      {2, "owner: Abcdefghijklmnopqrstuvwxyz", "longer than 25 bytes"},
      {2, "owner: ", "the owner's name is empty"},
      {3, "batter: 8 1 100 20 5 1 0 15 Ada Bytes", "a hitter type outside 1 to 7"},
      {3, "batter: 1 3 100 20 5 1 0 15 Ada Bytes", "a speed other than 1 or 2"},
      {3, "batter: 1 1 10 20 5 1 0 15 Ada Bytes", "more hits than at-bats"},
      {3, "batter: 1 1 100 -1 5 1 0 15 Ada Bytes", "below 0"},
      {3, "batter: 1 1 0100 20 5 1 0 15 Ada Bytes", "eight figures"},
      {3, "batter: 1 1 9999999999999999999 20 5 1 0 15 Ada Bytes", "eight figures"},
      {3, "batter: 1 1 +100 20 5 1 0 15 Ada Bytes", "eight figures"},
      {3, "batter: 1 1 100 20 5 1 0 15 ", "a batter's name is empty"},
      {3, "batter: 1 1 100 20 5 1 0 15 Ada\x07" "Bytes", "a control byte in a batter's name"},
      {3, "batter: 1 1 100 20 5 1 0 15 Ada Bytes Ada Bytes", "longer than 18 bytes"},
      {3, "batter: 1 1 100 20 5 1 0 15", "eight figures"},
      {12, "batter: 1 1 100 20 5 1 0 15 Tenth Man", "more lines"},
  };
  for (const Case& c : cases) {
    RosterRead read = DecodeRoster(WithLine(c.line, c.text));
    EXPECT_FALSE(read.roster) << c.text;
    EXPECT_NE(read.refusal.find(c.reason), std::string::npos) << c.text << ": " << read.refusal;
  }
  // Eight batters, a text cut short, a changed byte, an oversized text.
  std::string text = EncodeRoster(AwayRoster());
  std::string eight = text;
  // This cuts from the last batter up to the CRC line. WithCrc below makes the CRC right for the
  // eight left, so the count is what gets refused and not the CRC.
  eight.erase(eight.rfind("batter:"), eight.rfind("crc32") - eight.rfind("batter:"));
  EXPECT_NE(DecodeRoster(interbbs::WithCrc(eight.substr(0, eight.rfind("crc32")))).refusal.find(
                "'batter' is missing"),
            std::string::npos);
  // The first three lines take 50 bytes, so 60 ends inside the first batter's line, well before
  // any CRC.
  EXPECT_NE(DecodeRoster(text.substr(0, 60)).refusal.find("cut short"), std::string::npos);
  std::string changed = text;
  // "Enn Other" is as good a name as the old one, so nothing but the CRC can tell that the byte
  // changed.
  changed[changed.find("Ann")] = 'E';
  EXPECT_NE(DecodeRoster(changed).refusal.find("CRC mismatch"), std::string::npos);
  EXPECT_NE(DecodeRoster(std::string(kMaxRosterBytes + 1, 'x')).refusal.find("more than"),
            std::string::npos);
}

TEST(Roster, OfAClubShowsStoredNamesSafelyAndPlaysWithTheFigures) {
  club::Club club = challenge_test::CallerClub();
  club[0].name.Set("  Sam\x1b" "Slugger");
  // An empty name must become "?", because DecodeRoster refuses a batter without a name and the
  // round trip below would fail.
  club[1].name.Set("");
  club[2].atBats = 40;
  club[2].singles = 8;
  club[2].homeRuns = 2;
  ClubRoster roster = RosterOfClub(challenge_test::kHomeBoard, "Joe Caller   ", club);
  EXPECT_EQ(roster.owner, "Joe Caller");
  EXPECT_EQ(roster.batters[0].name, "Sam?Slugger");
  EXPECT_EQ(roster.batters[1].name, "?");
  EXPECT_EQ(RosterFault(roster), "");
  EXPECT_TRUE(DecodeRoster(EncodeRoster(roster)).roster);

  club::Club visitors = VisitorsOfRoster(roster);
  // The record's name field is 18 bytes filled out with spaces: 11 of the name and 7 blanks.
  EXPECT_EQ(std::string(visitors[0].name.bytes.data(), 18), "Sam?Slugger       ");
  EXPECT_EQ(visitors[2].atBats, 40);
  EXPECT_EQ(visitors[2].homeRuns, 2);
  // The average is worked out anew from the figures: 8 singles and 2 home runs are 10 hits in 40
  // at-bats, 0.25.
  EXPECT_FLOAT_EQ(visitors[2].battingAverage, 10.0f / 40.0f);
  EXPECT_EQ(visitors[3].battingAverage, 0.0f);  // no hits, no average
  EXPECT_EQ(visitors[2].hitterType, club[2].hitterType);
  EXPECT_EQ(visitors[2].speed, club[2].speed);
}

}  // namespace
}  // namespace challenge
