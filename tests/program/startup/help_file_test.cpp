// Finding a topic in the help file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "screen/help_file.h"
#include "test_paths.h"

namespace satchel {
namespace {

// Looks up topics by name with read_help_topic, first in this in-memory sample and then in the
// shipped help file. The sample mixes blank and tab separators, LF and CR LF line ends, and end
// lines in different case. Each lookup gets a fresh stream, so none depends on where an earlier
// one stopped reading.
const char* const kFile =
    " Lines before the first topic that start with a blank are skipped.\n"
    "\n"
    "First   The first topic\n"
    " one\n"
    "END\n"
    "second\tTitle with\ttabs\r\n"
    " two, CR LF\r\n"
    "First  inner header lines are text\r\n"
    "\r\n"
    "end  \r\n"
    "Empty\n"
    "End\n"
    "Bare\n"
    " bare text\n";

TEST(HelpFile, FindsTopicsIgnoringCase) {
  std::istringstream in(kFile);
  HelpTopic first = read_help_topic(in, "first");
  // The three blanks after the name are dropped and the title is padded with one blank on each
  // side.
  EXPECT_EQ(first.title, " The first topic ");
  EXPECT_EQ(first.lines, std::vector<std::string>{" one"});

  std::istringstream in2(kFile);
  HelpTopic second = read_help_topic(in2, "SECOND");
  // Just the first tab separates name from title; the later one stays in the title.
  EXPECT_EQ(second.title, " Title with\ttabs ");
  EXPECT_EQ(second.lines,
            (std::vector<std::string>{" two, CR LF", "First  inner header lines are text", ""}));
}

TEST(HelpFile, MissingEmptyAndUnendedTopics) {
  std::istringstream in(kFile);
  // A missing topic and an empty one both come back without lines, so the lines alone cannot tell
  // them apart.
  EXPECT_TRUE(read_help_topic(in, "Nowhere").lines.empty());
  std::istringstream in2(kFile);
  EXPECT_TRUE(read_help_topic(in2, "Empty").lines.empty());
  std::istringstream in3(kFile);
  // No end line follows this topic, so the end of the stream closes it.
  HelpTopic bare = read_help_topic(in3, "Bare");
  EXPECT_EQ(bare.title, "  ");  // a header without a title
  EXPECT_EQ(bare.lines, std::vector<std::string>{" bare text"});
}

TEST(HelpFile, LongLinesAreCut) {
  std::string text = "Long\n" + std::string(200, 'x') + "\nshort\nEnd\n";
  std::istringstream in(text);
  HelpTopic topic = read_help_topic(in, "Long");
  // Two lines show that the rest of the 200 characters is thrown away, not wrapped onto a further
  // line.
  ASSERT_EQ(topic.lines.size(), 2u);
  EXPECT_EQ(topic.lines[0], std::string(kHelpLineMax, 'x'));
  EXPECT_EQ(topic.lines[1], "short");
}

// The shipped help file holds every topic the program asks for, each fitting its window.
TEST(HelpFile, ShippedFileHasAllTopics) {
  std::string path = test_paths::source_dir() + "/data/satchel.hlp";
  for (const char* name :
       {"PktSelect", "Satchel", "EditPktHeader", "Setup", "ArcView", "TreeView"}) {
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    HelpTopic topic = read_help_topic(in, name);
    EXPECT_GT(topic.lines.size(), 5u) << name;
    // The padding alone makes two characters, so more than two means a real title.
    EXPECT_GT(topic.title.size(), 2u) << name;
    // The help window spans columns 5 to 74; 70 less two frame columns leaves 68.
    for (const auto& line : topic.lines) EXPECT_LE(line.size(), 68u) << name << ": " << line;
  }
}

}  // namespace
}  // namespace satchel
