// Naming the league's files and putting them into the outbound.
#include "interbbs/league_mail.h"

#include <cstdio>

#include "door/text.h"
#include "interbbs/bso_outbound.h"
#include "records/crc32.h"

namespace interbbs {

// The tag is for file names only. %08x pads with zeros to eight digits, which with the closing
// null fill the nine bytes. Two different names could share a checksum, so SameLeague compares the
// names themselves.
std::string LeagueTag(std::string_view league) {
  std::string lower(league);
  door::LowerInPlace(lower);
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(records::Crc32(lower)));
  return text;
}

bool SameLeague(std::string_view a, std::string_view b) {
  std::string x(a), y(b);
  door::LowerInPlace(x);
  door::LowerInPlace(y);
  return x == y;
}

// A slash would split the file name into folders, so 1:234/5 becomes 1.234.5.
std::string DottedAddress(const FtnAddress& a) {
  return std::to_string(a.zone) + "." + std::to_string(a.net) + "." + std::to_string(a.node);
}

// Sequence 7, part 2 from 1:234/5 to 1:234/6 starts "lg7-2-1.234.5-1.234.6-". OlderStandings takes
// these names apart again, so the two letters, the number right after them and the order of the
// tail must change in both places together.
std::string StandingsFileName(const std::string& league, const FtnAddress& origin,
                              int64_t sequence, int part, const FtnAddress& link, bool changes) {
  return (changes ? "lc" : "lg") + std::to_string(sequence) + "-" + std::to_string(part) + "-" +
         DottedAddress(origin) + "-" + DottedAddress(link) + "-" + LeagueTag(league) + ".lgs";
}

std::string NodeListFileName(const std::string& league, const FtnAddress& coordinator,
                             int64_t version, const FtnAddress& link) {
  return "ln" + std::to_string(version) + "-" + DottedAddress(coordinator) + "-" +
         DottedAddress(link) + "-" + LeagueTag(league) + ".lgs";
}

std::string AskFileName(const std::string& league, const FtnAddress& from,
                        const FtnAddress& asked, int64_t time, const FtnAddress& link) {
  return "la" + std::to_string(time) + "-" + DottedAddress(from) + "-" + DottedAddress(asked) +
         "-" + DottedAddress(link) + "-" + LeagueTag(league) + ".lgs";
}

std::string JoinFileName(const std::string& league, const FtnAddress& board, int64_t time,
                         const FtnAddress& link) {
  return "lj" + std::to_string(time) + "-" + DottedAddress(board) + "-" + DottedAddress(link) +
         "-" + LeagueTag(league) + ".lgs";
}

void SendToLink(const InterBbsConfig& config, const FtnAddress& link, const std::string& name,
                std::string_view bytes, std::chrono::milliseconds patience,
                const std::function<bool(const std::string&)>& replaces) {
  AttachFile(config.outbound, config.address.zone, link, name, std::string(bytes), patience,
             replaces);
}

std::function<bool(const std::string&)> OlderStandings(const std::string& league,
                                                       const FtnAddress& origin,
                                                       const FtnAddress& link, bool whole,
                                                       int64_t sequence) {
  // The same tail as StandingsFileName writes. Its leading dash keeps 1.234.5 from matching the
  // end of 11.234.5, and the part number before it is left open, so every part of an older send is
  // picked.
  const std::string tail =
      "-" + DottedAddress(origin) + "-" + DottedAddress(link) + "-" + LeagueTag(league) + ".lgs";
  return [tail, whole, sequence](const std::string& name) {
    // Changes follow one another: only a whole send makes older ones needless.
    if (!whole || !(name.starts_with("lc") || name.starts_with("lg")) || !name.ends_with(tail)) {
      return false;
    }
    // The number lies between the two letters and the first dash: in "lg12-1-..." the dash is at
    // 4, so two characters from 2 give "12".
    const size_t dash = name.find('-');
    const std::string number = name.substr(2, dash == std::string::npos ? 0 : dash - 2);
    // Eighteen digits always fit an int64_t, so stoll below cannot throw.
    if (number.empty() || number.size() > 18 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    // Strictly less, so that the parts of one send, which share a sequence number, do not remove
    // each other.
    return std::stoll(number) < sequence;
  };
}

}  // namespace interbbs
