/*
 * Turns the command line into run options, picks the game folder and the headless or windowed
 * platform, and runs the main form on them. StoryRunMain parses and checks, then hands over to
 * RunStoryRun. That function fills the shell globals, seeds the random source, fixes the game
 * clock when asked, checks for the sound module, layers scripted input over the real devices and
 * runs the form, restoring the clock, the input and the sound attachment before it returns.
 * TRunHooks runs after every frame wait, feeding script events and writing screenshots and state
 * dumps.
 */
#include "app/startup.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/comforts.h"
#include "audio/cadenza.h"
#include "audio/sound_headless.h"
#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/headless/headless.h"
#include "platform/png_writer.h"
#include "platform/random.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/settings_store.h"
#include "platform/usage_text.h"
#include "shell/file_lookup.h"
#include "shell/globals.h"
#include "shell/input_script.h"
#include "state/globals.h"
#include "state/save_data.h"

using shell::ApplyCommandWords;
using shell::FindFileNoCase;
using shell::IsFullPackage;
using shell::LastPathComponent;
using shell::ParseInputScript;
using shell::RuntimePackageFolder;
using shell::Shell;
using shell::TInputEvent;
using shell::TScriptedInput;
using shell::WordsAskForWindow;

namespace app {

namespace {

// At most 18 digits keeps the value below the 64-bit limit, so std::stoull cannot overflow; a
// sign, a space or empty text is refused.
uint64_t ParseCount(const std::string& option, const std::string& text) {
  if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos)
    throw std::invalid_argument(option + " needs a whole number, not \"" + text + "\"");
  return std::stoull(text);
}

/// Days from 1 January 1970 to the given civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Counting from March puts the leap day at a year's end; for 1970-01-01 the year becomes 1969,
  // era 4, year of era 369, day of year 306, day of era 135080, and 4 * 146097 + 135080 - 719468
  // gives 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

bool HoldsDatabase(const std::string& folder) {
  // The file name is matched without regard to case; an empty folder never holds the database.
  return !folder.empty() && !FindFileNoCase(platform::WithTrailingSlash(folder), "StoryRun.ldb").empty();
}

std::string Absolute(const std::string& folder) {
  std::error_code ec;
  auto p = std::filesystem::absolute(folder, ec);
  // When the absolute path cannot be formed the folder stays as given; either way the result ends
  // with a slash.
  return platform::WithTrailingSlash(ec ? folder : p.lexically_normal().string());
}

/// Applies the script's events, saves screenshots and ends the run at the
/// chosen frame, each time a frame wait completes.
class TRunHooks {
 public:
  TRunHooks(const TRunOptions& options, TFormLcfGameMain& form, TScriptedInput* input, audio::THeadlessAudio* audio)
      : options_(options), form_(form), input_(input), audio_(audio) {
    if (!options.inputFile.empty()) {
      std::ifstream in(options.inputFile, std::ios::binary);
      if (!in) throw std::runtime_error("Cannot open input script \"" + options.inputFile + "\"");
      std::stringstream ss;
      ss << in.rdbuf();
      events_ = ParseInputScript(ss.str());
    }
    // Presented copies are kept only when a screenshot is asked for.
    form.LumenDraw().KeepPresentedCopy = !options.screenshots.empty();
    form.LumenDraw().OnFrameWaitCompleted = [this](uint64_t n) { FrameWaitCompleted(n); };
  }

 private:
  void FrameWaitCompleted(uint64_t n) {
    auto& draw = form_.LumenDraw();
    // Without a sound device, one frame's worth of sound is mixed per frame.
    if (audio_) audio_->Frame();
    // Every screenshot and dump listed for this frame is written; several may share one frame.
    for (const auto& [frame, path] : options_.screenshots) {
      if (frame != n) continue;
      const auto& pixels = draw.LastPresented();
      // The presented copy is preferred; when its size does not match the board's, the board is
      // written with its own pitch.
      bool ok =
          pixels.size() == size_t(draw.Board.Width()) * size_t(draw.Board.Height())
              ? platform::WritePng565(path, pixels.data(), draw.Board.Width(), draw.Board.Height(), draw.Board.Width())
              : platform::WritePng565(path, draw.Board.Pixels(), draw.Board.Width(), draw.Board.Height(),
                                      draw.Board.Pitch());
      if (!ok) std::fprintf(stderr, "storyrun: cannot write screenshot %s\n", path.c_str());
    }
    for (const auto& [frame, path] : options_.stateDumps)
      if (frame == n) state::SaveStateToFile(path);
    // The run ends here once frame n reaches the --frames count, before that frame's events are
    // applied.
    if (options_.frames && n >= *options_.frames) throw gfx::ELumenDrawAbort();
    // Events of frame n take effect before the next input update.
    while (next_ < events_.size() && events_[next_].frame <= n) Apply(events_[next_++]);
    // The autopilot may add events of its own for every frame, after the script's.
    if (options_.autopilot)
      for (const TInputEvent& e : options_.autopilot(n)) Apply(e);
  }

