// Drop files written to a fresh temporary directory for one test, and a
// readable form of the call texts for comparing them. The directory name is
// digits only, so it never adds "EO" or a drop-file name to a path.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/call_texts.h"

namespace app_testing {

class DropDir : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test =
        ::testing::UnitTest::GetInstance()->current_test_info();
    size_t id = std::hash<std::string>{}(std::string(test->test_suite_name()) +
                                         "." + test->name());
    dir_ = std::filesystem::temp_directory_path() /
           ("ballgame-" + std::to_string(getpid()) + "-" + std::to_string(id));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes `bytes` to `name` inside the directory; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::filesystem::path path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  std::string PathOf(const std::string& name) const {
    return (dir_ / name).string();
  }

  std::filesystem::path dir_;
};

// The lines, each followed by `end`.
inline std::string Lines(const std::vector<std::string>& lines,
                         const std::string& end = "\r\n") {
  std::string text;
  for (const std::string& line : lines) text += line + end;
  return text;
}

inline std::string Describe(const app::CallTexts& t) {
  return "name='" + t.callerName + "' city='" + t.callerCity + "' baud='" +
         t.baudText + "' port='" + t.commPortText + "' ansi='" + t.ansiFlag +
         "' minutes='" + t.minutesLeftText + "'";
}

// Call texts as a drop file sets them: no kind sets the city.
inline app::CallTexts Texts(std::string name, std::string baud,
                            std::string port, std::string ansi,
                            std::string minutes) {
  return app::CallTexts{name, "", baud, port, ansi, minutes, ""};
}

}  // namespace app_testing
