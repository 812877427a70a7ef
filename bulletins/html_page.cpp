// The pages' escaping, head, style sheet and foot.
#include "bulletins/html_page.h"

#include "door/cp437.h"
#include "door/shown_name.h"

namespace bulletins {

namespace {

// The door's screen on a desktop: light text on black in the PC's colours,
// 80 columns at most, and on a wide window (a desktop's 1280 pixels) as
// wide as two lists of 60 columns, so that a board's and an owner's names
// stand on one line. On a narrow window the tables take the width there
// is and long names wrap, so nothing is wider than the window.
constexpr const char* kStyle = R"css(
:root { color-scheme: dark; }
* { box-sizing: border-box; }
html { background: #000; }
body { margin: 0; padding: 0.5em; background: #000; color: #aaa;
  font-family: "DejaVu Sans Mono", "Liberation Mono", "Cascadia Mono", Consolas, Menlo,
    "Courier New", monospace;
  font-size: 16px; line-height: 1.25; }
.page { max-width: 82ch; margin: 0 auto; }
.bar { background: #0000aa; color: #fff; padding: 0.1em 0.5ch; display: flex;
  flex-wrap: wrap; justify-content: space-between; gap: 0 2ch; }
.bar h1 { font-size: 1em; margin: 0; font-weight: bold; }
.bar h1 .logo { color: #ffff55; }
.made { color: #55ffff; }
.rule { color: #0000aa; overflow: hidden; white-space: nowrap; margin: 0; }
.lists { display: flex; flex-wrap: wrap; gap: 0 2ch; }
.section { flex: 1 1 36ch; min-width: 0; margin-top: 0.75em; }
h2 { color: #ffff55; font-size: 1em; margin: 0 0 0.25em 0; }
h2::before { content: "\2584\2584 "; color: #aa5500; }
table { border-collapse: collapse; width: 100%; }
th { color: #fff; text-align: left; font-weight: bold; border-bottom: 1px solid #00aaaa;
  padding: 0 0.5ch; }
td { padding: 0 0.5ch; vertical-align: top; }
td.name { color: #fff; overflow-wrap: anywhere; }
th.n, td.n { text-align: right; white-space: nowrap; }
td.n { color: #ffff55; }
td.place { color: #00aaaa; text-align: right; }
td.label { color: #00aaaa; }
p.none, p.league { color: #55ffff; }
p.league { margin: 0.25em 0; }
.foot { margin-top: 1em; color: #555; }
@media (min-width: 75em) {
  .page { max-width: 128ch; }
}
@media (max-width: 40em) {
  body { font-size: 14px; padding: 0.25em; }
  .section { flex-basis: 100%; }
}
)css";

// The rule under the banner, as long as the widest page; it is cut to the
// page's width.
constexpr size_t kRuleLength = 128;

}  // namespace

std::string HtmlText(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Cp437Utf8(std::string_view cp437) {
  std::string out;
  for (unsigned char byte : cp437) door::AppendCp437Glyph(out, byte);
  return out;
}

std::string PageName(std::string_view stored) {
  return HtmlText(Cp437Utf8(door::ShownName(stored, door::ShownOn::kCp437Line)));
}

std::string PageStart(std::string_view title, const MadeTime& made) {
  const std::string shownTitle = HtmlText(title);
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<title>" + shownTitle + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<div class=\"page\">\n"
         "<div class=\"bar\"><h1><span class=\"logo\">QZ Baseball</span> " + shownTitle +
         "</h1><span class=\"made\">made " + HtmlText(made.text) + "</span></div>\n"
         "<p class=\"rule\" aria-hidden=\"true\">" + Cp437Utf8(std::string(kRuleLength, '\xdf')) + "</p>\n";
}

std::string PageEnd() {
  return "</div>\n</body>\n</html>\n";
}

std::string HeadRow(std::initializer_list<std::pair<const char*, const char*>> cells) {
  std::string row = "<tr>";
  for (const auto& [text, cls] : cells) {
    row += *cls ? std::string("<th class=\"") + cls + "\">" : std::string("<th>");
    row += text;
    row += "</th>";
  }
  return row + "</tr>\n";
}

std::string Cell(std::string_view escaped, const char* cls) {
  std::string cell = *cls ? std::string("<td class=\"") + cls + "\">" : std::string("<td>");
  return cell + std::string(escaped) + "</td>";
}

}  // namespace bulletins
