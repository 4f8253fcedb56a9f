// The movie module: FFmpeg behind the engine's MovieReader.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/modules/module_entries.h"

namespace tsumugi {

namespace {

constexpr int kIoBufferSize = 32768;
// No buffer of a movie a game plays comes near this (a 4K picture is 33 MB); a damaged header
// that claims a chunk of gigabytes (a 121-byte WAV with a 2 GB LIST chunk) is then refused
// instead of allocated whole.
constexpr size_t kLargestAllocation = size_t{256} << 20;

int ReadPacket(void* user, uint8_t* buffer, int size) {
  size_t n = static_cast<ReadStream*>(user)->Read(buffer, static_cast<size_t>(size));
  return n == 0 ? AVERROR_EOF : static_cast<int>(n);
}

int64_t SeekStream(void* user, int64_t offset, int whence) {
  auto* s = static_cast<ReadStream*>(user);
  if (whence == AVSEEK_SIZE) return s->Size();
  whence &= ~AVSEEK_FORCE;
  int64_t base = whence == SEEK_CUR ? s->Tell() : whence == SEEK_END ? s->Size() : 0;
  if (!s->Seek(base + offset)) return -1;
  return s->Tell();
}

// A demuxer may open more than the file it was given (a playlist's segments, a reference to
// another file, a URL); a movie is the one file the game named, so every such open is refused.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
  return AVERROR(EPERM);
}

// FFmpeg's own decoder for `id`, never one that wraps an outside library: those are built for
// well-formed input, and one (libjxl) aborts the process on a damaged picture. Every codec of
// the movies such games ship has a decoder of FFmpeg's own.
bool IsNativeDecoder(const AVCodec* codec) {
  return av_codec_is_decoder(codec) && !codec->wrapper_name;
}

const AVCodec* NativeDecoder(AVCodecID id) {
  void* it = nullptr;
  while (const AVCodec* codec = av_codec_iterate(&it)) {
    if (codec->id == id && IsNativeDecoder(codec)) return codec;
  }
  return nullptr;
}

// The same rule for the decoders FFmpeg opens itself while it reads a file's stream details.
const std::string& NativeDecoderNames() {
  static const std::string names = [] {
    std::string list;
    void* it = nullptr;
    while (const AVCodec* codec = av_codec_iterate(&it)) {
      if (!IsNativeDecoder(codec)) continue;
      if (!list.empty()) list += ',';
      list += codec->name;
    }
    return list;
  }();
  return names;
}

struct FfmpegMovieReader final : MovieReader {
  std::unique_ptr<ReadStream> stream;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  int videoIndex = -1;
  int audioIndex = -1;
  SwsContext* scaler = nullptr;
  SwrContext* resampler = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  AVFrame* soundFrame = nullptr;
  std::vector<uint16_t> picture;
  std::vector<float> sound;
  int32_t width = 0, height = 0;
  bool inputEnded = false;  // the file is read through; the decoder is being drained

  ~FfmpegMovieReader() override { Close(); }

  void Close() {
    if (resampler) swr_free(&resampler);
    if (scaler) sws_freeContext(scaler);
    scaler = nullptr;
    if (video) avcodec_free_context(&video);
    if (audio) avcodec_free_context(&audio);
    if (format) avformat_close_input(&format);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
    if (packet) av_packet_free(&packet);
    if (frame) av_frame_free(&frame);
    if (soundFrame) av_frame_free(&soundFrame);
    stream.reset();
    videoIndex = audioIndex = -1;
    inputEnded = false;
  }

  static AVCodecContext* OpenCodec(AVStream* s) {
    const AVCodec* codec = NativeDecoder(s->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* c = avcodec_alloc_context3(codec);
    if (!c) return nullptr;
    if (avcodec_parameters_to_context(c, s->codecpar) < 0 || avcodec_open2(c, codec, nullptr) < 0) {
      avcodec_free_context(&c);
      return nullptr;
    }
    return c;
  }

  bool OpenResampler() {
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    AVChannelLayout in{};
    if (audio->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC || audio->ch_layout.nb_channels <= 0) {
      av_channel_layout_default(&in, std::max(1, audio->ch_layout.nb_channels));
    } else if (av_channel_layout_copy(&in, &audio->ch_layout) < 0) {
      return false;
    }
    int r = swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_FLT, audio->sample_rate, &in,
                                audio->sample_fmt, audio->sample_rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    return r >= 0 && swr_init(resampler) >= 0;
  }

  uint32_t TimeOf(const AVFrame* f) const {
    AVStream* s = format->streams[videoIndex];
    int64_t pts = f->best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) pts = f->pts;
    if (pts == AV_NOPTS_VALUE) return 0;
    if (s->start_time != AV_NOPTS_VALUE) pts -= s->start_time;
    int64_t ms = av_rescale_q(pts, s->time_base, AVRational{1, 1000});
    return ms < 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(ms, UINT32_MAX));
  }

