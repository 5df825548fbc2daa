/*
 * Decodes a movie, read from a file or from a block of memory, with the FFmpeg libraries into
 * fixed-size 16-bit pictures and a queue of interleaved stereo 16-bit samples. Open or OpenMemory
 * builds a TState whose custom reader makes the libraries read only through TSource. Start then
 * opens the container, the best picture stream and, when usable, a sound stream with its
 * resampler. NextPicture reads packets, queuing sound on the way, until a picture comes out, and
 * times it from the first picture; TakeSound hands over the queued samples. A failed Start drops
 * the state, and without state the decoder answers false or nothing.
 */
#include "platform/movie_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
/// How much of the start the container probe may look at.
constexpr int64_t kProbeBytes = 1 << 20;

std::string AvError(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

/// Where the bytes come from: an open file or a block of memory.
struct TSource {
  std::FILE* file = nullptr;
  const uint8_t* data = nullptr;
  size_t size = 0;
  size_t position = 0;

  ~TSource() {
    if (file != nullptr) std::fclose(file);
  }

  // Fills at most `wanted` bytes and signals the end with AVERROR_EOF rather than 0, as the
  // libraries' read callback expects; a file read error ends the stream the same way.
  static int Read(void* opaque, uint8_t* buffer, int wanted) {
    auto* s = static_cast<TSource*>(opaque);
    if (wanted <= 0) return 0;
    if (s->file != nullptr) {
      size_t got = std::fread(buffer, 1, static_cast<size_t>(wanted), s->file);
      return got > 0 ? static_cast<int>(got) : AVERROR_EOF;
    }
    // left is 0 once position reaches size, so a read at the end gives AVERROR_EOF.
    size_t left = s->size - std::min(s->position, s->size);
    size_t take = std::min(left, static_cast<size_t>(wanted));
    if (take == 0) return AVERROR_EOF;
    std::memcpy(buffer, s->data + s->position, take);
    s->position += take;
    return static_cast<int>(take);
  }

  static int64_t Seek(void* opaque, int64_t offset, int whence) {
    auto* s = static_cast<TSource*>(opaque);
    // AVSEEK_FORCE is only a hint and is dropped; AVSEEK_SIZE asks for the total size without
    // moving, which for a file is found by seeking to the end and back.
    whence &= ~AVSEEK_FORCE;
    if (s->file != nullptr) {
      if (whence == AVSEEK_SIZE) {
        long here = std::ftell(s->file);
        if (here < 0 || std::fseek(s->file, 0, SEEK_END) != 0) return -1;
        long end = std::ftell(s->file);
        std::fseek(s->file, here, SEEK_SET);
        return end;
      }
      int origin = whence == SEEK_CUR ? SEEK_CUR : whence == SEEK_END ? SEEK_END : SEEK_SET;
      if (std::fseek(s->file, static_cast<long>(offset), origin) != 0) return -1;
      return std::ftell(s->file);
    }
    if (whence == AVSEEK_SIZE) return static_cast<int64_t>(s->size);
    int64_t base = whence == SEEK_CUR   ? static_cast<int64_t>(s->position)
                   : whence == SEEK_END ? static_cast<int64_t>(s->size)
                                        : 0;
    // Guards the addition against overflow; targets outside 0..size fail with -1 and leave
    // position unchanged. E.g. size 100 and position 40: SEEK_CUR +70 gives 110 and is refused,
    // while SEEK_END -10 gives 90.
    if (offset > INT64_MAX - base) return -1;
    int64_t target = base + offset;
    if (target < 0 || target > static_cast<int64_t>(s->size)) return -1;
    s->position = static_cast<size_t>(target);
    return target;
  }
};

/// The container a movie's first bytes name, for the kinds movies come in (AVI and MPEG
/// streams); nullptr leaves the choice to the libraries' probe of every format they know.
/// Naming it spares that probe, which touches the code of hundreds of formats.
const AVInputFormat* ContainerOf(TSource& source) {
  uint8_t head[189] = {};
  const int got = TSource::Read(&source, head, int(sizeof head));
  // The reader goes back to the start before the libraries read; fewer than 12 bytes leave the
  // choice to the probe, since the AVI check reads up to byte 11. The last check needs the whole
  // buffer, because it compares bytes 0 and 188.
  if (TSource::Seek(&source, 0, SEEK_SET) != 0 || got < 12) return nullptr;
  const char* name = nullptr;
  if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "AVI ", 4) == 0)
    name = "avi";
  else if (head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0xBA)
    name = "mpeg";
  else if (head[0] == 0 && head[1] == 0 && head[2] == 1 && head[3] == 0xB3)
    name = "mpegvideo";
  else if (got == int(sizeof head) && head[0] == 0x47 && head[188] == 0x47)
    name = "mpegts";
  return name != nullptr ? av_find_input_format(name) : nullptr;
}

