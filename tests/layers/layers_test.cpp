// The layers the README's folder table promises ("For developers"): a file
// of one folder includes the headers of its own folder and of folders
// above it in the table, and only of the libraries its own targets link
// (as its folder's CMakeLists.txt names them). tests/ may include anything.
// The arrows that break a rule today are listed below, each to be taken
// away once the code moves: a new one fails here, and so does a listed one
// that is gone. Each folder keeps a code map of its files too.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FileBytes;

const fs::path kRoot = BALLGAME_SOURCE_DIR;

// "from -> to", each a folder of the table. Higher up in the table than
// the folder that includes it:
const std::set<std::string> kUpwardToday = {};
// Included without being linked:
const std::set<std::string> kUnlinkedToday = {};
// Linked and never included:
const std::set<std::string> kUnusedToday = {};

// The folders of the README's table, top first.
std::vector<std::string> TableFolders(const std::string& readme) {
  std::vector<std::string> folders;
  const size_t section = readme.find("\n## For developers");
  const size_t table = readme.find("\n| folder | holds |", section);
  if (section == std::string::npos || table == std::string::npos) return folders;
  std::istringstream lines(readme.substr(table + 1));
  std::string line;
  std::getline(lines, line);  // its head
  std::getline(lines, line);  // |---|---|
  const std::regex row(R"(^\| ([a-z0-9_/]+/) \| .*\|$)");
  std::smatch m;
  while (std::getline(lines, line) && std::regex_match(line, m, row)) folders.push_back(m[1]);
  return folders;
}

// The table's folder that `path` (relative to the root, "game/rules/x.h")
// lies in: the longest that begins it; "" for none.
std::string FolderOf(const std::string& path, const std::vector<std::string>& folders) {
  std::string best;
  for (const std::string& f : folders) {
    if (path.starts_with(f) && f.size() > best.size()) best = f;
  }
  return best;
}

// What each folder's targets link, as folders: from every CMakeLists.txt,
// the targets it makes (ballgame_library with its sources' folder,
// add_library, add_executable) and their target_link_libraries. When
// `publicly` is given it gets, for each folder, the folders it links PUBLIC
// (or INTERFACE) in one of its targets.
std::map<std::string, std::set<std::string>> LinkedFolders(
    const std::vector<std::string>& folders, const fs::path& root = kRoot,
    std::map<std::string, std::set<std::string>>* publicly = nullptr) {
  std::map<std::string, std::string> folderOfTarget;
  // target -> linked targets, each with whether it is linked PUBLIC
  std::map<std::string, std::vector<std::pair<std::string, bool>>> links;
  const std::regex library(R"(ballgame_library\((\w+) \$\{CMAKE_CURRENT_SOURCE_DIR\}/([\w/]*)\*\.cpp\))");
  const std::regex made(R"((?:add_library|add_executable)\((\w+))");
  const std::regex linking(R"(target_link_libraries\((\w+)([^)]*)\))");
  for (const std::string& folder : folders) {
    const std::string text = FileBytes(root / folder / "CMakeLists.txt");
    for (std::sregex_iterator i(text.begin(), text.end(), made), end; i != end; ++i) {
      folderOfTarget.emplace((*i)[1], folder);
    }
    for (std::sregex_iterator i(text.begin(), text.end(), library), end; i != end; ++i) {
      folderOfTarget[(*i)[1]] = folder + std::string((*i)[2]);
    }
    for (std::sregex_iterator i(text.begin(), text.end(), linking), end; i != end; ++i) {
      std::istringstream words((*i)[2].str());
      std::string word;
      bool open = true;  // a ${name_scope} is PUBLIC for a library with sources
      while (words >> word) {
        if (word == "PUBLIC" || word == "INTERFACE" || word.starts_with("${")) {
          open = true;
        } else if (word == "PRIVATE") {
          open = false;
        } else {
          links[(*i)[1]].emplace_back(word, open);
        }
      }
    }
  }
  std::map<std::string, std::set<std::string>> linked;
  for (const auto& [target, folder] : folderOfTarget) {
    for (const auto& [other, open] : links[target]) {
      auto it = folderOfTarget.find(other);
      if (it == folderOfTarget.end()) continue;
      linked[folder].insert(it->second);
      if (open && publicly) (*publicly)[folder].insert(it->second);
    }
  }
  return linked;
}

struct Arrow {
  std::string file, header, from, to;
};

