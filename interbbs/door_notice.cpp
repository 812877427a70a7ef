// Writing, reading, sending and keeping door notices.
#include "interbbs/door_notice.h"

#include <sys/stat.h>

#include <algorithm>
#include <charconv>

#include "interbbs/durable_file.h"
#include "interbbs/league_mail.h"
#include "interbbs/standings_packet.h"
#include "interbbs/standings_text.h"

namespace interbbs {

namespace {

// Turns door notices into signed text and back, and keeps two small files in the game directory. A
// sending board goes through SendDoorNoticeWhenDue, which encodes a notice, hands it to the
// outbound in place of an older one and then notes the time. On the receiving side
// DecodeDoorNotice only parses, leaving the signature to its caller, and RecordDoorNotices merges
// notices into the kept list. Both readers work through a LineReader that takes the lines in a
// fixed order, so a writer and its reader must change together.
constexpr std::string_view kFirstLine = "ballgame door notice 1";
constexpr std::string_view kListFirstLine = "ballgame door notices 1";

// The whole text has to be one number of at least 0: "12" gives 12, while "", "-1" and "12 " give
// nothing.
std::optional<int64_t> Number(std::string_view text) {
  int64_t n = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (error != std::errc() || end != text.data() + text.size() || n < 0) return std::nullopt;
  return n;
}

}  // namespace

std::string EncodeDoorNotice(const DoorNotice& n, const SigningKey& key) {
  std::string text(kFirstLine);
  text += "\nleague-id: " + n.leagueId + "\nfrom: " + n.from.Text() + "\nreads: " +
          std::to_string(n.reads) + "\ntime: " + IsoTime(n.time) + "\n";
  // The signature covers all the text before its own line, so those lines must be complete by now;
  // DecodeDoorNotice reports that length as signedLength.
  text += "signature: " + SignatureText(key.Sign(text)) + "\n";
  return WithCrc(std::move(text));
}

bool LooksLikeDoorNotice(std::string_view bytes) { return OpensWithLine(bytes, kFirstLine); }

DoorNoticeRead DecodeDoorNotice(std::string_view bytes) {
  DoorNoticeRead read;
  // The size is held to 4096 bytes before any line is parsed.
  if (bytes.size() > 4096 || !LooksLikeDoorNotice(bytes)) {
    read.refusal = "not a door notice";
    return read;
  }
  LineReader reader(bytes);
  reader.TakeFixed(kFirstLine);
  std::optional<std::string_view> id = reader.Take("league-id");
  if (id && !IsLeagueId(*id)) reader.Refuse("no league identifier (16 hex digits)");
  std::optional<FtnAddress> from = TakeAddress(reader, "from");
  std::optional<int64_t> reads = reader.TakeNumber("reads", 1, 1000);
  std::optional<std::string_view> time = reader.Take("time");
  std::optional<int64_t> when = time ? ParseIsoTime(*time) : std::nullopt;
  // Only a time line that was there but did not parse is refused here; a missing one is left to
  // the reader's own refusal.
  if (time && !when) reader.Refuse("'" + std::string(*time) + "' is no time");
  std::optional<Signature> signature = TakeSignature(reader);
  // The optionals are dereferenced below without a check, which relies on AtEnd() being false
  // after any failed take or refusal above.
  if (!reader.AtEnd()) {
    read.refusal = reader.refusal();
    return read;
  }
  read.notice = DoorNotice{std::string(*id), *from, static_cast<int>(*reads), *when};
  read.signature = *signature;
  read.signedLength = SignedLength(bytes);
  return read;
}

std::string DoorNoticeFileName(const std::string& league, const FtnAddress& board, int64_t time,
                               const FtnAddress& link) {
  return "ld" + std::to_string(time) + "-" + DottedAddress(board) + "-" + DottedAddress(link) +
         "-" + LeagueTag(league) + ".lgs";
}

std::function<bool(const std::string&)> OlderDoorNotice(const std::string& league,
                                                         const FtnAddress& board,
                                                         const FtnAddress& link) {
  // The tail is the name from DoorNoticeFileName without its time, so notices of any time match.
  // The two must keep the same layout, or older notices pile up in the outbound.
  const std::string tail =
      "-" + DottedAddress(board) + "-" + DottedAddress(link) + "-" + LeagueTag(league) + ".lgs";
  return [tail](const std::string& name) { return name.starts_with("ld") && name.ends_with(tail); };
}

std::vector<DoorNotice> ReadDoorNotices(const std::filesystem::path& gameDir) {
  std::vector<DoorNotice> notices;
  const std::filesystem::path file = gameDir / kDoorNoticesFile;
  struct stat info{};
  // A missing file, a symbolic link, anything else not a regular file and a file beyond 64 bytes a
  // node plus 1024 all read as no notices.
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size > static_cast<off_t>(kMaxNodes * 64 + 1024)) {
    return notices;
  }
  std::optional<std::string> text = ReadFileWhole(file);
  if (!text) return notices;
  LineReader reader(*text);
  reader.TakeFixed(kListFirstLine);
  std::optional<int64_t> count = reader.TakeNumber("boards", 0, kMaxNodes);
  for (int64_t k = 0; count && k < *count && reader.ok(); ++k) {
    std::optional<std::string_view> line = reader.Take("board");
    if (!line) break;
    // "ADDRESS READS SECONDS"
    size_t a = line->find(' '), b = line->rfind(' ');
    std::optional<FtnAddress> address =
        a == std::string_view::npos ? std::nullopt : ParseFtnAddress(line->substr(0, a));
    std::optional<int64_t> reads, time;
    // In "1:234/8 2 1766555000" the first space is at 7 and the last at 9, so the form is "2".
    // With one space or none, a equals b and the line is refused; a fourth field lands in the
    // middle part, which Number refuses.
    if (a != b) {
      reads = Number(line->substr(a + 1, b - a - 1));
      time = Number(line->substr(b + 1));
    }
    if (!address || !reads || !time || *reads > 1000) {
      reader.Refuse("a board line needs an address, a form and a time");
      break;
    }
    notices.push_back({{}, *address, static_cast<int>(*reads), *time});
  }
  // One bad line drops the notices already read too, so a damaged list is never used in part.
  if (!reader.AtEnd()) notices.clear();
  return notices;
}