/// A movie may not reach other files or addresses (playlists, references).
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

}  // namespace

// Everything one open movie owns. The destructor frees each library object, so dropping the
// unique_ptr (Close, or a failed Start) releases them all. The AVIO buffer is freed by hand, and
// `source` closes its file only after the body has freed the contexts that read from it.
struct TMovieDecoder::TState {
  TSource source;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoStream = -1;
  int audioStream = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;

  // Output size and sound rate, clamped in Start.
  int width = 0, height = 0, rate = 0;
  std::vector<uint8_t> rgb;  ///< one scaled picture, 3 bytes a pixel
  std::vector<int16_t> sound;
  bool ended = false;  ///< no packets left; the decoders have been drained
  // False until the first picture has been timed; `start` holds a real stamp only when that
  // picture had one.
  bool haveStart = false;
  double start = 0;  ///< time of the first picture
  double last = 0;   ///< time of the latest picture, from the start

  ~TState() {
    sws_freeContext(scaler);
    swr_free(&resampler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format != nullptr) avformat_close_input(&format);
    if (io != nullptr) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

TMovieDecoder::TMovieDecoder() = default;
TMovieDecoder::~TMovieDecoder() = default;

void TMovieDecoder::Close() { s_.reset(); }

bool TMovieDecoder::Open(const std::string& path, int width, int height, int sampleRate) {
  // Any earlier movie is closed first; a failed fopen is the only error found before Start.
  Close();
  error_.clear();
  s_ = std::make_unique<TState>();
  s_->source.file = std::fopen(path.c_str(), "rb");
  if (s_->source.file == nullptr) {
    error_ = "cannot open the file";
    s_.reset();
    return false;
  }
  return Start(width, height, sampleRate);
}

bool TMovieDecoder::OpenMemory(const uint8_t* data, size_t size, int width, int height, int sampleRate) {
  Close();
  error_.clear();
  s_ = std::make_unique<TState>();
  s_->source.data = data;
  // A null block counts as empty, so nothing is ever read from it.
  s_->source.size = data != nullptr ? size : 0;
  return Start(width, height, sampleRate);
}

bool TMovieDecoder::Start(int width, int height, int sampleRate) {
  // The libraries' own messages would be more lines than the one we give.
  av_log_set_level(AV_LOG_QUIET);
  TState& s = *s_;
  // e.g. a 0x0 request gives a 1x1 picture.
  s.width = std::clamp(width, 1, kMaxOutputSide);
  s.height = std::clamp(height, 1, kMaxOutputSide);
  s.rate = std::clamp(sampleRate, 8000, 192000);
  // fail drops the whole state, so `s` must not be touched after it; every caller returns its
  // value at once.
  auto fail = [this](std::string why) {
    error_ = std::move(why);
    s_.reset();
    return false;
  };

  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferBytes));
  if (buffer == nullptr) return fail("out of memory");
  // Read-only (write flag 0) over TSource, with no write callback.
  s.io = avio_alloc_context(buffer, kIoBufferBytes, 0, &s.source, &TSource::Read, nullptr, &TSource::Seek);
  if (s.io == nullptr) {
    av_free(buffer);
    return fail("out of memory");
  }
  s.format = avformat_alloc_context();
  if (s.format == nullptr) return fail("out of memory");
  s.format->pb = s.io;
  s.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // With io_open refusing and no protocol allowed, the container cannot open any other file or
  // address.
  s.format->io_open = &RefuseNestedOpen;
  s.format->probesize = kProbeBytes;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "none", 0);
  int result = avformat_open_input(&s.format, nullptr, ContainerOf(s.source), &options);
  av_dict_free(&options);
  if (result < 0) {
    // avformat_open_input frees a caller-supplied context when it fails, so the pointer is cleared
    // to keep the destructor from closing it again.
    s.format = nullptr;  // freed by the failed open
    return fail("not a movie the decoders know (" + AvError(result) + ")");
  }
  s.format->max_analyze_duration = 5 * AV_TIME_BASE;
  if ((result = avformat_find_stream_info(s.format, nullptr)) < 0)
    return fail("cannot read the movie's streams (" + AvError(result) + ")");

  const AVCodec* videoCodec = nullptr;
  const AVCodec* audioCodec = nullptr;
  s.videoStream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &videoCodec, 0);
  if (s.videoStream < 0 || videoCodec == nullptr) return fail("no picture stream the decoders know");
  const AVCodecParameters* vp = s.format->streams[s.videoStream]->codecpar;
  // The size is checked before any codec opens; each decoded picture is checked again, since its
  // size may differ from the stream's.
  if (vp->width <= 0 || vp->height <= 0 || vp->width > kMaxSourceSide || vp->height > kMaxSourceSide)
    return fail("picture size " + std::to_string(vp->width) + "x" + std::to_string(vp->height) + " out of range");

  // Returns a negative library error on failure; a half-made context stays in ctx and is freed
  // with the state.
  auto openCodec = [](const AVCodec* codec, const AVCodecParameters* par, AVCodecContext*& ctx) {
    ctx = avcodec_alloc_context3(codec);
    if (ctx == nullptr) return AVERROR(ENOMEM);
    int r = avcodec_parameters_to_context(ctx, par);
    if (r < 0) return r;
    ctx->thread_count = 1;  // the same pictures on every run, and no threads of our own to mind
    ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    return avcodec_open2(ctx, codec, nullptr);
  };
  if ((result = openCodec(videoCodec, vp, s.video)) < 0)
    return fail("cannot open the picture decoder (" + AvError(result) + ")");

  // The sound stream chosen is the best one related to the picture stream.
  s.audioStream = av_find_best_stream(s.format, AVMEDIA_TYPE_AUDIO, -1, s.videoStream, &audioCodec, 0);
  if (s.audioStream >= 0 && audioCodec != nullptr) {
    const AVCodecParameters* ap = s.format->streams[s.audioStream]->codecpar;
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // A sample rate above 768000 or more than 64 channels counts as undecodable.
    bool usable = openCodec(audioCodec, ap, s.audio) >= 0 && s.audio->sample_rate > 0 &&
                  s.audio->sample_rate <= 768000 && s.audio->ch_layout.nb_channels > 0 &&
                  s.audio->ch_layout.nb_channels <= 64;
    if (usable) {
      AVChannelLayout in;
      // An unordered layout only gives a channel count, so that count's default layout stands in;
      // either branch initialises `in`, which is released below whatever happened.
      if (s.audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, s.audio->ch_layout.nb_channels);
      else
        av_channel_layout_copy(&in, &s.audio->ch_layout);
      // Converts any input format, layout and rate to interleaved stereo S16 at s.rate.
      usable = swr_alloc_set_opts2(&s.resampler, &stereo, AV_SAMPLE_FMT_S16, s.rate, &in, s.audio->sample_fmt,
                                   s.audio->sample_rate, 0, nullptr) >= 0;
      // Mono sound plays at full strength on both sides, as a mono wave does.
      if (usable && in.nb_channels == 1) {
        const double both[2] = {1.0, 1.0};
        // One input row with stride 1: the single channel goes to left and right at gain 1.0 each.
        usable = swr_set_matrix(s.resampler, both, 1) >= 0;
      }
      usable = usable && swr_init(s.resampler) >= 0;
      av_channel_layout_uninit(&in);
    }
    // A movie whose sound we cannot decode still shows its pictures, silently.
    if (!usable) {
      // With audioStream at -1, HasSound is false and NextPicture passes sound packets by, because
      // no packet carries that index.
      avcodec_free_context(&s.audio);
      swr_free(&s.resampler);
      s.audioStream = -1;
    }
  } else {
    s.audioStream = -1;
  }

  s.frame = av_frame_alloc();
  s.packet = av_packet_alloc();
  if (s.frame == nullptr || s.packet == nullptr) return fail("out of memory");
  // The scaler's output buffer, reused for every picture.
  s.rgb.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height) * 3);
  return true;
}

