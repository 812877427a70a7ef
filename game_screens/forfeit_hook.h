// The way out of a game in the middle: q or Q in any of the caller's menus
// asks the hook to run the forfeit prompt. The prompt belongs to the main
// program, which records the loss, saves and ends the call when the caller
// confirms; the menus only know that the hook either never comes back or
// comes back because the caller declined.
#pragma once

namespace game {

class ForfeitHook {
 public:
  virtual ~ForfeitHook() = default;
  // Returns only when the caller declines; a confirmed forfeit ends the
  // call from inside.
  virtual void ConfirmForfeit() = 0;
};

}  // namespace game
