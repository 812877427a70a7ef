// Fuzz target: the challenges' outside text, as any bytes: a club roster
// and a challenge result from another board, a board's rosters as the
// mail carries and ROSTERS/ keeps them, and CHALLENG.DAT. What a
// reader takes keeps to the limits, passes the checks and writes back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "challenge/challenge_book.h"
#include "challenge/challenge_mail.h"
#include "challenge/challenge_result.h"
#include "challenge/club_roster.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  challenge::RosterRead roster = challenge::DecodeRoster(bytes);
  fuzzing::Check(roster.roster.has_value() != !roster.refusal.empty(), "a roster or a reason");
  if (roster.roster) {
    fuzzing::Check(challenge::RosterFault(*roster.roster).empty(), "a taken roster is sound");
    fuzzing::Check(challenge::EncodeRoster(*roster.roster) == bytes, "a roster writes back the same");
  }
  challenge::ResultRead result = challenge::DecodeResult(bytes);
  fuzzing::Check(result.result.has_value() != !result.refusal.empty(), "a result or a reason");
  if (result.result) {
    fuzzing::Check(challenge::ResultFault(*result.result).empty(), "a taken result is sound");
    fuzzing::Check(challenge::EncodeResult(*result.result) == bytes, "a result writes back the same");
  }
  challenge::RosterEntries entries = challenge::DecodeRosterEntries(bytes, {1, 234, 6});
  fuzzing::Check(entries.entries.size() <= challenge::kMostRosters, "within the limit");
  if (entries.refusal.empty()) {
    std::string again;
    for (const challenge::RosterEntry& e : entries.entries) {
      fuzzing::Check(challenge::RosterFault(e.roster).empty(), "a taken roster is sound");
      again += challenge::EncodeRosterEntry(e);
    }
    fuzzing::Check(again == bytes, "rosters write back the same");
  }
  challenge::BookRead book = challenge::DecodeBook(bytes);
  fuzzing::Check(book.book.has_value() != !book.refusal.empty(), "a book or a reason");
  if (book.book) {
    // The first form is written again as the second, which reads back the same.
    const std::string written = challenge::EncodeBook(*book.book);
    challenge::BookRead again = challenge::DecodeBook(written);
    fuzzing::Check(again.book && *again.book == *book.book, "CHALLENG.DAT reads back the same");
    if (!bytes.starts_with("ballgame challenges 1\n")) {
      fuzzing::Check(written == bytes, "CHALLENG.DAT writes back the same");
    }
  }
  return 0;
}
