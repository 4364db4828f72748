/*
 * Turns Ogg Vorbis and WAV audio into interleaved float samples, or for streamed Ogg reads only
 * the format and length, and shares loaded clips through a cache guarded by a mutex. Loading tries
 * the cache, finds the file, decodes it and then stores the result. A stream cursor opens its own
 * decoder on the clip's file and keeps one decoded block, which Fill replaces when a frame outside
 * it is asked for.
 */
#include "platform/media/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <unordered_map>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"

namespace {
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
std::unordered_map<std::string, AudioClipRef>& Cache() {
  static std::unordered_map<std::string, AudioClipRef> c;
  return c;
}
std::string StemOf(const std::string& path) { return std::filesystem::path(path).stem().string(); }
bool EndsWith(const std::string& s, const char* suffix) {
  std::string t(suffix);
  if (s.size() < t.size()) return false;
  return std::equal(t.rbegin(), t.rend(), s.rbegin(),
                    [](char a, char b) { return std::tolower(a) == std::tolower(b); });
}
}  // namespace

AudioClipRef AudioClip::Load(const std::string& path) { return LoadImpl(path, false); }
AudioClipRef AudioClip::LoadStreamed(const std::string& path) { return LoadImpl(path, true); }

AudioClipRef AudioClip::LoadImpl(const std::string& path, bool streamed) {
  // Whole and streamed versions of one path are cached separately.
  const std::string key = (streamed ? "s:" : "w:") + path;
  {
    // Held only for the lookup, so a slow decode does not block loads on other threads. Failures
    // below are not cached and are tried again on the next call.
    std::lock_guard lk(CacheMutex());
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
  }
  std::string full = Resources::Find(path, {".ogg", ".wav"});
  if (full.empty() && std::filesystem::exists(path)) full = path;
  if (full.empty()) {
    Log::Warning("Audio clip not found: " + path);
    return nullptr;
  }
  std::shared_ptr<AudioClip> clip;
  if (EndsWith(full, ".ogg"))
    clip = DecodeOgg(full, streamed);
  else if (EndsWith(full, ".wav"))
    clip = DecodeWav(full);  // small enough to keep whole, even when asked to stream
  if (!clip) {
    Log::Warning("Audio clip could not be read: " + path);
    return nullptr;
  }
  clip->name_ = StemOf(full);
  clip->path_ = full;
  std::lock_guard lk(CacheMutex());
  // If another thread stored the same key meanwhile, emplace keeps that clip and this one is
  // dropped, so both callers share one.
  auto [it, inserted] = Cache().emplace(key, clip);
  return it->second;
}

AudioClipRef AudioClip::FromSamples(std::string name, int frequency, int channels, std::vector<float> samples) {
  if (frequency <= 0 || (channels != 1 && channels != 2)) return nullptr;
  auto c = std::make_shared<AudioClip>();
  c->name_ = std::move(name);
  c->frequency_ = frequency;
  c->channels_ = channels;
  c->frames_ = int64_t(samples.size()) / channels;
  // Drops an incomplete last frame: 7 stereo samples give 3 frames and keep 6.
  samples.resize(size_t(c->frames_) * channels);
  c->data_ = std::move(samples);
  return c;
}

void AudioClip::ClearCache() {
  std::lock_guard lk(CacheMutex());
  Cache().clear();
}

std::shared_ptr<AudioClip> AudioClip::DecodeOgg(const std::string& full, bool streamed) {
  OggVorbis_File vf;
  if (ov_fopen(full.c_str(), &vf) != 0) return nullptr;
  vorbis_info* vi = ov_info(&vf, -1);
  const ogg_int64_t total = ov_pcm_total(&vf, -1);
  // ov_pcm_total is negative for a file that cannot seek; such files are refused.
  if (!vi || (vi->channels != 1 && vi->channels != 2) || total < 0) {
    ov_clear(&vf);
    return nullptr;
  }
  auto c = std::make_shared<AudioClip>();
  c->frequency_ = int(vi->rate);
  c->channels_ = vi->channels;
  c->frames_ = total;
  c->streamed_ = streamed;
  if (!streamed) {
    c->data_.reserve(size_t(total) * c->channels_);
    int section = 0;
    for (;;) {
      float** pcm = nullptr;
      long n = ov_read_float(&vf, &pcm, 4096, &section);
      if (n <= 0) {
        // A gap in the data is skipped; the end or another error stops the loop and keeps what was
        // decoded.
        if (n == OV_HOLE) continue;
        break;
      }
      for (long i = 0; i < n; ++i)
        for (int ch = 0; ch < c->channels_; ++ch) c->data_.push_back(pcm[ch][i]);
    }
    c->frames_ = int64_t(c->data_.size()) / c->channels_;
  }
  ov_clear(&vf);
  return c;
}

