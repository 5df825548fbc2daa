#include "shell/movie_player.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <vector>

#include "audio/sound_stream.h"
#include "gfx/lumen_draw.h"
#include "platform/movie_decoder.h"
#include "platform/platform.h"
#include "platform/sjis.h"
#include "shell/globals.h"
#include "shell/multi_input.h"

namespace shell {

namespace {

/// The largest rectangle a script may ask for, on each side.
constexpr int kMaxSide = 640;
/// The sound is decoded this many seconds ahead of the picture...
constexpr double kSoundLead = 0.25;
/// ...as long as no more than this many pictures wait to be shown.
constexpr size_t kMaxAhead = 32;

std::function<void(const std::string&)>& WarningSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

/// Copies the picture to (x, y) of the board, cut to the board.
void DrawPicture(gfx::TLumenBoard& board, const platform::TMoviePicture& picture, int x, int y) {
  int left = std::max(x, 0), top = std::max(y, 0);
  int right = std::min(x + picture.width, board.Width()), bottom = std::min(y + picture.height, board.Height());
  if (left >= right || top >= bottom) return;
  for (int row = top; row < bottom; ++row) {
    const uint16_t* from = picture.pixels.data() + size_t(row - y) * size_t(picture.width) + size_t(left - x);
    std::copy(from, from + (right - left), board.Row(row) + left);
  }
}

}  // namespace

void SetMovieWarningSink(std::function<void(const std::string&)> sink) { WarningSink() = std::move(sink); }

void WarnMovie(const std::string& path, const std::string& reason) {
  // Paths found on disk are shown as they are; Shift-JIS names converted.
  bool utf8 = true;
  for (size_t i = 0; i < path.size() && utf8;) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > path.size()) utf8 = false;
    for (size_t k = 1; k < n && utf8; ++k) utf8 = (static_cast<unsigned char>(path[i + k]) & 0xC0) == 0x80;
    i += n == 0 ? 1 : n;
  }
  std::string line = "warning: movie \"" + (utf8 ? path : platform::SjisToUtf8Escaped(path)) + "\" skipped: " + reason;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  if (WarningSink())
    WarningSink()(line);
  else
    std::fprintf(stderr, "%s\n", line.c_str());
}

bool PlayMovieFile(const std::string& path, int x, int y, int width, int height) {
  gfx::TLumenDraw* draw = Shell().LumenDraw;
  if (draw == nullptr) return false;
  if (width <= 0 || height <= 0) {
    WarnMovie(path, "the rectangle is empty");
    return false;
  }
  width = std::min(width, kMaxSide);
  height = std::min(height, kMaxSide);
  x = std::clamp(x, -kMaxSide, kMaxSide);
  y = std::clamp(y, -kMaxSide, kMaxSide);

  audio::TMovieSound sound;
  sound.Open(Shell().Platform != nullptr ? Shell().Platform->audio.get() : nullptr);
  platform::TMovieDecoder decoder;
  // Pictures decoded ahead of the one shown, so that the sound (which comes
  // between the pictures in the file) is on the device before it is due.
  std::deque<platform::TMoviePicture> ahead;
  std::vector<int16_t> samples;
  uint64_t soundFrames = 0;  // pushed so far
  bool ended = false;
  auto decodeOne = [&] {
    platform::TMoviePicture p;
    if (decoder.NextPicture(p)) {
      ahead.push_back(std::move(p));
    } else {
      ended = true;
    }
    samples.clear();
    decoder.TakeSound(samples);
    sound.Push(samples.data(), samples.size() / 2);
    soundFrames += samples.size() / 2;
  };
  if (decoder.Open(path, width, height, sound.SampleRate())) decodeOne();
  if (ahead.empty()) {
    WarnMovie(path, decoder.Error().empty() ? "no picture" : decoder.Error());
    return false;
  }
  const double rate = decoder.FrameRate() > 0 ? decoder.FrameRate() : 25.0;
  const double shown = 1.0 / std::clamp(rate, 1.0, 1000.0);  // how long the last picture stays
  const double frameRate = draw->FrameRate() > 0 ? draw->FrameRate() : 60;
  TMultiInput* input = Shell().MultiInput;
  platform::TMoviePicture current;

  draw->ResetTiming();
  for (uint64_t frame = 0;; ++frame) {
    const double now = static_cast<double>(frame) / frameRate + 1e-9;
    const double soundDue = (now + kSoundLead) * sound.SampleRate();
    while (!ended && ahead.size() < kMaxAhead &&
           (ahead.size() < 2 || (decoder.HasSound() && static_cast<double>(soundFrames) < soundDue))) {
      decodeOne();
      if (ended && !decoder.Error().empty()) WarnMovie(path, decoder.Error());
    }
    // The picture of this moment: the last one whose time has come.
    while (!ahead.empty() && ahead.front().time <= now) {
      current = std::move(ahead.front());
      ahead.pop_front();
    }
    if (ended && ahead.empty() && now >= current.time + shown) break;

    if (input != nullptr) {
      input->UpdateInput();
      if (input->Pressed & ButtonCancel) break;
    }
    if (draw->LagCount() < draw->MaxLag() / 2) {
      DrawPicture(draw->Board, current, x, y);
      draw->Present();
    }
    draw->WaitFrame();
  }
  sound.Close();
  draw->ResetTiming();
  return true;
}

}  // namespace shell
