// --help, the parser and the installed man page describe the same options.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "app/App.h"

namespace {
struct HelpLine {
  std::string option, metavars;
};

std::vector<HelpLine> HelpOptions() {
  std::vector<HelpLine> out;
  std::istringstream in(HelpText());
  std::string line;
  const std::regex row(R"(^  (--[a-z-]+)((?: [A-Za-z]+)*)  +\S.*$)");
  while (std::getline(in, line)) {
    std::smatch m;
    if (std::regex_match(line, m, row))
      out.push_back({m[1], m[2]});
    else if (line.rfind("  -", 0) == 0)
      ADD_FAILURE() << "help line not in the one-option form: " << line;
  }
  return out;
}

std::set<std::string> ManPageOptions() {
  std::ifstream in(std::string(ROBOTABLAS_SOURCE_ASSETS) + "/../packaging/robotablas.6");
  EXPECT_TRUE(in) << "packaging/robotablas.6 not found";
  std::set<std::string> out;
  std::string line, previous;
  const std::regex option(R"(^\.(?:B|BI|BR) \\-\\-([a-z\\-]+))");
  while (std::getline(in, line)) {
    std::smatch m;
    // Options are the first line of a .TP paragraph.
    if (previous == ".TP" && std::regex_search(line, m, option)) {
      std::string name = m[1];
      name.erase(std::remove(name.begin(), name.end(), '\\'), name.end());
      out.insert("--" + name);
    }
    previous = line;
  }
  return out;
}
}  // namespace

TEST(HelpTextTest, EveryListedOptionParsesWithTheValuesItShows) {
  const auto lines = HelpOptions();
  ASSERT_GE(lines.size(), 10u);
  std::set<std::string> seen;
  for (const auto& l : lines) {
    EXPECT_TRUE(seen.insert(l.option).second) << l.option << " listed twice";
    std::vector<std::string> args{l.option};
    std::istringstream vars(l.metavars);
    for (std::string v; vars >> v;) {
      // A value each metavar accepts: numbers for N/S, a size for WxH, a scene,
      // a language, an address, a file or folder name otherwise.
      if (v == "N" || v == "S")
        args.push_back("3");
      else if (v == "WxH")
        args.push_back("800x450");
      else if (v == "NAME")
        args.push_back("Menu");
      else if (v == "CODE")
        args.push_back("de");
      else if (v == "URL")
        args.push_back("https://settings.example.org/robotablas");
      else
        args.push_back("x.png");
    }
    std::string error;
    EXPECT_TRUE(ParseCommandLine(args, error)) << l.option << ": " << error;
    // Without its values an option that takes one is refused.
    if (args.size() > 1) {
      EXPECT_FALSE(ParseCommandLine({l.option}, error)) << l.option << " accepted no value";
    }
  }
}

TEST(HelpTextTest, ManPageDocumentsExactlyTheHelpOptions) {
  std::set<std::string> help;
  for (const auto& l : HelpOptions()) help.insert(l.option);
  const auto man = ManPageOptions();
  for (const auto& o : help) EXPECT_TRUE(man.count(o)) << o << " missing from packaging/robotablas.6";
  for (const auto& o : man) EXPECT_TRUE(help.count(o)) << o << " is in the man page but not in --help";
}
