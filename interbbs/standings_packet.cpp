// Writing and reading standings packets.
#include "interbbs/standings_packet.h"

#include "interbbs/interbbs_config.h"

namespace interbbs {

namespace {

// Writes and reads standings packets in two forms, an unsigned one addressed to a single board and
// a signed one without an addressee. The first line tells the forms apart, and DecodePacket then
// reads both along one path, taking or passing over the lines that belong to one form only. The
// encoders and the decoder share a fixed line order and must change together. Decoding checks form
// and CRC but not who signed; SignedBy does that afterwards, from the same bytes and the result of
// the decoding.
constexpr std::string_view kFirstLine = "ballgame standings 1";
constexpr std::string_view kSignedFirstLine = "ballgame standings 2";

std::optional<std::string> TakeName(LineReader& reader, std::string_view key, size_t longest) {
  // Each nullopt from here leaves a refusal in the reader, so the caller can go on and find the
  // failure at AtEnd.
  std::optional<std::string_view> value = reader.Take(key);
  if (!value) return std::nullopt;
  if (value->size() > longest) {
    reader.Refuse("the " + std::string(key) + " name is longer than " +
                  std::to_string(longest) + " bytes");
    return std::nullopt;
  }
  if (!PrintableName(*value)) {
    reader.Refuse("a control byte in the " + std::string(key) + " name");
    return std::nullopt;
  }
  return std::string(*value);
}

// "K/N" with 1 <= K <= N and 2 <= N <= kMaxPacketParts, as the writer
// puts it (no leading zeros).
bool ParsePart(std::string_view text, int& part, int& parts) {
  size_t slash = text.find('/');
  if (slash == std::string_view::npos) return false;
  auto number = [](std::string_view digits, int& out) {
    // Two digits are enough for kMaxPacketParts and keep the int from overflowing. "0" and "01"
    // both fail on the leading zero.
    if (digits.empty() || digits.size() > 2 || digits[0] == '0') return false;
    out = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      out = out * 10 + (c - '0');
    }
    return true;
  };
  // "2/10" gives part 2 of 10. "3/2" parses but fails the range test below, as does "1/1", since a
  // send of one packet has no part line. The outputs may be set even when the result is false, so
  // they count only on true.
  if (!number(text.substr(0, slash), part) || !number(text.substr(slash + 1), parts)) return false;
  return parts >= 2 && parts <= kMaxPacketParts && part >= 1 && part <= parts;
}

}  // namespace

