// Writing and reading join requests, and the coordinator's list of them.
#include "interbbs/join_request.h"

#include "interbbs/durable_file.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/standings_packet.h"
#include "interbbs/standings_text.h"

namespace interbbs {

namespace {

constexpr std::string_view kFirstLine = "ballgame join request 1";
constexpr std::string_view kListFirstLine = "ballgame join requests 1";

// The text that is signed, and the one place that sets the order of the fields: TakeRequest must
// take them in the same order. EncodeJoinRequest signs it, DecodeJoinRequest builds it again to
// check the signature, and WriteJoinRequests stores it without its first line.
std::string Body(const JoinRequest& r) {
  std::string text(kFirstLine);
  text += "\nleague: " + r.league + "\nfrom: " + r.from.Text() + "\nboard: " + r.board +
          "\nhub: " + (r.hub ? r.hub->Text() : "-") + "\nkey: " + r.key.Text() +
          "\ntime: " + IsoTime(r.time) + "\n";
  return text;
}

// The request's lines after its first, up to its signature.
std::optional<JoinRequest> TakeRequest(LineReader& reader) {
  // Reads on past a faulty field and tests each value before use, then gives a request only if the
  // reader refused nothing.
  JoinRequest r;
  std::optional<std::string_view> league = reader.Take("league");
  if (league && (league->empty() || league->size() > kMaxLeagueName || !PrintableName(*league))) {
    reader.Refuse("the league name is empty, longer than 40 bytes or holds a control byte");
  }
  std::optional<std::string_view> from = reader.Take("from");
  std::optional<FtnAddress> address = from ? ParseFtnAddress(*from) : std::nullopt;
  if (from && !address) reader.Refuse("'" + std::string(*from) + "' is no zone:net/node address");
  std::optional<std::string_view> board = reader.Take("board");
  if (board && (board->empty() || board->size() > kMaxBoardName || !PrintableName(*board))) {
    reader.Refuse("the board name is empty, longer than 40 bytes or holds a control byte");
  }
  std::optional<std::string_view> hub = reader.Take("hub");
  std::optional<FtnAddress> hubAddress =
      hub && *hub != "-" ? ParseFtnAddress(*hub) : std::nullopt;
  // Both "-" and a faulty address leave hubAddress empty; only the second is refused.
  if (hub && *hub != "-" && !hubAddress) reader.Refuse("the hub is no zone:net/node address");
  std::optional<std::string_view> key = reader.Take("key");
  std::optional<PublicKey> publicKey = key ? ParsePublicKey(*key) : std::nullopt;
  // Comparing with the key's own text admits one spelling only, the one Body writes when the
  // signature is checked.
  if (key && (!publicKey || publicKey->Text() != *key)) {
    reader.Refuse("the key is no 64 lower-case hex digits");
  }
  std::optional<std::string_view> time = reader.Take("time");
  std::optional<int64_t> when = time ? ParseIsoTime(*time) : std::nullopt;
  if (time && !when) reader.Refuse("'" + std::string(*time) + "' is no time");
  // The dereferences below depend on this return: past it, every field was there and parsed.
  if (!reader.ok()) return std::nullopt;
  r.league = std::string(*league);
  r.from = *address;
  r.board = std::string(*board);
  r.hub = hubAddress;
  r.key = *publicKey;
  r.time = *when;
  return r;
}

}  // namespace

std::string EncodeJoinRequest(const JoinRequest& request, const SigningKey& key) {
  std::string text = Body(request);
  // The signature covers the body from its first line to the time; the checksum is added last and
  // so covers the signature too.
  text += "signature: " + SignatureText(key.Sign(text)) + "\n";
  return WithCrc(std::move(text));
}

bool LooksLikeJoinRequest(std::string_view bytes) {
  return OpensWithLine(bytes, kFirstLine);
}

JoinRequestRead DecodeJoinRequest(std::string_view bytes) {
  // The size is checked first, so an oversized packet is turned away before any parsing.
  if (bytes.size() > 4096) return {std::nullopt, "too large for a join request"};
  if (!LooksLikeJoinRequest(bytes)) return {std::nullopt, "not a join request"};
  LineReader reader(bytes);
  reader.TakeFixed(kFirstLine);
  std::optional<JoinRequest> request = TakeRequest(reader);
  std::optional<Signature> signature = TakeSignature(reader);
  // Must come before the dereferences below, since a refused read may leave the request or
  // signature empty.
  if (!reader.AtEnd()) return {std::nullopt, reader.refusal()};
  // Signed by the key it brings: whoever sent it holds that key.
  const std::string body = Body(*request);
  // Checked against the body built from the parsed fields, not the bytes received, so a field that
  // Body would write differently fails here.
  if (!Verify(body, *signature, request->key)) {
    return {std::nullopt, "its signature is not of the key it carries"};
  }
  return {std::move(request), {}};
}

std::vector<JoinRequest> ReadJoinRequests(const std::filesystem::path& gameDir) {
  std::optional<std::string> text = ReadFileWhole(gameDir / kJoinRequestsFile);
  std::vector<JoinRequest> requests;
  // A file that is not there reads as an empty list; a damaged one throws below.
  if (!text) return requests;
  LineReader reader(*text);
  reader.TakeFixed(kListFirstLine);
  std::optional<int64_t> count = reader.TakeNumber("requests", 0, kMaxNodes);
  // Stops at the first refusal, so a false count cannot keep the loop running over a broken file.
  for (int64_t k = 0; count && k < *count && reader.ok(); ++k) {
    if (std::optional<JoinRequest> r = TakeRequest(reader)) requests.push_back(std::move(*r));
  }
  if (!reader.AtEnd()) {
    throw std::runtime_error(std::string(kJoinRequestsFile) + " is damaged: " + reader.refusal());
  }
  return requests;
}

void WriteJoinRequests(const std::filesystem::path& gameDir,
                       const std::vector<JoinRequest>& requests) {
  std::string text(kListFirstLine);
  // ReadJoinRequests takes a count of at most kMaxNodes, so a longer list would be written but not
  // read back.
  text += "\nrequests: " + std::to_string(requests.size()) + "\n";
  for (const JoinRequest& r : requests) {
    std::string body = Body(r);
    // Drops the "ballgame join request 1" line: its '\n' is at index 23, so the copy starts at 24
    // with "league: ". No signature is stored, so requests must have passed DecodeJoinRequest
    // before they are put in the list.
    text += body.substr(body.find('\n') + 1);
  }
  WriteFileWhole(gameDir / kJoinRequestsFile, WithCrc(std::move(text)));
}

}  // namespace interbbs
