// Boards of the league tests over a real mailer: a game directory, a mail
// spool and a binkd daemon on a loopback port per board, the league
// commands run as a sysop runs them, binkd polls that call a link once, and
// the World league screens a caller then sees.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/e2e/game_dir.h"
#include "tests/e2e/run_program.h"

namespace testing_support {

inline constexpr const char* kBinkd = "/usr/sbin/binkd";

// A loopback port nobody listens on just now.
int FreePort();
bool Listening(int port);

// One board: its game directory, its mail spool and its binkd.
struct Board {
  std::string name;
  std::string address;
  GameDir game;
  std::filesystem::path spool;
  int port = 0;
  pid_t binkd = -1;

  std::filesystem::path Config() const { return spool / "binkd.cfg"; }
  std::filesystem::path Outbound() const { return spool / "outb"; }
  std::filesystem::path Inbound() const { return spool / "in"; }

  // The spool under `root` and binkd's configuration, with a node line
  // (and the one link password) for each of `links`.
  void LayMailer(const std::filesystem::path& root, const std::vector<const Board*>& links);
  // binkd as a server daemon, in the foreground of its own process.
  void StartMailer();
  void StopMailer();

  Ran League(const std::string& option, const std::vector<std::string>& words = {});
  // The mailer calls `link` once, sends what waits for it, takes what
  // waits here and ends.
  Ran Poll(const Board& link);
};

// Two boards of a league of peer lines, "Loopback League": Alpha Board
// 1:234/5 and Bravo Board 1:234/6, each with the other as its peer, their
// mailers laid under `root` on free ports (not started yet).
void LayPeerPair(const std::filesystem::path& root, Board& a, Board& b);

// Starts every board's binkd and waits until each listens; false when one
// does not.
bool StartMailers(const std::vector<Board*>& boards);

// The World league screens of a local call on the board in `dir`: the
// boards, then the clubs by wins, each as the caller saw it.
std::pair<std::string, std::string> WorldScreens(const GameDir& dir);

}  // namespace testing_support
