// Reading INTERBBS.CFG. Every line is checked, so that a sysop sees all
// faults of the file at once; a file with any fault gives no config.
#include "interbbs/interbbs_config.h"

#include "interbbs/node_list_mark.h"

#include <map>

#include "door/text.h"
#include "interbbs/durable_file.h"

namespace interbbs {

namespace {

// The line without its comment: "#" at the start or after a blank.
std::string_view WithoutComment(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    // A '#' inside a word stays, so "board = Bob#1" keeps its whole name while "board = Bob #1" is
    // cut to "board = Bob ".
    if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
      return line.substr(0, i);
    }
  }
  return line;
}

std::string_view Trimmed(std::string_view text) {
  // The '\r' counts as blank so that a file with CRLF line ends reads the same as one with LF. The
  // result is a view into the caller's text, not a copy.
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// "" when the name is fit to show; otherwise what is wrong with it.
std::string NameProblem(std::string_view name, size_t longest) {
  // Each answer is the tail of a sentence: the callers put "the board name " or the like before
  // it.
  if (name.empty()) return "is empty";
  if (name.size() > longest) return "is longer than " + std::to_string(longest) + " bytes";
  if (!PrintableName(name)) return "holds a control byte";
  return {};
}

// Gathers settings and faults line by line. Line must be given the lines in file order, then
// Finish is called once: it makes the checks that need the whole file and moves the results out,
// which leaves the reader spent.
class Reader {
 public:
  explicit Reader(const std::filesystem::path& gameDir) : gameDir_(gameDir) {}

  void Line(int number, std::string_view raw) {
    std::string_view line = Trimmed(WithoutComment(raw));
    if (line.empty()) return;
    // Only the first '=' divides the line, so a value may hold further ones.
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return Fault(number, "no '=' between key and value");
    std::string key(Trimmed(line.substr(0, equals)));
    door::LowerInPlace(key);
    std::string_view value = Trimmed(line.substr(equals + 1));
    // Peer lines leave before the check for repeats, since a league has many of them; Peer looks
    // for repeated addresses itself.
    if (key == "peer") return Peer(number, value);
    const ConfigKey* known = FindConfigKey(key);
    if (known == nullptr) return Fault(number, "unknown key '" + key + "'");
    const bool challengeKey =
        known->kind == ConfigKey::Kind::kYesNo || known->kind == ConfigKey::Kind::kNumber;
    if (seen_.count(key)) {
      return Fault(number, "'" + key + "' again (first on line " +
                               std::to_string(seen_[key]) + ")");
    }
    // Noted before the value is checked, so a key with a faulty value is reported for that fault
    // alone and not once more by Finish as a missing line.
    seen_[key] = number;
    if (value.empty()) return Fault(number, "'" + key + "' has no value");
    if (challengeKey) return ChallengeSetting(number, *known, value);
    if (key == "board" || key == "league") {
      std::string problem = NameProblem(value, key == "board" ? kMaxBoardName : kMaxLeagueName);
      if (!problem.empty()) return Fault(number, "the " + key + " name " + problem);
      (key == "board" ? config_.board : config_.league) = std::string(value);
    } else if (key == "address" || key == "hub") {
      // The address is parsed before anything is stored, so a faulty hub line leaves config_.hub
      // empty.
      std::optional<FtnAddress> address = ParseFtnAddress(value);
      if (!address) return Fault(number, "'" + std::string(value) + "' is no zone:net/node address");
      (key == "address" ? config_.address : config_.hub.emplace()) = *address;
    } else if (key == "coordinator") {
      size_t blank = value.find_first_of(" \t");
      std::optional<FtnAddress> address = ParseFtnAddress(value.substr(0, blank));
      // Without a blank there is no key after the address; nullopt here leads to the same fault as
      // a key that does not parse.
      std::optional<PublicKey> publicKey =
          blank == std::string_view::npos ? std::nullopt : ParsePublicKey(Trimmed(value.substr(blank)));
      if (!address || !publicKey) {
        return Fault(number, "the coordinator line needs an address and the coordinator's key "
                             "(64 hex digits)");
      }
      config_.coordinator = *address;
      config_.coordinatorKey = *publicKey;
    } else {
      // Every known key not handled above ends here, and all but "outbound" set the inbound: a new
      // text key in kConfigKeys needs a branch of its own. An absolute value replaces gameDir_ in
      // the join; a relative one is taken from it, so "mail/../out" under /game becomes /game/out.
      std::filesystem::path dir = gameDir_ / std::filesystem::path(value);
      (key == "outbound" ? config_.outbound : config_.inbound) = dir.lexically_normal();
    }
  }

  ConfigRead Finish() {
    for (const ConfigKey& key : kConfigKeys) {
      if (key.needed && !seen_.count(std::string(key.name))) {
        read_.errors.push_back(std::string(kInterBbsConfigFile) + ": no '" +
                               std::string(key.name) + "' line");
      }
    }
    // peerLines_ holds only the peer lines that were accepted, so the line number shown is that of
    // the first sound one.
    if (seen_.count("coordinator") && !peerLines_.empty()) {
      read_.errors.push_back(std::string(kInterBbsConfigFile) + " line " +
                             std::to_string(peerLines_.front().first) +
                             ": a league with a coordinator takes its boards from the node list, "
                             "not from peer lines");
    }
    if (seen_.count("hub") && !seen_.count("coordinator")) {
      read_.errors.push_back(std::string(kInterBbsConfigFile) + " line " +
                             std::to_string(seen_["hub"]) +
                             ": a hub line needs a coordinator line");
    }
    // Checked at the end because the address line may come after the peer lines. A faulty address
    // line leaves 0:0/0, which equals no peer, as ParseFtnAddress wants a zone of at least 1.
    if (seen_.count("address")) {
      for (const auto& [line, address] : peerLines_) {
        if (address == config_.address) {
          Fault(line, "the peer " + address.Text() + " is this board's own address");
        }
      }
    }
    read_.exists = true;
    // The config is handed over only when no fault was found, so a caller that sees one may rely
    // on every needed line having been read.
    if (read_.errors.empty()) read_.config = std::move(config_);
    return std::move(read_);
  }

 private:
  // challenges = yes|no, challenges-per-caller = N, challenges-per-club = N,
  // challenges-per-board = N.
  void ChallengeSetting(int number, const ConfigKey& row, std::string_view value) {
    const std::string key(row.name);
    if (row.kind == ConfigKey::Kind::kYesNo) {
      std::string word(value);
      door::LowerInPlace(word);
      if (word != "yes" && word != "no") return Fault(number, "'" + key + "' is yes or no");
      config_.challenges.open = word == "yes";
      return;
    }
    int32_t n = 0;
    // The length is held to the digits of the row's most before anything is added up, which keeps
    // a long run of digits from overflowing n. With a most of 50, "100" fails here by its three
    // digits, and "70" passes here but fails the range check below.
    bool number_ok = !value.empty() && value.size() <= std::to_string(row.most).size();
    for (size_t k = 0; number_ok && k < value.size(); ++k) {
      if (value[k] < '0' || value[k] > '9') number_ok = false;
      n = n * 10 + (value[k] - '0');
    }
    if (!number_ok || n < row.least || n > row.most) {
      return Fault(number, "'" + key + "' is a number from " + std::to_string(row.least) +
                               " to " + std::to_string(row.most));
    }
    (key == "challenges-per-caller" ? config_.challenges.perCaller
     : key == "challenges-per-club" ? config_.challenges.perClub
                                    : config_.challenges.perBoard) = n;
  }

  void Peer(int number, std::string_view value) {
    size_t blank = value.find_first_of(" \t");
    std::string_view addressText = value.substr(0, blank);
    // A peer line with an address alone gives an empty board name, which NameProblem then reports.
    std::string_view board = blank == std::string_view::npos ? "" : Trimmed(value.substr(blank));
    std::optional<FtnAddress> address = ParseFtnAddress(addressText);
    if (!address) {
      return Fault(number, "the peer '" + std::string(addressText) + "' is no zone:net/node address");
    }
    std::string problem = NameProblem(board, kMaxBoardName);
    if (!problem.empty()) return Fault(number, "the peer's board name " + problem);
    if (config_.FindPeer(*address)) return Fault(number, "the peer " + address->Text() + " again");
    // The key and epoch stay empty for a peer line; only UseNodeList fills them, from the node
    // list.
    config_.peers.push_back({*address, std::string(board), {}, 0});
    peerLines_.emplace_back(number, *address);
  }

  void Fault(int number, const std::string& what) {
    read_.errors.push_back(std::string(kInterBbsConfigFile) + " line " +
                           std::to_string(number) + ": " + what);
  }

  std::filesystem::path gameDir_;
  InterBbsConfig config_;
  ConfigRead read_;
  std::map<std::string, int> seen_;
  std::vector<std::pair<int, FtnAddress>> peerLines_;
};

}  // namespace

