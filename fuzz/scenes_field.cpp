// The field drawn from a map file of outside bytes: any size, wrap mode,
// tile IDs and panorama settings, seen through any screen shake and behind a
// message window anywhere, must draw inside the board and read nothing
// outside the map, the chipset tables or the panorama picture.
//
// Input: byte 0 is the number n of frame bytes, the next n bytes drive one
// frame each (shake, message window), the first kMaxFrames of them only; the
// rest is the map file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "data/database.h"
#include "data/map.h"
#include "data/map_tree.h"
#include "gfx/image.h"
#include "gfx/lumen_draw.h"
#include "platform/headless/headless.h"
#include "scenes/field_scene.h"
#include "scenes/scenes.h"
#include "shell/globals.h"
#include "shell/multi_input.h"
#include "state/globals.h"
#include "state/map_runtime.h"
#include "state/party.h"
#include "state/save_data.h"
#include "game_errors.h"

namespace {

/// Frames played at most per input: each is a whole field update and
/// drawing, nearly all of an input's time, and more of them only repeat
/// what the first ones cover.
constexpr size_t kMaxFrames = 6;

/// Shake and message window as the frame's byte says.
/// Nothing else runs or draws.
class TFuzzParts : public scenes::TFieldParts {
 public:
  scenes::TMessageWindowView MessageWindow() const override { return message; }
  void ShakeOffsets(int& x, int& y) const override { x = shakeX, y = shakeY; }
  void ClearMessageKeptOpen() override {}
  void UpdateMessageWindow() override {}
  void CloseMessageWindow() override {}
  void DrawMessageWindow(gfx::TLumenBoard&) override {}
  void UpdateCommonEvents() override {}
  void RecheckCommonEvents() override {}
  void UpdateForeground() override {}
  void UpdateScreen() override {}
  void ApplyScreenTone(gfx::TLumenSheet&) override {}
  void StopFlash() override {}
  void SetFlash(int, int, int, int, int) override {}
  void SetShake(int, int, int) override {}
  void StopMapAnimation() override {}
  void DrawMapAnimation(gfx::TLumenBoard&) override {}
  void DrawWeather(gfx::TLumenBoard&) override {}
  void UpdatePictures() override {}
  void ErasePictures() override {}
  void DrawPictures(gfx::TLumenBoard&) override {}
  scenes::TMessageWindowView message;
  int shakeX = 0, shakeY = 0;
};

void WritePicture(const std::filesystem::path& path, int w, int h) {
  gfx::TLumenBitmap b;
  b.Reset(8, w, h, "fuzz");
  for (int i = 0; i < 256; ++i)
    b.Palette()[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 90};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Row(y)[x] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
  std::filesystem::create_directories(path.parent_path());
  const std::vector<uint8_t> bytes = gfx::EncodeBmp(b);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct World {
  platform::Platform platform = platform::headless::MakeHeadlessPlatform();
  gfx::TLumenDraw draw{platform};
  TMultiInput input{nullptr};
  data::TLcfDataBase database;
  data::TLcfMap map;
  data::TLcfMapTree tree;
  state::TSilentAudio audio;
  std::unique_ptr<TLcfgSaveData> save;
  TLcfFieldScene scene;
  TFuzzParts parts;
  std::filesystem::path folder;

  World() {
    folder = std::filesystem::temp_directory_path() / ("storyloom-fuzz-scene-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    WritePicture(folder / "ChipSet" / "C.bmp", 480, 256);
    WritePicture(folder / "Panorama" / "P.bmp", 40, 24);
    auto& g = shell::Shell();
    g.GameFolder = folder.string() + "/";
    g.Platform = &platform;
    g.LumenDraw = &draw;
    g.MultiInput = &input;
    draw.SetFrameRate(60);
    draw.SetMaxLag(20);
    draw.Initialize();
    data::DataGlobals() = {&database, &tree, &map};
    state::State().Audio = &audio;
    state::State().Now = [] { return 0.0; };
    for (int id = 1; id <= 2; ++id) {
      auto& chips = database.ChipSet.Obtain(id);
      chips.PictureName = "C";
      chips.Lower.fill(0x1F);
      chips.Upper.fill(0x1F);
    }
    tree.Obtain(1);
    save = std::make_unique<TLcfgSaveData>();
    state::State().SaveData = save.get();
    scenes::Scenes().Field = &scene;
    scene.Parts = &parts;
    scene.Reset();
  }

  /// Loads the map written for the input and plays its frames.
  void Play(const uint8_t* frameBytes, size_t frames);
};

void World::Play(const uint8_t* frameBytes, size_t frames) {
  scene.FadedIn = true;
  draw.Board.SetBrightness(100);
  state::GameSystem().Scene = SceneField;
  // A damaged map, a chipset or panorama the game does not have ends the input.
  const bool loaded = fuzzing::Guard([&] {
    state::Party()->PlaceAt(1, 2, 2);
    scene.MapLoaded();
    scene.LoadPanorama();
  });
  if (!loaded) return;
  for (size_t f = 0; f < frames && f < kMaxFrames; ++f) {
    const uint8_t b = frameBytes[f];
    parts.shakeX = (b & 0x0F) * ((b & 0x10) ? -4096 : 3);
    parts.shakeY = (b >> 5) * ((b & 0x10) ? 3 : -4096);
    parts.message = {true, (b & 1) != 0, (b & 2) != 0, b % 3, 0};
    const bool drawn = fuzzing::Guard([&] {
      scene.Update();
      if (state::MapState()) state::MapState()->ScrollRight(((b * 37) & 0x3FF) - 256);
      scene.Draw();
    });
    if (!drawn) return;
  }
}

World& TheWorld() {
  static World* world = new World;
  return *world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const size_t frames = std::min<size_t>(data[0], size - 1);
  const uint8_t* frameBytes = data + 1;
  World& w = TheWorld();
  {
    std::ofstream out(w.folder / "Map0001.lmu", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1 + frames), std::streamsize(size - 1 - frames));
  }
  w.Play(frameBytes, frames);
  // Nothing of the input is kept: what it allocated is freed before it
  // ends, so libFuzzer does not run it again to look for a leak.
  w.save->ClearAll();
  w.scene.Reset();
  return 0;
}
