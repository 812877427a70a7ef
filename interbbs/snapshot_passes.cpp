// The day's snapshot requests passed on.
#include "interbbs/snapshot_passes.h"

#include "interbbs/durable_file.h"
#include "interbbs/standings_text.h"

namespace interbbs {

namespace {

// Remembers a day's pairs of addresses in a text file, so that a later run knows a pair it has
// met. The constructor loads them, First adds to the set in memory, and nothing reaches the disk
// until Save is called. The day is fixed when the object is made.
constexpr std::string_view kFirstLine = "ballgame snapshot passes 1";
constexpr size_t kMaxPassesBytes = size_t{1} << 20;

}  // namespace

SnapshotPasses::SnapshotPasses(const std::filesystem::path& gameDir, int64_t now)
    : file_(gameDir / kSnapshotPassesFile), day_(IsoDate(now)) {
  std::optional<std::string> text;
  try {
    // A file above 1048576 bytes counts as none, and the set starts empty.
    text = ReadFileWhole(file_, kMaxPassesBytes);
  } catch (const FileTooLarge&) {
  }
  if (!text) return;
  LineReader reader(*text);
  reader.TakeFixed(kFirstLine);
  std::optional<std::string_view> day = reader.Take("day");
  std::optional<int64_t> count =
      reader.TakeNumber("asks", 0, static_cast<int64_t>(kMostSnapshotPasses));
  // Gathered apart from pairs_, so that a file that breaks off halfway leaves no part of its pairs
  // behind.
  std::set<std::pair<FtnAddress, FtnAddress>> pairs;
  for (int64_t k = 0; count && k < *count && reader.ok(); ++k) {
    std::optional<std::string_view> ask = reader.Take("ask");
    const size_t blank = ask ? ask->find(' ') : std::string_view::npos;
    if (blank == std::string_view::npos) return;
    std::optional<FtnAddress> from = ParseFtnAddress(ask->substr(0, blank));
    std::optional<FtnAddress> asked = ParseFtnAddress(ask->substr(blank + 1));
    if (!from || !asked) return;
    pairs.emplace(*from, *asked);
  }
  // `day` is dereferenced only once AtEnd has held. Pairs of another day are dropped.
  if (!reader.AtEnd() || *day != day_) return;
  pairs_ = std::move(pairs);
}

bool SnapshotPasses::First(const FtnAddress& from, const FtnAddress& asked) {
  // At the limit a new pair gets false too, so false means either met before or no room left. The
  // constructor reads up to the same limit, so it takes back whatever Save wrote.
  if (pairs_.size() >= kMostSnapshotPasses) return false;
  if (!pairs_.emplace(from, asked).second) return false;
  changed_ = true;
  return true;
}

void SnapshotPasses::Save() {
  if (!changed_) return;
  std::string text(kFirstLine);
  text += "\nday: " + day_ + "\nasks: " + std::to_string(pairs_.size()) + "\n";
  for (const auto& [from, asked] : pairs_) text += "ask: " + from.Text() + " " + asked.Text() + "\n";
  WriteFileWhole(file_, WithCrc(std::move(text)));
  // Cleared only after the write, so if that throws, a later Save tries again.
  changed_ = false;
}

}  // namespace interbbs
