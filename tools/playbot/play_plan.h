// A plan for playing a game: walks, talks, choices and keys, one step a
// line. The bot follows it while the game runs, watching the party, the
// message window and the scene, and answers battles by itself.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "shell/input_script.h"

namespace playbot {

class EPlanError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The frames a step may take unless its line ends in `within N`: a walk with three long
/// battles fits inside; a step that makes no progress ends the plan after this long.
constexpr uint64_t kDefaultBudget = 9000;

struct TStep {
  std::string Kind;
  std::vector<std::string> Args;
  int Line = 0;
  uint64_t Budget = kDefaultBudget;  ///< frames the step may take before the plan fails
};

/// Reads a plan; throws EPlanError naming the line of the first mistake.
std::vector<TStep> ParsePlan(const std::string& text);

/// What the bot sees of the game in a frame.
struct TView {
  int Scene = -1;
  int Map = 0, X = 0, Y = 0;
  bool Busy = false;         ///< an event script runs in the foreground
  bool Message = false;      ///< the message window is open
  bool WaitsForKey = false;  ///< everything typed, waiting for the decision key
  bool Choice = false;       ///< a choice cursor is active
  bool Moving = false;       ///< the party is between two tiles
  /// The party waits for something other than the keys: it is locked, on a move route, a
  /// battle is about to start, or an event is about to run.
  bool Held = false;
  uint32_t Tick = 0;  ///< the game's frame counter, which stands still during fades and transitions
  /// On the field with nothing running: the party may walk.
  bool Free() const { return Scene == 0 && !Busy && !Message; }
};

/// Reads the view from the running game.
TView LookAtGame();

class TPlayBot {
 public:
  explicit TPlayBot(std::vector<TStep> steps) : steps_(std::move(steps)) {}

  /// The keys to press and release after frame `frame`, given what the game shows.
  std::vector<shell::TInputEvent> Frame(uint64_t frame, const TView& view);

  bool Done() const { return step_ >= steps_.size(); }
  /// The plan line of the step under way (0 when done).
  int Line() const { return Done() ? 0 : steps_[step_].Line; }
  /// Why the plan cannot go on; empty while it can.
  const std::string& Error() const { return error_; }
  /// The plan line of the step that took the most frames so far, and its frames.
  std::pair<int, uint64_t> Longest() const { return longest_; }
  /// Marks of the plan: name, frame.
  const std::vector<std::pair<std::string, uint64_t>>& Marks() const { return marks_; }

 private:
  void Fail(const std::string& why);
  void Press(int key);
  void Release(int key);
  void Tap(int key);
  void ReleaseAll();
  void NextStep();
  void Battle();
  /// Answers a choice or moves a finished message on.
  void Advance(const TView& view);
  bool RunStep(const TView& view);
  /// Whether a key pressed now reaches the party: on the field, nothing running, the party
  /// standing on a tile, and the field's own frames running (not a fade or a transition).
  bool Ready(const TView& view) const;
  /// What the running step waits for, in words, for the failure line.
  std::string Waiting(const TView& view) const;

  std::vector<TStep> steps_;
  size_t step_ = 0;
  uint64_t frame_ = 0;
  std::vector<shell::TInputEvent> out_;
  std::vector<int> held_;
  std::vector<int> releaseNext_;
  std::string error_;
  std::vector<std::pair<std::string, uint64_t>> marks_;
  // The running step's progress.
  bool started_ = false;
  uint64_t since_ = 0;    ///< frame the step (or its current wait) began
  uint64_t lastKey_ = 0;  ///< frame of the last tap
  int count_ = 0;
  int freeFrames_ = 0;
  size_t choice_ = 0;         ///< next choice answer to give
  std::vector<int> pending_;  ///< keys still to tap, one every few frames
  int lastMap_ = 0, lastX_ = 0, lastY_ = 0;
  bool seenBusy_ = false;
  bool pushed_ = false;  ///< a bump's key went down
  int settle_ = 0;       ///< frames to wait on the field after a battle
  uint64_t begun_ = 0;   ///< frame the step began; its budget counts from here
  std::pair<int, uint64_t> longest_{0, 0};
  bool live_ = false;  ///< the game's frame counter moved since the last frame
  uint32_t lastTick_ = 0;
};

/// The plan's name of a scene number ("field", "battle" ...).
std::string SceneWord(int number);

/// The name of a key code for input scripts.
std::string KeyName(int key);

}  // namespace playbot
