// wavgen RECIPE.txt OUT.wav — synthesises a short sound effect into a 16-bit mono PCM wave
// file at 22050 Hz.
//
// The recipe, one segment a line, played one after another ("#" starts a comment):
//   WAVE FROM_HZ TO_HZ MILLISECONDS VOLUME [DECAY]
// WAVE is sine, square, triangle, saw or noise; the pitch glides from FROM_HZ to TO_HZ;
// VOLUME is 0-100; DECAY (default 0) fades the segment out, 0 keeping it level and larger
// values dying away faster. A segment "rest MILLISECONDS" is silence. Every segment starts
// and ends with a 2 ms ramp so that nothing clicks. Errors name the line.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;

std::vector<int16_t> Synthesise(std::istream& in) {
  std::vector<int16_t> samples;
  uint32_t noise = 0x12345678u;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string wave;
    if (!(words >> wave)) continue;
    auto fail = [&](const std::string& why) {
      return std::runtime_error("line " + std::to_string(lineNo) + ": " + why);
    };
    if (wave == "rest") {
      double ms = 0;
      if (!(words >> ms) || ms < 0 || ms > 5000) throw fail("rest needs 0-5000 ms");
      samples.insert(samples.end(), size_t(ms * kRate / 1000), 0);
      continue;
    }
    double from = 0, to = 0, ms = 0, volume = 0, decay = 0;
    if (!(words >> from >> to >> ms >> volume)) throw fail("segment needs WAVE FROM TO MS VOLUME [DECAY]");
    words >> decay;
    if (from <= 0 || to <= 0 || from > 11000 || to > 11000) throw fail("pitch must be 1-11000 Hz");
    if (ms <= 0 || ms > 5000) throw fail("length must be 1-5000 ms");
    if (volume < 0 || volume > 100 || decay < 0 || decay > 100) throw fail("volume and decay are 0-100");
    if (wave != "sine" && wave != "square" && wave != "triangle" && wave != "saw" && wave != "noise")
      throw fail("unknown wave '" + wave + "'");
    const size_t n = size_t(ms * kRate / 1000);
    const size_t ramp = kRate / 500;
    double phase = 0, held = 0;
    for (size_t i = 0; i < n; ++i) {
      double t = double(i) / double(n);
      double hz = from + (to - from) * t;
      phase += hz / kRate;
      double p = phase - std::floor(phase);
      double v = 0;
      if (wave == "sine") v = std::sin(2 * M_PI * p);
      else if (wave == "square") v = p < 0.5 ? 0.6 : -0.6;
      else if (wave == "triangle") v = 4 * std::fabs(p - 0.5) - 1;
      else if (wave == "saw") v = 0.7 * (2 * p - 1);
      else {
        // Noise is sample-and-hold at the given rate, which gives it a pitch of sorts.
        if (phase >= 1) {
          phase -= std::floor(phase);
          noise = noise * 1664525u + 1013904223u;
          held = double(noise >> 8) / double(1u << 24) * 2 - 1;
        }
        v = 0.8 * held;
      }
      double env = std::exp(-decay * 0.08 * t * ms / 100.0);
      if (i < ramp) env *= double(i) / ramp;
      if (n - i < ramp) env *= double(n - i) / ramp;
      samples.push_back(int16_t(std::lround(v * env * volume / 100.0 * 30000)));
    }
  }
  if (samples.empty()) throw std::runtime_error("the recipe makes no sound");
  return samples;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

std::vector<uint8_t> WaveFile(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> out;
  const uint32_t data = uint32_t(samples.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  PutU32(out, 36 + data);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutU32(out, 16);
  PutU16(out, 1);  // PCM
  PutU16(out, 1);  // mono
  PutU32(out, kRate);
  PutU32(out, kRate * 2);
  PutU16(out, 2);
  PutU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  PutU32(out, data);
  for (int16_t s : samples) PutU16(out, uint16_t(s));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: wavgen RECIPE.txt OUT.wav\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "wavgen: cannot open %s\n", argv[1]);
    return 1;
  }
  try {
    std::vector<uint8_t> bytes = WaveFile(Synthesise(in));
    std::string tmp = std::string(argv[2]) + ".tmp";
    std::ofstream out(tmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out || std::rename(tmp.c_str(), argv[2]) != 0) {
      std::fprintf(stderr, "wavgen: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "wavgen: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
