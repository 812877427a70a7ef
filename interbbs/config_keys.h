// The keys of INTERBBS.CFG, one row each: its name, whether a file needs
// it, its default, the values it takes and what it says. The reader takes
// the keys, the challenge limits' defaults and their ranges from here, and
// the tests hold the README's table of the keys and the shipped bulletin's
// figures to it, so a new default is one line of this table.
#pragma once

#include <cstdint>
#include <string_view>

namespace interbbs {

struct ConfigKey {
  enum class Kind { kName, kAddress, kFolder, kPeer, kCoordinator, kYesNo, kNumber };
  std::string_view name;
  Kind kind = Kind::kName;
  bool needed = false;         // every file has it, once
  bool repeats = false;        // one line each (the peers)
  std::string_view fallback;   // the value of a key left out ("" for none)
  int32_t least = 0;           // a number's range
  int32_t most = 0;
  std::string_view help;
};

inline constexpr ConfigKey kConfigKeys[] = {
    {"board", ConfigKey::Kind::kName, true, false, "", 1, 40, "this board's name"},
    {"address", ConfigKey::Kind::kAddress, true, false, "", 0, 0,
     "this board's FTN address, zone:net/node"},
    {"league", ConfigKey::Kind::kName, true, false, "", 1, 40, "the league's name"},
    {"outbound", ConfigKey::Kind::kFolder, true, false, "", 0, 0,
     "the mailer's outbound (binkley style)"},
    {"inbound", ConfigKey::Kind::kFolder, true, false, "", 0, 0,
     "the mailer's secure inbound"},
    {"peer", ConfigKey::Kind::kPeer, false, true, "", 0, 0,
     "another board of a league of peer lines: its address and name"},
    {"coordinator", ConfigKey::Kind::kCoordinator, false, false, "", 0, 0,
     "the coordinator of a league run by one: its address and key"},
    {"hub", ConfigKey::Kind::kAddress, false, false, "", 0, 0,
     "the hub this board asks to join through"},
    {"challenges", ConfigKey::Kind::kYesNo, false, false, "yes", 0, 0,
     "whether this board's clubs may be challenged"},
    {"challenges-per-caller", ConfigKey::Kind::kNumber, false, false, "3", 0, 1000,
     "challenges a caller may start a day"},
    {"challenges-per-club", ConfigKey::Kind::kNumber, false, false, "10", 0, 1000,
     "challenges one club may receive a day"},
    {"challenges-per-board", ConfigKey::Kind::kNumber, false, false, "3", 0, 1000,
     "of them, from any one board"},
};

// The row of `name` (lower case), or nullptr.
constexpr const ConfigKey* FindConfigKey(std::string_view name) {
  for (const ConfigKey& key : kConfigKeys) {
    if (key.name == name) return &key;
  }
  return nullptr;
}

// The row of `name` for a constant: a name that is no row does not
// compile. (No pointer is compared here: a sanitized build takes no such
// comparison as a constant.)
consteval const ConfigKey& ConfigKeyNamed(std::string_view name) {
  for (const ConfigKey& key : kConfigKeys) {
    if (key.name == name) return key;
  }
  throw "no key of that name";
}

// The default of a number's or a yes-or-no key's row, for the structs that
// hold them.
consteval int32_t DefaultNumber(std::string_view name) {
  const ConfigKey& key = ConfigKeyNamed(name);
  if (key.kind != ConfigKey::Kind::kNumber || key.fallback.empty()) throw "no number key";
  int32_t n = 0;
  for (char c : key.fallback) n = n * 10 + (c - '0');
  return n;
}
consteval bool DefaultYes(std::string_view name) {
  const ConfigKey& key = ConfigKeyNamed(name);
  if (key.kind != ConfigKey::Kind::kYesNo) throw "no yes-or-no key";
  return key.fallback == "yes";
}

}  // namespace interbbs