const Peer* InterBbsConfig::FindPeer(const FtnAddress& address) const {
  for (const interbbs::Peer& peer : peers) {
    // The pointer is into `peers` and holds only until that vector changes, as it does in
    // UseNodeList.
    if (peer.address == address) return &peer;
  }
  return nullptr;
}

bool PrintableName(std::string_view name) {
  for (char c : name) {
    // Where char is signed, bytes from 0x80 up would be negative and pass for control bytes; the
    // cast lets accented letters through.
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return true;
}

bool LeagueIsOn(const std::filesystem::path& gameDir) {
  std::error_code error;
  // With the error_code form a failed lookup throws nothing and counts as the league being off.
  return std::filesystem::exists(gameDir / kInterBbsConfigFile, error);
}

ConfigRead ParseInterBbsConfig(std::string_view text, const std::filesystem::path& gameDir) {
  // Made absolute first, so that the outbound and inbound come out absolute even when the game
  // directory is given as a relative path.
  Reader reader(std::filesystem::absolute(gameDir));
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    reader.Line(++number, text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return reader.Finish();
}

void UseNodeList(InterBbsConfig& config, NodeList list) {
  config.peers.clear();
  for (const NodeEntry& n : list.nodes) {
    // This board's own entry is left out, so it never counts as its own peer.
    if (n.address != config.address) config.peers.push_back({n.address, n.name, n.key, n.epoch});
  }
  // Moved only now, because the loop above still reads the nodes.
  config.nodeList = std::move(list);
}

ConfigRead ReadInterBbsConfig(const std::filesystem::path& gameDir) {
  const std::filesystem::path file = gameDir / kInterBbsConfigFile;
  // The empty result, with `exists` false and no errors, is how callers tell a league that is off
  // from a faulty config.
  if (!LeagueIsOn(gameDir)) return {};
  std::optional<std::string> text;
  std::string why = "cannot be read";
  try {
    text = ReadFileWhole(file, kMaxConfigBytes);
  } catch (const FileTooLarge& error) {
    // Steps over the path and two more characters at the front of the message, since the line
    // below names the file itself. This relies on the message opening with the path exactly as
    // passed to ReadFileWhole.
    why = error.what() + file.string().size() + 2;
  }
  if (!text) {
    ConfigRead read;
    read.exists = true;
    read.errors.push_back(std::string(kInterBbsConfigFile) + ": " + why);
    return read;
  }
  ConfigRead read = ParseInterBbsConfig(*text, gameDir);
  if (read.config && read.config->HasCoordinator()) {
    try {
      // From the newest key this board walked to, as a receive checks a
      // list: once the chain has dropped the key of the coordinator line,
      // that key alone would disown the list taken last.
      PublicKey trusted = read.config->coordinatorKey;
      try {
        if (std::optional<NodeListMark> mark = MarkFor(ReadNodeListMark(gameDir), trusted)) {
          trusted = mark->currentKey;
        }
      } catch (const std::runtime_error&) {
        // A damaged mark: the coordinator line's key; the receive names the mark.
      }
      std::optional<NodeList> list = ReadNodeListFile(gameDir, trusted);
      // With no list, or one that MarkDisowns rejects, the config stays sound but has no peers,
      // because Finish allows no peer lines beside a coordinator.
      if (list && !MarkDisowns(gameDir, read.config->coordinatorKey, *list)) {
        UseNodeList(*read.config, std::move(*list));
      }
    } catch (const std::runtime_error& error) {
      // A list that fails to read is a fault unless TakenUnderAnotherKey holds; then the board
      // goes on without a node list. On a fault the config is dropped too, to keep the rule that
      // one is set only when there are no errors.
      if (!TakenUnderAnotherKey(gameDir, read.config->coordinatorKey)) {
        read.errors.push_back(error.what());
        read.config.reset();
      }
    }
  }
  return read;
}

}  // namespace interbbs
