// Writing and reading snapshot requests.
#include "interbbs/snapshot_request.h"

#include "interbbs/standings_packet.h"
#include "interbbs/standings_text.h"

namespace interbbs {

namespace {

// Turns a snapshot request into signed text closed by a CRC line, and back again. Encoding builds
// the lines, signs them and adds the CRC last; decoding has LineReader check the CRC first and
// then takes the lines in the same fixed order, so a change to one side needs the same change to
// the other. A decoded request is only well formed: its signature and signedLength are handed on
// for the check against a key.
constexpr std::string_view kFirstLine = "ballgame snapshot request 1";

}  // namespace

std::string EncodeSnapshotRequest(const SnapshotRequest& r, const SigningKey& key) {
  std::string text(kFirstLine);
  text += "\nleague-id: " + r.leagueId + "\nfrom: " + r.from.Text() + "\nfor: " +
          r.asked.Text() + "\ntime: " + IsoTime(r.time) + "\n";
  // The right side is worked out before text grows, so the signature covers everything up to the
  // time line's LF and not its own line.
  text += "signature: " + SignatureText(key.Sign(text)) + "\n";
  return WithCrc(std::move(text));
}

bool LooksLikeSnapshotRequest(std::string_view bytes) {
  return OpensWithLine(bytes, kFirstLine);
}

SnapshotRequestRead DecodeSnapshotRequest(std::string_view bytes) {
  SnapshotRequestRead read;
  if (bytes.size() > 4096 || !LooksLikeSnapshotRequest(bytes)) {
    read.refusal = "not a snapshot request";
    return read;
  }
  LineReader reader(bytes);
  reader.TakeFixed(kFirstLine);
  SnapshotRequest r;
  std::optional<std::string_view> id = reader.Take("league-id");
  if (id && !IsLeagueId(*id)) reader.Refuse("no league identifier (16 hex digits)");
  std::optional<FtnAddress> addresses[2];
  const char* keys[2] = {"from", "for"};
  for (int k = 0; k < 2; ++k) {
    std::optional<std::string_view> value = reader.Take(keys[k]);
    addresses[k] = value ? ParseFtnAddress(*value) : std::nullopt;
    if (value && !addresses[k]) reader.Refuse("no zone:net/node address");
  }
  std::optional<std::string_view> time = reader.Take("time");
  std::optional<int64_t> when = time ? ParseIsoTime(*time) : std::nullopt;
  if (time && !when) reader.Refuse("'" + std::string(*time) + "' is no time");
  std::optional<Signature> signature = TakeSignature(reader);
  // Each value that failed above left a refusal in the reader, and a refusal makes AtEnd false.
  // Past this test every optional holds a value and can be dereferenced.
  if (!reader.AtEnd()) {
    read.refusal = reader.refusal();
    return read;
  }
  r.leagueId = std::string(*id);
  r.from = *addresses[0];
  r.asked = *addresses[1];
  r.time = *when;
  read.signature = *signature;
  read.signedLength = SignedLength(bytes);
  read.request = r;
  return read;
}

}  // namespace interbbs
