// The league key on disk and the signed packets made with it: a key made
// once and kept to its user, refused when others could read it or when a
// link stands in its place; a signed packet that reads back, verifies with
// its origin's key only and fails on any changed byte.
#include "interbbs/league_key.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "interbbs/key_fingerprint.h"
#include "interbbs/league_command.h"
#include "interbbs/standings_packet.h"
#include "tests/support/temp_dir.h"

namespace interbbs {
namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;
using testing_support::WriteFileBytes;

// Runs the key command on the game folder and returns its output text followed by its error text,
// with the exit status in `status`. Both streams are temporary files, rewound because writing
// leaves them at their end; closing one also deletes it.
std::string Printed(const fs::path& game, int* status) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  *status = RunLeagueCommand(LeagueCommand::kKey, game, out, err);
  std::string text;
  for (std::FILE* f : {out, err}) {
    std::rewind(f);
    char line[512];
    while (std::fgets(line, sizeof line, f)) text += line;
    std::fclose(f);
  }
  return text;
}

TEST(LeagueKey, MadeAtFirstUseKeptToItsUserAndPrintedTheSameEachTime) {
  testing_support::TempDir dir;
  int status = 1;
  const std::string first = Printed(dir.path(), &status);
  EXPECT_EQ(status, 0);
  // 64 characters of key, 13 of "\nfingerprint ", 19 of fingerprint and the last newline make 97.
  // Another length stops the test here, as the substr calls below count on these positions.
  ASSERT_EQ(first.size(), 97u) << first;
  std::optional<PublicKey> key = ParsePublicKey(first.substr(0, 64));
  ASSERT_TRUE(key);
  EXPECT_EQ(first.substr(64), "\nfingerprint " + Fingerprint(*key) + "\n")
      << "the fingerprint the list and the log show too";
  EXPECT_EQ(Printed(dir.path(), &status), first);
  struct stat info{};
  ASSERT_EQ(stat((dir.path() / kLeagueKeyFile).c_str(), &info), 0);
  // The mask drops the file type bits of st_mode: 0600 is read and write for the owner, nothing
  // for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::string file = FileBytes(dir.path() / kLeagueKeyFile);
  EXPECT_EQ(file.find(first.substr(0, 64)), std::string::npos) << "only the secret half is kept";
  EXPECT_FALSE(fs::exists(dir.path() / "BALLGAME.LOG")) << "nothing of the key is logged";
  EXPECT_EQ(SigningKey::LoadOrMake(dir.path()).Public().Text(), first.substr(0, 64));
}

// Each case spoils a good key file in one way and expects status 1 with the reason named; the loop
// then puts the good file back for the next case.
TEST(LeagueKey, AKeyOthersCouldReadALinkOrADamagedFileIsRefused) {
  testing_support::TempDir dir;
  const fs::path key = dir.path() / kLeagueKeyFile;
  SigningKey::LoadOrMake(dir.path());
  const std::string whole = FileBytes(key);
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* why;
  } cases[] = {
      {"readable", [&] { chmod(key.c_str(), 0640); }, "can be read or written by other users"},
      {"link",
       [&] {
         WriteFileBytes(dir.path() / "elsewhere", whole);
         // The target gets the permissions of a good key, so the link itself is what is left to
         // refuse.
         chmod((dir.path() / "elsewhere").c_str(), 0600);
         fs::remove(key);
         fs::create_symlink(dir.path() / "elsewhere", key);
       },
       "is a symbolic link"},
      {"damaged",
       [&] {
         fs::remove(key);
         // Cut to 60 bytes but set to 0600 again, so the refusal comes from the content and not
         // from the permissions.
         WriteFileBytes(key, whole.substr(0, 60));
         chmod(key.c_str(), 0600);
       },
       "is damaged"},
  };
  for (const Case& c : cases) {
    c.make();
    int status = 0;
    const std::string said = Printed(dir.path(), &status);
    EXPECT_EQ(status, 1) << c.what;
    EXPECT_NE(said.find(c.why), std::string::npos) << c.what << ": " << said;
    // A stretch from inside the file stands for the secret: finding it would mean the output
    // quoted the file.
    EXPECT_EQ(said.find(whole.substr(30, 40)), std::string::npos) << "never the secret";
    // After the link case, a write without this remove would go through the link into "elsewhere"
    // and leave the link in place.
    fs::remove(key);
    WriteFileBytes(key, whole);
    chmod(key.c_str(), 0600);
  }
}

