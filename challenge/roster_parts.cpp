// Parts of a send of rosters waiting in ROSTERS/.
#include "challenge/roster_parts.h"

#include <charconv>
#include <stdexcept>

#include "challenge/challenge_mail.h"
#include "interbbs/durable_file.h"
#include "interbbs/league_mail.h"
#include "interbbs/standings_packet.h"

namespace challenge {

namespace {

// The file names are the only record of what waits: each carries the board, the send's serial and
// the part number. Keeping a part clears the board's older sends, writes the new part, then tries
// to read the full set back. A completed set stays on disk until DropRosterParts is called.
struct WaitingPart {
  std::filesystem::path file;
  int64_t serial = 0;
  int part = 0;
};

// The board's waiting parts, by their names.
std::vector<WaitingPart> Waiting(const std::filesystem::path& gameDir,
                                 const interbbs::FtnAddress& board) {
  // The closing dash keeps board 1.2.3 from picking up the files of 1.2.30.
  const std::string prefix = interbbs::DottedAddress(board) + "-";
  std::vector<WaitingPart> parts;
  std::error_code error;
  // A folder that is missing or cannot be read sets the error, and the list comes back empty.
  for (std::filesystem::directory_iterator it(gameDir / kRosterFolder, error), end;
       !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix) || !name.ends_with(".PRT")) continue;
    WaitingPart w{it->path()};
    const char* at = name.data() + prefix.size();
    const char* last = name.data() + name.size() - 4;
    // In "1.2.3-41-2.PRT" the serial 41 must stop at a dash and the part 2 must reach the ".PRT"
    // exactly, or the file is passed over.
    auto [dash, e1] = std::from_chars(at, last, w.serial);
    if (e1 != std::errc() || dash == last || *dash != '-') continue;
    auto [stop, e2] = std::from_chars(dash + 1, last, w.part);
    if (e2 != std::errc() || stop != last) continue;
    parts.push_back(w);
  }
  return parts;
}

std::filesystem::path PartFile(const std::filesystem::path& gameDir,
                               const interbbs::FtnAddress& board, int64_t serial, int part) {
  return gameDir / kRosterFolder /
         (interbbs::DottedAddress(board) + "-" + std::to_string(serial) + "-" +
          std::to_string(part) + ".PRT");
}

}  // namespace

PartsKept KeepRosterPart(const std::filesystem::path& gameDir, const interbbs::FtnAddress& board,
                         int64_t serial, int part, int parts, const std::string& payload) {
  PartsKept kept;
  std::error_code error;
  for (const WaitingPart& w : Waiting(gameDir, board)) {
    if (w.serial > serial) {
      kept.newer = w.serial;
      return kept;
    }
    if (w.serial < serial) std::filesystem::remove(w.file, error);
  }
  const std::filesystem::path folder = gameDir / kRosterFolder;
  std::filesystem::create_directory(folder, error);
  // is_directory follows links, so a link is tested for separately. This check also covers a
  // failed create_directory, whose error is not looked at.
  if (std::filesystem::is_symlink(folder, error) || !std::filesystem::is_directory(folder, error)) {
    throw std::runtime_error(folder.string() + ": cannot be used for the rosters");
  }
  interbbs::WriteFileWhole(PartFile(gameDir, board, serial, part), payload);
  std::vector<std::string> payloads;
  // With parts 1 and 3 of 3 on disk, the loop stops at 2 and the payloads returned stay empty. A
  // file over the size limit counts as missing.
  for (int k = 1; k <= parts; ++k) {
    std::optional<std::string> bytes;
    try {
      bytes = interbbs::ReadFileWhole(PartFile(gameDir, board, serial, k), interbbs::kMaxPacketBytes);
    } catch (const interbbs::FileTooLarge&) {
    }
    if (!bytes) return kept;  // still missing
    payloads.push_back(std::move(*bytes));
  }
  kept.payloads = std::move(payloads);
  return kept;
}

void DropRosterParts(const std::filesystem::path& gameDir, const interbbs::FtnAddress& board) {
  std::error_code error;
  // Waiting has finished its listing before the first removal, so the folder does not change under
  // the iterator.
  for (const WaitingPart& w : Waiting(gameDir, board)) std::filesystem::remove(w.file, error);
}

}  // namespace challenge