  void Apply(const TInputEvent& e) {
    auto& draw = form_.LumenDraw();
    // Without scripted input the key change is skipped, but the input event still runs so the game
    // samples its input.
    if (input_) input_->SetKey(e.key, e.down);
    if (draw.OnInputEvent) draw.OnInputEvent();
    // Only key presses reach the draw component's screen keys; releases do not.
    if (e.down) draw.HandleScreenKey(e.key, false);
  }

  const TRunOptions& options_;
  TFormLcfGameMain& form_;
  TScriptedInput* input_;
  audio::THeadlessAudio* audio_;
  std::vector<TInputEvent> events_;
  size_t next_ = 0;
};

}  // namespace

double ParseClockDate(const std::string& option, const std::string& text) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char tail = 0;
  const auto bad = [&] {
    return std::invalid_argument(option + " needs YYYY-MM-DD or YYYY-MM-DDTHH:MM[:SS], not \"" + text + "\"");
  };
  // Any character but digits, '-', 'T' and ':' is refused before scanning.
  const size_t digits = text.find_first_not_of("0123456789-T:");
  if (digits != std::string::npos) throw bad();
  // A trailing character fills the seventh field, so the field count together with the exact
  // length accepts only the three shapes; "1970-01-01" gives 3 fields and 10 characters.
  const int fields =
      std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second, &tail);
  const bool shape =
      (fields == 3 && text.size() == 10) || (fields == 5 && text.size() == 16) || (fields == 6 && text.size() == 19);
  if (!shape || year < 1900 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59) throw bad();
  // February is allowed 29 days here and the leap check below refuses the 29th outside leap years:
  // 2000-02-29 passes, 1900-02-29 does not.
  static constexpr int kMonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (day < 1 || day > kMonthDays[month - 1] || (month == 2 && day == 29 && !leap)) throw bad();
  // Day 0 is 30 December 1899, which is 25569 days before 1 January 1970.
  return static_cast<double>(DaysFromCivil(year, month, day) + 25569) + (hour * 3600 + minute * 60 + second) / 86400.0;
}

TRunOptions ParseRunOptions(const std::vector<std::string>& args) {
  TRunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Arguments that do not start with "--" are kept, in order, as command words.
    if (a.rfind("--", 0) != 0) {
      o.words.push_back(a);
      continue;
    }
    // value() consumes the next argument, so an option's value is never read as an option.
    auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
      return args[++i];
    };
    // A repeated option overrides the earlier one, except the screenshot and state lists, which
    // collect every entry.
    if (a == "--game")
      o.game = value();
    else if (a == "--window")
      o.mode = platform::ScreenMode::Window;
    else if (a == "--fullscreen")
      o.mode = platform::ScreenMode::FullScreen;
    else if (a == "--headless")
      o.headless = true;
    else if (a == "--frames")
      o.frames = ParseCount(a, value());
    else if (a == "--seed")
      o.seed = ParseCount(a, value());
    else if (a == "--clock")
      o.clockStart = ParseClockDate(a, value());
    else if (a == "--input")
      o.inputFile = value();
    else if (a == "--save-state")
      o.saveStateFile = value();
    else if (a == "--audio-out")
      o.audioOutFile = value();
    else if (a == "--screenshot" || a == "--state-at") {
      const std::string& v = value();
      // The frame number ends at the first colon; the rest, which must not be empty, is the file.
      size_t colon = v.find(':');
      if (colon == std::string::npos || colon + 1 >= v.size())
        throw std::invalid_argument(a + (a == "--screenshot" ? " needs N:FILE.png" : " needs N:FILE"));
      (a == "--screenshot" ? o.screenshots : o.stateDumps)
          .emplace_back(ParseCount(a, v.substr(0, colon)), v.substr(colon + 1));
    } else if (a == "--help")
      o.help = true;
    else if (a == "--version")
      o.version = true;
    else
      throw std::invalid_argument("unknown option " + a);
  }
  return o;
}

