#pragma once
// The children who play on this device (at most six). Each child keeps a
// saved-data store of its own, so every key and check of DataManager works
// unchanged inside it; the first child keeps the store that existed before
// profiles (<data>/prefs.sqlite3), so a device with one child reads exactly
// what it read before. The list itself is a small JSON file
// (<data>/profiles.json), replaced atomically (temp file, fsync, rename),
// never through a link.
//
// A child's progress is never lost to the list: a missing or damaged list
// (cut short, a field of the wrong kind) is set aside whole as
// profiles.json.corrupt-<time> and made again from the stores in the folder,
// each child by the name and colour its own store keeps (else "Child N"). An
// id whose store exists is never given again, and adding a child never
// deletes a file.
//
//   ProfileStore::Boot(dataDir);            // at start: list loaded or made, active child opened
//   ProfileStore::SwitchTo(id);             // the picker
//   ProfileStore::Add("Ana", 2);            // behind the parental gate

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/RobotPartType.h"

struct ChildProfile {
  int id = 0;
  std::string name;
  int colour = 0;  // one of kMaxProfiles card colours (the picker maps it to the palette)
};

class ProfileStore {
 public:
  static constexpr int kMaxProfiles = 6;
  static constexpr int kMaxNameLength = 16;  // characters (UTF-8 code points)

  // Loads <dataDir>/profiles.json (a first run, or a device from before
  // profiles, gets one child over the existing store; a damaged list is
  // rebuilt from the stores) and opens the active child's store through
  // DataManager and its fact records.
  static void Boot(const std::string& dataDir);
  static void Shutdown();

  static const std::vector<ChildProfile>& Profiles();
  static int ActiveId();
  static const ChildProfile* Find(int id);
  // The picker opens before the menu only when there is a choice to make.
  static bool NeedsPicker() { return Profiles().size() > 1; }

  // Closes the current child's store and opens `id`'s. False for an unknown id.
  static bool SwitchTo(int id);
  // The new child's id; nullopt when six exist already or the name is empty.
  static std::optional<int> Add(const std::string& name, int colour);
  // A child brought from another device (ChildTransfer): `fill` makes the
  // child's whole store at the path it is given, a file no child uses yet;
  // the store is then moved into place and the child listed. nullopt, with
  // nothing left behind, when six children exist, `fill` fails or the disk
  // refuses. A kill at any point leaves no new child or a whole one (Boot
  // takes away what an import cut short left).
  static std::optional<int> AddMade(const std::string& name, int colour,
                                    const std::function<bool(const std::string& path)>& fill);
  // `name`, with " 2", " 3", ... when another child has it already; "" stays "".
  static std::string UniqueName(const std::string& name);
  // Called at each step of AddMade ("made", "moved", "listed"), so a test can
  // kill the process there.
  static inline std::function<void(const char* step)> stepForTests;

  static bool Rename(int id, const std::string& name);
  static bool SetColour(int id, int colour);
  // Deletes a child and its saved data; the last child cannot be deleted.
  // Deleting the active child opens the first remaining one.
  static bool Remove(int id);

  // Where a child's store lives.
  static std::string PrefsPathFor(int id);
  static std::string ListPath();
  static const std::string& DataDir();

  // A child's worn robot pieces read from its own store without opening it
  // as the game's store; a piece whose check fails reads as 0 like in game.
  static std::map<RobotPartType, int> SavedRobotPieces(int id);

  // Trims, drops control characters and cuts a name to kMaxNameLength code
  // points; "" for text that is not UTF-8.
  static std::string CleanName(const std::string& name);
};
