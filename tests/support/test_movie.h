// Small movies for tests, written by movgen's AVI writer (link sl_movgen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "avi_writer.h"

namespace testsupport {

/// A colour of picture k of a test movie: far apart from its neighbours,
/// and exact in 5-6-5 (low bits clear).
inline void MovieColour(int k, uint8_t rgb[3]) {
  rgb[0] = static_cast<uint8_t>((k * 5 % 32) << 3);
  rgb[1] = static_cast<uint8_t>((k * 11 % 64) << 2);
  rgb[2] = static_cast<uint8_t>((31 - k * 3 % 32) << 3);
}

inline uint16_t MovieColour565(int k) {
  uint8_t c[3];
  MovieColour(k, c);
  return static_cast<uint16_t>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
}

/// `frames` pictures, each one colour (MovieColour) with its top-left pixel
/// white, at `fps`; with `soundValue`, a mono sound of that constant sample
/// value at 22050 Hz as long as the movie.
inline movgen::TAviMovie ColourMovie(int frames, int width, int height, int fps, int16_t soundValue = 0) {
  movgen::TAviMovie m;
  m.width = width;
  m.height = height;
  m.framesPerSecond = fps;
  for (int k = 0; k < frames; ++k) {
    uint8_t c[3];
    MovieColour(k, c);
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      rgb[i] = c[0];
      rgb[i + 1] = c[1];
      rgb[i + 2] = c[2];
    }
    rgb[0] = rgb[1] = rgb[2] = 0xFF;
    m.pictures.push_back(std::move(rgb));
  }
  if (soundValue != 0) {
    m.sampleRate = 22050;
    m.channels = 1;
    m.samples.assign(static_cast<size_t>(frames) * 22050 / static_cast<size_t>(fps), soundValue);
  }
  return m;
}

inline std::string AviBytes(const movgen::TAviMovie& movie) {
  std::vector<uint8_t> bytes = movgen::WriteAvi(movie);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace testsupport