std::string UsageText() { return platform::ProgramUsage("storyrun").SynopsisText(); }

std::string HelpText() { return platform::ProgramUsage("storyrun").HelpText(); }

// The demo game sits beside the program in the build tree, and where the build placed it
// (STORYLOOM_INSTALLED_DEMO, a path from the program's folder) when installed.
std::string DemoGameFolder(const std::string& programFolder) {
  const std::filesystem::path program(programFolder);
  for (const std::filesystem::path& candidate : {program / "games" / "demo", program / STORYLOOM_INSTALLED_DEMO}) {
    if (HoldsDatabase(candidate.string())) return candidate.lexically_normal().string();
  }
  // Empty when neither holds a game, which ChooseGameFolder treats as no fallback.
  return {};
}

std::string ChooseGameFolder(const TRunOptions& options, const std::string& programFolder,
                             const std::string& currentFolder, const std::string& fallback) {
  // Order: a folder named with --game, then the program's folder, then the current folder when
  // either holds the database, then the demo folder, and the program's folder when there is no
  // demo.
  if (options.game) return Absolute(*options.game);
  if (HoldsDatabase(programFolder)) return Absolute(programFolder);
  if (HoldsDatabase(currentFolder)) return Absolute(currentFolder);
  return Absolute(fallback.empty() ? programFolder : fallback);
}

std::string GameFolderFault(const std::string& folder) {
  std::error_code ec;
  auto status = std::filesystem::status(folder, ec);
  // Through the error code, a missing or unreadable path reports as not existing.
  if (!std::filesystem::exists(status)) return "the game folder \"" + folder + "\" does not exist";
  if (!std::filesystem::is_directory(status)) return "\"" + folder + "\" is not a folder";
  if (!HoldsDatabase(folder)) return "the game folder \"" + folder + "\" holds no StoryRun.ldb";
  return {};
}

