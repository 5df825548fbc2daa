// The movie decoder on movies written by movgen's AVI writer, and on an MPEG stream made by
// the video libraries' own encoder.
#include "platform/movie_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include "support/test_movie.h"
#include "support/test_paths.h"

namespace {

using platform::TMovieDecoder;
using platform::TMoviePicture;
using testsupport::AviBytes;
using testsupport::ColourMovie;
using testsupport::MovieColour565;

// Expected value of the top-left pixel of every decoded picture, which ColourMovie makes different
// from the rest of the frame, so it shows both row order and scaling.
constexpr uint16_t kWhite = 0xFFFF;

TEST(MovieDecoder, PicturesComeInOrderWithTheirTimesAndColours) {
  // Five pictures of 16x8 at ten a second, which is what the rate check and the times below rely
  // on: picture k should carry time k * 0.1, so the fifth is at 0.4.
  const std::string avi = AviBytes(ColourMovie(5, 16, 8, 10));
  TMovieDecoder decoder;
  // The output size asked for equals the movie's own size, so no scaling takes place in this test.
  ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(avi.data()), avi.size(), 16, 8, 44100))
      << decoder.Error();
  EXPECT_DOUBLE_EQ(decoder.FrameRate(), 10.0);
  // No sample value is passed to ColourMovie here, unlike in the sound test, and the decoder must
  // report no sound stream.
  EXPECT_FALSE(decoder.HasSound());
  TMoviePicture p;
  for (int k = 0; k < 5; ++k) {
    ASSERT_TRUE(decoder.NextPicture(p)) << k << ": " << decoder.Error();
    EXPECT_NEAR(p.time, k * 0.1, 1e-9);
    ASSERT_EQ(p.pixels.size(), 16u * 8u);
    EXPECT_EQ(p.pixels[0], kWhite) << "rows come top to bottom";
    // Pixel 1 and the last pixel both carry picture k's colour, so the frame is checked at both
    // ends apart from the corner.
    EXPECT_EQ(p.pixels[1], MovieColour565(k));
    EXPECT_EQ(p.pixels[16 * 8 - 1], MovieColour565(k));
  }
  // Reading past the last picture returns false but leaves Error empty, which is how a caller
  // tells a finished movie from a broken one.
  EXPECT_FALSE(decoder.NextPicture(p));
  EXPECT_EQ(decoder.Error(), "") << "the end is not a failure";
}

TEST(MovieDecoder, PicturesAreScaledToTheAskedSize) {
  // 8x4 doubled: the white corner becomes 2x2; halved: it is one pixel of four.
  const std::string avi = AviBytes(ColourMovie(1, 8, 4, 10));
  struct Case {
    int w, h;
    int whiteW, whiteH;  ///< size of the white corner in the output
  };
  // 16x8 is twice 8x4 both ways, so the one-pixel corner grows to 2x2. 8x4 is unscaled. 24x4
  // triples the width but keeps the height, giving a 3x1 corner.
  for (const Case& c : {Case{16, 8, 2, 2}, Case{8, 4, 1, 1}, Case{24, 4, 3, 1}}) {
    TMovieDecoder decoder;
    ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(avi.data()), avi.size(), c.w, c.h, 44100));
    TMoviePicture p;
    ASSERT_TRUE(decoder.NextPicture(p));
    ASSERT_EQ(p.width, c.w);
    ASSERT_EQ(p.height, c.h);
    // Every output pixel is compared, so a scaler that blurs or shifts the corner's edge fails
    // here.
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        EXPECT_EQ(p.pixels[size_t(y * c.w + x)], x < c.whiteW && y < c.whiteH ? kWhite : MovieColour565(0))
            << c.w << "x" << c.h << " at " << x << "," << y;
  }
}

TEST(MovieDecoder, SoundComesAsStereoAtTheAskedRate) {
  // A quarter second of a constant mono sample value.
  const std::string avi = AviBytes(ColourMovie(5, 8, 4, 20, 1234));
  TMovieDecoder decoder;
  ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(avi.data()), avi.size(), 8, 4, 22050));
  ASSERT_TRUE(decoder.HasSound());
  TMoviePicture p;
  std::vector<int16_t> sound;
  while (decoder.NextPicture(p)) decoder.TakeSound(sound);
  // One more call after NextPicture has failed takes any sound still held back; the checks below
  // count everything the calls left in sound.
  decoder.TakeSound(sound);
  // 5 * 22050 / 20 is 5512 frames after integer division, doubled because each stereo frame has a
  // left and a right sample: 11024 values.
  ASSERT_EQ(sound.size(), 2u * (5 * 22050 / 20));
  // Resampling and widening to stereo must keep the constant value exact in both channels.
  for (int16_t s : sound) ASSERT_EQ(s, 1234);
}

TEST(MovieDecoder, BrokenMoviesFailWithAReason) {
  const std::string good = AviBytes(ColourMovie(4, 8, 4, 10));
  std::string badSize = good;
  // The widths of the main header (at 64) and of the picture stream's format (at 0xB0).
  for (size_t at : {size_t(64), size_t(0xB0)}) badSize[at + 2] = '\x7F';
  const std::string cases[] = {
      "",
      "RIFF",
      std::string(300, '\0'),
      std::string("not a movie at all, just words") + std::string(200, 'x'),
      good.substr(0, 120),  // cut inside the headers
      badSize,              // a picture wider than any we take
  };
  for (const std::string& bytes : cases) {
    TMovieDecoder decoder;
    bool opened = decoder.OpenMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 8, 4, 44100);
    TMoviePicture p;
    // A case may be refused by OpenMemory or only when the first picture is asked for; either
    // passes, provided no picture comes out and Error gives a reason.
    bool picture = opened && decoder.NextPicture(p);
    // The size identifies which case failed.
    EXPECT_FALSE(picture) << bytes.size();
    EXPECT_NE(decoder.Error(), "") << bytes.size();
  }
}

