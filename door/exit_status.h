// The door's exit statuses, as the README's table lists them for sysops:
// 0 for every call that ended normally, one number per cause of a refused
// start or a failed call.
#pragma once

namespace door::exit_status {

inline constexpr int kCallEnded = 0;      // quit, time, idle, carrier, sysop keys
inline constexpr int kFailed = 1;         // a fault inside the call
inline constexpr int kCommandLine = 2;    // an option the door does not know
inline constexpr int kDropFile = 3;       // missing, unreadable or of no known kind
inline constexpr int kCallerLine = 4;     // the caller's line cannot be opened
inline constexpr int kCommSettings = 5;   // COMPARM.DAT missing or unreadable
inline constexpr int kGameDirectory = 6;  // cannot be read or written, or root's to take
inline constexpr int kLossNotSaved = 7;   // a forfeited game's loss was not saved
inline constexpr int kNotGameDirectory = 8;  // none of the door's files: the wrong folder

}  // namespace door::exit_status
