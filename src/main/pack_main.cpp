// lark-pack: the content pipeline. One subcommand per job, each in src/tools/pack/.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frontend/sdl/TextEngine.h"
#include "tools/cli/Options.h"
#include "tools/pack/Commands.h"
#include "tools/vnlint/Lint.h"

namespace {

using Lark::pack::Command;

// Pages are measured in the game's own font when the machine has it.
int Lint(const std::vector<std::string>& args) {
  // The font lives in this local until RunLint has returned, so the raw pointer stays valid for
  // the whole run. When the font cannot be opened the lint still runs, with a null pointer in its
  // place.
  auto font = Lark::frontend::TextEngine::Open();
  return Lark::pack::RunLint(args, font ? font.value().get() : nullptr);
}

// One row drives everything: Overview prints its name and summary, Check builds the argument
// parser from its usage, options and positional, and main calls its function. An option with an
// empty value name, such as --list-assets, is a flag; with a null positional none is registered. A
// new option needs its entry here and also reading in the command's function, because Check passes
// no parsed values on.
const Command kCommands[] = {
    {"datafile",
     "OUT",
     "the packaged data file with the build keys, encrypted (the game copies it at boot)",
     {},
     "OUT",
     "the file to write (the build writes <package>/Data/Data.bytes)",
     Lark::pack::DataFileCommand},
    {"art",
     "OUTDIR",
     "placeholder pictures, character skeletons and their templates, drawn at build time",
     {},
     "OUTDIR",
     "the resource folder to fill (the build uses build/*/generated/resources)",
     Lark::pack::ArtCommand},
    {"master",
     "--source DIR --out DIR [--override DIR]... [--key 0..255]",
     "the master tables (JSON) into the scrambled version and game archives",
     {{"--source", "DIR", "the master table sources (content/master)"},
      {"--out", "DIR", "where master/prd/{version,game}.json.encrypted.zip go"},
      {"--override", "DIR",
       "tables that replace the source's of the same name (a release); may be repeated"},
      {"--key", "0..255", "the scramble value (default: the build's setting)"}},
     nullptr,
     nullptr,
     Lark::pack::MasterCommand},
    {"bundles",
     "--src DIR... --out DIR [OPTION]...",
     "resource folders into scrambled bundles, the manifest bundle and the MD5 manifest",
     {{"--src", "DIR", "a resource folder to pack; may be repeated, earlier ones win"},
      {"--fallback", "DIR", "fills only paths no --src has (the generated art and sounds)"},
      {"--out", "DIR", "where the bundles and both manifests go"},
      {"--only", "LISTFILE", "pack only the resource paths listed in LISTFILE, one a line"},
      {"--manifest-name", "NAME", "name of the engine manifest bundle (default Map)"},
      {"--md5-name", "NAME", "name of the MD5 manifest (default KTMap)"}},
     nullptr,
     nullptr,
     Lark::pack::RunBundles},
    {"lint",
     "SCENARIO_DIR [--resources DIR]... [--list-assets]",
     "checks a scenario set: labels, jumps, commands, arguments, assets, motions and pages",
     {{"--resources", "DIR", "a resource folder the assets must be in; may be repeated"},
      {"--list-assets", "", "list the pictures and sounds the sheets name instead"}},
     "SCENARIO_DIR",
     "the folder with index.tsv and the sheets (content/scenario)",
     Lint},
    {"sounds",
     "OUTDIR [--scenario DIR] [--home FILE]",
     "placeholder BGM and SE (WAVE), and a voice for every voice the scenario set and the home "
     "reactions name",
     {{"--scenario", "DIR", "the scenario set whose voices to make (content/scenario)"},
      {"--home", "FILE",
       "the home reactions whose voices to make (content/master/home_character.json)"}},
     "OUTDIR",
     "the resource folder to fill",
     Lark::pack::Sounds},
};

std::string Overview() {
  std::string s =
      "usage: lark-pack COMMAND [ARGUMENT]...\n"
      "The content pipeline; the build runs it. lark-pack COMMAND --help explains a command.\n"
      "\ncommands:\n";
  for (const auto& c : kCommands) {
    std::string left = std::string(c.name);
    // Pads names to a column of 10: "lint" gets 6 spaces, "datafile" 2. A name may have at most 10
    // characters, as the unsigned subtraction would wrap for a longer one.
    s += "  " + left + std::string(10 - left.size(), ' ') + c.summary + "\n";
  }
  return s;
}

// Checks the arguments against the command's table; prints its help for --help.
std::optional<int> Check(const Command& c, const std::vector<std::string>& args) {
  // This parse only validates: main hands the command the same raw arguments afterwards, and what
  // is collected here is dropped.
  Lark::cli::Options cli(std::string("lark-pack ") + c.name, c.usage, c.summary);
  std::vector<std::string> positional;
  for (size_t i = 0; i < c.options.size(); ++i) {
    const auto& o = c.options[i];
    if (*o.value == '\0') {
      // ParseOrExit runs after this block has ended, so the flag's target must outlive it. Flags
      // can share one because its value is not read.
      static bool ignored;
      cli.Flag(o.name, o.help, ignored);
    } else {
      // Returns an empty string whatever the value, so the content is not judged at this point:
      // --key 999 gets past this callback.
      cli.Custom(o.name, o.value, o.help, [](const std::string&) { return std::string(); });
    }
  }
  if (c.positional) cli.Positional(c.positional, c.positional_help, positional);
  return cli.ParseOrExit(args, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc >= 2 ? argv[1] : "";
  if (first == "--help" || first == "-h" || first == "help") {
    std::cout << Overview();
    return 0;
  }
  // Help that was asked for goes to standard output with 0; a missing command is a usage error, so
  // the same text goes to standard error with 2.
  if (first.empty()) {
    std::cerr << Overview();
    return 2;
  }
  for (const auto& c : kCommands) {
    if (first == c.name) {
      // Skips the program and command names: for "lark-pack lint DIR --list-assets" argc is 4 and
      // args holds the last two. With argc 2 the range is empty.
      std::vector<std::string> args(argv + 2, argv + argc);
      if (auto code = Check(c, args)) return *code;
      return c.run(args);
    }
  }
  std::cerr << "lark-pack: unknown command '" << first << "' (lark-pack --help lists them)\n";
  return 2;
}