// Every "folder/..." include of the sources under the table's folders.
std::vector<Arrow> Arrows(const std::vector<std::string>& folders, const fs::path& root = kRoot) {
  std::vector<Arrow> arrows;
  const std::regex include(R"(^\s*#\s*include\s+\"([^\"]+)\")");
  for (const std::string& folder : folders) {
    if (folder == "tests/" || !fs::is_directory(root / folder)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      const std::string file = fs::relative(e.path(), root).string();
      const std::string from = FolderOf(file, folders);
      std::istringstream lines(FileBytes(e.path()));
      std::string line;
      std::smatch m;
      while (std::getline(lines, line)) {
        if (!std::regex_search(line, m, include)) continue;
        const std::string to = FolderOf(m[1], folders);
        if (!to.empty() && to != from) arrows.push_back({file, m[1], from, to});
      }
    }
  }
  return arrows;
}

class Layers : public testing::Test {
 protected:
  void SetUp() override {
    folders_ = TableFolders(FileBytes(kRoot / "README.md"));
    ASSERT_GE(folders_.size(), 10u) << "the README's folder table was not found";
    for (const std::string& f : folders_) {
      EXPECT_TRUE(fs::is_directory(kRoot / f)) << "the table names " << f << ", not in the tree";
    }
  }
  size_t Place(const std::string& folder) const {
    return std::find(folders_.begin(), folders_.end(), folder) - folders_.begin();
  }
  std::vector<std::string> folders_;
};

// Each arrow broken today, once, against its list.
void ExpectBrokenAre(const std::map<std::string, std::string>& broken,
                     const std::set<std::string>& today, const std::string& what) {
  for (const auto& [arrow, example] : broken) {
    EXPECT_TRUE(today.count(arrow)) << what << ": " << arrow << " (" << example << ")";
  }
  for (const std::string& arrow : today) {
    EXPECT_TRUE(broken.count(arrow)) << arrow << " is gone: take it off the list";
  }
}

TEST_F(Layers, EveryFolderOfTheTreeIsInTheTable) {
  for (const fs::directory_entry& e : fs::directory_iterator(kRoot)) {
    const std::string name = e.path().filename().string();
    if (!e.is_directory() || name.starts_with(".") || name.starts_with("build")) continue;
    if (!fs::exists(e.path() / "CMakeLists.txt")) continue;
    EXPECT_LT(Place(name + "/"), folders_.size()) << name << "/ is not in the README's table";
  }
}

TEST_F(Layers, NoFolderIncludesOneBelowItInTheTable) {
  std::map<std::string, std::string> broken;
  for (const Arrow& a : Arrows(folders_)) {
    if (Place(a.to) > Place(a.from)) broken.emplace(a.from + " -> " + a.to, a.file + ": " + a.header);
  }
  ExpectBrokenAre(broken, kUpwardToday, "an include of a folder below");
}

// The arrows of `root`'s tree from a folder to one whose library its own
// targets do not link, each with the include that makes it.
std::map<std::string, std::string> UnlinkedArrows(const std::vector<std::string>& folders,
                                                  const fs::path& root = kRoot) {
  const std::map<std::string, std::set<std::string>> linked = LinkedFolders(folders, root);
  std::map<std::string, std::string> broken;
  for (const Arrow& a : Arrows(folders, root)) {
    if (a.from == "bench/") continue;  // benchmarks build on the tests' support
    auto it = linked.find(a.from);
    if (it == linked.end() || !it->second.count(a.to)) {
      broken.emplace(a.from + " -> " + a.to, a.file + ": " + a.header);
    }
  }
  return broken;
}

TEST_F(Layers, NoFolderIncludesWhatItDoesNotLink) {
  ASSERT_TRUE(LinkedFolders(folders_).count("interbbs/"))
      << "no links read from the CMakeLists.txt files";
  ExpectBrokenAre(UnlinkedArrows(folders_), kUnlinkedToday, "a header of a library not linked");
}

