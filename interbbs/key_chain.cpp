// Signing, writing and walking the coordinator's key changes.
#include "interbbs/key_chain.h"

#include "interbbs/key_fingerprint.h"
#include "interbbs/standings_text.h"

namespace interbbs {

namespace {

// Makes and checks the coordinator's signed key changes. SignKeyChange and WalkKeyChain both take
// the signed bytes from SignedText, so changing one character of it makes existing signatures
// fail. KeyChangeText and ParseKeyChange carry a change as four words without the league id, which
// the caller must supply again to check it.
std::string SignedText(const PublicKey& from, const PublicKey& to, const std::string& leagueId,
                       int64_t time) {
  return "ballgame key change 1\nleague-id: " + leagueId + "\nfrom: " + from.Text() +
         "\nto: " + to.Text() + "\ntime: " + IsoTime(time) + "\n";
}

}  // namespace

KeyChange SignKeyChange(const SigningKey& key, const PublicKey& next, const std::string& leagueId,
                        int64_t time) {
  KeyChange change{key.Public(), next, time, {}};
  change.signature = key.Sign(SignedText(change.from, next, leagueId, time));
  return change;
}

std::string KeyChangeText(const KeyChange& change) {
  return change.from.Text() + " " + change.to.Text() + " " + IsoTime(change.time) + " " +
         SignatureText(change.signature);
}

std::optional<KeyChange> ParseKeyChange(std::string_view text) {
  std::string_view words[4];
  for (size_t k = 0; k < 4; ++k) {
    // The fourth word takes all that is left, so a further blank or word ends up in the signature
    // text.
    size_t blank = k < 3 ? text.find(' ') : text.size();
    if (blank == std::string_view::npos) return std::nullopt;
    words[k] = text.substr(0, blank);
    text.remove_prefix(k < 3 ? blank + 1 : blank);
  }
  std::optional<PublicKey> from = ParsePublicKey(words[0]);
  std::optional<PublicKey> to = ParsePublicKey(words[1]);
  std::optional<int64_t> time = ParseIsoTime(words[2]);
  std::optional<Signature> signature = ParseSignature(words[3]);
  // Comparing with Text() admits one spelling of each key, and a change from a key to itself is
  // refused.
  if (!from || !to || !time || !signature || from->Text() != words[0] ||
      to->Text() != words[1] || *from == *to) {
    return std::nullopt;
  }
  return KeyChange{*from, *to, *time, *signature};
}

ChainWalk WalkKeyChain(const std::vector<KeyChange>& chain, const std::string& leagueId,
                       const PublicKey& trusted) {
  // Where the trusted key stands in the chain: the first change made by
  // it, or after the change that made it.
  size_t first = chain.size() + 1;
  // Walking down leaves the lowest match in `first`. In the chain A to B, B to C, trusting A gives
  // 0, B gives 1 and C gives 2, where no change is left to check; an unknown key keeps 3 and is
  // refused.
  for (size_t k = chain.size(); k-- > 0;) {
    if (chain[k].to == trusted) first = k + 1;
    if (chain[k].from == trusted) first = k;
  }
  // With no changes at all, the trusted key is itself the newest.
  if (chain.empty()) first = 0;
  if (first > chain.size()) {
    return {std::nullopt,
            "its chain of the coordinator's key changes does not pass through the key " +
                Fingerprint(trusted) + " this board trusts",
            false};
  }
  PublicKey at = trusted;
  for (size_t k = first; k < chain.size(); ++k) {
    const KeyChange& change = chain[k];
    if (!(change.from == at) ||
        !Verify(SignedText(change.from, change.to, leagueId, change.time), change.signature,
                change.from)) {
      return {std::nullopt,
              "a change of the coordinator's key in its chain is not signed by the key before it",
              false};
    }
    at = change.to;
  }
  return {at, {}, !(at == trusted)};
}

}  // namespace interbbs
