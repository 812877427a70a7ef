// The four record files as a sysop checks them after a call: their bytes
// at one moment, whether every length is a whole number of records, and
// whether each record afterwards is one of the versions it may be.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// A record file and its record length.
struct RecordFileKind {
  const char* name;
  size_t recordLength;
};

inline const std::vector<RecordFileKind>& RecordFileKinds() {
  static const std::vector<RecordFileKind> kinds = {
      {"TEAMS.DAT", 38}, {"PITCHERS.DAT", 54}, {"USER.LST", 33}, {"BOTNINE.DAT", 38}};
  return kinds;
}

// The bytes of the four files, "" for a missing one, in RecordFileKinds'
// order.
struct DataFiles {
  std::vector<std::string> bytes;

  static DataFiles Read(const std::filesystem::path& dir);
  // Writes the bytes back (a missing file is left missing) and removes a
  // save's journal.
  void Restore(const std::filesystem::path& dir) const;
  bool operator==(const DataFiles&) const = default;
};

// "" when every file is a whole number of records and BOTNINE.DAT, once
// there, holds the nine computer batters; otherwise what is wrong.
std::string WholeRecordsProblem(const DataFiles& files);

// "" when every record of `after` is the record of `before` or of `saved`
// at the same place and no file changed its length; otherwise the first
// record that is neither, e.g. "TEAMS.DAT record 12 is neither version".
std::string MixedRecordProblem(const DataFiles& before, const DataFiles& saved,
                               const DataFiles& after);

// "" when each file of `after` is wholly `before`'s or wholly `saved`'s
// and all four are of the same one.
std::string MixedSaveProblem(const DataFiles& before, const DataFiles& saved,
                             const DataFiles& after);

// "" when `callerName` has a club in the files: his record in USER.LST,
// and at its base nine batters and nine pitchers with a new club's names
// (in any order); otherwise what is missing.
std::string NewClubProblem(const std::filesystem::path& dir, const std::string& callerName);

// The file's records that differ between two versions, for messages:
// "TEAMS.DAT: records 10 11".
std::string ChangedRecords(const DataFiles& a, const DataFiles& b);

}  // namespace testing_support
