// movgen: a short movie (AVI) made from a text recipe, pixtool pictures and
// an optional wave sound. See README.md.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "avi_writer.h"
#include "pixtext.h"
#include "platform/file_io.h"
#include "platform/wave_decoder.h"

namespace {

// One picture placed in a scene. It moves in a straight line from (x0, y0) on the first frame to
// (x1, y1) on the last; the two points are equal when no end point is given.
struct TShow {
  std::string picture;
  int x0, y0, x1, y1;
};

// A run of frames that all draw the same shows; frames is the scene's length.
struct TScene {
  int frames;
  std::vector<TShow> shows;
};

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A missing word, a word that is not a number, or a value outside [lo, hi] all raise one message
// naming what and the range.
int Number(std::istringstream& words, const std::string& what, int lo, int hi) {
  long long v;
  if (!(words >> v) || v < lo || v > hi)
    throw std::runtime_error(what + " must be a number from " + std::to_string(lo) + " to " + std::to_string(hi));
  return int(v);
}

// Reads each pair of digits as hexadecimal: #FF8000 gives 255, 128, 0.
void Colour(const std::string& text, uint8_t rgb[3]) {
  if (text.size() != 7 || text[0] != '#') throw std::runtime_error("a colour is written #RRGGBB");
  for (int k = 0; k < 3; ++k) rgb[k] = uint8_t(std::stoi(text.substr(1 + 2 * size_t(k), 2), nullptr, 16));
}

// Reads the recipe into settings, named pictures and scenes, then renders every frame of every
// scene in order as RGB pictures, then attaches the decoded wave when a path is given. The default
// size is 160x120.
movgen::TAviMovie Build(const std::filesystem::path& recipePath, const std::string& soundPath) {
  movgen::TAviMovie movie;
  movie.width = 160;
  movie.height = 120;
  uint8_t background[3] = {0, 0, 0};
  std::map<std::string, gfx::TLumenBitmap> pictures;
  std::vector<TScene> scenes;

  std::istringstream lines(ReadText(recipePath));
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Text from '#' onwards is dropped as a comment, except on lines containing "background",
    // whose colour itself starts with '#'.
    if (size_t hash = line.find('#'); hash != std::string::npos && line.find("background") == std::string::npos)
      line.erase(hash);
    std::istringstream words(line);
    std::string word;
    if (!(words >> word)) continue;
    try {
      if (word == "size") {
        movie.width = Number(words, "the width", 1, 640);
        movie.height = Number(words, "the height", 1, 480);
      } else if (word == "rate") {
        movie.framesPerSecond = Number(words, "the rate", 1, 60);
      } else if (word == "background") {
        std::string c;
        words >> c;
        Colour(c, background);
      } else if (word == "picture") {
        std::string name, file;
        if (!(words >> name >> file)) throw std::runtime_error("picture NAME FILE.txt");
        // Picture files are found relative to the recipe's folder; a later picture line with the
        // same name replaces the earlier picture.
        pictures[name] = pixtool::ParsePixText(ReadText(recipePath.parent_path() / file));
      } else if (word == "scene") {
        scenes.push_back({Number(words, "the scene's length", 1, 600), {}});
      } else if (word == "show") {
        // Each show attaches to the most recent scene.
        if (scenes.empty()) throw std::runtime_error("show comes after a scene");
        TShow s;
        if (!(words >> s.picture) || !pictures.count(s.picture)) throw std::runtime_error("show names no picture");
        s.x0 = Number(words, "x", -4096, 4096);
        s.y0 = Number(words, "y", -4096, 4096);
        s.x1 = s.x0;
        s.y1 = s.y0;
        // If a third number follows, it and a fourth number give where the picture ends up.
        if (long long v; words >> v) {
          s.x1 = int(v);
          s.y1 = Number(words, "the last y", -4096, 4096);
        }
        scenes.back().shows.push_back(s);
      } else {
        throw std::runtime_error("unknown statement \"" + word + "\"");
      }
    } catch (const std::exception& e) {
      // Any error on this line, including one from the picture parser, is rethrown prefixed with
      // path:line.
      throw std::runtime_error(recipePath.string() + ":" + std::to_string(number) + ": " + e.what());
    }
  }

