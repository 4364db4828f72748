#pragma once
// A sound clip: decoded PCM (32-bit float, mono or stereo, interleaved) at the
// file's own rate, or, for long music, a streamed clip that keeps only its
// path and format and is decoded a little at a time while it plays.
//
//   AudioClipRef click = AudioClip::Load("audio/fx/click_forward.ogg");
//   AudioClipRef song = AudioClip::LoadStreamed("audio/music/menu.ogg");
//
// Paths are under the assets folder (Resources). OGG Vorbis (libvorbisfile)
// and WAV (SDL) are read. Clips are shared and immutable; loads are cached by
// path, so asking twice gives the same clip. A missing or unreadable file logs
// one line and gives nullptr.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
 public:
  static AudioClipRef Load(const std::string& path);
  static AudioClipRef LoadStreamed(const std::string& path);
  // A clip made in code (tests, tools): `samples` interleaved, channels 1 or 2.
  static AudioClipRef FromSamples(std::string name, int frequency, int channels, std::vector<float> samples);
  static void ClearCache();

  const std::string& name() const { return name_; }  // file name without folder and extension
  const std::string& path() const { return path_; }  // full path on disk (empty for code-made clips)
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  int64_t samples() const { return frames_; }  // length in sample frames
  float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.f; }
  bool streamed() const { return streamed_; }
  // Whole clips: frames × channels floats. Empty for streamed clips.
  const std::vector<float>& data() const { return data_; }

  AudioClip() = default;

 private:
  std::string name_;
  std::string path_;
  int frequency_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
  bool streamed_ = false;
  std::vector<float> data_;

  static AudioClipRef LoadImpl(const std::string& path, bool streamed);
  static std::shared_ptr<AudioClip> DecodeOgg(const std::string& full, bool streamed);
  static std::shared_ptr<AudioClip> DecodeWav(const std::string& full);
};

// Reads a streamed OGG clip a block at a time for one playing voice. Used by
// the mixer on the audio thread; random access by frame, decoded ahead in
// blocks of a third of a second so that the mixer reads runs of frames.
class AudioStreamCursor {
 public:
  explicit AudioStreamCursor(AudioClipRef clip);
  ~AudioStreamCursor();
  AudioStreamCursor(const AudioStreamCursor&) = delete;
  AudioStreamCursor& operator=(const AudioStreamCursor&) = delete;
  bool ok() const { return ok_; }
  // The samples of frame `index` (0 <= index < samples()) into out[0..channels).
  void Frame(int64_t index, float* out);
  // The decoded block that holds frame `index`: its frames interleaved, the
  // first one's index and how many; null when the stream cannot be read.
  const float* Block(int64_t index, int64_t& first, int64_t& count);

 private:
  bool Fill(int64_t index);
  AudioClipRef clip_;
  void* vf_ = nullptr;  // OggVorbis_File
  bool ok_ = false;
  std::vector<float> buf_;
  int64_t bufStart_ = 0;
  int64_t bufFrames_ = 0;
  int64_t decodePos_ = 0;  // frame the decoder reads next
};
