// Reading, writing and checking the node list mark.
#include "interbbs/node_list_mark.h"

#include <stdexcept>
#include <sys/stat.h>

#include "interbbs/durable_file.h"
#include "interbbs/standings_packet.h"
#include "interbbs/standings_text.h"
#include "records/record_file.h"

namespace interbbs {

namespace {

// Keeps in a small text file how far a board has come with its node lists, and judges offered and
// held lists by it. ReadNodeListMark gives the mark as stored, and MarkFor drops it when it
// belongs to another key. NodeListBehindMark does not look at keys, so it needs a mark that went
// through MarkFor. After a list is taken, MarkAfter builds the next mark for WriteNodeListMark to
// store.
constexpr std::string_view kFirstLine = "ballgame node list mark 1";
constexpr int64_t kDay = 86400;

}  // namespace

std::optional<NodeListMark> ReadNodeListMark(const std::filesystem::path& gameDir) {
  const std::filesystem::path file = gameDir / kNodeListMarkFile;
  struct stat info{};
  if (::lstat(file.c_str(), &info) != 0) return std::nullopt;
  // Only builds the exception, so that each failure below ends in the same advice to the sysop.
  auto damaged = [](const std::string& why) {
    return std::runtime_error(std::string(kNodeListMarkFile) + " " + why +
                              ": put it back from a backup, or delete it to take the next "
                              "node list signed in the last " +
                              std::to_string(kNewBoardNodeListDays) + " days");
  };
  // lstat does not follow a symbolic link, so a link under this name is refused here, as are a
  // folder and a pipe, before anything is opened. 4096 bytes still pass.
  if (!S_ISREG(info.st_mode) || info.st_size > 4096) throw damaged("is no small plain file");
  std::optional<std::string> text = ReadFileWhole(file);
  if (!text) throw damaged("cannot be read");
  LineReader reader(*text);
  reader.TakeFixed(kFirstLine);
  std::optional<std::string_view> id = reader.Take("league-id");
  if (id && !IsLeagueId(*id)) reader.Refuse("no league identifier (16 hex digits)");
  std::optional<int64_t> version = reader.TakeNumber("version", 1, kMaxNodeListVersion);
  std::optional<std::string_view> key = reader.Take("coordinator-key");
  std::optional<PublicKey> coordinatorKey = key ? ParsePublicKey(*key) : std::nullopt;
  if (key && !coordinatorKey) reader.Refuse("the key is no 64 hex digits");
  std::optional<std::string_view> current = reader.Take("current-key");
  std::optional<PublicKey> currentKey = current ? ParsePublicKey(*current) : std::nullopt;
  if (current && !currentKey) reader.Refuse("the key is no 64 hex digits");
  // Only past this test are all four fields known to be set.
  if (!reader.AtEnd()) throw damaged("is damaged: " + reader.refusal());
  return NodeListMark{std::string(*id), *version, *coordinatorKey, *currentKey};
}

// The lines must keep the order in which ReadNodeListMark takes them.
void WriteNodeListMark(const std::filesystem::path& gameDir, const NodeListMark& mark) {
  std::string text(kFirstLine);
  text += "\nleague-id: " + mark.leagueId + "\nversion: " + std::to_string(mark.version) +
          "\ncoordinator-key: " + mark.coordinatorKey.Text() +
          "\ncurrent-key: " + mark.currentKey.Text() + "\n";
  WriteFileWhole(gameDir / kNodeListMarkFile, WithCrc(std::move(text)));
  records::SyncDirectory(gameDir);
}

std::optional<NodeListMark> MarkFor(const std::optional<NodeListMark>& mark,
                                    const PublicKey& key) {
  // After a change from key K1 to K2 the mark holds K1 and K2, and either one in the coordinator
  // line keeps it; a third key finds no mark.
  if (mark && (mark->coordinatorKey == key || mark->currentKey == key)) return mark;
  return std::nullopt;
}

std::string NodeListBehindMark(const std::optional<NodeListMark>& mark, const NodeList* held,
                               const NodeList& offered, int64_t now) {
  if (mark) {
    // The league comes first, as versions of two leagues cannot be compared.
    if (offered.leagueId != mark->leagueId) {
      return "a node list of the league identifier " + offered.leagueId + ", not " +
             mark->leagueId + ", the league this board took lists of (" + kNodeListMarkFile + ")";
    }
    // The same version is refused too: a mark at 12 takes 13 but not 12.
    if (offered.version <= mark->version) {
      return "node list version " + std::to_string(offered.version) + " is not above version " +
             std::to_string(mark->version) + ", the highest this board ever took (" +
             kNodeListMarkFile + ")";
    }
    return {};
  }
  // Reached only without a mark, and a held list lifts the age limit. The limit is 30 * 86400 =
  // 2592000 seconds: a list of exactly that age passes, and one a second older is refused as "30
  // days ago", since the division drops the rest.
  if (!held && offered.time < now - kNewBoardNodeListDays * kDay) {
    return "node list version " + std::to_string(offered.version) + " was signed " +
           std::to_string((now - offered.time) / kDay) + " days ago, and a board with no " +
           kNodeListMarkFile + " takes none older than " +
           std::to_string(kNewBoardNodeListDays) + " days";
  }
  return {};
}

bool MarkDisowns(const std::filesystem::path& gameDir, const PublicKey& key,
                 const NodeList& held) {
  std::optional<NodeListMark> mark;
  try {
    mark = MarkFor(ReadNodeListMark(gameDir), key);
  } catch (const std::runtime_error&) {
    return false;
  }
  // An equal version is in order, because the mark is made from the list that was taken: with a
  // mark at 12 a held 12 stays and a held 11 is disowned.
  return mark && (mark->leagueId != held.leagueId || held.version < mark->version);
}

bool TakenUnderAnotherKey(const std::filesystem::path& gameDir, const PublicKey& key) {
  try {
    std::optional<NodeListMark> mark = ReadNodeListMark(gameDir);
    // No mark at all gives false as well. MarkFor decides here and in MarkDisowns, so for one
    // stored mark the two are never both true.
    return mark && !MarkFor(mark, key);
  } catch (const std::runtime_error&) {
    return false;
  }
}

NodeListMark MarkAfter(const std::optional<NodeListMark>& mark, const NodeList& taken,
                       const PublicKey& coordinatorKey, const PublicKey& newest) {
  NodeListMark next{taken.leagueId, taken.version, coordinatorKey, newest};
  // Within one league the version never falls: a mark at 12 and a list at 9 give 12. For another
  // league the count starts from the list's own version. The keys come from the arguments in
  // either case.
  if (mark && mark->leagueId == taken.leagueId && mark->version > next.version) {
    next.version = mark->version;
  }
  return next;
}

}  // namespace interbbs