  bool Convert(const AVFrame* f) {
    if (f->width <= 0 || f->height <= 0) return false;
    scaler = sws_getCachedContext(scaler, f->width, f->height,
                                  static_cast<AVPixelFormat>(f->format), width, height,
                                  AV_PIX_FMT_RGB555, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler) return false;
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(picture.data()), nullptr, nullptr, nullptr};
    int pitches[4] = {width * 2, 0, 0, 0};
    sws_scale(scaler, f->data, f->linesize, 0, f->height, planes, pitches);
    // RGB555 leaves the top bit to chance; the engine's surfaces keep it clear.
    for (uint16_t& p : picture) p &= 0x7FFF;
    return true;
  }

  void DecodeSound(const AudioSink& sink) {
    while (avcodec_receive_frame(audio, soundFrame) == 0) {
      if (sink && resampler) {
        int room = swr_get_out_samples(resampler, soundFrame->nb_samples);
        if (room > 0) {
          sound.resize(static_cast<size_t>(room) * 2);
          uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sound.data())};
          int got = swr_convert(resampler, out, room,
                                const_cast<const uint8_t**>(soundFrame->extended_data),
                                soundFrame->nb_samples);
          if (got > 0) sink(sound.data(), static_cast<size_t>(got));
        }
      }
      av_frame_unref(soundFrame);
    }
  }

  bool Open(std::unique_ptr<ReadStream> stream, bool withSound, int32_t width, int32_t height);
  uint32_t DurationMs() const override;
  bool HasSound() const override;
  AudioFormat SoundFormat() const override;
  bool NextPicture(uint32_t& timeMs, const AudioSink& sink) override;
  PixelView Picture() const override;
  bool Rewind() override;
};

bool FfmpegMovieReader::Open(std::unique_ptr<ReadStream> stream, bool withSound, int32_t width,
                             int32_t height) {
  FfmpegMovieReader& m = *this;
  m.Close();
  if (!stream || width <= 0 || height <= 0) return false;
  // Damaged movies are refused through results; FFmpeg's own messages would only clutter stderr.
  av_log_set_level(AV_LOG_QUIET);
  av_max_alloc(kLargestAllocation);
  m.stream = std::move(stream);
  m.width = width;
  m.height = height;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
  if (!buffer) return false;
  m.io =
      avio_alloc_context(buffer, kIoBufferSize, 0, m.stream.get(), ReadPacket, nullptr, SeekStream);
  if (!m.io) {
    av_free(buffer);
    m.Close();
    return false;
  }
  m.format = avformat_alloc_context();
  if (!m.format) {
    m.Close();
    return false;
  }
  m.format->pb = m.io;
  m.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  m.format->io_open = RefuseNestedOpen;
  // Demuxers that open a context of their own (a concat list) take the protocols allowed here:
  // none.
  m.format->protocol_whitelist = av_strdup("none");
  m.format->codec_whitelist = av_strdup(NativeDecoderNames().c_str());
  if (avformat_open_input(&m.format, nullptr, nullptr, nullptr) < 0) {
    m.format = nullptr;  // freed by the failed open
    m.Close();
    return false;
  }
  if (avformat_find_stream_info(m.format, nullptr) < 0) {
    m.Close();
    return false;
  }
  m.videoIndex = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (m.videoIndex < 0 || !(m.video = OpenCodec(m.format->streams[m.videoIndex]))) {
    m.Close();
    return false;
  }
  if (withSound) {
    m.audioIndex = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, m.videoIndex, nullptr, 0);
    if (m.audioIndex >= 0) {
      m.audio = OpenCodec(m.format->streams[m.audioIndex]);
      if (!m.audio || m.audio->sample_rate <= 0 || !m.OpenResampler()) {
        // A movie whose sound cannot be decoded still shows its pictures.
        if (m.audio) avcodec_free_context(&m.audio);
        if (m.resampler) swr_free(&m.resampler);
        m.audioIndex = -1;
      }
    }
  }
  m.packet = av_packet_alloc();
  m.frame = av_frame_alloc();
  m.soundFrame = av_frame_alloc();
  if (!m.packet || !m.frame || !m.soundFrame) {
    m.Close();
    return false;
  }
  m.picture.assign(static_cast<size_t>(width) * height, 0);
  return true;
}

