// Writing, reading, checking and routing parcels.
#include "interbbs/league_parcel.h"

#include <stdexcept>

#include "interbbs/league_exchange.h"
#include "interbbs/league_mail.h"
#include "interbbs/node_list.h"
#include "interbbs/standings_packet.h"
#include "interbbs/standings_text.h"

namespace interbbs {

namespace {

// The first line tells the two forms apart: the second form carries an epoch line, the first has
// none.
constexpr std::string_view kFirstLine = "ballgame parcel 1";
constexpr std::string_view kEpochLine = "ballgame parcel 2";

// Rosters are answered after the switch, so that every path returns a word. DecodeParcel compares
// against the same four words, so a new kind needs both.
const char* KindWord(ParcelKind kind) {
  switch (kind) {
    case ParcelKind::kResult:
      return "result";
    case ParcelKind::kAnswer:
      return "answer";
    case ParcelKind::kLimits:
      return "limits";
    case ParcelKind::kRosters:
      break;
  }
  return "rosters";
}

// Writes everything that gets signed. DecodeParcel reads the fields in this same order and expects
// the optional ones at these places, so a field added or moved here must be added or moved there
// too.
std::string Body(const Parcel& p) {
  std::string text(p.epoch ? kEpochLine : kFirstLine);
  text += "\nleague: " + p.league + "\n";
  if (!p.leagueId.empty()) text += "league-id: " + p.leagueId + "\n";
  text += "from: " + p.from.Text() + "\n";
  if (p.epoch) text += "epoch: " + std::to_string(*p.epoch) + "\n";
  if (p.to) text += "to: " + p.to->Text() + "\n";
  text += std::string("kind: ") + KindWord(p.kind) + "\nserial: " + std::to_string(p.serial) +
          "\n";
  // Left out for a parcel of one part: DecodeParcel refuses "1/1" and takes a missing line as a
  // single part.
  if (p.parts > 1) text += "part: " + std::to_string(p.part) + "/" + std::to_string(p.parts) + "\n";
  text += "time: " + IsoTime(p.time) + "\n";
  if (p.kind == ParcelKind::kRosters && !p.seed.empty()) text += "seed: " + p.seed + "\n";
  // Each payload line gets its own label, so its text cannot pass for a field. "a\nb" becomes two
  // lines and is read back as "a\nb\n": a missing last newline is added. An empty payload writes
  // no line at all.
  for (size_t start = 0; start < p.payload.size();) {
    size_t end = p.payload.find('\n', start);
    if (end == std::string::npos) end = p.payload.size();
    text += "line: ";
    text.append(p.payload, start, end - start);
    text += "\n";
    start = end + 1;
  }
  return text;
}

}  // namespace

// The signature covers the body alone, and the checksum is put on last, over the text with the
// signature in it.
std::string EncodeParcel(const Parcel& parcel, const SigningKey* key) {
  std::string text = Body(parcel);
  if (key) text += "signature: " + SignatureText(key->Sign(text)) + "\n";
  return WithCrc(std::move(text));
}

bool LooksLikeParcel(std::string_view bytes) {
  return OpensWithLine(bytes, kFirstLine) || OpensWithLine(bytes, kEpochLine);
}

// Reads the form only. Whether the sender, the signature and the epoch hold is for ParcelFault,
// which needs the node list. On a refusal `parcel` stays empty and `refusal` says why.
ParcelRead DecodeParcel(std::string_view bytes) {
  ParcelRead read;
  if (bytes.size() > kMaxPacketBytes || !LooksLikeParcel(bytes)) {
    read.refusal = "not a parcel of the league";
    return read;
  }
  const bool withEpoch = OpensWithLine(bytes, kEpochLine);
  LineReader reader(bytes);
  reader.TakeFixed(withEpoch ? kEpochLine : kFirstLine);
  Parcel p;
  if (std::optional<std::string_view> league = reader.Take("league")) {
    if (league->empty() || league->size() > kMaxLeagueName || !PrintableName(*league)) {
      reader.Refuse("no league name of 1 to 40 printable bytes");
    }
    p.league = std::string(*league);
  }
  if (reader.PeekKey("league-id")) {
    std::optional<std::string_view> id = reader.Take("league-id");
    if (id && !IsLeagueId(*id)) reader.Refuse("no league identifier (16 hex digits)");
    if (id) p.leagueId = std::string(*id);
  }
  // Adds a reason only for a value that is there but does not parse.
  auto address = [&](std::string_view key) -> std::optional<FtnAddress> {
    std::optional<std::string_view> value = reader.Take(key);
    std::optional<FtnAddress> parsed = value ? ParseFtnAddress(*value) : std::nullopt;
    if (value && !parsed) reader.Refuse("no zone:net/node address");
    return parsed;
  };
  std::optional<FtnAddress> from = address("from");
  // Set for the second form alone, so that Body would write the parcel again under the same first
  // line.
  if (withEpoch) p.epoch = reader.TakeNumber("epoch", 0, INT32_MAX);
  if (reader.PeekKey("to")) p.to = address("to");
  if (std::optional<std::string_view> kind = reader.Take("kind")) {
    if (*kind == "rosters") {
      p.kind = ParcelKind::kRosters;
    } else if (*kind == "result") {
      p.kind = ParcelKind::kResult;
    } else if (*kind == "answer") {
      p.kind = ParcelKind::kAnswer;
    } else if (*kind == "limits") {
      p.kind = ParcelKind::kLimits;
    } else {
      reader.Refuse("no kind of parcel this door knows ('rosters', 'result', 'answer' or 'limits')");
    }
  }
  std::optional<int64_t> serial = reader.TakeNumber("serial", 0, (int64_t{1} << 53) - 1);
  if (reader.PeekKey("part")) {
    std::optional<std::string_view> part = reader.Take("part");
    const size_t slash = part ? part->find('/') : std::string_view::npos;
    if (part && slash != std::string_view::npos) {
      // atoi ignores what follows the digits, so the numbers are written out again below and
      // compared with the text: "2/3" passes, while "02/3" and "2/3x" do not.
      p.part = std::atoi(std::string(part->substr(0, slash)).c_str());
      p.parts = std::atoi(std::string(part->substr(slash + 1)).c_str());
    }
    if (part && (slash == std::string_view::npos || p.parts < 2 || p.parts > kMaxPacketParts ||
                 p.part < 1 || p.part > p.parts ||
                 *part != std::to_string(p.part) + "/" + std::to_string(p.parts))) {
      reader.Refuse("no part N/M of at most " + std::to_string(kMaxPacketParts) + " parts");
    }
  }
  std::optional<std::string_view> time = reader.Take("time");
  std::optional<int64_t> when = time ? ParseIsoTime(*time) : std::nullopt;
  if (time && !when) reader.Refuse("'" + std::string(*time) + "' is no time");
  // Only rosters have a seed; in any other kind the line is not taken here.
  if (p.kind == ParcelKind::kRosters && reader.PeekKey("seed")) {
    std::optional<std::string_view> seed = reader.Take("seed");
    if (seed && (seed->size() != 32 ||
                 seed->find_first_not_of("0123456789abcdef") != std::string_view::npos)) {
      reader.Refuse("no seed of 32 lower-case hex digits");
    }
    if (seed) p.seed = std::string(*seed);
  }
  while (reader.ok() && reader.PeekKey("line")) {
    std::optional<std::string_view> line = reader.Take("line");
    if (!line) break;
    p.payload.append(*line);
    p.payload += '\n';
  }
  // A parcel without a signature is still read, since leagues without a coordinator send none.
  // ParcelFault decides whether one was needed.
  if (reader.ok() && reader.PeekKey("signature")) {
    std::optional<Signature> signature = TakeSignature(reader);
    if (signature) {
      read.signed_ = true;
      read.signature = *signature;
    }
  }
  if (!reader.AtEnd()) {
    read.refusal = reader.refusal();
    return read;
  }
  // The three values are used without a test of their own: this relies on AtEnd being false once
  // any field was missing or refused, so it must stay below that check.
  p.from = *from;
  p.serial = *serial;
  p.time = *when;
  // Kept so that ParcelFault can check the signature over the bytes as they came, not over a
  // parcel written anew.
  if (read.signed_) {
    read.signedLength = SignedLength(bytes);
  }
  read.parcel = std::move(p);
  return read;
}

// The two letters differ by kind and from those of standings, node lists and requests. Rosters
// also carry the part, as the parts of one share a serial. The link keeps copies for several
// neighbours apart.
std::string ParcelFileName(const Parcel& p, const FtnAddress& link) {
  const std::string tail = DottedAddress(p.from) + "-" + DottedAddress(link) + "-" +
                           LeagueTag(p.league) + ".lgs";
  if (p.kind == ParcelKind::kResult) return "lx" + std::to_string(p.serial) + "-" + tail;
  if (p.kind == ParcelKind::kAnswer) return "lw" + std::to_string(p.serial) + "-" + tail;
  if (p.kind == ParcelKind::kLimits) return "lm" + std::to_string(p.serial) + "-" + tail;
  return "lr" + std::to_string(p.serial) + "-" + std::to_string(p.part) + "-" + tail;
}

// Works on its own copy of the parcel and overwrites the league and the sender, so a caller need
// not set them. With a coordinator the parcel is signed and may travel over other boards; without
// one it goes unsigned and straight to each peer.
void SendParcel(const std::filesystem::path& gameDir, const InterBbsConfig& config, Parcel parcel,
                std::chrono::milliseconds patience) {
  parcel.league = config.league;
  parcel.from = config.address;
  if (config.HasCoordinator()) {
    // Must come first: the node list and this board's entry in it are used right below without a
    // check.
    if (std::string why = CannotSend(config); !why.empty()) throw std::runtime_error(why);
    parcel.leagueId = config.nodeList->leagueId;
    parcel.epoch = config.nodeList->Find(config.address)->epoch;
    std::vector<FtnAddress> links;
    if (parcel.to) {
      if (!config.FindPeer(*parcel.to)) {
        throw std::runtime_error(parcel.to->Text() + " is not a board of the league's node list");
      }
      // The addressee may be several boards away. The file goes to the next board on the way,
      // while `to` keeps naming the last one, and ParcelLinks finds the next step there.
      std::optional<FtnAddress> hop = config.nodeList->NextHop(config.address, *parcel.to);
      if (!hop) throw std::runtime_error("no way to " + parcel.to->Text() + " in the node list");
      links.push_back(*hop);
    } else {
      // A parcel for everyone starts with the direct neighbours; each of them passes it on by
      // ParcelLinks.
      links = config.nodeList->Neighbours(config.address);
    }
    // Signed once for all links: the link appears in the file name only, so every neighbour gets
    // the same bytes.
    SigningKey key = OwnKey(gameDir, config);
    const std::string bytes = EncodeParcel(parcel, &key);
    for (const FtnAddress& link : links) {
      SendToLink(config, link, ParcelFileName(parcel, link), bytes, patience);
    }
    return;
  }
  // No board passes parcels on in such a league, so the addressee must be a direct peer. The
  // league identifier and the epoch stay as the caller gave them and must be empty, or the
  // receiver's ParcelFault refuses the parcel.
  if (parcel.to) {
    if (!config.FindPeer(*parcel.to)) {
      throw std::runtime_error(parcel.to->Text() + " is not a peer of this board");
    }
    SendToLink(config, *parcel.to, ParcelFileName(parcel, *parcel.to),
               EncodeParcel(parcel, nullptr), patience);
    return;
  }
  // Each peer gets a parcel addressed to it by name, because ParcelFault refuses one without an
  // addressee in a league without a coordinator.
  for (const Peer& peer : config.peers) {
    parcel.to = peer.address;
    SendToLink(config, peer.address, ParcelFileName(parcel, peer.address),
               EncodeParcel(parcel, nullptr), patience);
  }
}

// Returns "" for a parcel to be taken or passed on, else the reason against it. The order matters:
// the sender is looked up before the signature, because its key comes from the node list, and the
// addressee and epoch are judged only once the signature holds.
std::string ParcelFault(const InterBbsConfig& config, std::string_view bytes,
                        const ParcelRead& read) {
  if (!read.parcel) return read.refusal;
  const Parcel& p = *read.parcel;
  const std::string what = std::string("a parcel of ") + KindWord(p.kind);
  if (!config.HasCoordinator()) {
    if (read.signed_ || !p.leagueId.empty() || p.epoch) {
      return what + " of a league with a coordinator, but this board's has none";
    }
    if (!config.FindPeer(p.from)) return what + " from " + p.from.Text() + ", which no peer line names";
    if (!p.to || *p.to != config.address) {
      return what + " addressed to " + (p.to ? p.to->Text() : std::string("every board")) +
             ", not to this board (" + config.address.Text() + ")";
    }
    return {};
  }
  if (!read.signed_) return what + " without a signature, in a league with a coordinator";
  if (!config.nodeList) return what + ", but this board has no node list yet";
  if (p.leagueId != config.nodeList->leagueId) {
    return what + " of the league identifier " + p.leagueId + ", not " + config.nodeList->leagueId;
  }
  // Asked before the lookup below, so that a removed board gets its own reason and not that of an
  // unknown one.
  if (config.nodeList->Gone(p.from)) {
    return what + " from " + p.from.Text() + ", which the coordinator removed from the league";
  }
  const Peer* origin = config.FindPeer(p.from);
  if (!origin) {
    if (p.from == config.address) return what + ": this board's own, come back";
    return what + " from " + p.from.Text() + ", which the node list does not name";
  }
  // substr quietly shortens a count past the end, so the length is checked first.
  if (read.signedLength > bytes.size() ||
      !Verify(bytes.substr(0, read.signedLength), read.signature, origin->key)) {
    return what + " whose signature is not " + p.from.Text() + "'s: forged, or changed on the way";
  }
  // Being for another board is no fault here, as this one may lie on the way; only an addressee
  // the list does not know is refused.
  if (p.to && *p.to != config.address && !config.FindPeer(*p.to)) {
    return what + " for " + p.to->Text() + ", which the node list does not name";
  }
  // Only an older epoch is a fault. With 3 in the node list, a parcel of 2 is refused here, 3
  // passes, and 4 passes too but is held by ParcelWaits.
  if (p.epoch && *p.epoch < origin->epoch) {
    return what + " of the epoch " + std::to_string(*p.epoch) + ", before the node list's " +
           std::to_string(origin->epoch) + " for " + p.from.Text();
  }
  return {};
}

// Meant for a parcel that ParcelFault found no fault in. A reason here means that this board's
// node list is behind the sender's, so the parcel should be kept and tried again; "" means no
// wait.
std::string ParcelWaits(const InterBbsConfig& config, const Parcel& p) {
  const Peer* origin = config.HasCoordinator() ? config.FindPeer(p.from) : nullptr;
  if (!origin || !p.epoch || *p.epoch <= origin->epoch) return {};
  return std::string("a parcel of ") + KindWord(p.kind) + " of the epoch " +
         std::to_string(*p.epoch) + ", after the node list's " + std::to_string(origin->epoch) +
         ": waiting for a newer node list";
}

// Gives the boards to pass a parcel on to. One for everyone goes on by the node list, which is
// told the sender as well as this board; one for a single board takes the next step towards it.
// The result is empty for a parcel that ends here, and also when there is no way on.
std::vector<FtnAddress> ParcelLinks(const InterBbsConfig& config, const Parcel& parcel) {
  if (!config.HasCoordinator() || !config.nodeList) return {};
  if (!parcel.to) return config.nodeList->ForwardTo(config.address, parcel.from);
  if (*parcel.to == config.address) return {};
  std::optional<FtnAddress> hop = config.nodeList->NextHop(config.address, *parcel.to);
  if (!hop) return {};
  return {*hop};
}

// Does not exclude passing on: a parcel without an addressee is for this board and may have links
// in ParcelLinks too, so a caller must ask both.
bool ParcelIsForThisBoard(const InterBbsConfig& config, const Parcel& parcel) {
  return !parcel.to || *parcel.to == config.address;
}

}  // namespace interbbs
