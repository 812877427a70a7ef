// Batter record changes, the batting average and the average texts.
#include "game/rules/statistics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "records/figure_limits.h"

namespace game {
namespace {

// The first five characters, as every average text starts.
std::string Cut(float value) { return NumberText(value).substr(0, 5); }

std::string TrimBlanks(std::string text) {
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// "d.dddddd" of %.6e as seven digits with trailing zeros dropped.
std::string SignificantDigits(const char* mantissa) {
  std::string digits(1, mantissa[0]);
  // Index 1 holds the decimal point and is skipped, so "2.857143e-01" gives "2857143"; a first
  // digit followed only by zeros shrinks to that one digit.
  digits.append(mantissa + 2, 6);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  return digits;
}

}  // namespace

void RecomputeAverage(Batter& batter) {
  int hits = Hits(batter);
  if (hits > 0 && batter.atBats > 0) {
    // Both sides become floats before the division; 2 hits in 7 at-bats as whole numbers would
    // divide to 0.
    batter.battingAverage = static_cast<float>(hits) / static_cast<float>(batter.atBats);
  }
}

bool CountAtBat(Batter& batter) { return records::AddWhole({{batter.atBats, 1}}); }

void CancelAtBat(Batter& batter) { records::AddWhole({{batter.atBats, -1}}); }

bool CountHit(Batter& batter, HitKind kind, int runs) {
  // A reference, so that the addition below lands in the batter's own field; a kind other than
  // single or double counts as a home run.
  int16_t& hits = kind == HitKind::kSingle   ? batter.singles
                  : kind == HitKind::kDouble ? batter.doubles
                                             : batter.homeRuns;
  return records::AddWhole({{hits, 1}, {batter.runsBattedIn, runs}});
}

bool CreditRunsBattedIn(Batter& batter, int runs) {
  return records::AddWhole({{batter.runsBattedIn, runs}});
}

std::string NumberText(float value) {
  std::string sign = std::signbit(value) && value != 0 ? "-" : " ";
  if (value == 0) return " 0";
  // Infinity and NaN leave here because their printed form has no mantissa or exponent to take
  // apart.
  if (!std::isfinite(value)) return sign + (std::isnan(value) ? "nan" : "inf");
  char scientific[32];
  std::snprintf(scientific, sizeof scientific, "%.6e", std::fabs(static_cast<double>(value)));
  std::string digits = SignificantDigits(scientific);
  // One digit, the point, six digits and the "e" fill indexes 0 to 8, so the signed exponent
  // starts at 9.
  int exponent = static_cast<int>(std::strtol(scientific + 9, nullptr, 10));
  std::string text = sign;
  if (exponent < 0) {
    text += '.';
    // 0.005 is 5e-03, so two zeros go between the point and the 5.
    text.append(static_cast<size_t>(-exponent - 1), '0');
    text += digits;
    return text;
  }
  // Digits before the point: 12.5 has exponent 1 and splits after two, while 100 keeps only the
  // digit "1" and is filled up with two zeros.
  size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    text += digits;
    text.append(whole - digits.size(), '0');
  } else {
    text.append(digits, 0, whole);
    text += '.';
    text.append(digits, whole);
  }
  return text;
}

std::string PanelAverageText(float average) {
  if (average == 1.0f) return "1.000";
  // The cut drops digits without rounding, so 2/7 reads ".285". Zero trims to "0", a length of 1,
  // and takes the default.
  std::string text = TrimBlanks(Cut(average));
  switch (text.size()) {
    case 2: return text + "00";
    case 3: return text + "0";
    case 4: return text;
    default: return ".000";
  }
}

std::string BatterLineAverageText(float average) {
  if (average == 1.0f) return "1.000";
  std::string text = Cut(average);
  // The leading blank counts here: " .3" has length 3 and becomes " .300".
  switch (text.size()) {
    case 2: return " .000";
    case 3: return text + "00";
    case 4: return text + "0";
    default: return text;
  }
}

std::string EraText(float era) {
  std::string text = Cut(era);
  // Padded like an average, a whole ERA of 3 or 12 would read " .000" or
  // " 1200"; it gets its decimal point instead.
  bool whole = era != 0 && era != 1.0f && text.find('.') == std::string::npos;
  if (!whole) return BatterLineAverageText(era);
  // " 3" becomes " 3." and then " 3.00"; four whole digits already fill the five characters and
  // get no point.
  if (text.size() < 5) text += '.';
  text.resize(5, '0');
  return text;
}

std::string PitchingEraText(int runs, int innings) {
  // Negative runs come only from a damaged record; --check names it.
  if (innings <= 0 || runs < 0) return " -.--";
  const double era = runs * 9.0 / innings;
  char text[32];
  // Each bound is where rounding would add a sixth character: 99.995 could print as "100.00",
  // 999.95 as "1000.0".
  if (era < 99.995) {
    std::snprintf(text, sizeof text, "%5.2f", era);
  } else if (era < 999.95) {
    std::snprintf(text, sizeof text, "%5.1f", era);
  } else {
    std::snprintf(text, sizeof text, "%5.0f", std::min(era, 99999.0));
  }
  return text;
}

std::string LeagueAverageText(float average) {
  // No hits and every hit read as the others do, not as "0" and "1".
  if (average == 0.0f) return ".000";
  if (average == 1.0f) return "1.000";
  std::string text = TrimBlanks(Cut(average));
  if (text.size() == 2) return text + "00";
  if (text.size() == 3) return text + "0";
  return text;
}

}  // namespace game
