/*
 * Runs the command-line parser over one table that holds an option of every kind, and checks the
 * outcome, the stored values and the text on the two streams. The table writes straight into a
 * Parsed, so a test makes that first, builds the table on it, parses, and then reads the fields.
 * Problems go to the error stream with a pointer to the help, while the help itself goes to the
 * output.
 */
#include "tools/cli/Options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace Lark::test {
namespace {

using namespace Lark::cli;

struct Parsed {
  bool flag = false;
  std::string dir;
  std::vector<std::string> faults, files;
  // Starts outside 0..65535, so that a parsed port 0 can be told from no port at all.
  long long port = -1;
};

// The options keep references to p's fields and the port's callback captures p, so p must outlive
// the returned table.
Options Table(Parsed& p) {
  Options o("prog", "[OPTION]... FILE", "Does things.");
  o.Flag("--flag", "turns it on", p.flag);
  o.Value("--dir", "DIR", "where", p.dir);
  o.List("--fault", "SPEC", "may be repeated", p.faults);
  // The callback checks and stores the value in one go, and its return value carries the
  // complaint. For 70000 the parser's message therefore contains "0..65535".
  o.Custom("--port", "N", "a port", [&p](const std::string& v) {
    return ParseInteger(v, 0, 65535, p.port) ? "" : "a port 0..65535 expected";
  });
  o.Positional("FILE", "the input", p.files);
  return o;
}

struct Case {
  const char* name;
  std::vector<std::string> args;
  Options::Outcome outcome;
  const char* err;  // part of the message on the error stream
};

class OptionsCases : public ::testing::TestWithParam<Case> {};

TEST_P(OptionsCases, ParseOrNameTheProblem) {
  Parsed p;
  Options o = Table(p);
  std::ostringstream out, err;
  EXPECT_EQ(o.Parse(GetParam().args, out, err), GetParam().outcome);
  EXPECT_NE(err.str().find(GetParam().err), std::string::npos) << err.str();
  // On an error nothing may reach the output stream, so a caller that pipes it gets no stray text.
  if (GetParam().outcome == Options::Outcome::Error) {
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("prog --help"), std::string::npos) << "points to the help";
  }
}

// An unknown option is named without its value, "--nope=3" as '--nope'. A number with a leading
// space is refused and not trimmed. In the last case --help comes first and wins over the unknown
// option after it.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsCases,
    ::testing::Values(
        Case{"Unknown", {"--nope"}, Options::Outcome::Error, "unknown option '--nope'"},
        Case{"UnknownWithValue", {"--nope=3"}, Options::Outcome::Error, "unknown option '--nope'"},
        Case{"MissingValue", {"--dir"}, Options::Outcome::Error, "--dir needs a value (DIR)"},
        Case{"FlagWithValue", {"--flag=1"}, Options::Outcome::Error, "--flag takes no value"},
        Case{"BadValue", {"--port", "http"}, Options::Outcome::Error, "got 'http'"},
        Case{"OutOfRange", {"--port", "70000"}, Options::Outcome::Error, "0..65535"},
        Case{"Spaces", {"--port", " 80"}, Options::Outcome::Error, "got ' 80'"},
        Case{"Fine", {"--flag", "--dir", "d", "f"}, Options::Outcome::Run, ""},
        Case{"HelpAfterAnError", {"--help", "--nope"}, Options::Outcome::Help, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Options, TakesValuesInEveryFormAndKeepsRepeatsInOrder) {
  Parsed p;
  Options o = Table(p);
  std::ostringstream out, err;
  ASSERT_EQ(
      o.Parse({"a", "--dir=x=y", "--fault", "one", "--fault=two", "--port", "0", "--", "--flag"},
              out, err),
      Options::Outcome::Run)
      << err.str();
  // Only the first "=" separates name and value; later ones belong to the value.
  EXPECT_EQ(p.dir, "x=y");
  EXPECT_EQ(p.faults, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(p.port, 0);
  EXPECT_FALSE(p.flag) << "after -- every argument is a file";
  // Files may stand before options, and both sides of "--" end up in one list in their order.
  EXPECT_EQ(p.files, (std::vector<std::string>{"a", "--flag"}));
}

TEST(Options, HelpGoesToOutputWithALinePerOption) {
  Parsed p;
  Options o = Table(p);
  o.Section("examples", {"prog f"});
  std::ostringstream out, err;
  ASSERT_EQ(o.Parse({"-h"}, out, err), Options::Outcome::Help);
  EXPECT_TRUE(err.str().empty());
  const std::string help = out.str();
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // help begins with the usage line.
  EXPECT_EQ(help.rfind("usage: prog [OPTION]... FILE\n", 0), 0u) << help;
  // Aligned after the longest, "--fault SPEC".
  for (const char* line : {"  --flag        turns it on\n", "  --dir DIR     where\n",
                           "  --fault SPEC  may be repeated\n", "  --port N      a port\n",
                           "  --help        print this help and exit\n",
                           "  FILE          the input\n", "examples:\n  prog f\n"}) {
    // The texts start in one column: two spaces, the 12 characters of "--fault SPEC" and two more
    // make 16.
    EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
  }
}

TEST(Options, WithoutPositionalsABareArgumentIsAnError) {
  // This table has no positional, unlike the shared one, so there is nowhere for a bare word to
  // go.
  Options o("prog", "", "");
  std::ostringstream out, err;
  EXPECT_EQ(o.Parse({"stray"}, out, err), Options::Outcome::Error);
  EXPECT_NE(err.str().find("unexpected argument 'stray'"), std::string::npos);
}

}  // namespace
}  // namespace Lark::test
