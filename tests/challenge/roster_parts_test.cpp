// A send of rosters in several parcels is taken whole once all its parts
// have come, whatever their order, and a copy of a send taken is a
// duplicate: the rosters a board keeps are never half of a send.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "challenge/challenge_mail.h"
#include "interbbs/interbbs_config.h"
#include "tests/challenge/challenge_fixture.h"
#include "tests/support/temp_dir.h"

namespace challenge {
namespace {

using challenge_test::kAwayBoard;
using interbbs::ParcelTaking;

RosterEntry Entry(const char* owner) {
  RosterEntry e{challenge_test::AwayRoster(), 3, 1, 0, 0};
  e.roster.owner = owner;
  return e;
}

interbbs::Parcel Rosters(int64_t serial, int part, int parts, const char* kind,
                         std::vector<const char*> owners) {
  interbbs::Parcel p;
  p.from = kAwayBoard;
  p.serial = serial;
  p.part = part;
  p.parts = parts;
  p.payload = std::string("rosters: ") + kind + "\n";
  for (const char* owner : owners) p.payload += EncodeRosterEntry(Entry(owner));
  return p;
}

TEST(RosterParts, ASendInPartsIsTakenWholeOnceAllHaveComeAndItsCopiesAreDuplicates) {
  testing_support::TempDir dir;
  ChallengeMail mail(dir.path());
  interbbs::InterBbsConfig config;
  auto kept = [&] {
    std::vector<std::string> owners;
    std::optional<StoredRosters> stored = ReadStoredRosters(dir.path(), kAwayBoard);
    if (stored) {
      owners.push_back(std::to_string(stored->serial));
      for (const RosterEntry& e : stored->entries) owners.push_back(e.roster.owner);
    }
    return owners;
  };
  ASSERT_EQ(mail.Take(config, Rosters(5, 1, 1, "whole", {"Ann", "Bob"})).kind,
            ParcelTaking::kTaken);

  // The second part of a whole send comes first: the rosters before it stay.
  ParcelTaking second = mail.Take(config, Rosters(6, 2, 2, "whole", {"Cy"}));
  EXPECT_EQ(second.kind, ParcelTaking::kTaken);
  EXPECT_EQ(second.note, "part 2 of 2 of the rosters of sequence 6, kept until every part has come");
  EXPECT_EQ(kept(), (std::vector<std::string>{"5", "Ann", "Bob"}));
  EXPECT_EQ(mail.Take(config, Rosters(6, 1, 2, "whole", {"Dee"})).kind, ParcelTaking::kTaken);
  EXPECT_EQ(kept(), (std::vector<std::string>{"6", "Dee", "Cy"}));

  // Copies of a send taken, of any part, are duplicates and change nothing.
  for (const interbbs::Parcel& copy :
       {Rosters(6, 2, 2, "whole", {"Cy"}), Rosters(6, 1, 2, "whole", {"Dee"}),
        Rosters(6, 1, 1, "changes", {"Eve"}), Rosters(4, 1, 1, "changes", {"Eve"})}) {
    EXPECT_EQ(mail.Take(config, copy).kind, ParcelTaking::kDuplicate) << copy.serial;
  }
  EXPECT_EQ(kept(), (std::vector<std::string>{"6", "Dee", "Cy"}));

  // A part of a send older than one whose parts wait is a duplicate too.
  ASSERT_EQ(mail.Take(config, Rosters(8, 1, 2, "changes", {"Fay"})).kind, ParcelTaking::kTaken);
  EXPECT_EQ(mail.Take(config, Rosters(7, 2, 2, "changes", {"Gus"})).kind,
            ParcelTaking::kDuplicate);
  ASSERT_EQ(mail.Take(config, Rosters(8, 2, 2, "changes", {"Hal"})).kind, ParcelTaking::kTaken);
  EXPECT_EQ(kept(), (std::vector<std::string>{"8", "Dee", "Cy", "Fay", "Hal"}));

  // A send whose parts never all came is given up for a newer one: its
  // part is removed, not left in the folder for good.
  ASSERT_EQ(mail.Take(config, Rosters(9, 1, 2, "changes", {"Ivy"})).kind, ParcelTaking::kTaken);
  ASSERT_EQ(mail.Take(config, Rosters(10, 2, 2, "changes", {"Jo"})).kind, ParcelTaking::kTaken);
  std::vector<std::string> waiting;
  for (const auto& entry : std::filesystem::directory_iterator(dir / kRosterFolder)) {
    if (entry.path().extension() == ".PRT") waiting.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(waiting.size(), 1u);
  EXPECT_TRUE(waiting.empty() || waiting[0].ends_with("-10-2.PRT")) << waiting[0];
  EXPECT_EQ(kept(), (std::vector<std::string>{"8", "Dee", "Cy", "Fay", "Hal"}));
}

}  // namespace
}  // namespace challenge
