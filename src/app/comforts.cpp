/*
 * Adds the player-side extras around a running game: the window icon, keys from the settings,
 * fast-forward, volumes and screenshots. The constructor reads the settings and configures the
 * display before the form exists. Attach needs a form whose draw component and input already
 * exist, that is, after FormShow, and installs the callback that calls TakeScreenshot. Each shot
 * is written at the board's size and, when the display scales the picture by a whole factor above
 * one, once more at that size through Enlarged.
 */
#include "app/comforts.h"

#include <cstdio>
#include <filesystem>

#include "app/game_main.h"
#include "audio/cadenza.h"
#include "gfx/image.h"
#include "platform/folders.h"
#include "platform/png_writer.h"

namespace app {

namespace {

using platform::PlayerKey;

/// The window's icon: storyloom.png beside the program (the build tree), or the
/// installed 64-pixel menu icon.
void ShowProgramIcon(platform::IDisplayOutput& display) {
  // Candidates are tried in order; the first that is a regular file is the only one used, whether
  // or not it loads, because the loop returns after it.
  const std::filesystem::path program(platform::ProgramFolder());
  for (const std::filesystem::path& file :
       {program / "storyloom.png",
        program / ".." / "share" / "icons" / "hicolor" / "64x64" / "apps" / "storyloom.png"}) {
    // A path that cannot be examined counts as absent; the error code keeps the check from
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    try {
      gfx::TLumenBitmap icon;
      gfx::LoadImageFile(icon, file.string());
      std::vector<uint8_t> rgba;
      // The display takes tightly packed rows of four bytes per pixel, red, green, blue and alpha,
      // with alpha always opaque.
      rgba.reserve(size_t(icon.Width()) * size_t(icon.Height()) * 4);
      for (int y = 0; y < icon.Height(); ++y)
        for (int x = 0; x < icon.Width(); ++x) {
          gfx::TPaletteEntry c = icon.ColorAt(x, y);
          rgba.insert(rgba.end(), {c.Red, c.Green, c.Blue, 255});
        }
      display.SetIcon(rgba, icon.Width(), icon.Height());
    } catch (const std::exception&) {
      // A damaged icon leaves the window with the desktop's own.
    }
    return;
  }
}

/// The picture at a whole multiple, each pixel a square of scale x scale.
std::vector<uint16_t> Enlarged(const std::vector<uint16_t>& pixels, int width, int height, int scale) {
  // Output pixel (x, y) copies source pixel (x / scale, y / scale); with width 2 and scale 3 the
  // output is 6 wide and its columns 0 to 2 all repeat source column 0.
  std::vector<uint16_t> out(size_t(width) * size_t(scale) * size_t(height) * size_t(scale));
  const size_t outWidth = size_t(width) * size_t(scale);
  for (int y = 0; y < height * scale; ++y)
    for (size_t x = 0; x < outWidth; ++x)
      out[size_t(y) * outWidth + x] = pixels[size_t(y / scale) * size_t(width) + x / size_t(scale)];
  return out;
}

}  // namespace

std::string ScreenshotBaseName(const std::string& titleUtf8, const std::tm& t) {
  std::string name;
  for (char c : titleUtf8) {
    // Path separators and control characters have no place in a file name; UTF-8 stays as it is.
    unsigned char u = static_cast<unsigned char>(c);
    // Only single bytes are replaced, so every byte of 0x80 and above, the body of any multibyte
    // UTF-8 character, is kept; "A/B" becomes "A_B".
    name += (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) ? '_' : c;
  }
  // A title that is empty or names the current or parent folder falls back to a fixed name, so the
  // result never points at a folder.
  if (name.empty() || name == "." || name == "..") name = "Storyloom";
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, " %04d-%02d-%02d %02d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return name + stamp;
}

TPlayerComforts::TPlayerComforts(platform::Platform& platform, Warn warn)
    : platform_(platform), warn_(std::move(warn)) {
  if (!warn_) warn_ = [](const std::string& line) { std::fprintf(stderr, "storyrun: %s\n", line.c_str()); };
  // Without a settings store the settings keep their defaults.
  if (platform_.settings) settings_ = platform::ReadPlayerSettings(*platform_.settings, warn_);
  if (platform_.display) {
    platform_.display->SetOptions(settings_.display);
    ShowProgramIcon(*platform_.display);
  }
}

void TPlayerComforts::Attach(TFormLcfGameMain& form) {
  TMultiInput& input = form.MultiInput();
  const std::pair<PlayerKey, TButton> buttons[] = {
      {PlayerKey::Down, ButtonDown},   {PlayerKey::Left, ButtonLeft},         {PlayerKey::Right, ButtonRight},
      {PlayerKey::Up, ButtonUp},       {PlayerKey::Decision, ButtonDecision}, {PlayerKey::Cancel, ButtonCancel},
      {PlayerKey::Shift, ButtonShift},
  };
  // A button keeps its existing keys unless the settings name keys for it.
  for (const auto& [key, button] : buttons)
    if (const auto& keys = settings_.Keys(key)) input.SetButtonKeys(button, *keys);

  gfx::TLumenDraw& draw = form.LumenDraw();
  draw.SetFastForward(settings_.Keys(PlayerKey::FastForward).value_or(std::vector<int>{platform::vk::Tab}),
                      settings_.fastForward);
  draw.SetScreenshotKeys(settings_.Keys(PlayerKey::Screenshot).value_or(std::vector<int>{platform::vk::F8}));
  // Keeping a copy of each presented frame lets TakeScreenshot save exactly what the player saw.
  draw.KeepPresentedCopy = true;
  draw.OnScreenshot = [this, &form] { TakeScreenshot(form); };
  CadenzaSetPlayerVolumes(settings_.musicVolume, settings_.soundVolume);
}

void TPlayerComforts::TakeScreenshot(TFormLcfGameMain& form) {
  gfx::TLumenDraw& draw = form.LumenDraw();
  const int width = draw.Board.Width(), height = draw.Board.Height();
  std::vector<uint16_t> pixels = draw.LastPresented();
  // When no presented copy of the board's size exists, the board itself is copied row by row,
  // skipping the padding that its pitch leaves at each row's end.
  if (pixels.size() != size_t(width) * size_t(height)) {
    pixels.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        pixels[size_t(y) * size_t(width) + size_t(x)] =
            draw.Board.Pixels()[size_t(y) * size_t(draw.Board.Pitch()) + size_t(x)];
  }
  const std::string folder = platform::PicturesFolder() + "Storyloom/";
  std::error_code ec;
  // A folder that cannot be made is not reported here; the PNG write below then fails and warns.
  std::filesystem::create_directories(folder, ec);

  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string base = folder + ScreenshotBaseName(form.Title(), local);
  // Two shots within one second get numbers of their own.
  for (int n = 2; std::filesystem::exists(base + ".png", ec); ++n)
    base = folder + ScreenshotBaseName(form.Title(), local) + " (" + std::to_string(n) + ")";

  const std::string single = base + ".png";
  if (!platform::WritePng565(single, pixels.data(), width, height, width)) {
    warn_("cannot write the screenshot " + single);
    return;
  }
  // Without a display the scale is 1 and only the single-size file is written.
  const int scale = platform_.display ? platform_.display->PictureScale() : 1;
  std::string scaled;
  if (scale > 1) {
    scaled = base + " " + std::to_string(scale) + "x.png";
    std::vector<uint16_t> big = Enlarged(pixels, width, height, scale);
    // A failed enlarged write only drops that file from the report; the single-size shot is
    // already saved.
    if (!platform::WritePng565(scaled, big.data(), width * scale, height * scale, width * scale)) scaled.clear();
  }
  std::fprintf(stderr, "storyrun: screenshot saved as %s%s%s\n", single.c_str(), scaled.empty() ? "" : " and ",
               scaled.c_str());
}

}  // namespace app
