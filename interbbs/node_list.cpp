// Writing, reading and walking the node list.
#include "interbbs/node_list.h"

#include <algorithm>
#include <stdexcept>

#include "interbbs/durable_file.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/standings_packet.h"
#include "interbbs/standings_text.h"
#include "records/record_file.h"

namespace interbbs {

namespace {

// Turns a node list into signed text and back, answers routing questions on the tree of hubs it
// holds, and keeps the signed bytes on disk. DecodeNodeList checks the form and the tree but not
// the signature; it hands back the signature and the length it covers, so that NodeListSignedBy or
// NodeListSignedFrom can check the same bytes afterwards. ReadNodeListFile runs both steps in that
// order. The routing methods climb from board to hub through Find and HubOf, and count on a list
// whose TreeFault is empty.
constexpr std::string_view kFirstLine = "ballgame node list 1";
constexpr std::string_view kChainedFirstLine = "ballgame node list 2";

// "ADDRESS HUB EPOCH KEY NAME".
std::optional<NodeEntry> ParseNode(std::string_view text, std::string& why) {
  NodeEntry node;
  std::string_view words[4];
  // Only the first four blanks part the line; what is left is the name, so a name may hold blanks
  // itself: "1:234/5 1:234/2 2 <key> Byte Street BBS" leaves "Byte Street BBS".
  for (std::string_view& word : words) {
    size_t blank = text.find(' ');
    if (blank == std::string_view::npos) {
      why = "a node line needs an address, a hub or '-', an epoch, a key and a name";
      return std::nullopt;
    }
    word = text.substr(0, blank);
    text.remove_prefix(blank + 1);
  }
  std::optional<FtnAddress> address = ParseFtnAddress(words[0]);
  // "-" gives an empty address here only so that an unset `hub` means a bad one; node.hub itself
  // stays unset for "-".
  std::optional<FtnAddress> hub = words[1] == "-" ? std::optional<FtnAddress>(FtnAddress{})
                                                  : ParseFtnAddress(words[1]);
  std::optional<int64_t> epoch;
  // At most nine digits, so stoll cannot overflow (999999999 is the highest epoch), and no leading
  // zero, so "0" and "007" are both refused.
  if (!words[2].empty() && words[2].size() <= 9 && words[2][0] != '0' &&
      words[2].find_first_not_of("0123456789") == std::string_view::npos) {
    epoch = std::stoll(std::string(words[2]));
  }
  std::optional<PublicKey> key = ParsePublicKey(words[3]);
  // The first fault found is the one told. The key is turned back into text and compared, so that
  // a key has a single spelling in a list.
  if (!address || !hub) {
    why = "a node line's address or hub is no zone:net/node address";
  } else if (!epoch) {
    why = "a node line's epoch is no number from 1";
  } else if (!key || key->Text() != words[3]) {
    why = "a node line's key is no 64 lower-case hex digits";
  } else if (text.empty() || text.size() > kMaxBoardName || !PrintableName(text)) {
    why = "a node line's board name is empty, longer than 40 bytes or holds a control byte";
  }
  // `why` is the only sign of a fault, so the caller must hand it in empty. Past this line every
  // optional is set and may be dereferenced.
  if (!why.empty()) return std::nullopt;
  node.address = *address;
  if (words[1] != "-") node.hub = *hub;
  node.epoch = *epoch;
  node.key = *key;
  node.name = std::string(text);
  return node;
}

}  // namespace

const NodeEntry* NodeList::Find(const FtnAddress& address) const {
  for (const NodeEntry& n : nodes) {
    if (n.address == address) return &n;
  }
  return nullptr;
}

// The pointer goes into `nodes` and holds only until that vector grows or is replaced.
NodeEntry* NodeList::Find(const FtnAddress& address) {
  for (NodeEntry& n : nodes) {
    if (n.address == address) return &n;
  }
  return nullptr;
}

bool NodeList::Gone(const FtnAddress& address) const {
  return std::find(gone.begin(), gone.end(), address) != gone.end();
}

// Never fails: the coordinator itself and a board not in the list get the coordinator too. Whoever
// climbs with it must therefore stop at the coordinator himself.
FtnAddress NodeList::HubOf(const FtnAddress& address) const {
  const NodeEntry* node = Find(address);
  return node && node->hub ? *node->hub : coordinator;
}

std::vector<FtnAddress> NodeList::Neighbours(const FtnAddress& self) const {
  std::vector<FtnAddress> out;
  // A board not listed has no hub to name, though HubOf would give one.
  if (self != coordinator && Find(self)) out.push_back(HubOf(self));
  for (const NodeEntry& n : nodes) {
    // HubOf names the coordinator as its own hub, so without the address tests it would be its own
    // neighbour.
    if (n.address != self && n.address != coordinator && HubOf(n.address) == self) {
      out.push_back(n.address);
    }
  }
  return out;
}

std::vector<FtnAddress> NodeList::ForwardTo(const FtnAddress& self,
                                            const FtnAddress& origin) const {
  // An origin not listed has no place in the tree, so its mail can only climb, one hub at a time,
  // until it ends at the coordinator.
  if (!Find(origin)) {
    if (self == coordinator || !Find(self)) return {};
    return {HubOf(self)};
  }
  // The way back to the origin: the child of `self` whose subtree holds
  // the origin, or else self's hub.
  std::optional<FtnAddress> back;
  FtnAddress at = origin;
  // Climbs from the origin until the next hub is `self`. With 1:234/5 under 1:234/2 under the
  // coordinator 1:234/1, and the coordinator as `self`, the climb stops at 1:234/2, which is then
  // the way back. The count of steps ends the walk even if the hubs form a loop.
  for (size_t steps = 0; steps <= nodes.size() && at != self && at != coordinator; ++steps) {
    const FtnAddress up = HubOf(at);
    if (up == self) {
      back = at;
      break;
    }
    at = up;
  }
  // The origin is not below `self`, so its mail came down from the hub. For `self` as the origin
  // there is no way back, and every neighbour gets the mail.
  if (!back && origin != self && self != coordinator) back = HubOf(self);
  std::vector<FtnAddress> out;
  for (const FtnAddress& n : Neighbours(self)) {
    // An unset `back` is unequal to every address, so it drops none.
    if (n != back && n != origin) out.push_back(n);
  }
  return out;
}

std::optional<FtnAddress> NodeList::NextHop(const FtnAddress& self,
                                           const FtnAddress& target) const {
  if (target == self || !Find(target)) return std::nullopt;
  // Climbs from the target: if `self` turns up as a hub, the board just below it is the next hop.
  // From 1:234/1 to 1:234/5 that is 1:234/2; from 1:234/5 to 1:234/1 nothing is found below, and
  // the mail goes to the sender's own hub.
  FtnAddress at = target;
  for (size_t steps = 0; steps <= nodes.size() && at != coordinator; ++steps) {
    const FtnAddress up = HubOf(at);
    if (up == self) return at;
    at = up;
  }
  // In a sound tree the climb has already met the coordinator as a hub. Without this test HubOf
  // would name the coordinator as its own next hop.
  if (self == coordinator) return std::nullopt;
  return HubOf(self);
}

std::string NodeList::TreeFault() const {
  const NodeEntry* root = Find(coordinator);
  if (!root) return "the coordinator " + coordinator.Text() + " is not among the boards";
  if (root->hub) return "the coordinator has a hub";
  for (const NodeEntry& n : nodes) {
    if (n.hub && *n.hub == n.address) return n.address.Text() + " is its own hub";
    if (n.hub && !Find(*n.hub)) {
      return "the hub " + n.hub->Text() + " of " + n.address.Text() + " is not among the boards";
    }
    // A path to the coordinator is shorter than the number of boards, so a climb still short of it
    // after that many steps is going round: A under B and B under A never gets there. A hub not
    // listed higher up ends this climb at the coordinator, and is reported when the board under it
    // has its turn.
    FtnAddress at = n.address;
    size_t steps = 0;
    while (at != coordinator && steps++ <= nodes.size()) at = HubOf(at);
    if (at != coordinator) return "the hubs of " + n.address.Text() + " go round in a loop";
  }
  return {};
}

std::string EncodeNodeList(const NodeList& list, const SigningKey& key) {
  // The second form needs at least one key change, as DecodeNodeList refuses a count of 0 there.
  // The lines must follow in the order in which DecodeNodeList takes them.
  std::string text(list.keyChanges.empty() ? kFirstLine : kChainedFirstLine);
  text += "\nleague: " + list.league + "\nleague-id: " + list.leagueId +
          "\ncoordinator: " + list.coordinator.Text() + "\nversion: " +
          std::to_string(list.version) + "\ntime: " + IsoTime(list.time) + "\n";
  if (!list.keyChanges.empty()) {
    text += "key-changes: " + std::to_string(list.keyChanges.size()) + "\n";
    for (const KeyChange& c : list.keyChanges) text += "key-change: " + KeyChangeText(c) + "\n";
  }
  text += "boards: " + std::to_string(list.nodes.size()) + "\n";
  for (const NodeEntry& n : list.nodes) {
    text += "node: " + n.address.Text() + " " + (n.hub ? n.hub->Text() : "-") + " " +
            std::to_string(n.epoch) + " " + n.key.Text() + " " + n.name + "\n";
  }
  text += "removed: " + std::to_string(list.gone.size()) + "\n";
  for (const FtnAddress& a : list.gone) text += "gone: " + a.Text() + "\n";
  // Sign sees the text as it stands before this line is added, so the signature covers all lines
  // above it. `key` must be the newest of the chain, or NodeListSignedFrom refuses the list.
  text += "signature: " + SignatureText(key.Sign(text)) + "\n";
  return WithCrc(std::move(text));
}

bool LooksLikeNodeList(std::string_view bytes) {
  return OpensWithLine(bytes, kFirstLine) || OpensWithLine(bytes, kChainedFirstLine);
}

NodeListRead DecodeNodeList(std::string_view bytes) {
  NodeListRead read;
  // Tested before any parsing, so the size of the input bounds the work.
  if (bytes.size() > kMaxPacketBytes) {
    read.refusal = "too large: " + std::to_string(bytes.size()) + " bytes";
    return read;
  }
  if (!LooksLikeNodeList(bytes)) {
    read.refusal = "not a node list";
    return read;
  }
  const bool chained = OpensWithLine(bytes, kChainedFirstLine);
  LineReader reader(bytes);
  reader.TakeFixed(chained ? kChainedFirstLine : kFirstLine);
  NodeList list;
  std::optional<std::string_view> league = reader.Take("league");
  if (league && (league->empty() || league->size() > kMaxLeagueName || !PrintableName(*league))) {
    reader.Refuse("the league name is empty, longer than 40 bytes or holds a control byte");
  }
  std::optional<std::string_view> id = reader.Take("league-id");
  if (id && !IsLeagueId(*id)) reader.Refuse("no league identifier (16 hex digits)");
  std::optional<FtnAddress> coordinator = TakeAddress(reader, "coordinator");
  std::optional<int64_t> version = reader.TakeNumber("version", 1, kMaxNodeListVersion);
  std::optional<std::string_view> time = reader.Take("time");
  std::optional<int64_t> when = time ? ParseIsoTime(*time) : std::nullopt;
  if (time && !when) reader.Refuse("'" + std::string(*time) + "' is no time");
  // The first form has no such line and counts as 0 changes, which skips the loop.
  std::optional<int64_t> changes =
      chained ? reader.TakeNumber("key-changes", 1, kMaxKeyChanges) : std::optional<int64_t>(0);
  for (int64_t k = 0; changes && k < *changes && reader.ok(); ++k) {
    std::optional<std::string_view> line = reader.Take("key-change");
    std::optional<KeyChange> change = line ? ParseKeyChange(*line) : std::nullopt;
    if (line && !change) reader.Refuse("a key-change line needs two keys, a time and a signature");
    if (change) list.keyChanges.push_back(*change);
  }
  std::optional<int64_t> boards = reader.TakeNumber("boards", 1, kMaxNodes);
  // Ends at the first refusal, so a high count over a short text does not run on.
  for (int64_t k = 0; boards && k < *boards && reader.ok(); ++k) {
    std::optional<std::string_view> line = reader.Take("node");
    if (!line) break;
    std::string why;
    std::optional<NodeEntry> node = ParseNode(*line, why);
    if (!node) {
      reader.Refuse(why);
    } else if (list.Find(node->address)) {
      reader.Refuse("the board " + node->address.Text() + " again");
    } else {
      list.nodes.push_back(std::move(*node));
    }
  }
  std::optional<int64_t> removed = reader.TakeNumber("removed", 0, kMaxNodes);
  for (int64_t k = 0; removed && k < *removed && reader.ok(); ++k) {
    std::optional<FtnAddress> gone = TakeAddress(reader, "gone");
    // An address stands once in the whole list, either as a board or as removed; otherwise Find
    // and Gone could both be true of it.
    if (gone && (list.Find(*gone) || list.Gone(*gone))) {
      reader.Refuse("the removed board " + gone->Text() + " is listed again");
    }
    if (gone) list.gone.push_back(*gone);
  }
  if (reader.ok()) {
    std::optional<Signature> signature = TakeSignature(reader);
    if (signature) {
      read.signature = *signature;
      read.signedLength = SignedLength(bytes);
    }
  }
  // The dereferences below rest on this test: it must fail after any missing field or refusal
  // above.
  if (!reader.AtEnd()) {
    read.refusal = reader.refusal();
    return read;
  }
  list.league = std::string(*league);
  list.leagueId = std::string(*id);
  list.coordinator = *coordinator;
  list.version = *version;
  list.time = *when;
  // Comes after the coordinator is set, since TreeFault climbs towards it. A list that gets past
  // here is one the routing methods can walk.
  if (std::string fault = list.TreeFault(); !fault.empty()) {
    read.refusal = "the node list's tree is unsound: " + fault;
    return read;
  }
  read.list = std::move(list);
  return read;
}

bool NodeListSignedBy(std::string_view bytes, const NodeListRead& read, const PublicKey& key) {
  // `bytes` must be the same ones DecodeNodeList read; a signed length beyond their end shows that
  // they are not.
  if (!read.list || read.signedLength > bytes.size()) return false;
  return Verify(bytes.substr(0, read.signedLength), read.signature, key);
}

ChainWalk NodeListSignedFrom(std::string_view bytes, const NodeListRead& read,
                             const PublicKey& trusted) {
  if (!read.list) return {std::nullopt, read.refusal, false};
  ChainWalk walk = WalkKeyChain(read.list->keyChanges, read.list->leagueId, trusted);
  // A sound chain proves the key, not the list: the chain of a true list could stand in an altered
  // one. So the list must be signed by the chain's last key as well.
  if (walk.newest && !NodeListSignedBy(bytes, read, *walk.newest)) {
    walk = {std::nullopt, "a node list not signed by the coordinator's key: forged, or changed "
                          "on the way", false};
  }
  return walk;
}

// Does not look at the list's signature, so the list must have been checked before. A chain that
// does not hold gives `trusted`, just as no list does.
PublicKey CurrentCoordinatorKey(const NodeList* list, const PublicKey& trusted) {
  if (!list) return trusted;
  ChainWalk walk = WalkKeyChain(list->keyChanges, list->leagueId, trusted);
  return walk.newest ? *walk.newest : trusted;
}

std::optional<NodeList> ReadNodeListFile(const std::filesystem::path& gameDir,
                                         const PublicKey& coordinatorKey) {
  const std::filesystem::path file = gameDir / kNodeListFile;
  std::optional<std::string> bytes = ReadFileWhole(file, kMaxPacketBytes);
  if (!bytes) {
    std::error_code error;
    // An unset result may mean a missing or an unreadable file; only the missing one is a board
    // without a list yet.
    if (!std::filesystem::exists(file, error)) return std::nullopt;
    throw std::runtime_error(std::string(kNodeListFile) + " cannot be read");
  }
  NodeListRead read = DecodeNodeList(*bytes);
  if (!read.list) {
    throw std::runtime_error(std::string(kNodeListFile) + " is damaged: " + read.refusal);
  }
  if (!NodeListSignedFrom(*bytes, read, coordinatorKey).newest) {
    throw std::runtime_error(std::string(kNodeListFile) +
                             " is not signed by the coordinator's key of " +
                             kInterBbsConfigFile);
  }
  // A member is not moved by a plain return, so without std::move the whole list would be copied.
  return std::move(read.list);
}

// Stores the bytes as they were signed and checks nothing; the caller must have done so, or the
// next ReadNodeListFile throws.
void WriteNodeListFile(const std::filesystem::path& gameDir, std::string_view bytes) {
  WriteFileWhole(gameDir / kNodeListFile, bytes);
  records::SyncDirectory(gameDir);
}

}  // namespace interbbs