int RunStoryRun(platform::Platform& platform, const TRunOptions& options, const std::string& gameFolder,
                TFormLcfGameMain::SceneFactory factory) {
  auto& g = Shell();
  g.Platform = &platform;
  g.GameFolder = platform::WithTrailingSlash(gameFolder);
  g.GameFolderName = LastPathComponent(g.GameFolder);
  ApplyCommandWords(g, options.words);
  g.ExeReadOnly = !platform::IsFolderWritable(g.GameFolder);

  // Without --seed each run seeds from the steady clock, so only seeded runs repeat.
  platform::Random().Seed(options.seed
                              ? *options.seed
                              : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

  // The time saves record. Headless runs count it on their virtual clock
  // from a fixed start (or --clock), so that a run repeats to the byte;
  // windowed play keeps the real date unless --clock names another.
  const bool fixedClock = options.clockStart.has_value() || platform.headless;
  // The clock hook in place before the run is put back on every way out, by return or by
  // exception.
  struct TClockScope {
    std::function<double()> before = state::State().Now;
    ~TClockScope() { state::State().Now = before; }
  } clockScope;
  if (fixedClock) {
    platform::IClock* clock = platform.clock.get();
    // Without a clock device the game time stays at the start value.
    const uint32_t startMs = clock ? clock->Milliseconds() : 0;
    const double start = options.clockStart.value_or(kHeadlessStartDay);
    state::State().Now = [clock, startMs, start] {
      // Unsigned subtraction keeps the elapsed time right across a wrap of the millisecond
      // counter; 43200000 ms adds half a day.
      const uint32_t elapsed = clock ? clock->Milliseconds() - startMs : 0;
      return start + elapsed / 86400000.0;
    };
  }

  // A game that cannot start ends with code 1 after its message, so that scripts can tell it did not play.
  if (!IsFullPackage() && RuntimePackageFolder().empty()) {
    platform.messageBox->Show("Storyloom", "Storyloomのランタイムパッケージがセットアップされていません。",
                              platform::MessageIcon::None);
    return 1;
  }

  // The sound module: by its bare name first, then from the runtime package.
  if (!CadenzaLoad("") && !CadenzaLoad(RuntimePackageFolder())) {
    platform.messageBox->Show("Storyloom", kCadenzaMissingText, platform::MessageIcon::None);
    return 1;
  }

  // Scripted keys sit on top of the real devices.
  auto scripted = std::make_unique<TScriptedInput>(platform.input.get());
  TScriptedInput* scriptedInput = scripted.get();
  // The scripted layer was built on the real devices, which stay owned here until they are handed
  // back at the end.
  std::unique_ptr<platform::IInputDevices> real = std::move(platform.input);
  platform.input = std::move(scripted);

  CadenzaAttach(platform.audio.get(), platform.settings.get(), platform.clock.get());
  // Headless, the virtual clock pulls the sound: 1/60 s per frame.
  std::unique_ptr<audio::THeadlessAudio> headlessAudio;
  // Only a headless null audio device gets a mixer pulled by frames, and only then can --audio-out
  // capture.
  if (auto* nullAudio = dynamic_cast<platform::headless::TNullAudio*>(platform.audio.get())) {
    headlessAudio = std::make_unique<audio::THeadlessAudio>(*nullAudio);
    std::string error;
    if (!options.audioOutFile.empty() && !headlessAudio->StartCapture(options.audioOutFile, error))
      std::fprintf(stderr, "storyrun: %s\n", error.c_str());
  }
  int code = 0;
  {
    // The comforts are made first, so their settings reach the display before the form creates the
    // window, and they outlive the form, whose screenshot callback points at them.
    TPlayerComforts comforts(platform);
    TFormLcfGameMain form(platform, std::move(factory));
    try {
      // --window or --fullscreen wins; otherwise the command words decide.
      bool window = options.mode ? *options.mode == platform::ScreenMode::Window : WordsAskForWindow(options.words);
      form.FormCreate(window);
      form.FormShow();
      // The hooks need the draw component made in FormCreate, and Attach needs the input made in
      // FormShow, hence this order.
      TRunHooks hooks(options, form, scriptedInput, headlessAudio.get());
      comforts.Attach(form);
      code = form.Run();
      // The complete game state, in the save-file format, for tools and tests.
      if (code == 0 && !options.saveStateFile.empty()) state::SaveStateToFile(options.saveStateFile);
    } catch (const std::exception& e) {
      // Before the draw component exists, or without a title, the error goes to a plain message
      // box.
      if (form.Title().empty() || !Shell().LumenDraw) {
        platform.messageBox->Show("Storyloom", e.what(), platform::MessageIcon::Error);
      } else {
        form.LumenDraw().ShowError(e, form.Title());
      }
      code = 1;
    }
  }
  // The capture is finished only after the form, and with it the game's sound, is gone.
  if (headlessAudio) {
    std::string error;
    if (!headlessAudio->Finish(error)) std::fprintf(stderr, "storyrun: %s\n", error.c_str());
  }
  // The sound module is detached and the real devices handed back, leaving the platform as it
  // came.
  CadenzaAttach(nullptr, nullptr);
  platform.input = std::move(real);
  return code;
}

int StoryRunMain(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  TRunOptions options;
  try {
    options = ParseRunOptions(args);
  } catch (const std::invalid_argument& e) {
    std::fprintf(stderr, "storyrun: %s\n%s", e.what(), UsageText().c_str());
    // Code 2 marks bad usage; the usage text follows the error.
    return 2;
  }
  if (options.help) {
    std::printf("%s", HelpText().c_str());
    return 0;
  }
  if (options.version) {
    std::printf("storyrun (Storyloom) 0.1.0\n");
    return 0;
  }
  // A folder named on the command line must hold a game; the runtime
  // package message is for a program that found no game of its own.
  if (options.game) {
    // This check runs before any platform exists, so a bad folder fails with code 2 and no window.
    std::string fault = GameFolderFault(*options.game);
    if (!fault.empty()) {
      std::fprintf(stderr, "storyrun: %s\n", fault.c_str());
      return 2;
    }
  }
  std::error_code ec;
  std::string cwd = std::filesystem::current_path(ec).string();
  std::string folder =
      ChooseGameFolder(options, platform::ProgramFolder(), cwd, DemoGameFolder(platform::ProgramFolder()));

  // Both platforms read the same default settings file.
  std::string settings = platform::TIniSettings::DefaultPath();
  platform::Platform platform;
  if (options.headless) {
    platform = platform::headless::MakeHeadlessPlatform(settings);
  } else {
    try {
      platform = platform::sdl::MakeSdlPlatform(settings);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "storyrun: cannot open the display (%s); try --headless\n", e.what());
      return 1;
    }
  }
  return RunStoryRun(platform, options, folder, MakeRuntimeScene);
}

}  // namespace app
