// The save journal: how a change of several records in several record files
// lands whole, even when the process is killed between two of its writes.
//
// The change is first written to one file in the game directory, BALLGAME.JNL:
// every record's new bytes and where they go, closed by a CRC-32 of all of
// it, and flushed to the disk. Only then are the records written, flushed,
// and the journal removed. A journal found afterwards is either whole (its
// CRC holds: the records may be half written, so it is written again, all
// of it) or torn (the process died while writing the journal itself, before
// any record was touched: it is dropped). Either way every record ends as
// it was before the change or as it is after it, never a mix.
//
// The record files keep their layout byte for byte; only the journal is
// new, and it exists only while a change is under way. Everything here must
// run under the lock that club creation takes (USER.LST), so that no two
// nodes write a journal at once.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "records/record_file.h"

namespace records {

inline constexpr const char* kJournalFile = "BALLGAME.JNL";

// The record files a journal may write to, in the order they are opened.
enum class JournalTarget : uint8_t { kTeams = 0, kPitchers = 1, kUsers = 2, kBotnine = 3 };
inline constexpr int kJournalTargets = 4;

// One record's new bytes: the file, the record number (from 1) and the
// whole record.
struct JournalRecord {
  JournalTarget target;
  int64_t number;
  std::vector<uint8_t> bytes;
};

// The journal record that writes `record` as record `number` of `target`.
template <class Record>
JournalRecord JournalOf(JournalTarget target, int64_t number, const Record& record) {
  typename Record::Bytes bytes = record.Encode();
  return JournalRecord{target, number, std::vector<uint8_t>(bytes.begin(), bytes.end())};
}

// The four files, open, in JournalTarget order.
using JournalFiles = std::array<RawRecordFile*, kJournalTargets>;

// What a journal file holds.
enum class JournalState {
  kNone,      // there is none
  kWhole,     // complete, its CRC holds: to be written again
  kTorn,      // cut short or damaged: to be dropped
};

// The bytes of a journal for `records`, and the records a journal's bytes
// hold (kTorn when they hold none that can be trusted). Record lengths are
// checked against `lengths` (indexed by JournalTarget).
std::string EncodeJournal(const std::vector<JournalRecord>& records);
JournalState DecodeJournal(const std::string& bytes,
                           const std::array<size_t, kJournalTargets>& lengths,
                           std::vector<JournalRecord>& records);

// Reads the journal of `gameDir` without changing anything.
JournalState InspectJournal(const std::filesystem::path& gameDir,
                            const std::array<size_t, kJournalTargets>& lengths,
                            std::vector<JournalRecord>& records);

// Finishes or drops a journal a killed process left: a whole one is
// written to `files` and flushed, then the journal is removed. Returns what
// was found. Throws DataFileError when the files refuse the writes (the
// journal then stays for the next try).
JournalState RecoverJournal(const std::filesystem::path& gameDir, const JournalFiles& files);

// Writes `records` to `files` as one change, through the journal. When a
// write fails the records already written are put back and anything added
// past a file's end cut off, the journal is removed and DataFileError thrown:
// the files are as they were.
void WriteThroughJournal(const std::filesystem::path& gameDir, const JournalFiles& files,
                         const std::vector<JournalRecord>& records);

}  // namespace records
