// What the owner of a club reads at his next call, before the main menu,
// when callers of other boards played his club meanwhile: one line a game
// with the challenger, his board and its address, the score and who won.
// The news is gone from CHALLENG.DAT once he has pressed a key; a book
// that cannot be read is told to the sysop and the call goes on.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "challenge/challenge_book.h"

namespace door {
class Door;
}

namespace challenge {

// "Joe Caller of Byte Street BBS (1:234/5): you won 5-2", the names as
// they come (the screen shows them with stand-ins).
std::string NewsLine(const ChallengeNews& news);

// Shows the owner's news, if any, and waits for a key.
void ShowChallengeNews(door::Door& door, const std::filesystem::path& gameDir,
                       std::string_view owner);

}  // namespace challenge
