// A public key's fingerprint: a short form of it that two sysops can read
// to each other on the telephone before one of them trusts the key. It is
// the same wherever a key is shown (--league-key, --league-admin list, the
// door log): the first eight bytes of the key's BLAKE2b hash, as four
// groups of four hex digits ("3f1a-9c0e-77b2-d405").
#pragma once

#include <string>

#include "interbbs/league_key.h"

namespace interbbs {

std::string Fingerprint(const PublicKey& key);

// "KEY (fingerprint F)": a key as the lists and the log show it.
std::string KeyShown(const PublicKey& key);

}  // namespace interbbs
