// The node list commands of the coordinator, and --league-join.
#include "interbbs/league_admin.h"

#include <errno.h>
#include <sodium.h>
#include <stdio.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "door/door_log.h"
#include "door/shown_name.h"
#include "interbbs/door_notice.h"
#include "interbbs/join_request.h"
#include "interbbs/join_request_store.h"
#include "interbbs/key_fingerprint.h"
#include "interbbs/league_key.h"
#include "interbbs/league_mail.h"
#include "interbbs/league_store.h"
#include "interbbs/node_list.h"
#include "interbbs/node_list_mark.h"
#include "interbbs/standings_packet.h"
#include "records/record_file.h"

namespace interbbs {

namespace {

// Runs the coordinator's node list commands and a board's request to join, each under the league
// lock, with failures caught and returned as an outcome. AdministerLeague settles which key and
// list are current, edits a copy of the list, signs it, and writes the list, its mark, a rekey's
// key and the join requests in that order before it mails anything. A rekey broken off once its
// list is written can therefore be completed by FinishRekey on the next changing command.
// JoinRequestNote and NodeListDueForRenewal only read the configuration.
constexpr auto kPatience = std::chrono::seconds(30);

// Eight random bytes become 16 lowercase hex digits, high half first, so a byte of 10 gives "0a".
// The id is part of the text each key change signs, so a change signed for one league does not
// verify in another.
std::string NewLeagueId() {
  if (sodium_init() < 0) throw std::runtime_error("the cryptography library cannot start");
  unsigned char bytes[8];
  randombytes_buf(bytes, sizeof bytes);
  static const char digits[] = "0123456789abcdef";
  std::string id;
  for (unsigned char b : bytes) {
    id += digits[b >> 4];
    id += digits[b & 15];
  }
  return id;
}

// An empty `hub` or `key` means the command did not give it. AdministerLeague then looks for the
// key in the list or the join requests, but for a board already listed an empty hub puts it
// directly under the coordinator.
struct AddWords {
  FtnAddress address;
  std::string name;
  std::optional<FtnAddress> hub;
  std::optional<PublicKey> key;
};

// "ADDRESS NAME... [via HUB] [key KEY]".
AddWords ParseAdd(const std::vector<std::string>& words) {
  if (words.size() < 3) throw std::invalid_argument("add needs an address and a board name");
  AddWords add;
  std::optional<FtnAddress> address = ParseFtnAddress(words[1]);
  if (!address) throw std::invalid_argument("'" + words[1] + "' is no zone:net/node address");
  add.address = *address;
  size_t k = 2;
  // The name runs up to the first word that is exactly "via" or "key", joined with single blanks.
  // In "add 1:2/3 North Star via 1:2/9" it is "North Star", and the pairs start at word 4.
  for (; k < words.size() && words[k] != "via" && words[k] != "key"; ++k) {
    add.name += (add.name.empty() ? "" : " ") + words[k];
  }
  // The rest is read in pairs in either order; a repeated "via" or "key" overwrites the earlier
  // one.
  for (; k < words.size(); k += 2) {
    if (k + 1 >= words.size()) throw std::invalid_argument("'" + words[k] + "' needs a value");
    if (words[k] == "via") {
      add.hub = ParseFtnAddress(words[k + 1]);
      if (!add.hub) throw std::invalid_argument("the hub '" + words[k + 1] + "' is no address");
    } else if (words[k] == "key") {
      add.key = ParsePublicKey(words[k + 1]);
      if (!add.key) throw std::invalid_argument("the key is no 64 hex digits");
    } else {
      throw std::invalid_argument("'" + words[k] + "' is neither 'via' nor 'key'");
    }
  }
  if (add.name.empty() || add.name.size() > kMaxBoardName || !PrintableName(add.name)) {
    throw std::invalid_argument("the board name is empty, longer than 40 bytes or holds a "
                                "control byte");
  }
  return add;
}

// The coordinator's list, or a new one holding the coordinator alone.
NodeList ListToChange(const InterBbsConfig& config, const SigningKey& key, int64_t now) {
  // This hands back a copy, so the caller's edits leave the configuration's list as it was.
  // Without a list, the new one starts with a fresh league id and the coordinator as its only
  // board, with no hub and epoch 1.
  if (config.nodeList) return *config.nodeList;
  NodeList list;
  list.league = config.league;
  list.leagueId = NewLeagueId();
  list.coordinator = config.address;
  list.time = now;
  list.nodes.push_back({config.address, std::nullopt, 1, key.Public(), config.board});
  return list;
}

// The listed boards whose door, as its last notice says, reads no node
// list with key changes; "" when there are none.
std::string OlderDoors(const std::filesystem::path& gameDir, const NodeList& list) {
  const std::vector<DoorNotice> notices = ReadDoorNotices(gameDir);
  std::string older;
  for (const NodeEntry& n : list.nodes) {
    if (n.address == list.coordinator) continue;
    auto notice = std::find_if(notices.begin(), notices.end(),
                               [&](const DoorNotice& d) { return d.from == n.address; });
    // A board that never sent a notice counts as older too, so silence holds up a rekey just as an
    // old notice does.
    if (notice == notices.end() || notice->reads < 2) {
      older += (older.empty() ? "" : ", ") + n.address.Text();
    }
  }
  return older;
}

std::string Listing(const InterBbsConfig& config, const std::vector<JoinRequest>& requests) {
  // The boards asked for by more than one key.
  auto claimed = [&](const JoinRequest& r) {
    // A conflict with the listed key is reported first. A request with the listed key, or for an
    // unlisted board, is then compared with the other requests, so two keys asking for one address
    // mark both lines.
    const NodeEntry* listed = config.nodeList ? config.nodeList->Find(r.from) : nullptr;
    if (listed && !(listed->key == r.key)) return std::string("  (listed with another key)");
    for (const JoinRequest& other : requests) {
      if (other.from == r.from && !(other.key == r.key)) {
        return std::string("  (asked for with another key too)");
      }
    }
    return std::string();
  };
  std::string text;
  if (config.nodeList) {
    const NodeList& list = *config.nodeList;
    text += "league " + list.league + " (" + list.leagueId + "), node list version " +
            std::to_string(list.version) + ", " + std::to_string(list.nodes.size()) +
            " boards\n";
    for (const NodeEntry& n : list.nodes) {
      text += "  " + n.address.Text() + "  " + n.name +
              (n.address == list.coordinator
                   ? std::string("  (the coordinator)")
                   : "  via " + (n.hub ? n.hub->Text() : list.coordinator.Text())) +
              "  epoch " +
              std::to_string(n.epoch) + "  key " + KeyShown(n.key) + "\n";
    }
    for (const FtnAddress& a : list.gone) text += "  removed: " + a.Text() + "\n";
  } else {
    text += "no node list yet: --league-admin add writes the first\n";
  }
  for (const JoinRequest& r : requests) {
    text += "  asks to join: " + r.from.Text() + "  " + r.board + "  via " +
            (r.hub ? r.hub->Text() : "-") + "  key " + KeyShown(r.key) + "  (" + IsoTime(r.time) +
            ")" + claimed(r) + "\n";
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

// An outcome of false does not always mean that nothing changed: once the list is written it stays
// written, even when mailing it to a link fails.
ExchangeResult AdministerLeague(const std::filesystem::path& gameDir, const InterBbsConfig& given,
                                const std::vector<std::string>& words, door::DoorLog& log,
                                int64_t now) {
  try {
    if (!given.IsCoordinator()) {
      throw std::invalid_argument(
          "this board is not the league's coordinator (INTERBBS.CFG's coordinator line names " +
          (given.coordinator ? given.coordinator->Text() : std::string("none")) + ")");
    }
    // The lock lasts to the end of the try block and so covers reading, writing and mailing. The
    // list in `given` was read before it, which is why the list is read again below.
    LeagueLock lock(gameDir);
    // The list as it is now, under the lock.
    InterBbsConfig config = given;
    // The lists this coordinator signed before: a new one is above them all.
    // Its own LEAGUE.NOD put back from an older backup is taken up again;
    // none is made anew over one that was lost.
    std::optional<NodeListMark> mark;
    std::string markFault;
    try {
      mark = MarkFor(ReadNodeListMark(gameDir), config.coordinatorKey);
    } catch (const std::runtime_error& error) {
      // The fault is kept rather than thrown so that `list` still works with an unreadable mark;
      // the changing commands throw it further down.
      markFault = error.what();
    }
    // The newest key this coordinator walked to: its chain of changes may
    // since have dropped the key of its own coordinator line.
    const PublicKey trusted = mark ? mark->currentKey : config.coordinatorKey;
    std::optional<NodeList> held;
    try {
      held = ReadNodeListFile(gameDir, trusted);
    } catch (const std::runtime_error&) {
      // The list of the league before a lost key, set aside.
      if (!TakenUnderAnotherKey(gameDir, config.coordinatorKey)) throw;
    }
    // A list of another league than the mark's is not used. Clearing the configuration in that
    // case matters, because it may still hold the list and peers it was given before the lock.
    if (held && (!mark || mark->leagueId == held->leagueId)) {
      UseNodeList(config, std::move(*held));
    } else {
      config.nodeList.reset();
      config.peers.clear();
    }
    HeldJoinRequests requests = LoadJoinRequests(gameDir, now);
    if (!requests.note.empty()) log.Write("league admin: " + requests.note);
    const std::string verb = words.empty() ? "" : words[0];
    // This comes before the checks of the mark and of the board's own key, so the sysop can still
    // look at the league when those checks would refuse a change.
    if (verb == "list") {
      ExchangeResult listed = Outcome(true, Listing(config, requests.requests));
      if (!requests.note.empty()) listed.problems.push_back(requests.note);
      return listed;
    }
    if (verb != "add" && verb != "remove" && verb != "epoch" && verb != "renew" &&
        verb != "rekey") {
      throw std::invalid_argument("give add ADDRESS NAME [via HUB] [key KEY], remove ADDRESS, "
                                  "epoch ADDRESS, renew, rekey [force] or list");
    }
    // Without a readable mark the highest version already signed is unknown, and a new list could
    // be numbered at or below it.
    if (!markFault.empty()) throw std::runtime_error(markFault);
    if (mark && !config.nodeList) {
      throw std::runtime_error(std::string(kNodeListFile) + " is missing or of another league "
                               "than " + kNodeListMarkFile + " (version " +
                               std::to_string(mark->version) + "): put the coordinator's " +
                               kNodeListFile + " back from its backup");
    }
    const PublicKey current =
        CurrentCoordinatorKey(config.nodeList ? &*config.nodeList : nullptr, trusted);
    // An earlier rekey may have written its list and stopped before its key was moved. Finishing
    // it must come before LEAGUE.KEY is loaded, or the old key would fail the comparison below and
    // block every later change.
    FinishRekey(gameDir, current);
    SigningKey key = SigningKey::LoadOrMake(gameDir);
    if (!(key.Public() == current)) {
      throw std::runtime_error("the coordinator line's key is not this board's own (" +
                               key.Public().Text() + ", which --league-key prints)");
    }
    std::optional<SigningKey> fresh;  // a rekey's new key
    std::optional<FtnAddress> readded;  // an added board the league had removed
    // The commands edit this copy, so an error thrown before WriteNodeListFile leaves LEAGUE.NOD
    // as it was. `before` keeps the list as read and is empty when this command is to write the
    // first one.
    NodeList list = ListToChange(config, key, now);
    const std::optional<NodeList> before = config.nodeList;
    std::string done;
    std::vector<FtnAddress> told;  // boards told beside the tree: a removed one
    if (verb == "add") {
      AddWords add = ParseAdd(words);
      // This points into list.nodes and would dangle if the vector grew. A board is appended only
      // when `old` is null, so the pointer stays good for as long as it is used.
      NodeEntry* old = list.Find(add.address);
      // A listed board's key changes only by `key KEY`: a join request, which
      // anyone may sign, never replaces it.
      const std::vector<JoinRequest> asked = RequestsFor(requests, add.address);
      // The key comes from the command first, then from the listed entry, and only then from the
      // join requests.
      if (!add.key && old) add.key = old->key;
      if (!add.key && !asked.empty()) {
        for (const JoinRequest& r : asked) {
          // Comparing each request with the first is enough to find any disagreement. The message
          // then lists every key with its time and hub, so the sysop can tell the claims apart.
          if (!(r.key == asked[0].key)) {
            std::string keys;
            for (const JoinRequest& a : asked) {
              keys += "; " + KeyShown(a.key) + " of " + IsoTime(a.time) + " via " +
                      (a.hub ? a.hub->Text() : "-");
            }
            throw std::invalid_argument(
                "the join requests for " + add.address.Text() + " carry " +
                std::to_string(asked.size()) + " different keys" + keys +
                ": ask that board's sysop for its fingerprint and give key KEY");
          }
        }
        add.key = asked[0].key;
      }
      // The hub may come only from a request that carries the chosen key. If `key KEY` names one
      // of two claimants, the other's hub is not taken.
      auto request = std::find_if(asked.begin(), asked.end(),
                                  [&](const JoinRequest& r) { return add.key && r.key == *add.key; });
      if (!add.hub && !old && request != asked.end()) add.hub = request->hub;
      // A board served directly is stored without a hub, so naming the coordinator as the hub
      // gives the same entry as naming none.
      if (add.hub && *add.hub == config.address) add.hub.reset();
      if (!add.key) {
        throw std::invalid_argument("no key for " + add.address.Text() +
                                    ": its join request has not come; give key KEY (the board's "
                                    "ballgame --league-key)");
      }
      if (add.address == config.address) throw std::invalid_argument("the coordinator is listed");
      // The hub must be listed already, so a hub has to be added before the boards behind it.
      if (add.hub && !list.Find(*add.hub)) {
        throw std::invalid_argument("the hub " + add.hub->Text() + " is not in the node list");
      }
      if (old) {
        // This has to be worked out before the entry's key is overwritten, or the two would always
        // be equal.
        const bool newKey = !(old->key == *add.key);
        old->name = add.name;
        old->hub = add.hub;
        old->key = *add.key;
        ++old->epoch;
        done = "took " + add.address.Text() + " afresh, epoch " + std::to_string(old->epoch) +
               (newKey ? ", its new key " + KeyShown(*add.key) : ", its key kept");
      } else {
        list.nodes.push_back({add.address, add.hub, 1, *add.key, add.name});
        done = "added " + add.address.Text() + " '" + add.name + "'";
        // The address must be looked up among the removed ones before the erase below takes it
        // out. The epoch is set later, once the new version is known.
        if (list.Gone(add.address)) readded = add.address;
      }
      std::erase(list.gone, add.address);
      // Its requests are answered, whichever key they carry.
      std::erase_if(requests.requests, [&](const JoinRequest& r) { return r.from == add.address; });
      // SaveJoinRequests writes only when this is set; without it the answered requests would come
      // back on the next load.
      requests.changed = true;
    } else if (verb == "rekey") {
      const bool force = words.size() == 2 && (words[1] == "force" || words[1] == "--force");
      if (words.size() > 2 || (words.size() == 2 && !force)) {
        throw std::invalid_argument("rekey takes no more words than force");
      }
      if (!before) throw std::invalid_argument("there is no node list to carry a new key");
      if (std::string older = OlderDoors(gameDir, list); !older.empty() && !force) {
        throw std::invalid_argument(
            "these listed boards run a door that knows no key change, as their mail shows (no "
            "door notice of theirs came, or an older one): " + older +
            ". A door before the chain of keys refuses every list from now on, and a hub of "
            "one passes nothing on: have them upgrade, or give rekey force");
      }
      // The new key waits in a folder of its own until the list that names
      // it is written; then it takes LEAGUE.KEY's place.
      const std::filesystem::path folder = gameDir / kRekeyFolder;
      // Mode 0700 keeps the folder to its owner, since it holds a signing key. A folder that
      // exists already is accepted, so one left by a broken-off rekey does not stop the next.
      if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        throw std::runtime_error(std::string("cannot make ") + kRekeyFolder + ": " +
                                 std::strerror(errno));
      }
      fresh.emplace(SigningKey::LoadOrMake(folder));
      // The old key signs the change, while the list as a whole is signed further down with the
      // new one. That is what lets a board trusting the old key accept the list.
      list.keyChanges.push_back(SignKeyChange(key, fresh->Public(), list.leagueId, now));
      // The 17th change pushes out the oldest. If that one led from K0 to K1, a board still
      // trusting K0 can no longer follow the chain, while one trusting K1 still can, as K1 made
      // the first change left.
      if (list.keyChanges.size() > kMaxKeyChanges) list.keyChanges.erase(list.keyChanges.begin());
      list.Find(config.address)->key = fresh->Public();
      done = "the coordinator's key is now " + KeyShown(fresh->Public()) +
             " (INTERBBS.CFG may name it: coordinator = " + config.address.Text() + " " +
             fresh->Public().Text() + ")";
    } else if (verb == "renew") {
      if (words.size() != 1) throw std::invalid_argument("renew takes no more words");
      if (!before) throw std::invalid_argument("there is no node list to sign anew");
      // Nothing is edited here; the new version, time and signature below are the whole renewal.
      done = "signed the node list anew";
    } else {
      if (words.size() != 2) throw std::invalid_argument(verb + " needs one address");
      std::optional<FtnAddress> address = ParseFtnAddress(words[1]);
      if (!address) throw std::invalid_argument("'" + words[1] + "' is no zone:net/node address");
      NodeEntry* node = list.Find(*address);
      if (!node) throw std::invalid_argument(address->Text() + " is not in the node list");
      if (*address == config.address) throw std::invalid_argument("the coordinator stays listed");
      if (verb == "epoch") {
        ++node->epoch;
        done = "raised the epoch of " + address->Text() + " to " + std::to_string(node->epoch);
      } else {
        // Removing a hub would leave its boards naming an unlisted address. Boards directly under
        // the coordinator have an empty hub, which equals no address, so they never stop a
        // removal.
        for (const NodeEntry& n : list.nodes) {
          if (n.hub == *address) {
            throw std::invalid_argument(address->Text() + " is the hub of " + n.address.Text() +
                                        ": give that board another hub first");
          }
        }
        std::erase_if(list.nodes, [&](const NodeEntry& n) { return n.address == *address; });
        list.gone.push_back(*address);
        if (list.HubOf(*address) == config.address || !before) told.push_back(*address);
        done = "removed " + address->Text();
      }
    }
    // This check runs on the edited list before anything of it is written or mailed, so an unsound
    // tree gets no further than this command.
    if (std::string fault = list.TreeFault(); !fault.empty()) {
      throw std::invalid_argument("the node list would be unsound: " + fault);
    }
    // Taking the higher of the two keeps versions rising after an old backup is put back: a list
    // at 12 with a mark at 15 becomes 16, not 13.
    list.version = std::max(list.version, mark ? mark->version : 0) + 1;
    if (list.version > kMaxNodeListVersion) {
      throw std::runtime_error("the node list is at its highest version");
    }
    // This must follow the new version: at version 40 the entry just added with epoch 1 gets epoch
    // 40.
    if (readded) {
      // Every board dropped a removed board's standings, while the board
      // itself may still hold the epoch it sent under and send only its
      // changes. An epoch no entry of it ever had (each raise of an epoch
      // took a version of its own) makes its next send whole.
      // (A packet carries an epoch of at most 2^31 - 1.)
      const int64_t epoch = std::min<int64_t>(list.version, INT32_MAX);
      list.Find(*readded)->epoch = epoch;
      done += " again, epoch " + std::to_string(epoch);
    }
    list.time = now;
    // The list is encoded once, so the file and every link get the same bytes. After a rekey the
    // new key signs, because a reader walks the chain to its newest key and expects that
    // signature.
    const std::string bytes = EncodeNodeList(list, fresh ? *fresh : key);
    WriteNodeListFile(gameDir, bytes);
    WriteNodeListMark(gameDir, MarkAfter(mark, list, config.coordinatorKey,
                                         CurrentCoordinatorKey(&list, trusted)));
    // The key moves only after the list naming it is written. The other way round, a failed list
    // write would leave LEAGUE.KEY holding a key the list does not name, and later commands would
    // refuse to sign.
    if (fresh) FinishRekey(gameDir, fresh->Public());
    // Saving after the list means that an `add` that fails earlier keeps the requests it would
    // have answered.
    SaveJoinRequests(gameDir, requests);
    // Down the tree, and to a removed board the coordinator served itself.
    std::vector<FtnAddress> links = list.Neighbours(config.address);
    for (const FtnAddress& a : told) {
      if (before && before->HubOf(a) == config.address) links.push_back(a);
    }
    // The table drops a removed board's standings at once.
    if (verb == "remove") {
      LeagueStoreRead read = ReadLeagueStore(gameDir);
      // The addresses are gathered first because removing entries while walking read.store.boards
      // could upset the loop. Every stored board missing from the list goes, not just the one
      // named in the command.
      std::vector<FtnAddress> unlisted;
      for (const BoardEntry& b : read.store.boards) {
        if (!list.Find(b.address)) unlisted.push_back(b.address);
      }
      for (const FtnAddress& address : unlisted) read.store.Remove(address);
      WriteLeagueStore(gameDir, read.store);
    }
    std::string sent, failed;
    std::vector<std::string> problems;
    for (const FtnAddress& link : links) {
      // Each link has its own try, so one that cannot be reached does not keep the list from the
      // others.
      try {
        // The tail names the coordinator, the link and the league but no version, so the match
        // below fits this link's node list files whatever their version.
        const std::string tail = "-" + DottedAddress(list.coordinator) + "-" +
                                 DottedAddress(link) + "-" + LeagueTag(list.league) + ".lgs";
        SendToLink(config, link, NodeListFileName(list.league, list.coordinator, list.version, link),
                   bytes, kPatience,
                   [tail](const std::string& n) { return n.starts_with("ln") && n.ends_with(tail); });
        sent += (sent.empty() ? "" : ", ") + link.Text();
      } catch (const std::runtime_error& error) {
        problems.push_back("nothing more for " + link.Text() + ": " + error.what());
        failed += (failed.empty() ? "" : "; ") + std::string(error.what());
      }
    }
    std::string line = "league admin: " + done + "; node list version " +
                       std::to_string(list.version) + ", " +
                       std::to_string(list.nodes.size()) + " boards" +
                       (sent.empty() ? ", sent to no board" : ", sent to " + sent);
    if (!failed.empty()) line += "; FAILED: " + failed;
    log.Write(line);
    return Outcome(failed.empty(), line, problems);
  } catch (const std::invalid_argument& error) {
    // Mistakes in the command are returned to the sysop but not logged; other failures are also
    // logged. This handler must stand first, as std::exception would catch these too.
    std::string line = std::string("league admin: ") + error.what();
    return Outcome(false, line, {line});
  } catch (const std::exception& error) {
    std::string line = std::string("league admin: FAILED: ") + error.what();
    log.Write(line);
    return Outcome(false, line, {line});
  }
}

std::string JoinRequestNote(const InterBbsConfig& config, const JoinRequest& r) {
  // The name comes from the request, and anyone may have written that, so it is put into its log
  // form before it enters the line or the command.
  const std::string board = door::ShownName(r.board, door::ShownOn::kLogText);
  const std::string via = r.hub && *r.hub != config.address ? " via " + r.hub->Text() : "";
  const NodeEntry* listed = config.nodeList ? config.nodeList->Find(r.from) : nullptr;
  // The command spells out the key, so it takes exactly the one whose fingerprint was read out,
  // even if a request with another key arrives meanwhile. A listed board keeps its listed name in
  // it.
  const std::string command = "ballgame --league-admin add " + r.from.Text() + " " +
                              (listed ? listed->name : board) + via + " key " + r.key.Text();
  if (listed) {
    return "join request for the listed board " + r.from.Text() + " '" + board +
           "' with another key, " + KeyShown(r.key) + ", than its listed one (fingerprint " +
           Fingerprint(listed->key) + "): the listed key stays; only if that board's sysop "
           "tells you it lost its key and reads you this fingerprint, take it with " + command;
  }
  return "join request from " + r.from.Text() + " '" + board + "'" + via + ", key " +
         KeyShown(r.key) + ": once its sysop has read you that fingerprint, add it with " +
         command;
}

void FinishRekey(const std::filesystem::path& gameDir, const PublicKey& current) {
  const std::filesystem::path folder = gameDir / kRekeyFolder;
  std::error_code error;
  // Usually no key is waiting and this ends here. A failed lookup counts as no key too, since the
  // error is not thrown.
  if (!std::filesystem::exists(folder / kLeagueKeyFile, error)) return;
  SigningKey fresh = SigningKey::LoadOrMake(folder);
  // A waiting key the list does not name belongs to a rekey that never wrote its list, so it stays
  // where it is and LEAGUE.KEY remains in force.
  if (!(fresh.Public() == current)) return;
  // The rename replaces the old key in one step, so LEAGUE.KEY is never missing or half written.
  if (::rename((folder / kLeagueKeyFile).c_str(), (gameDir / kLeagueKeyFile).c_str()) != 0) {
    throw std::runtime_error(std::string("the new key cannot take the place of ") +
                             kLeagueKeyFile + ": " + std::strerror(errno));
  }
  records::SyncDirectory(gameDir);
  // This removes only an empty folder and ignores an error, because a leftover folder does no harm
  // to the next rekey.
  std::filesystem::remove(folder, error);
}

bool NodeListDueForRenewal(const InterBbsConfig& config, int64_t now) {
  // A list is due from exactly that age on; at seven days that is 604800 seconds. One dated in the
  // future gives a negative age and is not due.
  return config.IsCoordinator() && config.nodeList &&
         now - config.nodeList->time >= kNodeListRenewDays * 86400;
}

ExchangeResult JoinLeague(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                          door::DoorLog& log, int64_t now) {
  try {
    // A missing coordinator has to be refused here, because the link below dereferences it when no
    // hub is configured.
    if (!config.HasCoordinator() || config.IsCoordinator()) {
      throw std::invalid_argument(config.IsCoordinator()
                                      ? "this board is the coordinator"
                                      : "INTERBBS.CFG has no coordinator line to join through");
    }
    LeagueLock lock(gameDir);
    SigningKey key = SigningKey::LoadOrMake(gameDir);
    // The request carries the public half of the key that signs it, so its receiver can check the
    // signature before it knows the board. An empty hub stays empty in it, and the request then
    // goes straight to the coordinator.
    JoinRequest request{config.league, config.address, config.board, config.hub, key.Public(), now};
    const FtnAddress link = config.hub ? *config.hub : *config.coordinator;
    SendToLink(config, link, JoinFileName(config.league, config.address, now, link),
               EncodeJoinRequest(request, key), kPatience);
    std::string line = "league join: asked " + config.coordinator->Text() + " through " +
                       link.Text() + " to add this board (key " + KeyShown(key.Public()) +
                       ": read its coordinator's sysop that fingerprint)";
    log.Write(line);
    // Success means only that the request was sent; the board is listed once the coordinator's
    // sysop adds it.
    return Outcome(true, line);
  } catch (const std::invalid_argument& error) {
    std::string line = std::string("league join: ") + error.what();
    return Outcome(false, line, {line});
  } catch (const std::exception& error) {
    std::string line = std::string("league join: FAILED: ") + error.what();
    log.Write(line);
    return Outcome(false, line, {line});
  }
}

}  // namespace interbbs
