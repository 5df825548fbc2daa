// playbot PLAN KEYS [storyrun options and words]: plays the game headless by the
// plan and writes every key it pressed to KEYS as an input script; the script's
// comments hold the plan's marks ("# mark NAME FRAME") and the last frame.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/startup.h"
#include "gfx/lumen_draw.h"
#include "platform/folders.h"
#include "platform/headless/headless.h"
#include "platform/settings_store.h"
#include "play_plan.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: playbot PLAN KEYS [--game DIR] [--seed N] [storyrun options] [words]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "playbot: cannot read %s\n", argv[1]);
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<playbot::TStep> steps;
  app::TRunOptions options;
  try {
    steps = playbot::ParsePlan(text.str());
    options = app::ParseRunOptions(std::vector<std::string>(argv + 3, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "playbot: %s\n", e.what());
    return 2;
  }
  options.headless = true;
  if (!options.seed) options.seed = 7;
  // The game folder by storyrun's rule (--game, relative or not; else the current folder),
  // checked here so that a wrong one is reported in words of this tool, not by the game.
  std::error_code ec;
  const std::string cwd = std::filesystem::current_path(ec).string();
  const std::string folder = app::ChooseGameFolder(options, platform::ProgramFolder(), cwd, cwd);
  if (std::string fault = app::GameFolderFault(options.game ? *options.game : folder); !fault.empty()) {
    std::fprintf(stderr, "playbot: %s%s\n", fault.c_str(), options.game ? "" : " (name one with --game DIR)");
    return 2;
  }

  playbot::TPlayBot bot(steps);
  std::ostringstream keys;
  uint64_t last = 0;
  playbot::TView seen;
  const bool trace = std::getenv("PLAYBOT_TRACE") != nullptr;  // the view every ten frames, for writing plans
  options.autopilot = [&](uint64_t frame) {
    last = frame;
    seen = playbot::LookAtGame();
    if (trace && frame % 10 == 0)
      std::fprintf(stderr, "%llu line %d %s map %d %d,%d busy %d message %d key %d choice %d moving %d held %d\n",
                   static_cast<unsigned long long>(frame), bot.Line(), playbot::SceneWord(seen.Scene).c_str(), seen.Map,
                   seen.X, seen.Y, seen.Busy, seen.Message, seen.WaitsForKey, seen.Choice, seen.Moving, seen.Held);
    auto events = bot.Frame(frame, seen);
    for (const auto& e : events) keys << e.frame << (e.down ? " down " : " up ") << playbot::KeyName(e.key) << "\n";
    // The plan's end, or its failure, ends the run.
    if (bot.Done() || !bot.Error().empty()) throw gfx::ELumenDrawAbort();
    return events;
  };

  platform::Platform platform = platform::headless::MakeHeadlessPlatform(platform::TIniSettings::DefaultPath());
  int code = app::RunStoryRun(platform, options, folder, app::MakeRuntimeScene);

  std::ofstream out(argv[2], std::ios::binary);
  out << "# Recorded by playbot from " << argv[1] << " with seed " << *options.seed << "\n";
  for (const auto& [name, frame] : bot.Marks()) out << "# mark " << name << " " << frame << "\n";
  out << "# end " << last << "\n" << keys.str();
  if (!out) {
    std::fprintf(stderr, "playbot: cannot write %s\n", argv[2]);
    return 1;
  }
  if (!bot.Error().empty()) {
    std::fprintf(stderr, "playbot: frame %llu, scene %s, map %d at %d,%d: %s\n", static_cast<unsigned long long>(last),
                 playbot::SceneWord(seen.Scene).c_str(), seen.Map, seen.X, seen.Y, bot.Error().c_str());
    return 1;
  }
  if (!bot.Done()) {
    std::fprintf(stderr, "playbot: the game %s at frame %llu, before plan line %d\n",
                 code != 0 ? "stopped with an error (its message is above)" : "ended",
                 static_cast<unsigned long long>(last), bot.Line());
    return 1;
  }
  std::printf("playbot: plan done at frame %llu; the longest step, plan line %d, took %llu frames\n",
              static_cast<unsigned long long>(last), bot.Longest().first,
              static_cast<unsigned long long>(bot.Longest().second));
  return code;
}
