// midigen SCORE.txt OUT.mid — writes a Standard MIDI File (format 1) from a text score.
//
// The score, one statement a line ("#" starts a comment):
//   tempo BPM                         beats per minute (default 120)
//   track CHANNEL PROGRAM VOLUME      starts a track on channel 1-16 with a General MIDI
//                                     program 1-128 and a channel volume 0-127
//   NOTE[+NOTE...]:LENGTH ...         notes of the current track, one after another; a NOTE is
//                                     a letter A-G, then "#" or "b", then an octave 0-9 (C4 is
//                                     middle C), or "r" for a rest; LENGTH is in beats and may
//                                     be a fraction ("1/2", "3/2"); a "!" after the length plays
//                                     the note louder. Chords join notes with "+".
// Tracks may differ in length. Errors name the line; nothing is written on an error.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kTicksPerBeat = 96;

struct TTrack {
  int channel = 0;
  std::vector<uint8_t> events;  // delta-time encoded
  int pending = 0;              // ticks of rest before the next event
};

void PutVar(std::vector<uint8_t>& out, uint32_t v) {
  uint8_t buf[5];
  int n = 0;
  buf[n++] = v & 0x7F;
  while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
  while (n) out.push_back(buf[--n]);
}

void PutEvent(TTrack& t, std::initializer_list<uint8_t> bytes) {
  PutVar(t.events, uint32_t(t.pending));
  t.pending = 0;
  t.events.insert(t.events.end(), bytes);
}

int ParseNote(const std::string& s) {
  static const int kSemis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.size() < 2) throw std::runtime_error("bad note '" + s + "'");
  char letter = char(std::toupper(static_cast<unsigned char>(s[0])));
  if (letter < 'A' || letter > 'G') throw std::runtime_error("bad note '" + s + "'");
  int semi = kSemis[letter - 'A'];
  size_t i = 1;
  if (s[i] == '#') semi++, i++;
  else if (s[i] == 'b') semi--, i++;
  if (i + 1 != s.size() || !std::isdigit(static_cast<unsigned char>(s[i])))
    throw std::runtime_error("bad octave in '" + s + "'");
  int note = 12 * (s[i] - '0' + 1) + semi;
  if (note < 0 || note > 127) throw std::runtime_error("note out of range '" + s + "'");
  return note;
}

int ParseLength(const std::string& s) {
  size_t slash = s.find('/');
  try {
    size_t used = 0;
    long num = std::stol(s.substr(0, slash), &used);
    long den = slash == std::string::npos ? 1 : std::stol(s.substr(slash + 1));
    if (num <= 0 || den <= 0 || num > 64 || den > 64) throw std::runtime_error("");
    long ticks = num * kTicksPerBeat / den;
    if (ticks <= 0) throw std::runtime_error("");
    return int(ticks);
  } catch (...) {
    throw std::runtime_error("bad length '" + s + "'");
  }
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out.push_back(uint8_t(v >> s));
}

void AppendChunk(std::vector<uint8_t>& file, const char* id, const std::vector<uint8_t>& body) {
  file.insert(file.end(), id, id + 4);
  PutU32(file, uint32_t(body.size()));
  file.insert(file.end(), body.begin(), body.end());
}

std::vector<uint8_t> Compile(std::istream& in) {
  int bpm = 120;
  std::vector<TTrack> tracks;
  std::string line;
  int lineNo = 0;
  while (std::getline(in, line)) {
    ++lineNo;
    try {
      if (size_t hash = line.find('#'); hash != std::string::npos && (hash == 0 || line[hash - 1] == ' '))
        line.erase(hash);
      std::istringstream words(line);
      std::string w;
      if (!(words >> w)) continue;
      if (w == "tempo") {
        if (!(words >> bpm) || bpm < 20 || bpm > 400) throw std::runtime_error("tempo needs 20-400");
      } else if (w == "track") {
        int ch = 0, program = 0, volume = 0;
        if (!(words >> ch >> program >> volume) || ch < 1 || ch > 16 || program < 1 || program > 128 ||
            volume < 0 || volume > 127)
          throw std::runtime_error("track needs CHANNEL 1-16 PROGRAM 1-128 VOLUME 0-127");
        TTrack t;
        t.channel = ch - 1;
        PutEvent(t, {uint8_t(0xC0 | t.channel), uint8_t(program - 1)});
        PutEvent(t, {uint8_t(0xB0 | t.channel), 7, uint8_t(volume)});
        tracks.push_back(std::move(t));
      } else {
        if (tracks.empty()) throw std::runtime_error("notes before the first track");
        TTrack& t = tracks.back();
        do {
          size_t colon = w.find(':');
          if (colon == std::string::npos) throw std::runtime_error("note without a length: '" + w + "'");
          std::string notes = w.substr(0, colon), len = w.substr(colon + 1);
          uint8_t velocity = 80;
          if (!len.empty() && len.back() == '!') velocity = 110, len.pop_back();
          int ticks = ParseLength(len);
          if (notes == "r") {
            t.pending += ticks;
            continue;
          }
          std::vector<int> chord;
          std::stringstream parts(notes);
          for (std::string n; std::getline(parts, n, '+');) chord.push_back(ParseNote(n));
          for (int n : chord) PutEvent(t, {uint8_t(0x90 | t.channel), uint8_t(n), velocity});
          // Notes sound for all but a short gap, so repeated notes stay distinct.
          int gap = ticks >= 24 ? 6 : 2;
          t.pending += ticks - gap;
          for (int n : chord) PutEvent(t, {uint8_t(0x80 | t.channel), uint8_t(n), 0});
          t.pending += gap;
        } while (words >> w);
      }
    } catch (const std::exception& e) {
      throw std::runtime_error("line " + std::to_string(lineNo) + ": " + e.what());
    }
  }
  if (tracks.empty()) throw std::runtime_error("the score has no track");

  std::vector<uint8_t> file, header;
  header = {0, 1};
  header.push_back(uint8_t((tracks.size() + 1) >> 8));
  header.push_back(uint8_t(tracks.size() + 1));
  header.push_back(0);
  header.push_back(kTicksPerBeat);
  AppendChunk(file, "MThd", header);
  uint32_t usPerBeat = uint32_t(60000000 / bpm);
  std::vector<uint8_t> tempo = {0, 0xFF, 0x51, 3, uint8_t(usPerBeat >> 16), uint8_t(usPerBeat >> 8), uint8_t(usPerBeat),
                                0, 0xFF, 0x2F, 0};
  AppendChunk(file, "MTrk", tempo);
  for (TTrack& t : tracks) {
    PutEvent(t, {0xFF, 0x2F, 0});
    AppendChunk(file, "MTrk", t.events);
  }
  return file;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: midigen SCORE.txt OUT.mid\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "midigen: cannot open %s\n", argv[1]);
    return 1;
  }
  try {
    std::vector<uint8_t> bytes = Compile(in);
    std::string tmp = std::string(argv[2]) + ".tmp";
    std::ofstream out(tmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    out.close();
    if (!out || std::rename(tmp.c_str(), argv[2]) != 0) {
      std::fprintf(stderr, "midigen: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "midigen: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
