/*
 * Drives the game from a written plan. ParsePlan turns the plan's lines into checked TSteps, and
 * LookAtGame reads the scene, party position, running event and message window into a TView.
 * TPlayBot::Frame turns each view into key press and release events for that frame. Frame releases
 * last frame's taps and handles budgets, game over, battles and fade-in settling. It then sends at
 * most one pending key and runs steps through RunStep until one is not done, with NextStep
 * clearing per-step state. The first failure is kept in error_ and stops all further steps.
 */
#include "play_plan.h"

#include <algorithm>

#include "platform/platform.h"
#include "script/globals.h"
#include "state/field.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"
#include "state/system.h"
#include "windows/message_window.h"
#include "windows/window.h"

namespace playbot {

namespace {

// A tap is pressed on one frame and released on the next; the bot leaves at least this many frames
// between taps, and sends pending keys after 8/2+2 = 6.
constexpr uint64_t kKeyGap = 8;         ///< frames between two taps
constexpr int kSettleFrames = 20;       ///< free frames that end a talk
constexpr uint64_t kStuckFrames = 120;  ///< a walk that gains no tile this long is stuck

// MinArgs and MaxArgs bound the word count after the kind, once any "within N" has been removed.
struct TKindInfo {
  const char* Name;
  size_t MinArgs, MaxArgs;
};

constexpr TKindInfo kKinds[] = {
    {"wait", 1, 1},     {"tap", 1, 64}, {"walk", 2, 2},   {"bump", 1, 1},  {"talk", 0, 16},
    {"advance", 0, 16}, {"mark", 1, 1}, {"expect", 3, 3}, {"scene", 1, 1},
};

const std::pair<const char*, int> kSceneNames[] = {
    {"field", SceneField}, {"menu", SceneMenu},     {"battle", SceneBattle}, {"shop", SceneShop},
    {"name", SceneName},   {"save", SceneSaveLoad}, {"title", SceneTitle},   {"gameover", SceneGameOver},
};

// Returns -1 for a name that is not in the table.
int SceneNumber(const std::string& name) {
  for (const auto& [n, number] : kSceneNames)
    if (name == n) return number;
  return -1;
}

// Accepts only plain digit strings of 1 to 8 characters, with no sign, so later std::stoi calls
// stay within int.
bool IsNumber(const std::string& s) {
  return !s.empty() && s.size() < 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// A walking key's step on the map.
bool Direction(int key, int& dx, int& dy) {
  // For any other key it returns false and leaves both steps at zero.
  dx = dy = 0;
  if (key == platform::vk::Up)
    dy = -1;
  else if (key == platform::vk::Down)
    dy = 1;
  else if (key == platform::vk::Left)
    dx = -1;
  else if (key == platform::vk::Right)
    dx = 1;
  else
    return false;
  return true;
}

}  // namespace

// Falls back to the number itself for a scene without a name.
std::string SceneWord(int number) {
  for (const auto& [n, s] : kSceneNames)
    if (s == number) return n;
  return std::to_string(number);
}

// Reverse lookup through the script key names; returns "?" when none matches.
std::string KeyName(int key) {
  for (const char* name : {"Down", "Left", "Right", "Up", "Decision", "Cancel", "Shift", "Ctrl"})
    if (shell::ScriptKeyCode(name) == key) return name;
  return "?";
}

// Checks every step as it is read, so a bad plan fails before any frame is played; errors throw
// EPlanError naming the plan line.
std::vector<TStep> ParsePlan(const std::string& text) {
  std::vector<TStep> steps;
  shell::ForEachScriptLine(text, [&](int number, const std::vector<std::string>& words) {
    TStep step;
    step.Line = number;
    step.Kind = words[0];
    step.Args.assign(words.begin() + 1, words.end());
    auto fail = [&](const std::string& why) { throw EPlanError("plan line " + std::to_string(number) + ": " + why); };
    // "within N" at the end of a line gives the step its own frame budget.
    if (step.Args.size() >= 2 && step.Args[step.Args.size() - 2] == "within") {
      const std::string frames = step.Args.back();
      // The budget must be positive; a wait is refused one because Frame never checks a wait's
      // budget.
      if (!IsNumber(frames) || std::stoull(frames) == 0) fail("within needs a frame count");
      if (step.Kind == "wait") fail("a wait takes its own frames; it has no budget");
      step.Budget = std::stoull(frames);
      // The budget words are removed before the word count check, so "tap Up within 30" counts as
      // one key.
      step.Args.resize(step.Args.size() - 2);
    }
    const TKindInfo* kind = nullptr;
    for (const auto& k : kKinds)
      if (step.Kind == k.Name) kind = &k;
    if (!kind) fail("unknown step " + step.Kind);
    if (step.Args.size() < kind->MinArgs || step.Args.size() > kind->MaxArgs) fail("wrong number of words");
    const std::string& k = step.Kind;
    if (k == "wait" && !IsNumber(step.Args[0])) fail("wait needs a frame count");
    if (k == "tap" || k == "walk" || k == "bump") {
      // Only tap checks every word as a key; walk and bump take one direction key, and walk adds a
      // tile count.
      size_t keys = k == "tap" ? step.Args.size() : 1;
      for (size_t i = 0; i < keys; ++i)
        if (shell::ScriptKeyCode(step.Args[i]) == 0) fail("unknown key " + step.Args[i]);
      int dx, dy;
      if (k != "tap" && !Direction(shell::ScriptKeyCode(step.Args[0]), dx, dy)) fail("needs Up, Down, Left or Right");
      if (k == "walk" && !IsNumber(step.Args[1])) fail("walk needs a tile count");
    }
    if (k == "talk" || k == "advance" || k == "expect")
      for (const auto& a : step.Args)
        if (!IsNumber(a)) fail("needs whole numbers");
    if (k == "scene" && SceneNumber(step.Args[0]) < 0) fail("unknown scene " + step.Args[0]);
    steps.push_back(std::move(step));
  });
  return steps;
}

// Returns an all-default view when no save data is loaded. Position comes from the saved party
// record, while Moving and Held come from the live party.
TView LookAtGame() {
  TView view;
  TLcfgSaveData* save = state::State().SaveData;
  if (!save) return view;
  view.Scene = state::GameSystem().Scene;
  if (auto* party = dynamic_cast<TLcfgParty*>(save->RecordAt(TLcfgSaveData::ChunkParty))) {
    view.Map = party->MapId;
    view.X = party->X;
    view.Y = party->Y;
  }
  view.Tick = state::GameSystem().FrameCount;
  view.Busy = script::Foreground().IsRunning();
  if (TLcfgParty* party = state::Party()) {
    view.Moving = party->Moving();
    view.Held = party->Locked || party->ForcedRouteActive || party->EncounterPending;
  }
  // An event started by touch or by the autorun trigger runs from the next frame on.
  if (state::FieldLinks().CommonAutorunReady()) view.Held = true;
  if (TLcfgMap* map = state::MapState()) {
    const TLcfgEvent& events = map->Events();
    for (int i = 0; i < events.Count(); ++i)
      if (events.Items(i)->StartPending()) view.Held = true;
  }
  if (const windows::TLcfMessageWindow* w = windows::WindowGlobals().MessageWindow) {
    // A message counts as open once it has begun opening and has not begun closing. It waits for a
    // key only when its open step is at least 8 and its text has finished typing.
    view.Message = w->OpenStep > 0 && w->CloseStep == 0;
    view.Choice = view.Message && w->CursorActive && w->ItemCount > 0;
    view.WaitsForKey = view.Message && w->OpenStep >= 8 && w->TypingDone();
  }
  return view;
}

// Keeps only the first failure; step_ is clamped to the last step in case the plan has already run
// out.
void TPlayBot::Fail(const std::string& why) {
  const TStep& s = steps_[std::min(step_, steps_.size() - 1)];
  std::string written = s.Kind;
  for (const auto& a : s.Args) written += " " + a;
  if (error_.empty()) error_ = "plan line " + std::to_string(s.Line) + " (" + written + "): " + why;
}

// The game's tick must have advanced since the previous Frame call, Free() must hold, and the
// party must stand still and not be held.
bool TPlayBot::Ready(const TView& view) const { return live_ && view.Free() && !view.Moving && !view.Held; }

// Builds the text for a budget failure: what the step still waits for, then each blocking
// condition on screen, e.g. "an event to start while a message is open, the party is held".
std::string TPlayBot::Waiting(const TView& view) const {
  const TStep& s = steps_[step_];
  const std::string& k = s.Kind;
  std::string what;
  if (k == "scene")
    what = "the " + s.Args[0] + " scene";
  else if (k == "walk")
    what = "the party to go " + s.Args[1] + (s.Args[1] == "1" ? " tile " : " tiles ") + s.Args[0] + " (" +
           std::to_string(count_) + " so far)";
  else if (k == "bump")
    what = pushed_ ? "the push " + s.Args[0] + " to end" : "the field to take a push " + s.Args[0];
  else if (k == "talk" && count_ == 0)
    what = "the field to take the decision key";
  else if (k == "talk" || k == "advance")
    what = seenBusy_ ? "the event to end" : "an event to start";
  else
    what = "its keys to be pressed";
  std::vector<std::string> in;
  if (view.Scene != SceneField && k != "scene") in.push_back("the " + SceneWord(view.Scene) + " scene is shown");
  if (view.Choice)
    in.push_back("a choice is open");
  else if (view.Message)
    in.push_back(view.WaitsForKey ? "a message waits for a key" : "a message is open");
  if (view.Busy) in.push_back("an event runs");
  if (view.Held) in.push_back("the party is held");
  for (size_t i = 0; i < in.size(); ++i) what += (i == 0 ? " while " : ", ") + in[i];
  return what;
}

// Pressing a key that is already held emits nothing, so press and release events alternate for
// each key.
void TPlayBot::Press(int key) {
  if (std::find(held_.begin(), held_.end(), key) != held_.end()) return;
  held_.push_back(key);
  out_.push_back({frame_, true, key});
}

void TPlayBot::Release(int key) {
  auto it = std::find(held_.begin(), held_.end(), key);
  if (it == held_.end()) return;
  held_.erase(it);
  out_.push_back({frame_, false, key});
}

// The key is released at the start of the next Frame call, and lastKey_ times the gap before the
// next tap.
void TPlayBot::Tap(int key) {
  Press(key);
  releaseNext_.push_back(key);
  lastKey_ = frame_;
}

void TPlayBot::ReleaseAll() {
  // Iterates over a copy because Release erases from held_; keys queued in releaseNext_ are left
  // for Frame to release.
  for (int key : std::vector<int>(held_))
    if (std::find(releaseNext_.begin(), releaseNext_.end(), key) == releaseNext_.end()) Release(key);
}

void TPlayBot::NextStep() {
  // Records the longest-running step by plan line before moving on, then clears the per-step
  // progress and restarts both clocks.
  if (frame_ - begun_ > longest_.second) longest_ = {steps_[step_].Line, frame_ - begun_};
  ++step_;
  started_ = false;
  count_ = 0;
  freeFrames_ = 0;
  choice_ = 0;
  seenBusy_ = false;
  pushed_ = false;
  since_ = frame_;
  begun_ = frame_;
}

void TPlayBot::Battle() {
  // Every command on its first choice: fight, attack, the first enemy; and every message on.
  ReleaseAll();
  // Taps Return once every kKeyGap frames, but only when no plan keys are waiting.
  if (pending_.empty() && frame_ - lastKey_ >= kKeyGap) Tap(platform::vk::Return);
}

// A choice is answered with the step's next number: that many Downs, then Return. For example,
// "advance 0 2" answers the first choice with Return and the second with Down, Down, Return. A
// message that waits for a key gets Return.
void TPlayBot::Advance(const TView& view) {
  const TStep& s = steps_[step_];
  if (!pending_.empty() || frame_ - lastKey_ < kKeyGap) return;
  if (view.Choice) {
    const size_t answer = choice_;
    if (answer >= s.Args.size()) return Fail("a choice came up and the step has no answer left");
    ++choice_;
    int downs = std::stoi(s.Args[answer]);
    for (int i = 0; i < downs; ++i) pending_.push_back(platform::vk::Down);
    pending_.push_back(platform::vk::Return);
  } else if (view.WaitsForKey) {
    Tap(platform::vk::Return);
  }
}

// Returns true when the current step is finished, so Frame can move on within the same frame; mark
// and expect finish at once.
bool TPlayBot::RunStep(const TView& view) {
  const TStep& s = steps_[step_];
  const std::string& k = s.Kind;
  if (!started_) {
    started_ = true;
    since_ = frame_;
    // Takes the position at the step's start, so walk counts only the tiles gained during this
    // step.
    lastMap_ = view.Map, lastX_ = view.X, lastY_ = view.Y;
  }
  // Battle and settle frames in Frame restart since_, so a wait starts counting again after them.
  if (k == "wait") return frame_ - since_ >= std::stoull(s.Args[0]);
  if (k == "mark") {
    marks_.emplace_back(s.Args[0], frame_);
    return true;
  }
  if (k == "expect") {
    int m = std::stoi(s.Args[0]), x = std::stoi(s.Args[1]), y = std::stoi(s.Args[2]);
    // A mismatch is reported, yet the step still finishes; Frame then stops on the recorded error.
    if (view.Map != m || view.X != x || view.Y != y)
      Fail("expected map " + s.Args[0] + " at " + s.Args[1] + "," + s.Args[2]);
    return true;
  }
  if (k == "scene") return view.Scene == SceneNumber(s.Args[0]);
  if (k == "tap") {
    if (count_ == 0) {
      for (const auto& name : s.Args) pending_.push_back(shell::ScriptKeyCode(name));
      count_ = 1;
    }
    return pending_.empty() && frame_ - lastKey_ >= kKeyGap;
  }
  if (k == "walk" || k == "bump") {
    int key = shell::ScriptKeyCode(s.Args[0]);
    int dx, dy;
    Direction(key, dx, dy);
    // A tile counts only when the party stands exactly one step in the key's direction on the same
    // map: walking Right from (5, 7) to (6, 7) adds one, while a jump elsewhere does not.
    if (view.Map == lastMap_ && view.X == lastX_ + dx && view.Y == lastY_ + dy) {
      ++count_;
      since_ = frame_;
    }
    lastMap_ = view.Map, lastX_ = view.X, lastY_ = view.Y;
    if (k == "bump") {
      // A short push that turns the party towards whatever stands there.
      if (count_ == 0 && !pushed_) {
        if (!Ready(view)) return false;
        Press(key);
        pushed_ = true;
        since_ = frame_;
        return false;
      }
      // Held past the end of a step still under way, so the party turns once it stands.
      if (frame_ - since_ >= 12 || count_ > 0) Release(key);
      // bump finishes 20 frames after the push if the party never moved, or as soon as it gains a
      // tile.
      return frame_ - since_ >= 20 || count_ > 0;
    }
    // walk finishes once it has gained the requested number of tiles.
    if (count_ >= std::stoi(s.Args[1])) {
      Release(key);
      return true;
    }
    // While the view is not free, the key is let go and the stuck clock restarts.
    if (!view.Free()) {
      Release(key);
      since_ = frame_;
      return false;
    }
    // A held party does not count as stuck.
    if (view.Held) since_ = frame_;
    Press(key);
    // After 120 frames without a new tile the step fails; Frame then releases the key with all the
    // others.
    if (frame_ - since_ > kStuckFrames) Fail("the party cannot walk " + s.Args[0]);
    return false;
  }
  // talk and advance
  if (k == "talk" && count_ == 0) {
    // talk first taps Return towards whatever the party faces, once the party is ready and the tap
    // gap has passed.
    if (!Ready(view) || frame_ - lastKey_ < kKeyGap) return false;
    Tap(platform::vk::Return);
    count_ = 1;
    return false;
  }
  if (view.Busy || view.Message) {
    seenBusy_ = true;
    freeFrames_ = 0;
  }
  if (view.Scene != SceneField) {
    // Another scene took over (save screen, shop, name entry, title): the plan goes on there.
    return seenBusy_;
  }
  Advance(view);
  if (view.Free()) ++freeFrames_;
  // A talk fails when more than 60 frames pass after since_ without any event or message being
  // seen.
  if (k == "talk" && !seenBusy_ && frame_ - since_ > 60) Fail("nobody answered");
  // Nothing ran yet: an event may still start once the screen has faded in.
  return pending_.empty() && (seenBusy_ ? freeFrames_ >= kSettleFrames : k == "advance" && freeFrames_ >= 90);
}

// Called once per frame with the frame number and a fresh view; returns that frame's key events.
std::vector<shell::TInputEvent> TPlayBot::Frame(uint64_t frame, const TView& view) {
  frame_ = frame;
  out_.clear();
  // live_ is false when the game's tick has not changed since the last call, so Ready refuses to
  // act on a stale view.
  live_ = view.Tick != lastTick_;
  lastTick_ = view.Tick;
  // Last frame's taps are released first, even after a failure or the end of the plan.
  for (int key : releaseNext_) Release(key);
  releaseNext_.clear();
  if (!error_.empty() || Done()) return out_;
  // Every step but a wait has a budget; a step that makes no progress ends the plan here.
  if (steps_[step_].Kind != "wait" && frame_ - begun_ > steps_[step_].Budget) {
    Fail("not done after " + std::to_string(steps_[step_].Budget) + " frames; it waited for " + Waiting(view));
    ReleaseAll();
    return out_;
  }
  if (view.Scene == SceneGameOver && steps_[step_].Kind != "scene") {
    Fail("the game is over");
    return out_;
  }
  // In battle, every step except scene and tap is paused while Battle taps Return, and since_
  // keeps restarting so that neither the stuck check nor a wait runs.
  if (view.Scene == SceneBattle && steps_[step_].Kind != "scene" && steps_[step_].Kind != "tap") {
    Battle();
    since_ = frame_;
    // Back on the field the screen fades in before keys count again; a push, or a talk
    // that nobody answered yet, starts afresh.
    settle_ = 90;
    const std::string& k = steps_[step_].Kind;
    if (k == "bump" || (k == "talk" && !seenBusy_)) {
      count_ = 0;
      pushed_ = false;
    }
    return out_;
  }
  // For 90 field frames after a battle nothing is pressed, and since_ keeps restarting.
  if (settle_ > 0 && view.Scene == SceneField) {
    --settle_;
    since_ = frame_;
    return out_;
  }
  // Pending keys go out one per call, at least 6 frames after the previous tap.
  if (!pending_.empty() && frame_ - lastKey_ >= kKeyGap / 2 + 2) {
    Tap(pending_.front());
    pending_.erase(pending_.begin());
  }
  while (!Done() && error_.empty() && RunStep(view)) NextStep();
  if (!error_.empty()) ReleaseAll();
  return out_;
}

}  // namespace playbot
