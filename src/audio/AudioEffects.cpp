/*
 * Reads two JSON files into one shared store on first use and serves sound effects and music
 * tracks from it. Every lookup goes through ReadAll first, so callers need no set-up call. Effects
 * are read as lists of paths, and their clips load only when Get first asks for that effect; music
 * clips are requested while the file is read. Callers receive raw pointers into the store, which
 * keeps ownership.
 */
#include "audio/AudioEffects.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/system/Log.h"
#include "platform/system/Resources.h"

namespace {
// `paths` holds what the file listed; `so.audioClips` stays empty until Get fills it and sets
// `loaded`.
struct EffectEntry {
  AudioEffectSO so;
  std::vector<std::string> paths;
  bool loaded = false;
};
// Entries sit behind unique_ptr so that their addresses survive a move of the whole struct, which
// Reload relies on. `musicViews` points into `musics` and keeps the same order.
struct Assets {
  bool read = false;
  std::map<std::string, std::unique_ptr<EffectEntry>> effects;
  std::vector<std::unique_ptr<AudioMusicSO>> musics;
  std::vector<const AudioMusicSO*> musicViews;
};
Assets& A() {
  static Assets a;
  return a;
}

// Leaves `out` unchanged when no slot has this name.
bool SlotFromName(const std::string& s, PossibleMusics& out) {
  for (PossibleMusics m : {PossibleMusics::MENU, PossibleMusics::ACTIVITY, PossibleMusics::FANFARE_ACTIVITY})
    if (s == PossibleMusicsName(m)) {
      out = m;
      return true;
    }
  return false;
}

void ReadAll() {
  Assets& a = A();
  if (a.read) return;
  // Set before the work, so a missing or invalid file is reported once and not on every lookup.
  // The two files are handled separately: a bad one does not keep the other from loading.
  a.read = true;
  using nlohmann::json;
  if (auto text = Resources::LoadText("data/audioEffects", {".json"})) {
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.contains("effects") || !j["effects"].is_object()) {
      Log::Error("AudioEffects: data/audioEffects.json is not valid");
    } else {
      for (auto& [name, e] : j["effects"].items()) {
        auto entry = std::make_unique<EffectEntry>();
        entry->so.name = name;
        entry->so.volume = e.value("volume", 1.0f);
        entry->so.pitch = e.value("pitch", 1.0f);
        if (e.contains("clips") && e["clips"].is_array())
          for (auto& p : e["clips"])
            if (p.is_string()) entry->paths.push_back(p.get<std::string>());
        a.effects[name] = std::move(entry);
      }
    }
  } else {
    Log::Error("AudioEffects: data/audioEffects.json is missing");
  }
  if (auto text = Resources::LoadText("data/audioMusics", {".json"})) {
    json j = json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.contains("musics") || !j["musics"].is_array()) {
      Log::Error("AudioEffects: data/audioMusics.json is not valid");
    } else {
      for (auto& e : j["musics"]) {
        auto m = std::make_unique<AudioMusicSO>();
        m->name = e.value("name", std::string());
        // A track without a slot name goes to MENU; an unknown name drops the track.
        if (!SlotFromName(e.value("possibleMusic", std::string("MENU")), m->possibleMusic)) {
          Log::Error("AudioEffects: unknown music slot for " + m->name);
          continue;
        }
        m->volume = e.value("volume", 1.0f);
        m->pitch = e.value("pitch", 1.0f);
        m->audioClip = AudioClip::LoadStreamed(e.value("clip", std::string()));
        a.musicViews.push_back(m.get());
        a.musics.push_back(std::move(m));
      }
    }
  } else {
    Log::Error("AudioEffects: data/audioMusics.json is missing");
  }
}
}  // namespace

AudioEffectSO* AudioEffects::Get(const std::string& name) {
  ReadAll();
  auto it = A().effects.find(name);
  if (it == A().effects.end()) {
    Log::Warning("AudioEffects: no sound effect named " + name);
    return nullptr;
  }
  EffectEntry& e = *it->second;
  if (!e.loaded) {
    // Set before loading, so a clip that fails is not tried again on later calls. Failed clips are
    // left out, and the effect is still returned even if none loaded.
    e.loaded = true;
    for (auto& p : e.paths)
      if (auto c = AudioClip::Load(p)) e.so.audioClips.push_back(std::move(c));
  }
  return &e.so;
}

const AudioMusicSO* AudioEffects::Music(PossibleMusics slot) {
  ReadAll();
  // If several tracks share a slot, the first in file order wins.
  for (auto* m : A().musicViews)
    if (m->possibleMusic == slot) return m;
  return nullptr;
}

const std::vector<const AudioMusicSO*>& AudioEffects::AllMusic() {
  ReadAll();
  return A().musicViews;
}

std::vector<std::string> AudioEffects::Names() {
  ReadAll();
  std::vector<std::string> out;
  // The map keeps names sorted, so the order is alphabetical and not that of the file.
  for (auto& [n, e] : A().effects) out.push_back(n);
  return out;
}

void AudioEffects::Reload() {
  // Pointers handed out stay valid for the run (scene fields hold them), so
  // old entries are kept alive and only the lookup starts afresh.
  static std::vector<Assets> retired;
  retired.push_back(std::move(A()));
  A() = Assets{};
}
