/*
 * Parses the installer's and the uninstaller's command lines, makes the headless or windowed
 * interface, and hands over to RunSetup or RunScrubber. Their outcome becomes exit code 0 or 1, a
 * refused command line gives 2, and --help gives 0. Each main checks for --help first, then parses
 * the arguments, then builds the interface.
 */
#include "setup/setup_main.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/folders.h"
#include "platform/usage_text.h"
#include "setup/headless_ui.h"
#include "setup/installer.h"
#include "setup/scrubber.h"
#include "setup/setup_texts.h"

namespace setup {

namespace {

constexpr char kSetupProgram[] = "storyloom-setup";
constexpr char kScrubberProgram[] = "storyloom-scrubber";

/// A bad command line: the synopsis on standard error, exit code 2.
int Usage(const char* program) {
  std::fputs(platform::ProgramUsage(program).SynopsisText().c_str(), stderr);
  return 2;
}

/// --help anywhere on the command line: the whole usage on standard output.
bool AskedForHelp(const std::vector<std::string>& args, const char* program) {
  // It is looked for before parsing, so --help wins even next to an unknown option.
  if (std::find(args.begin(), args.end(), "--help") == args.end()) return false;
  std::fputs(platform::ProgramUsage(program).HelpText().c_str(), stdout);
  return true;
}

std::unique_ptr<ISetupUi> MakeUi(bool headless, bool yes, const GuiFactory& gui) {
  if (headless) return std::make_unique<THeadlessUi>(yes, stdin, stderr);
  // A missing factory and a factory that gives nullptr both end here, and the caller exits with 1.
  auto ui = gui ? gui() : nullptr;
  if (!ui) std::fputs("cannot open a window; use --headless\n", stderr);
  return ui;
}

}  // namespace

std::string ChooseMedium(ISetupUi& ui, const std::string& named, const std::string& current, bool ask) {
  auto absolute = [](const std::string& folder) {
    std::error_code ec;
    return platform::WithTrailingSlash(std::filesystem::absolute(folder, ec).lexically_normal().string());
  };
  auto holdsIni = [](const std::string& folder) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder + "Setup.ini", ec);
  };
  // A named folder is taken without looking for Setup.ini there.
  if (!named.empty()) return absolute(named);
  std::string medium = absolute(current);
  // Without `ask`, a current folder lacking Setup.ini is passed on as it is.
  if (!ask || holdsIni(medium)) return medium;
  // The question repeats after each folder without Setup.ini; only cancelling ends the loop
  // without one.
  for (;;) {
    std::string chosen = ui.ChooseMediumFolder();
    if (chosen.empty()) return {};
    medium = absolute(chosen);
    if (holdsIni(medium)) return medium;
    ui.Error(texts::kNoSetupIni);
  }
}

int SetupMain(const std::vector<std::string>& args, const GuiFactory& gui) {
  if (AskedForHelp(args, kSetupProgram)) return 0;
  std::string medium;
  bool headless = false, yes = false;
  TInstallChoices choices;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A "--target" in last place has no value and falls through to Usage. So do a second
    // positional argument and any unknown argument starting with "-".
    if (a == "--headless")
      headless = true;
    else if (a == "--yes")
      yes = true;
    else if (a == "--shortcut")
      choices.shortcut = true;
    else if (a == "--no-shortcut")
      choices.shortcut = false;
    else if (a == "--uninstall-entry")
      choices.uninstallEntry = true;
    else if (a == "--no-uninstall-entry")
      choices.uninstallEntry = false;
    else if (a == "--target" && i + 1 < args.size())
      choices.target = args[++i];
    else if (!a.empty() && a[0] != '-' && medium.empty())
      medium = a;
    else
      return Usage(kSetupProgram);
  }
  // Headless needs a base path, because it never shows the first dialog.
  if (headless && !choices.target) return Usage(kSetupProgram);
  // --yes is accepted only together with --headless.
  if (!headless && yes) return Usage(kSetupProgram);
  auto ui = MakeUi(headless, yes, gui);
  if (!ui) return 1;
  // With no MEDIUM argument, the current folder "." is tried; only the windowed installer asks for
  // another.
  medium = ChooseMedium(*ui, medium, ".", !headless);
  if (medium.empty()) return 1;
  return RunSetup(*ui, TSetupPlaces::FromEnvironment(), medium, choices) == SetupOutcome::Installed ? 0 : 1;
}

int ScrubberMain(const std::vector<std::string>& args, const GuiFactory& gui) {
  if (AskedForHelp(args, kScrubberProgram)) return 0;
  std::string record;
  bool headless = false, yes = false;
  for (const std::string& a : args) {
    if (a == "--headless")
      headless = true;
    else if (a == "--yes")
      yes = true;
    else if (!a.empty() && a[0] != '-' && record.empty())
      record = a;
    else
      return Usage(kScrubberProgram);
  }
  if (record.empty() || (yes && !headless)) return Usage(kScrubberProgram);
  auto ui = MakeUi(headless, yes, gui);
  if (!ui) return 1;
  // Anything but Removed, a declined question included, exits with 1.
  return RunScrubber(*ui, TSetupPlaces::FromEnvironment(), record) == ScrubOutcome::Removed ? 0 : 1;
}

}  // namespace setup