uint32_t FfmpegMovieReader::DurationMs() const {
  const FfmpegMovieReader& m = *this;
  if (!m.format) return 0;
  int64_t ms = -1;
  AVStream* s = m.format->streams[m.videoIndex];
  if (s->duration != AV_NOPTS_VALUE && s->duration > 0) {
    ms = av_rescale_q(s->duration, s->time_base, AVRational{1, 1000});
  } else if (m.format->duration != AV_NOPTS_VALUE && m.format->duration > 0) {
    ms = m.format->duration / (AV_TIME_BASE / 1000);
  }
  if (ms < 0) return 0;
  return static_cast<uint32_t>(std::min<int64_t>(ms, UINT32_MAX));
}

bool FfmpegMovieReader::HasSound() const { return audio != nullptr; }

AudioFormat FfmpegMovieReader::SoundFormat() const {
  return {audio ? audio->sample_rate : 0, 2, SampleType::Float32};
}

bool FfmpegMovieReader::NextPicture(uint32_t& timeMs, const AudioSink& sink) {
  FfmpegMovieReader& m = *this;
  if (!m.format) return false;
  for (;;) {
    int r = avcodec_receive_frame(m.video, m.frame);
    if (r == 0) {
      timeMs = m.TimeOf(m.frame);
      bool ok = m.Convert(m.frame);
      av_frame_unref(m.frame);
      if (ok) return true;
      continue;
    }
    if (r == AVERROR_EOF || m.inputEnded) return false;
    if (r != AVERROR(EAGAIN)) return false;
    int got = av_read_frame(m.format, m.packet);
    if (got < 0) {
      // The end of the file: drain what the decoders still hold.
      m.inputEnded = true;
      avcodec_send_packet(m.video, nullptr);
      if (m.audio) {
        avcodec_send_packet(m.audio, nullptr);
        m.DecodeSound(sink);
      }
      int last = avcodec_receive_frame(m.video, m.frame);
      if (last != 0) return false;
      timeMs = m.TimeOf(m.frame);
      bool ok = m.Convert(m.frame);
      av_frame_unref(m.frame);
      if (ok) return true;
      continue;
    }
    if (m.packet->stream_index == m.videoIndex) {
      avcodec_send_packet(m.video, m.packet);
    } else if (m.audio && m.packet->stream_index == m.audioIndex) {
      if (avcodec_send_packet(m.audio, m.packet) == 0) m.DecodeSound(sink);
    }
    av_packet_unref(m.packet);
  }
}

PixelView FfmpegMovieReader::Picture() const {
  const FfmpegMovieReader& m = *this;
  return {m.picture.data(), m.width, m.height, m.width};
}

bool FfmpegMovieReader::Rewind() {
  FfmpegMovieReader& m = *this;
  if (!m.format) return false;
  if (av_seek_frame(m.format, m.videoIndex, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
      avformat_seek_file(m.format, -1, INT64_MIN, 0, 0, 0) < 0) {
    return false;
  }
  avcodec_flush_buffers(m.video);
  if (m.audio) avcodec_flush_buffers(m.audio);
  m.inputEnded = false;
  return true;
}

std::unique_ptr<MovieReader> OpenMovie(std::unique_ptr<ReadStream> stream, bool withSound,
                                       int32_t width, int32_t height) {
  auto reader = std::make_unique<FfmpegMovieReader>();
  if (!reader->Open(std::move(stream), withSound, width, height)) return nullptr;
  return reader;
}

}  // namespace

}  // namespace tsumugi

const tsumugi::MovieModule* tsumugi_ffmpeg_module() {
  static const tsumugi::MovieModule module{tsumugi::kModuleAbi, &tsumugi::OpenMovie};
  return &module;
}