std::shared_ptr<AudioClip> AudioClip::DecodeWav(const std::string& full) {
  SDL_AudioSpec wav;
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV(full.c_str(), &wav, &buf, &len)) return nullptr;
  std::shared_ptr<AudioClip> c;
  if (wav.channels == 1 || wav.channels == 2) {
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, wav.channels, wav.freq) >= 0) {
      // SDL converts in place, so the buffer must hold the largest size on the way; 16-bit samples
      // double as floats.
      std::vector<Uint8> work(size_t(len) * std::max(1, cvt.len_mult));
      std::copy(buf, buf + len, work.begin());
      cvt.buf = work.data();
      cvt.len = int(len);
      if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
        // len_cvt is only set by a conversion; data already in float keeps its loaded length.
        const int bytes = cvt.needed ? cvt.len_cvt : int(len);
        c = std::make_shared<AudioClip>();
        c->frequency_ = wav.freq;
        c->channels_ = wav.channels;
        c->data_.resize(size_t(bytes) / sizeof(float));
        std::memcpy(c->data_.data(), work.data(), c->data_.size() * sizeof(float));
        c->frames_ = int64_t(c->data_.size()) / c->channels_;
      }
    }
  }
  SDL_FreeWAV(buf);
  return c;
}

// ---------------------------------------------------------------- streaming

AudioStreamCursor::AudioStreamCursor(AudioClipRef clip) : clip_(std::move(clip)) {
  // ok_ stays false for a clip held in memory, and then Block returns null and Frame gives
  // silence.
  if (!clip_ || !clip_->streamed()) return;
  auto* vf = new OggVorbis_File;
  if (ov_fopen(clip_->path().c_str(), vf) != 0) {
    delete vf;
    return;
  }
  // Stored only after a successful open, so the destructor never clears a file that was not
  // opened.
  vf_ = vf;
  ok_ = true;
}

AudioStreamCursor::~AudioStreamCursor() {
  if (vf_) {
    ov_clear(static_cast<OggVorbis_File*>(vf_));
    delete static_cast<OggVorbis_File*>(vf_);
  }
}

bool AudioStreamCursor::Fill(int64_t index) {
  auto* vf = static_cast<OggVorbis_File*>(vf_);
  // Reading on in order costs no seek: a full block of 16384 frames from 0 leaves decodePos_ at
  // 16384, where the next request falls.
  if (index != decodePos_) {
    if (ov_pcm_seek(vf, index) != 0) return false;
    decodePos_ = index;
  }
  const int ch = clip_->channels();
  constexpr int kBlock = 16384;
  buf_.resize(size_t(kBlock) * ch);
  bufStart_ = decodePos_;
  bufFrames_ = 0;
  int section = 0;
  while (bufFrames_ < kBlock) {
    float** pcm = nullptr;
    long n = ov_read_float(vf, &pcm, int(kBlock - bufFrames_), &section);
    if (n == OV_HOLE) continue;
    if (n <= 0) break;
    for (long i = 0; i < n; ++i)
      for (int c = 0; c < ch; ++c) buf_[size_t(bufFrames_ + i) * ch + c] = pcm[c][i];
    bufFrames_ += n;
  }
  decodePos_ += bufFrames_;
  return bufFrames_ > 0;
}

// The block may begin before index: for index 20000 in a block from 16384, the wanted frame lies
// 3616 frames in. The pointer holds until the next Fill, and first and count are left untouched on
// null.
const float* AudioStreamCursor::Block(int64_t index, int64_t& first, int64_t& count) {
  if (!ok_) return nullptr;
  if ((index < bufStart_ || index >= bufStart_ + bufFrames_) && !Fill(index)) return nullptr;
  if (index < bufStart_ || index >= bufStart_ + bufFrames_) return nullptr;
  first = bufStart_;
  count = bufFrames_;
  return buf_.data();
}

// Always writes one value per channel, zeros where there is nothing to play; out needs room for
// that many floats.
void AudioStreamCursor::Frame(int64_t index, float* out) {
  const int ch = clip_ ? clip_->channels() : 1;
  if (ok_ && (index < bufStart_ || index >= bufStart_ + bufFrames_)) {
    if (!Fill(index)) {
      for (int c = 0; c < ch; ++c) out[c] = 0;
      return;
    }
  }
  if (!ok_ || index < bufStart_ || index >= bufStart_ + bufFrames_) {
    for (int c = 0; c < ch; ++c) out[c] = 0;
    return;
  }
  const float* f = &buf_[size_t(index - bufStart_) * ch];
  for (int c = 0; c < ch; ++c) out[c] = f[c];
}
