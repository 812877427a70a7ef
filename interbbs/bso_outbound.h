// The mailer's outbound in the binkley-style layout: for a node of this
// board's own zone the outbound directory itself, for another zone the
// directory with ".zzz" (the zone in three hex digits) added; in it a file
// attach list NNNNnnnn.flo (net and node in four hex digits each) names the
// files to send to that node, one a line. A "^" before the path tells the
// mailer to delete the file once sent. While a .bsy file of the same name
// exists, the mailer (or another program) is busy with that node.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "interbbs/ftn_address.h"

namespace interbbs {

// The directory of `to`'s outbound files.
std::filesystem::path OutboundDirectory(const std::filesystem::path& outbound, int32_t ownZone,
                                        const FtnAddress& to);
// NNNNnnnn with `to`'s net and node.
std::string OutboundBaseName(const FtnAddress& to);

// Holds `to`'s busy flag while it lives.
class BusyFlag {
 public:
  // Waits up to `patience` for the mailer to let go of the node; `held()`
  // tells whether it did. A flag that a league command of this machine
  // left when it was killed is taken over at once.
  BusyFlag(std::filesystem::path file, std::chrono::milliseconds patience);
  ~BusyFlag();
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;
  bool held() const { return held_; }

 private:
  std::filesystem::path file_;
  bool held_ = false;
};

// Writes `bytes` as `file` (a new file, synced, renamed into place) and adds
// it to `to`'s attach list, to be deleted once sent. A file of that name
// already waiting is never written over. With `replaces`, every file the
// list still names (and so the mailer has not sent) whose name it picks is
// deleted and taken off the list first. Throws std::runtime_error saying
// what failed; then the new file is not left behind.
void AttachFile(const std::filesystem::path& outbound, int32_t ownZone, const FtnAddress& to,
                const std::string& fileName, const std::string& bytes,
                std::chrono::milliseconds patience,
                const std::function<bool(const std::string&)>& replaces = {});

}  // namespace interbbs