bool TMovieDecoder::HasSound() const { return s_ != nullptr && s_->audioStream >= 0; }

double TMovieDecoder::FrameRate() const {
  if (s_ == nullptr) return 0;
  AVRational r = s_->format->streams[s_->videoStream]->avg_frame_rate;
  // Falls back to r_frame_rate when the average is unknown; 0 when neither is known.
  if (r.num <= 0 || r.den <= 0) r = s_->format->streams[s_->videoStream]->r_frame_rate;
  return r.num > 0 && r.den > 0 ? av_q2d(r) : 0;
}

void TMovieDecoder::TakeSound(std::vector<int16_t>& out) {
  if (s_ == nullptr) return;
  out.insert(out.end(), s_->sound.begin(), s_->sound.end());
  s_->sound.clear();
}

bool TMovieDecoder::NextPicture(TMoviePicture& out) {
  if (s_ == nullptr) return false;
  TState& s = *s_;
  // The cap on queued values: rate times 2 channels times kMaxQueuedSeconds; e.g. 44100 Hz gives
  // 88200 values for each second allowed.
  const size_t maxSound = static_cast<size_t>(s.rate) * 2 * kMaxQueuedSeconds;

  // Sound frames waiting in the audio decoder go to the queue.
  auto drainSound = [&] {
    while (avcodec_receive_frame(s.audio, s.frame) >= 0) {
      // Frames with no samples or an absurd count are skipped, but still unreferenced below.
      if (s.frame->nb_samples > 0 && s.frame->nb_samples <= (1 << 20)) {
        // swr_get_out_samples gives an upper bound for this input plus whatever the resampler
        // holds; chunk has room for that many stereo frames, two values each.
        int room = swr_get_out_samples(s.resampler, s.frame->nb_samples);
        if (room > 0 && room <= (1 << 22)) {
          std::vector<int16_t> chunk(static_cast<size_t>(room) * 2);
          auto* target = reinterpret_cast<uint8_t*>(chunk.data());
          int got = swr_convert(s.resampler, &target, room, const_cast<const uint8_t**>(s.frame->extended_data),
                                s.frame->nb_samples);
          // A chunk that would push the queue past its cap is dropped whole rather than cut, so
          // the queue stops growing while TakeSound is not called.
          if (got > 0 && s.sound.size() + static_cast<size_t>(got) * 2 <= maxSound)
            s.sound.insert(s.sound.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got) * 2);
        }
      }
      av_frame_unref(s.frame);
    }
  };

  // A picture waiting in the video decoder becomes `out`.
  auto takePicture = [&]() -> bool {
    if (avcodec_receive_frame(s.video, s.frame) < 0) return false;
    const AVFrame* f = s.frame;
    if (f->width <= 0 || f->height <= 0 || f->width > kMaxSourceSide || f->height > kMaxSourceSide) {
      av_frame_unref(s.frame);
      return false;
    }
    // Cached: a new scaler is made only when the picture's size or format changes. SWS_POINT picks
    // the nearest pixels, and the exact-rounding flags keep the output the same on every run.
    s.scaler =
        sws_getCachedContext(s.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), s.width, s.height,
                             AV_PIX_FMT_RGB24, SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    if (s.scaler == nullptr) {
      av_frame_unref(s.frame);
      return false;
    }
    uint8_t* planes[4] = {s.rgb.data(), nullptr, nullptr, nullptr};
    int strides[4] = {s.width * 3, 0, 0, 0};
    int rows = sws_scale(s.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    // The time: the stream's own stamp, else one picture after the last.
    double step = FrameRate() > 0 ? 1.0 / FrameRate() : 1.0 / 25;
    int64_t stamp = f->best_effort_timestamp;
    // A picture without a stamp comes one step after the last; a first picture without a stamp is
    // at 0.
    double time = s.last + (s.haveStart ? step : 0);
    if (stamp != AV_NOPTS_VALUE) {
      double at = static_cast<double>(stamp) * av_q2d(s.format->streams[s.videoStream]->time_base);
      if (!s.haveStart) s.start = at;
      // Times count from the first stamped picture: stamps of 10.00 and 10.04 seconds give 0 and
      // 0.04.
      time = at - s.start;
    }
    // Stamps that run backwards or leap far ahead are not believed.
    if (s.haveStart && (time < s.last || time > s.last + 1.0)) time = s.last + step;
    s.haveStart = true;
    s.last = time;
    av_frame_unref(s.frame);
    // The time is recorded before this check, so a picture that scales short still moves the clock
    // on.
    if (rows != s.height) return false;

    out.width = s.width;
    out.height = s.height;
    out.time = time;
    out.pixels.resize(static_cast<size_t>(s.width) * static_cast<size_t>(s.height));
    const uint8_t* p = s.rgb.data();
    for (uint16_t& pixel : out.pixels) {
      // RGB24 to RGB565, taking the top 5, 6 and 5 bits of red, green and blue; e.g. (255,128,0)
      // gives 0xFC00.
      pixel = static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
      p += 3;
    }
    return true;
  };

  int refused = 0;
  // At most kMaxPacketsPerPicture packets are read per call, and each pass first offers a picture
  // the decoder already holds.
  for (int packets = 0; packets < kMaxPacketsPerPicture; ++packets) {
    if (takePicture()) return true;
    // After the end only pictures still held by the decoder come out; once it is empty, every call
    // returns false.
    if (s.ended) return false;
    int result = av_read_frame(s.format, s.packet);
    if (result < 0) {
      // The end (or a read failure, which ends the movie the same way):
      // whatever the decoders still hold comes out.
      s.ended = true;
      // A null packet puts the decoder into draining, so takePicture can still receive the
      // pictures it holds, in this call and later ones.
      avcodec_send_packet(s.video, nullptr);
      if (s.audio != nullptr) {
        avcodec_send_packet(s.audio, nullptr);
        drainSound();
        // The resampler's last samples.
        std::vector<int16_t> tail(4096 * 2);
        auto* target = reinterpret_cast<uint8_t*>(tail.data());
        // With no input, swr_convert flushes up to 4096 stereo frames still buffered in the
        // resampler.
        int got = swr_convert(s.resampler, &target, 4096, nullptr, 0);
        if (got > 0 && s.sound.size() + static_cast<size_t>(got) * 2 <= maxSound)
          s.sound.insert(s.sound.end(), tail.begin(), tail.begin() + static_cast<ptrdiff_t>(got) * 2);
      }
      if (takePicture()) return true;
      // An ordinary end after at least one picture sets no error.
      if (!s.haveStart) error_ = "no picture could be decoded";
      return false;
    }
    int sent = 0;
    bool got = false;
    if (s.packet->stream_index == s.videoStream) {
      sent = avcodec_send_packet(s.video, s.packet);
      // EAGAIN means the decoder takes no input until some output has been read.
      if (sent == AVERROR(EAGAIN)) {
        // The decoder holds more pictures: hand one out, then the packet goes in.
        got = takePicture();
        sent = avcodec_send_packet(s.video, s.packet);
      }
    } else if (s.packet->stream_index == s.audioStream) {
      // Draining before the send makes room in the decoder, and draining after it collects what
      // the packet gave.
      drainSound();
      sent = avcodec_send_packet(s.audio, s.packet);
      drainSound();
    }
    // Packets of any other stream are simply unreferenced and dropped.
    av_packet_unref(s.packet);
    if (got) return true;
    // Only consecutive refusals count: an accepted packet, or one from an ignored stream (sent
    // stays 0), resets the count.
    if (sent < 0 && sent != AVERROR(EAGAIN)) {
      if (++refused >= kMaxRefusedPackets) {
        error_ = "the movie's data cannot be decoded (" + AvError(sent) + ")";
        s.ended = true;
        return false;
      }
    } else {
      refused = 0;
    }
  }
  // The packet budget ran out without a picture; the movie is then treated as ended.
  error_ = "no picture found in " + std::to_string(kMaxPacketsPerPicture) + " packets";
  s.ended = true;
  return false;
}

}  // namespace platform
