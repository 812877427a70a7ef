// When a descriptor found with nothing to read is read again. The door
// looks for input many times while it draws a screen; a descriptor found
// empty is taken to stay so until the door's wait on it has returned or a
// millisecond has passed, so those looks cost no system call, and bytes
// that come meanwhile wait that long at most. The caller's line and the
// sysop's keyboard keep to the same rule.
#pragma once

#include <cstdint>

namespace door::platform {

class QuietInput {
 public:
  // How long a descriptor found empty is taken to stay empty.
  static constexpr int64_t kLookAgainNs = 1'000'000;

  // True when the descriptor is to be read at `nowNs` (monotonic).
  bool LookDue(int64_t nowNs) const {
    return waitEnded_ || nowNs - emptySinceNs_ >= kLookAgainNs;
  }
  // Nothing was there to read at `nowNs`.
  void FoundEmpty(int64_t nowNs) {
    waitEnded_ = false;
    emptySinceNs_ = nowNs;
  }
  // The door's wait on the descriptor has returned: input may have come.
  void WaitEnded() { waitEnded_ = true; }

 private:
  bool waitEnded_ = true;
  int64_t emptySinceNs_ = 0;
};

}  // namespace door::platform
