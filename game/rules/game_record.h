// The caller's choices of one game as characters, so that a game can be
// written down and played again from its random stream and these alone.
// A pitch, a swing and an answer to a steal offer are one character each,
// from one alphabet: the game asks for a pitch, a swing or an answer at
// every step, so the same character means the one asked for.
//
//   pitch:  (kind - 1) * 9 + (location - 1)   0 to 26
//   swing:  (kind - 1) * 4 + height           0 to 11 (height 0: steal)
//   answer: 1 yes, 0 no
#pragma once

#include <optional>
#include <string_view>

#include "game/rules/choices.h"

namespace game {

inline constexpr std::string_view kChoiceAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

inline char PitchChoice(const Pitch& p) {
  return kChoiceAlphabet[static_cast<size_t>((p.kind - 1) * 9 + (p.location - 1))];
}
inline char SwingChoice(const Swing& s) {
  return kChoiceAlphabet[static_cast<size_t>((s.kind - 1) * 4 + s.height)];
}
inline char AnswerChoice(bool yes) { return yes ? '1' : '0'; }

inline std::optional<int> ChoiceValue(char c) {
  const size_t at = kChoiceAlphabet.find(c);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<int>(at);
}
inline std::optional<Pitch> PitchOfChoice(char c) {
  std::optional<int> v = ChoiceValue(c);
  if (!v || *v > 26) return std::nullopt;
  return Pitch{static_cast<int16_t>(*v / 9 + 1), static_cast<int16_t>(*v % 9 + 1)};
}
inline std::optional<Swing> SwingOfChoice(char c) {
  std::optional<int> v = ChoiceValue(c);
  if (!v || *v > 11) return std::nullopt;
  return Swing{static_cast<int16_t>(*v / 4 + 1), static_cast<int16_t>(*v % 4)};
}
inline std::optional<bool> AnswerOfChoice(char c) {
  if (c == '0' || c == '1') return c == '1';
  return std::nullopt;
}

}  // namespace game