// The packet both tests below start from: sequence 17 with what changed since 16.
StandingsPacket Signed() {
  StandingsPacket p;
  p.version = 2;
  p.league = "QZ World League";
  p.leagueId = "5be0c2f3a4d19e07";
  p.from = {1, 234, 5};
  p.board = "Byte Street BBS";
  p.epoch = 2;
  p.sequence = 17;
  p.time = 1766554800;
  p.changes = true;
  p.base = 16;
  // After the owner come wins, losses, at bats, hits, doubles, home runs and runs; the encoded
  // club line keeps that order but puts the owner last.
  p.clubs = {{"Joe Caller", 12, 3, 310, 85, 14, 6, 40}};
  return p;
}

TEST(SignedPacket, ReadsBackAndVerifiesWithItsOriginsKeyAlone) {
  const SigningKey origin = SigningKey::FromSeed({1});
  const SigningKey other = SigningKey::FromSeed({2});
  const std::string bytes = EncodeSignedPacket(Signed(), origin);
  EXPECT_EQ(bytes.substr(0, bytes.find("signature: ")),
            "ballgame standings 2\n"
            "league: QZ World League\n"
            "league-id: 5be0c2f3a4d19e07\n"
            "from: 1:234/5\n"
            "board: Byte Street BBS\n"
            "epoch: 2\n"
            "sequence: 17\n"
            "time: 2025-12-24T05:40:00Z\n"
            "base: 16\n"
            "clubs: 1\n"
            "club: 12 3 310 85 14 6 40 Joe Caller\n");
  PacketRead read = DecodePacket(bytes);
  ASSERT_TRUE(read.packet) << read.refusal;
  EXPECT_EQ(read.packet->version, 2);
  EXPECT_EQ(read.packet->leagueId, "5be0c2f3a4d19e07");
  EXPECT_EQ(read.packet->epoch, 2);
  EXPECT_TRUE(read.packet->changes);
  EXPECT_EQ(read.packet->base, 16);
  EXPECT_EQ(read.packet->clubs, Signed().clubs);
  EXPECT_TRUE(SignedBy(bytes, read, origin.Public()));
  EXPECT_FALSE(SignedBy(bytes, read, other.Public()));
  EXPECT_EQ(EncodeSignedPacket(*read.packet, origin), bytes) << "Ed25519 signs the same way twice";

  // Another board's packet in this one's name, its CRC made good: the
  // reader takes the form, the signature gives it away.
  StandingsPacket forged = Signed();
  forged.clubs[0].wins = 99;
  const std::string forgedBytes = EncodeSignedPacket(forged, other);
  PacketRead forgedRead = DecodePacket(forgedBytes);
  ASSERT_TRUE(forgedRead.packet);
  EXPECT_FALSE(SignedBy(forgedBytes, forgedRead, origin.Public()));
  // The origin's signature over changed figures.
  std::string changed = bytes;
  changed.replace(changed.find("club: 12"), 8, "club: 13");
  // The old CRC line is cut off and a new one made, while the signature line stays. Otherwise the
  // reader would refuse the packet for its CRC before the signature was tried.
  changed = WithCrc(changed.substr(0, changed.rfind("crc32: ")));
  PacketRead changedRead = DecodePacket(changed);
  ASSERT_TRUE(changedRead.packet);
  EXPECT_FALSE(SignedBy(changed, changedRead, origin.Public()));
}

TEST(SignedPacket, RefusesABadIdentifierKindOrSignature) {
  const std::string bytes = EncodeSignedPacket(Signed(), SigningKey::FromSeed({1}));
  // Replaces the first `from` and makes the CRC anew, so that DecodePacket gets as far as the
  // field under test. `from` has to occur in the text, or replace throws.
  auto resealed = [](std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return WithCrc(text.substr(0, text.rfind("crc32: ")));
  };
  // The signature case puts two characters in front of the 88, making 90. The last two cases rest
  // on the fixed order of lines: with the epoch line gone, or a "to" line after "from", the reader
  // names the line it expected there.
  struct Case {
    std::string bytes;
    const char* why;
  } cases[] = {
      {resealed(bytes, "5be0c2f3a4d19e07", "5BECB0E17BCDB03D"), "no league identifier"},
      {resealed(bytes, "base: 16", "base: 0"), "'0' is no base"},
      {resealed(bytes, "signature: ", "signature: 00"), "the signature is no 88 characters of base64"},
      {resealed(bytes, "epoch: 2\n", ""), "'epoch: ' expected"},
      {resealed(bytes, "from: 1:234/5\n", "from: 1:234/5\nto: 1:234/6\n"), "'board: ' expected"},
  };
  for (const Case& c : cases) {
    PacketRead read = DecodePacket(c.bytes);
    EXPECT_FALSE(read.packet) << c.why;
    EXPECT_NE(read.refusal.find(c.why), std::string::npos) << read.refusal;
  }
}

}  // namespace
}  // namespace interbbs
