// The guide's contents list against its sections: each section of the guide is listed, and each
// link of the list leads to a heading.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {
// The anchor GitHub and cmark-gfm give a heading: lower case, blanks as -, punctuation dropped.
std::string anchorOf(const std::string& heading) {
  std::string anchor;
  for (char c : heading) {
    if (c == ' ') {
      anchor += '-';
    } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      anchor += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  return anchor;
}
}  // namespace

TEST(Guide, ItsContentsListEverySection) {
  std::ifstream in(std::string(ONP_SOURCE_DIR) + "/doc/guide.md");
  std::set<std::string> sections, headings, listed;
  bool inList = false, inFence = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("```", 0) == 0) inFence = !inFence;
    if (inFence) continue;
    if (line.rfind("## ", 0) == 0) sections.insert(anchorOf(line.substr(3)));
    if (line.rfind("#", 0) == 0) headings.insert(anchorOf(line.substr(line.find(' ') + 1)));
    if (line.rfind("- [", 0) == 0 && headings.size() == 1) inList = true;
    if (!inList || headings.size() > 1) continue;
    // Each link to an anchor, ](#anchor), found by hand: std::regex fails the sanitized build
    // (GCC 12 warns of its std::function as maybe uninitialized).
    for (std::size_t at = line.find("](#"); at != std::string::npos; at = line.find("](#", at)) {
      const std::size_t end = line.find(')', at);
      if (end == std::string::npos) break;
      listed.insert(line.substr(at + 3, end - at - 3));
      at = end;
    }
  }
  for (const std::string& section : sections) EXPECT_TRUE(listed.count(section)) << section;
  for (const std::string& anchor : listed) EXPECT_TRUE(headings.count(anchor)) << anchor;
}