TEST(MovieDecoder, AMovieCutShortShowsThePicturesItHas) {
  const std::string good = AviBytes(ColourMovie(6, 8, 4, 10));
  // Two thirds of a six-picture movie keeps the headers and loses the later pictures.
  const std::string cut = good.substr(0, good.size() * 2 / 3);
  TMovieDecoder decoder;
  ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), 8, 4, 44100));
  TMoviePicture p;
  int count = 0;
  while (decoder.NextPicture(p)) {
    // Colours stay in sequence, so no picture before the cut is skipped or repeated.
    EXPECT_EQ(p.pixels[1], MovieColour565(count));
    ++count;
  }
  // At least two pictures still decode and fewer than six, so the cut is neither fatal nor
  // overlooked.
  EXPECT_GE(count, 2);
  EXPECT_LT(count, 6);
}

TEST(MovieDecoder, FilesOpenByPathAndMissingOnesFail) {
  testsupport::TempDir dir;
  testsupport::WriteFile(dir.path() / "a.avi", AviBytes(ColourMovie(2, 8, 4, 10)));
  TMovieDecoder decoder;
  EXPECT_TRUE(decoder.Open((dir.path() / "a.avi").string(), 8, 4, 44100)) << decoder.Error();
  // The same decoder is reused after a successful Open; the failed open of a missing path sets a
  // fixed message.
  EXPECT_FALSE(decoder.Open((dir.path() / "missing.avi").string(), 8, 4, 44100));
  EXPECT_EQ(decoder.Error(), "cannot open the file");
}

/// An MPEG-1 picture stream of `frames` grey pictures, each lighter than the one before.
std::string MpegGreys(int frames, int w, int h) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
  // Returns an empty string when the libraries have no such encoder, and the MPEG test then skips
  // instead of failing.
  if (codec == nullptr) return {};
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  ctx->width = w;
  ctx->height = h;
  ctx->time_base = AVRational{1, 25};
  ctx->framerate = AVRational{25, 1};
  ctx->pix_fmt = AV_PIX_FMT_YUV420P;
  // A group size of 1 codes every picture on its own.
  ctx->gop_size = 1;
  ctx->bit_rate = 2000000;
  std::string out;
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  // Pulls every packet the encoder has ready; receive returns nonzero when none is waiting or the
  // stream has ended, which stops the loop.
  auto drain = [&] {
    while (avcodec_receive_packet(ctx, packet) == 0) {
      out.append(reinterpret_cast<const char*>(packet->data), size_t(packet->size));
      av_packet_unref(packet);
    }
  };
  if (avcodec_open2(ctx, codec, nullptr) == 0) {
    frame->format = ctx->pix_fmt;
    frame->width = w;
    frame->height = h;
    // Allocates the three 4:2:0 planes; a plane's linesize may be wider than its picture, which is
    // why rows are filled one at a time below.
    av_frame_get_buffer(frame, 0);
    for (int k = 0; k < frames; ++k) {
      // The encoder may still hold the previous picture's buffers, so they are made writable
      // before being overwritten.
      av_frame_make_writable(frame);
      // Chroma planes are half size both ways and held at 128, the neutral value; luma goes 40,
      // 80, 120, 160 over four pictures.
      for (int plane = 0; plane < 3; ++plane)
        for (int y = 0; y < (plane ? h / 2 : h); ++y)
          std::fill_n(frame->data[plane] + y * frame->linesize[plane], plane ? w / 2 : w,
                      uint8_t(plane ? 128 : 40 + 40 * k));
      frame->pts = k;
      avcodec_send_frame(ctx, frame);
      drain();
    }
    // A null frame starts the encoder's flush, and the last drain collects the packets it still
    // held.
    avcodec_send_frame(ctx, nullptr);
    drain();
  }
  // Freed whether or not the encoder opened; out is then empty.
  av_packet_free(&packet);
  av_frame_free(&frame);
  avcodec_free_context(&ctx);
  return out;
}

TEST(MovieDecoder, MpegStreamsPlayToo) {
  const std::string mpg = MpegGreys(4, 32, 32);
  if (mpg.empty()) GTEST_SKIP() << "no MPEG-1 encoder in the video libraries";
  ASSERT_EQ(mpg.substr(0, 4), std::string("\0\0\1\xB3", 4)) << "a stream that starts with its sequence header";
  TMovieDecoder decoder;
  ASSERT_TRUE(decoder.OpenMemory(reinterpret_cast<const uint8_t*>(mpg.data()), mpg.size(), 32, 32, 44100))
      << decoder.Error();
  TMoviePicture p;
  std::vector<int> greens;
  while (decoder.NextPicture(p)) greens.push_back((p.pixels[16 * 32 + 16] >> 5) & 63);
  ASSERT_EQ(greens.size(), 4u);
  // Only the order is checked, since lossy coding changes exact values.
  for (size_t k = 1; k < greens.size(); ++k) EXPECT_GT(greens[k], greens[k - 1]) << k;
}

}  // namespace