  // Each picture of a scene: the background, then every shown picture where
  // its path has taken it by then (palette index 0 is see-through).
  const size_t bytes = size_t(movie.width) * size_t(movie.height) * 3;
  for (const TScene& scene : scenes) {
    for (int f = 0; f < scene.frames; ++f) {
      std::vector<uint8_t> rgb(bytes);
      for (size_t i = 0; i < bytes; i += 3)
        for (int k = 0; k < 3; ++k) rgb[i + size_t(k)] = background[k];
      for (const TShow& s : scene.shows) {
        const gfx::TLumenBitmap& p = pictures.at(s.picture);
        // Linear movement over the scene: with 11 frames the span is 10, so at frame 5 a show
        // moving from x 0 to 100 sits at x 50; a one-frame scene uses span 1 and stays at the
        // start point.
        int span = scene.frames > 1 ? scene.frames - 1 : 1;
        int left = s.x0 + (s.x1 - s.x0) * f / span;
        int top = s.y0 + (s.y1 - s.y0) * f / span;
        for (int y = 0; y < p.Height(); ++y) {
          int ty = top + y;
          // Pixels that fall outside the movie are clipped one at a time.
          if (ty < 0 || ty >= movie.height) continue;
          for (int x = 0; x < p.Width(); ++x) {
            int tx = left + x;
            if (tx < 0 || tx >= movie.width) continue;
            // In an indexed picture index 0 is skipped as see-through; a picture that is not
            // indexed is painted entirely with palette entry 1.
            uint8_t index = p.IsIndexed() ? p.Row(y)[x] : 1;
            if (p.IsIndexed() && index == 0) continue;
            const gfx::TPaletteEntry& c = p.Palette()[index];
            // Shows are drawn in recipe order, so later ones cover earlier ones.
            uint8_t* out = rgb.data() + (size_t(ty) * size_t(movie.width) + size_t(tx)) * 3;
            out[0] = c.Red;
            out[1] = c.Green;
            out[2] = c.Blue;
          }
        }
      }
      movie.pictures.push_back(std::move(rgb));
    }
  }
  // WriteAvi also requires a picture; this check reports the problem with the recipe's name.
  if (movie.pictures.empty()) throw std::runtime_error(recipePath.string() + ": no scene");

  if (!soundPath.empty()) {
    // WriteAvi later checks the wave's rate and channel count.
    std::vector<uint8_t> wave = platform::ReadFileBytes(std::filesystem::absolute(soundPath).string());
    platform::TWaveData data;
    std::string error;
    if (!platform::DecodeWave(wave.data(), wave.size(), data, error))
      throw std::runtime_error(soundPath + ": " + error);
    movie.sampleRate = data.rate;
    movie.channels = data.channels;
    movie.samples = std::move(data.samples);
  }
  return movie;
}

}  // namespace

// Accepts --sound FILE anywhere among the arguments, then exactly a recipe and an output path;
// returns 2 on bad usage, 1 on any error and 0 on success.
int main(int argc, char** argv) {
  std::string sound;
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A trailing --sound with nothing after it is kept as an ordinary argument.
    if (a == "--sound" && i + 1 < argc)
      sound = argv[++i];
    else
      args.push_back(a);
  }
  if (args.size() != 2) {
    std::cerr << "usage: movgen [--sound SOUND.wav] RECIPE.txt OUT.avi\n";
    return 2;
  }
  try {
    std::vector<uint8_t> avi = movgen::WriteAvi(Build(args[0], sound));
    // The whole AVI is built in memory before anything is written to the output path.
    platform::WriteFileAtomically(std::filesystem::absolute(args[1]).string(), avi);
  } catch (const std::exception& e) {
    std::cerr << "movgen: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