void RecordDoorNotices(const std::filesystem::path& gameDir, const std::vector<DoorNotice>& fresh,
                       const NodeList& list) {
  std::vector<DoorNotice> notices = ReadDoorNotices(gameDir);
  for (const DoorNotice& n : fresh) {
    auto old = std::find_if(notices.begin(), notices.end(),
                            [&](const DoorNotice& o) { return o.from == n.from; });
    if (old == notices.end()) {
      notices.push_back(n);
    } else if (n.time >= old->time) {
      *old = n;
    }
  }
  // This also drops notices kept earlier from boards that are no longer on the list.
  std::erase_if(notices, [&](const DoorNotice& n) { return !list.Find(n.from); });
  std::string text(kListFirstLine);
  text += "\nboards: " + std::to_string(notices.size()) + "\n";
  for (const DoorNotice& n : notices) {
    text += "board: " + n.from.Text() + " " + std::to_string(n.reads) + " " +
            std::to_string(n.time) + "\n";
  }
  WriteFileWhole(gameDir / kDoorNoticesFile, WithCrc(std::move(text)));
}

void SendDoorNoticeWhenDue(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                           const SigningKey& key, bool whole, int64_t now,
                           std::chrono::milliseconds patience) {
  if (!config.nodeList || config.IsCoordinator()) return;
  const std::filesystem::path sent = gameDir / kDoorNoticeSentFile;
  std::optional<std::string> last = ReadFileWhole(sent);
  // The text must end in a newline; a file that is missing, empty or cut short counts as never
  // sent, which makes the notice due.
  std::optional<int64_t> when = last && !last->empty() && last->back() == '\n'
                                    ? Number(std::string_view(*last).substr(0, last->size() - 1))
                                    : std::nullopt;
  // Seven days are 604800 seconds. A stored time later than now, as after the clock was set back,
  // does not hold the notice up.
  if (!whole && when && *when <= now && now - *when < kDoorNoticeDays * 86400) return;
  const DoorNotice notice{config.nodeList->leagueId, config.address, kNodeListFormRead, now};
  const FtnAddress link = config.nodeList->HubOf(config.address);
  SendToLink(config, link, DoorNoticeFileName(config.league, config.address, now, link),
             EncodeDoorNotice(notice, key), patience,
             OlderDoorNotice(config.league, config.address, link));
  // Noted only after the sending succeeded: if SendToLink throws, the old time stays and the
  // notice is still due on the next call.
  WriteFileWhole(sent, std::to_string(now) + "\n");
}

}  // namespace interbbs