bool IsLeagueId(std::string_view text) {
  // Upper-case digits are refused, so an identifier has one spelling and can be compared as plain
  // text.
  if (text.size() != 16) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::string EncodeSignedPacket(const StandingsPacket& p, const SigningKey& key) {
  std::string text(kSignedFirstLine);
  // Nothing is held against the reader's limits here: a name too long or more than kMaxPacketClubs
  // clubs would be written and then refused by DecodePacket, so the caller must keep within them.
  // The part and base lines appear only when they apply, and their absence is itself read as
  // information.
  text += "\nleague: " + p.league + "\nleague-id: " + p.leagueId + "\nfrom: " + p.from.Text() +
          "\nboard: " + p.board + "\nepoch: " + std::to_string(p.epoch) +
          "\nsequence: " + std::to_string(p.sequence) +
          (p.parts > 1 ? "\npart: " + std::to_string(p.part) + "/" + std::to_string(p.parts) : "") +
          "\ntime: " + IsoTime(p.time) + (p.changes ? "\nbase: " + std::to_string(p.base) : "") +
          "\nclubs: " + std::to_string(p.clubs.size()) + "\n";
  for (const ClubStanding& club : p.clubs) text += ClubLine(club);
  // Signing comes after the last club line and before the CRC, so the signature covers all lines
  // above it and the CRC covers the signature too.
  text += "signature: " + SignatureText(key.Sign(text)) + "\n";
  return WithCrc(std::move(text));
}

bool SignedBy(std::string_view bytes, const PacketRead& read, const PublicKey& key) {
  // `bytes` must be the very text that `read` was decoded from. An unsigned packet has no
  // signature to check and gives false.
  if (!read.packet || read.packet->version != 2 || read.signedLength > bytes.size()) return false;
  return Verify(bytes.substr(0, read.signedLength), read.signature, key);
}

std::string EncodePacket(const StandingsPacket& p) {
  std::string text(kFirstLine);
  text += "\nleague: " + p.league + "\nfrom: " + p.from.Text() + "\nto: " + p.to.Text() +
          "\nboard: " + p.board + "\nsequence: " + std::to_string(p.sequence) +
          (p.parts > 1 ? "\npart: " + std::to_string(p.part) + "/" + std::to_string(p.parts) : "") +
          "\ntime: " + IsoTime(p.time) + "\nclubs: " + std::to_string(p.clubs.size()) + "\n";
  for (const ClubStanding& club : p.clubs) text += ClubLine(club);
  return WithCrc(std::move(text));
}

PacketRead DecodePacket(std::string_view bytes, bool readClubs) {
  // The size is tested first, before a CRC is run over the bytes.
  if (bytes.size() > kMaxPacketBytes) {
    return {std::nullopt, "too large: " + std::to_string(bytes.size()) + " bytes, at most " +
                              std::to_string(kMaxPacketBytes)};
  }
  StandingsPacket p;
  if (OpensWithLine(bytes, kSignedFirstLine)) {
    p.version = 2;
  } else if (!OpensWithLine(bytes, kFirstLine)) {
    return {std::nullopt, "not a standings packet"};
  }
  const bool signedForm = p.version == 2;
  LineReader reader(bytes);
  reader.TakeFixed(signedForm ? kSignedFirstLine : kFirstLine);
  std::optional<std::string> league = TakeName(reader, "league", kMaxLeagueName);
  std::optional<std::string_view> leagueId;
  if (signedForm) {
    leagueId = reader.Take("league-id");
    if (leagueId && !IsLeagueId(*leagueId)) {
      reader.Refuse("'" + std::string(*leagueId) + "' is no league identifier (16 hex digits)");
    }
  }
  std::optional<FtnAddress> from = TakeAddress(reader, "from");
  // The signed form has no "to" line, so a default address is supplied here, as a zero epoch is
  // for the unsigned form below. That way both forms pass through the same dereferences at the
  // end.
  std::optional<FtnAddress> to = signedForm ? std::optional<FtnAddress>(FtnAddress{})
                                            : TakeAddress(reader, "to");
  std::optional<std::string> board = TakeName(reader, "board", kMaxBoardName);
  std::optional<int64_t> epoch =
      signedForm ? reader.TakeNumber("epoch", 0, INT32_MAX) : std::optional<int64_t>(0);
  std::optional<int64_t> sequence = reader.TakeNumber("sequence", 1, INT64_MAX);
  // The line may be left out, so it is peeked at first; without it part and parts both stay 1.
  if (reader.ok() && reader.PeekKey("part")) {
    std::optional<std::string_view> part = reader.Take("part");
    if (part && !ParsePart(*part, p.part, p.parts)) {
      reader.Refuse("'" + std::string(*part) + "' is no part K/N of 2 to " +
                    std::to_string(kMaxPacketParts) + " parts");
    }
  }
  std::optional<std::string_view> time = reader.Take("time");
  std::optional<int64_t> when = time ? ParseIsoTime(*time) : std::nullopt;
  if (time && !when) reader.Refuse("'" + std::string(*time) + "' is no time");
  if (signedForm) {
    // The presence of a base line is all that marks a packet of changes; without it the club list
    // is a whole one.
    p.changes = reader.PeekKey("base");
    if (p.changes) p.base = reader.TakeNumber("base", 1, INT64_MAX).value_or(0);
  }
  std::optional<int64_t> clubs =
      reader.TakeNumber("clubs", 0, static_cast<int64_t>(kMaxPacketClubs));
  if (clubs) {
    // The count was bounded before the loop, so "clubs: 10001" is refused without reading a club.
    // Testing ok() ends the loop at the first bad line.
    for (int64_t k = 0; k < *clubs && reader.ok(); ++k) {
      std::optional<ClubStanding> club = reader.TakeClub();
      if (club && readClubs) p.clubs.push_back(std::move(*club));
    }
  }
  PacketRead read;
  // The signature must be taken before AtEnd, which would otherwise refuse it as a line too many.
  // SignedLength takes this line to be the last before the CRC line, and AtEnd confirms that
  // below.
  if (signedForm && reader.ok()) {
    std::optional<Signature> signature = TakeSignature(reader);
    if (signature) {
      read.signature = *signature;
      read.signedLength = SignedLength(bytes);
    }
  }
  // From here on every optional holds a value, since a missing or malformed line would have left a
  // refusal.
  if (!reader.AtEnd()) return {std::nullopt, reader.refusal()};
  read.clubCount = static_cast<size_t>(*clubs);
  if (signedForm) p.leagueId = std::string(*leagueId);
  p.epoch = *epoch;
  p.league = *league;
  p.from = *from;
  p.to = *to;
  p.board = *board;
  p.sequence = *sequence;
  p.time = *when;
  read.packet = std::move(p);
  return read;
}

}  // namespace interbbs
