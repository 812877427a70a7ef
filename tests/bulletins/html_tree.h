// A page read back through libxml2's HTML parser, as a browser-independent
// check: whether the parser met any fault (an unclosed or misnested tag, a
// bad character reference, an unknown element), and the text of the nodes
// an XPath expression picks.
#pragma once

#include <libxml/HTMLparser.h>
#include <libxml/xpath.h>

#include <string>
#include <vector>

namespace testing_support {

class HtmlTree {
 public:
  explicit HtmlTree(const std::string& html) {
    htmlParserCtxtPtr context = htmlNewParserCtxt();
    xmlSetStructuredErrorFunc(&faults_, [](void* faults, xmlErrorPtr error) {
      static_cast<std::vector<std::string>*>(faults)->push_back(
          "line " + std::to_string(error->line) + ": " + (error->message ? error->message : "?"));
    });
    doc_ = htmlCtxtReadMemory(context, html.data(), static_cast<int>(html.size()), "page.html",
                              "UTF-8", HTML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    htmlFreeParserCtxt(context);
  }
  ~HtmlTree() {
    if (doc_) xmlFreeDoc(doc_);
  }
  HtmlTree(const HtmlTree&) = delete;
  HtmlTree& operator=(const HtmlTree&) = delete;

  bool parsed() const { return doc_ != nullptr; }
  // What the parser complained of, one line each.
  const std::vector<std::string>& faults() const { return faults_; }

  // The text content of every node `xpath` picks, in document order.
  std::vector<std::string> Texts(const std::string& xpath) const {
    std::vector<std::string> texts;
    if (!doc_) return texts;
    xmlXPathContextPtr context = xmlXPathNewContext(doc_);
    xmlXPathObjectPtr found =
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), context);
    if (found && found->nodesetval) {
      for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
        texts.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        xmlFree(text);
      }
    }
    xmlXPathFreeObject(found);
    xmlXPathFreeContext(context);
    return texts;
  }
  // The cells of each row of the tbody of the `table`-th table (from 1).
  std::vector<std::vector<std::string>> Rows(int table) const {
    std::vector<std::vector<std::string>> rows;
    const std::string base = "(//table)[" + std::to_string(table) + "]/tbody/tr";
    const size_t count = Texts(base).size();
    for (size_t row = 1; row <= count; ++row) {
      rows.push_back(Texts(base + "[" + std::to_string(row) + "]/td"));
    }
    return rows;
  }

 private:
  htmlDocPtr doc_ = nullptr;
  std::vector<std::string> faults_;
};

}  // namespace testing_support
