// The field screen's tests: a game directory of their own holding a small
// DIAMOND.ANS, a remote ANSI call on the fakes, keys typed one at a time,
// a forfeit hook that counts, and the caller's screen as it stood at the
// moment a given text had just been sent.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "game_screens/forfeit_hook.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_call.h"

namespace testing_support {

// Stands in for the field art: a title on row 1 and nothing else, so what
// the tests read elsewhere was written by the game.
inline constexpr std::string_view kDiamondFixture =
    "\x1b[0m\x1b[2J\x1b[1;1H\x1b[32mDIAMOND fixture\x1b[0m";

// The forfeit prompt as the menus see it: counts its runs, may act like
// the real prompt, and notes how much the caller had received when it
// handed back.
class CountingHook final : public game::ForfeitHook {
 public:
  explicit CountingHook(TestCall& call) : call_(call) {}
  void ConfirmForfeit() override {
    ++calls;
    if (onForfeit) onForfeit();
    sentWhenDone = call_.caller.received().size();
  }
  int calls = 0;
  size_t sentWhenDone = 0;
  std::function<void()> onForfeit;

 private:
  TestCall& call_;
};

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    WriteFileBytes(dir_ / "DIAMOND.ANS", std::string(kDiamondFixture));
    StartCall(RemoteCaller());
  }
  void TearDown() override { std::filesystem::current_path(old_); }

  // A fresh call (and hook) with these texts, replacing the one SetUp made.
  void StartCall(const app::CallTexts& texts) {
    hook_.reset();
    call_ = std::make_unique<TestCall>();
    call_->Start(texts);
    hook_ = std::make_unique<CountingHook>(*call_);
  }

  // Each character is one key, typed when the door next waits.
  void Keys(std::string_view keys, int64_t delayNs = 0) {
    for (char key : keys) call_->caller.Type(std::string(1, key), delayNs);
  }

  // Where the nth sending of `text` from offset `from` on ends in what the
  // caller received; npos when it was not sent that often.
  size_t SentEnd(std::string_view text, int nth = 1, size_t from = 0) const {
    const std::string& sent = call_->caller.received();
    size_t at = from;
    for (; nth > 0; --nth) {
      at = sent.find(text, at);
      if (at == std::string::npos) return at;
      at += text.size();
    }
    return at;
  }

  // The caller's screen as it stood after the first `end` bytes.
  std::unique_ptr<Screen> ScreenUpTo(size_t end) const {
    auto screen = std::make_unique<Screen>();
    screen->Feed(std::string_view(call_->caller.received()).substr(0, end));
    return screen;
  }

  // The caller's screen right after the nth sending of `text`; null when it
  // was not sent that often.
  std::unique_ptr<Screen> ScreenAt(std::string_view text, int nth = 1) const {
    size_t end = SentEnd(text, nth);
    return end == std::string::npos ? nullptr : ScreenUpTo(end);
  }

  int Beeps() const {
    const std::string& sent = call_->caller.received();
    return static_cast<int>(std::count(sent.begin(), sent.end(), '\a'));
  }

  TestCall& call() { return *call_; }
  door::Door& door() { return call_->door; }
  Screen& screen() { return call_->screen(); }
  CountingHook& hook() { return *hook_; }

  TempDir dir_;

 private:
  std::filesystem::path old_;
  std::unique_ptr<TestCall> call_;
  std::unique_ptr<CountingHook> hook_;
};

}  // namespace testing_support
