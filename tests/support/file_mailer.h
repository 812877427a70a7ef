// A mailer for tests and benchmarks that moves files instead of calling
// out: each board's outbound (binkley style, one zone) is read like binkd
// reads it, every file an attach list names is moved into the inbound of
// the board the list is for, and the list goes. It counts the bytes each
// board sends and receives.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct MailBoard {
  std::string address;  // "1:234/5"
  std::filesystem::path outbound, inbound;
  uint64_t bytesSent = 0, bytesReceived = 0;
};

class FileMailer {
 public:
  void Add(MailBoard board) { boards_.push_back(std::move(board)); }
  MailBoard& Board(size_t k) { return boards_[k]; }
  size_t size() const { return boards_.size(); }

  // One session of every board with every link it has mail for; the
  // number of files moved.
  size_t Session() {
    size_t moved = 0;
    for (MailBoard& from : boards_) {
      std::error_code error;
      std::vector<std::filesystem::path> lists;
      for (const auto& e : std::filesystem::directory_iterator(from.outbound, error)) {
        if (e.path().extension() == ".flo") lists.push_back(e.path());
      }
      for (const std::filesystem::path& flo : lists) {
        MailBoard* to = ByNetNode(flo.stem().string());
        std::ifstream in(flo);
        std::string line;
        while (std::getline(in, line)) {
          std::string path = line;
          if (!path.empty() && (path[0] == '^' || path[0] == '#')) path.erase(0, 1);
          if (path.empty() || !std::filesystem::exists(path)) continue;
          if (!to) {
            std::filesystem::remove(path);
            continue;
          }
          const uint64_t size = std::filesystem::file_size(path);
          from.bytesSent += size;
          to->bytesReceived += size;
          std::filesystem::rename(path, to->inbound / std::filesystem::path(path).filename());
          ++moved;
        }
        in.close();
        std::filesystem::remove(flo);
      }
    }
    return moved;
  }

 private:
  MailBoard* ByNetNode(const std::string& stem) {
    for (MailBoard& b : boards_) {
      int zone = 0, net = 0, node = 0;
      std::sscanf(b.address.c_str(), "%d:%d/%d", &zone, &net, &node);
      char name[16];
      std::snprintf(name, sizeof name, "%04x%04x", net, node);
      if (stem == name) return &b;
    }
    return nullptr;
  }

  std::vector<MailBoard> boards_;
};

}  // namespace testing_support