// Every folder sees the root on its include path, so the compiler takes a
// header of any folder: the check above is what turns it away. Here it is
// run on a tree of three folders where top/ links mid/ and includes a
// header of low/ (which mid/ links), the arrow a wrong include makes.
TEST(LayersCheck, FindsAnIncludeOfAFolderNotLinked) {
  testing_support::TempDir tree;
  for (const char* folder : {"top", "mid", "low"}) fs::create_directories(tree / folder);
  testing_support::WriteFileBytes(tree / "low/CMakeLists.txt",
                                  "ballgame_library(low ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n");
  testing_support::WriteFileBytes(tree / "mid/CMakeLists.txt",
                                  "ballgame_library(mid ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n"
                                  "target_link_libraries(mid PUBLIC low)\n");
  testing_support::WriteFileBytes(tree / "top/CMakeLists.txt",
                                  "ballgame_library(top ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n"
                                  "target_link_libraries(top PRIVATE mid)\n");
  testing_support::WriteFileBytes(tree / "low/low.h", "int Low();\n");
  testing_support::WriteFileBytes(tree / "mid/mid.h", "#include \"low/low.h\"\n");
  testing_support::WriteFileBytes(tree / "top/top.cpp", "#include \"mid/mid.h\"\n");
  const std::vector<std::string> folders = {"top/", "mid/", "low/"};
  EXPECT_TRUE(UnlinkedArrows(folders, tree.path()).empty());

  testing_support::WriteFileBytes(tree / "top/top.cpp",
                                  "#include \"mid/mid.h\"\n#include \"low/low.h\"\n");
  const std::map<std::string, std::string> broken = UnlinkedArrows(folders, tree.path());
  ASSERT_EQ(broken.size(), 1u);
  EXPECT_EQ(broken.begin()->first, "top/ -> low/");
  EXPECT_EQ(broken.begin()->second, "top/top.cpp: low/low.h");
}

TEST_F(Layers, NoFolderLinksWhatItDoesNotInclude) {
  std::map<std::string, std::set<std::string>> used;
  for (const Arrow& a : Arrows(folders_)) used[a.from].insert(a.to);
  std::map<std::string, std::string> broken;
  for (const auto& [from, tos] : LinkedFolders(folders_)) {
    if (from == "bench/" || from == "tests/") continue;
    for (const std::string& to : tos) {
      if (to != from && !used[from].count(to)) broken.emplace(from + " -> " + to, "linked");
    }
  }
  ExpectBrokenAre(broken, kUnusedToday, "a library linked and not used");
}

// A folder links PUBLIC exactly the folders its headers include, so that
// what uses it gets what its headers need and nothing its sources alone do.
TEST_F(Layers, EachFolderLinksPublicWhatItsHeadersIncludeAndPrivateTheRest) {
  std::map<std::string, std::set<std::string>> publicly;
  LinkedFolders(folders_, kRoot, &publicly);
  std::map<std::string, std::set<std::string>> byHeaders;
  for (const Arrow& a : Arrows(folders_)) {
    if (a.file.ends_with(".h")) byHeaders[a.from].insert(a.to);
  }
  for (const std::string& from : folders_) {
    if (from == "bench/" || from == "tests/") continue;
    for (const std::string& to : byHeaders[from]) {
      EXPECT_TRUE(publicly[from].count(to)) << from << " links " << to
                                            << " PRIVATE, and one of its headers includes it";
    }
    for (const std::string& to : publicly[from]) {
      EXPECT_TRUE(byHeaders[from].count(to)) << from << " links " << to
                                             << " PUBLIC, and none of its headers includes it";
    }
  }
}

// Each folder of the table that holds sources (tests/support too) has its
// code map, README.md, with a line for every file of the folder and for
// no file that is not there.
TEST_F(Layers, EveryFolderHasACodeMapOfItsFiles) {
  std::vector<std::string> mapped = folders_;
  mapped.push_back("tests/support/");
  const std::regex named(R"(`([\w.]+\.(?:h|cpp))`)");
  for (const std::string& folder : mapped) {
    if (folder == "tests/") continue;
    std::set<std::string> files, listed;
    for (const fs::directory_entry& e : fs::directory_iterator(kRoot / folder)) {
      const std::string ext = e.path().extension().string();
      if (e.is_regular_file() && (ext == ".cpp" || ext == ".h")) {
        files.insert(e.path().filename().string());
      }
    }
    if (files.empty()) continue;
    SCOPED_TRACE(folder + "README.md");
    const std::string map = FileBytes(kRoot / folder / "README.md");
    ASSERT_FALSE(map.empty()) << "no code map";
    for (std::sregex_iterator i(map.begin(), map.end(), named), end; i != end; ++i) {
      listed.insert((*i)[1]);
    }
    for (const std::string& f : files) EXPECT_TRUE(listed.count(f)) << f << " has no line";
    for (const std::string& f : listed) EXPECT_TRUE(files.count(f)) << f << " is not there";
  }
}

}  // namespace
