// Any message text with any control bytes, typed to the end: the window must
// read nothing outside its lines, draw inside its sheets and come to an end.
//
// Input: byte 0 chooses the face (bits 0-1: none, left, right), choices
// (bit 2: the last lines become choices), number input (bit 3), test play
// with Shift held (bit 4) and transparency (bit 5); byte 1 the position and
// the digits; the rest, split at line feeds, is the message.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/database.h"
#include "game_errors.h"
#include "gfx/board.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/save_data.h"
#include "windows/message_window.h"

namespace {

struct World {
  TMultiInput input{nullptr};
  data::TLcfDataBase database;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  gamegfx::TLcfSystemGraphic sys;
  gfx::TLumenBoard board{320, 240};

  World() {
    shell::Shell().MultiInput = &input;
    data::DataGlobals().DataBase = &database;
    database.Player.Obtain(1).Name = "\x82\xa0\\N[1]\\";  // a name holding codes is not expanded again
    state::State().Audio = &audio;
    state::State().Now = [] { return 0.0; };
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    save->System.SetVariable(1, -999999);
    windows::WindowGlobals().SystemGraphic = &sys;
  }
};

World& TheWorld() {
  static World* world = new World;
  return *world;
}

}  // namespace

static int RunInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  World& world = TheWorld();
  TLcfgSystem& system = world.save->System;
  const uint8_t flags = data[0], extra = data[1];
  system.FaceSetName = (flags & 3) ? "F" : "";
  system.FaceAllowed = 1;
  system.FaceRight = (flags & 3) == 2;
  system.MessagePosition = extra % 3;
  system.MessageTransparent = (flags >> 5) & 1;
  shell::Shell().TestPlayMode = (flags & 0x10) != 0;

  std::vector<std::string> lines(1);
  for (size_t i = 2; i < size; ++i) {
    if (data[i] == '\n')
      lines.emplace_back();
    else
      lines.back() += static_cast<char>(data[i]);
  }

  windows::TLcfMessageWindow window;
  window.BeginMessage();
  const size_t choicesFrom = (flags & 4) ? lines.size() / 2 : lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i < choicesFrom)
      window.AddLine(lines[i]);
    else
      window.AddChoice(lines[i]);
  }
  if (flags & 8) {
    window.NumberDigits = 1 + (extra >> 2) % 9;
    window.NumberVariable = 2;
  }
  window.CancelChoice = 1;
  // Type to the end, pressing the keys now and then, until the window closes.
  for (int frame = 0; frame < 40000 && window.IsOpen(); ++frame) {
    world.input.Held = (flags & 0x10) ? ButtonShift : 0;
    world.input.Pressed = frame % 7 == 0 ? ButtonDecision : 0;
    world.input.Repeated = frame % 5 == 0 ? ButtonUp : 0;
    window.Update();
    if (frame % 16 == 0) window.DrawMessageOn(world.board);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::Guard([&] { RunInput(data, size); });
  return 0;
}
