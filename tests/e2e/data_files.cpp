// Reading and comparing the record files.
#include "tests/e2e/data_files.h"

#include <set>

#include "records/record_file.h"
#include "records/record_types.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

namespace fs = std::filesystem;

// The files are read one after another, so the result is a single moment only while nothing writes
// them.
DataFiles DataFiles::Read(const fs::path& dir) {
  DataFiles files;
  for (const RecordFileKind& kind : RecordFileKinds()) {
    files.bytes.push_back(FileBytes(dir / kind.name));
  }
  return files;
}

// The journal goes first: a door started later would act on it and change the restored records.
void DataFiles::Restore(const fs::path& dir) const {
  // The files as they were include no journal of a change under way.
  fs::remove(dir / "BALLGAME.JNL");
  for (size_t i = 0; i < bytes.size(); ++i) {
    fs::path path = dir / RecordFileKinds()[i].name;
    // Empty bytes mean a missing or an empty file. One that has appeared since is cut to nothing,
    // not removed, which Read cannot tell from missing; one still absent is not created.
    if (!bytes[i].empty() || fs::exists(path)) WriteFileBytes(path, bytes[i]);
  }
}

std::string WholeRecordsProblem(const DataFiles& files) {
  for (size_t i = 0; i < files.bytes.size(); ++i) {
    const RecordFileKind& kind = RecordFileKinds()[i];
    size_t length = files.bytes[i].size();
    // A missing file has length 0 and passes. A TEAMS.DAT of 100 bytes fails: 100 % 38 leaves 24.
    if (length % kind.recordLength != 0) {
      return std::string(kind.name) + " is " + std::to_string(length) +
             " bytes, not a whole number of " +
             std::to_string(kind.recordLength) + "-byte records";
    }
  }
  // Index 3 is BOTNINE.DAT in RecordFileKinds, so `files` must come from Read and not be
  // default-made. The loop has already shown the length to be a multiple of 38, so 380 bytes is
  // reported as exactly 10 batters.
  size_t botnine = files.bytes[3].size();
  if (botnine != 0 && botnine != 9 * 38) {
    return "BOTNINE.DAT holds " + std::to_string(botnine / 38) + " batters";
  }
  return "";
}

std::string MixedRecordProblem(const DataFiles& before, const DataFiles& saved,
                               const DataFiles& after) {
  for (size_t i = 0; i < after.bytes.size(); ++i) {
    const RecordFileKind& kind = RecordFileKinds()[i];
    const std::string& now = after.bytes[i];
    // Equal lengths also keep the substr calls below in range, as substr throws when it starts
    // past the end.
    if (now.size() != before.bytes[i].size() || now.size() != saved.bytes[i].size()) {
      return std::string(kind.name) + " changed its length to " + std::to_string(now.size());
    }
    for (size_t at = 0; at < now.size(); at += kind.recordLength) {
      std::string record = now.substr(at, kind.recordLength);
      if (record != before.bytes[i].substr(at, kind.recordLength) &&
          record != saved.bytes[i].substr(at, kind.recordLength)) {
        // Records are counted from 1: offset 418 in TEAMS.DAT is 418 / 38 + 1, record 12.
        return std::string(kind.name) + " record " +
               std::to_string(at / kind.recordLength + 1) + " is neither version";
      }
    }
  }
  return "";
}

// Stricter than MixedRecordProblem, which accepts a saved TEAMS.DAT beside an old PITCHERS.DAT;
// here the whole set must match one version.
std::string MixedSaveProblem(const DataFiles& before, const DataFiles& saved,
                             const DataFiles& after) {
  if (after == before || after == saved) return "";
  return "the save is half done: changed from before: " +
         ChangedRecords(before, after) + "; short of the save: " +
         ChangedRecords(after, saved);
}

std::string NewClubProblem(const std::filesystem::path& dir, const std::string& callerName) {
  static const std::set<std::string> kBatters = {
      "Peter Punch", "Stanley Stout", "Danny Devout", "Ronnie Ranch",  "Jim Jackshaw",
      "Bob Billows", "Franky Fortune", "Rick Rush",   "John Jonstone"};
  static const std::set<std::string> kPitchers = {
      "Ken Kofax",     "Gene Gibson",  "Sam Seaver",   "Burt Brown", "Pepper Pascual",
      "Chris Carlton", "Herm Higurea", "Stuart Smith", "Neil Niekro"};
  records::RecordFile<records::UserRecord> users(dir / records::kUserFile);
  records::RecordFile<records::BatterRecord> teams(dir / records::kTeamsFile);
  records::RecordFile<records::PitcherRecord> pitchers(dir / records::kPitchersFile);
  for (int32_t n = 1; n <= users.RecordCount(); ++n) {
    records::UserRecord user = users.Read(n);
    // The first record with this name decides the result; later ones are not looked at.
    if (user.userName.Trimmed() != callerName) continue;
    std::set<std::string> batters, staff;
    // Batters and pitchers share the base: a club at base 10 has records 10 to 18 in both files.
    for (int32_t k = 0; k < 9; ++k) {
      batters.insert(teams.Read(user.clubBaseRecord + k).name.Trimmed());
      staff.insert(pitchers.Read(user.clubBaseRecord + k).name.Trimmed());
    }
    // Sets ignore the order, but a name held twice leaves only eight entries and so fails.
    if (batters != kBatters) return callerName + "'s batters are not his nine";
    if (staff != kPitchers) return callerName + "'s pitchers are not his nine";
    return "";
  }
  return callerName + " has no record in USER.LST";
}


std::string ChangedRecords(const DataFiles& a, const DataFiles& b) {
  std::string out;
  for (size_t i = 0; i < a.bytes.size(); ++i) {
    const RecordFileKind& kind = RecordFileKinds()[i];
    std::string records;
    // Going to the longer length lists records that only one version has.
    size_t longest = std::max(a.bytes[i].size(), b.bytes[i].size());
    for (size_t at = 0; at < longest; at += kind.recordLength) {
      // The start is held to the end of the text, where substr gives "" instead of throwing. With
      // 38 bytes against 76, offset 38 compares "" with a record and lists record 2.
      if (a.bytes[i].substr(std::min(at, a.bytes[i].size()), kind.recordLength) !=
          b.bytes[i].substr(std::min(at, b.bytes[i].size()), kind.recordLength)) {
        records += " " + std::to_string(at / kind.recordLength + 1);
      }
    }
    // Each number brings its own leading blank, giving "TEAMS.DAT: 10 11"; tests compare this text
    // exactly.
    if (!records.empty()) out += std::string(out.empty() ? "" : ", ") + kind.name + ":" + records;
  }
  return out.empty() ? "nothing" : out;
}

}  // namespace testing_support
