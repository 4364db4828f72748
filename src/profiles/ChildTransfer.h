#pragma once
// One child's saved data as one file, to carry the child to another device
// (the parents' view, behind the gate; --export-child / --import-child).
//
// The file is UTF-8 text, one JSON value per line:
//   {"format":"robotablas-child","version":1,"name":"Ana","colour":2,"token":"<28>","game":"1.0.0"}
//   ["tablaXP7",0,430,"<check>"]                 every checked saved value: key, type (0 int,
//                                                1 float, 2 string), value, its check
//   [1766700000,"2026-12-25",7,8,0,2.5,0,1]      every answer, oldest first: at, day, a, b,
//                                                outcome, seconds, variant, players
//   {"sha1":"<Base64 SHA-1 of every byte before this line>"}
// A value's check is the one its own device made with the token of the first
// line, so an import verifies every value as that device would, and the last
// line covers the rest (name, colour, answers). The device's own entries stay
// behind: install token, remote-settings cache, the tutorial-start flag.
//
// An import verifies the whole file before anything is written, signs every
// value again for the new child's own store and always makes a new child
// (ProfileStore::AddMade: all or nothing, also when killed).

#include <string>
#include <vector>

class ChildTransfer {
 public:
  static constexpr const char* kFormat = "robotablas-child";
  static constexpr int kVersion = 1;
  static constexpr const char* kExtension = ".robotablas";
  static constexpr const char* kMimeType = "application/octet-stream";
  // Far above a record of a million answers (about 50 MB).
  static constexpr size_t kMaxFileBytes = size_t(128) << 20;

  // What an import refused, each with a text for the parents' view.
  enum class Refusal { None, Unreadable, TooBig, Foreign, OtherVersion, Truncated, Changed, Full, CannotWrite };
  struct Imported {
    Refusal refusal = Refusal::None;
    int id = 0;        // the new child
    std::string name;  // as listed (made unique)
    bool ok() const { return refusal == Refusal::None; }
  };

  // Writes child `id`'s saved data to `path` (replacing it whole); false, and
  // the reason in the log, when it could not.
  static bool Export(int id, const std::string& path);
  // The name an export gets in the data folder: progress-child<id>-<day>.robotablas
  static std::string FileName(int id, const std::string& day);
  static Imported Import(const std::string& path);

  // Where the parents' view looks for files to import besides the data
  // folder (the exports land there): <data>/import
  static std::string ImportDir();
  // Progress files in both, newest first.
  static std::vector<std::string> FilesToImport();

  // The parents' view's text (an English key of the string table).
  static const char* MessageKey(Refusal refusal);
};
