#pragma once
// The preference store: a flat map from text keys to an int, a float or a
// string, kept in one SQLite file:
//
//   prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)   type 0 int, 1 float, 2 string
//
// Every Set writes the row at once (WAL journal, synchronous=NORMAL), so a
// write that returned survives the program being killed. Save() checkpoints
// the journal into the main file.
//
// The store never fails its callers, and never keeps a frame waiting:
//   - a file that is not a database, is corrupt, or is another program's
//     database (no prefs table of these columns) is renamed, untouched, to
//     "<file>.corrupt-YYYYMMDD-HHMMSS" (an error line) and a fresh one made;
//   - a link in place of the file or of its journals is renamed out of the
//     way (a warning line): nothing is written through it;
//   - when the disk refuses writes (full, read-only, gone) that is logged once
//     with its cause, and once more when writes land again; the game goes on
//     from the in-memory copy, which every read uses anyway (a read never
//     touches the disk);
//   - when another program holds a write transaction on the file, writes are
//     never waited for: one warning, the game plays from memory and a thread
//     of the store's own lands every change once the file is free.
// Before Open (or after Close) the store lives in memory only.
//
// A Get of a key stored with another type reads as absent (the default), and
// so does a row this store cannot read (another type code, a whole number
// beyond an int, a text of more than a megabyte); HasEntry still sees it.

#include <string>

class Prefs {
 public:
  // Opens (creating when missing) the store at `path`. False when only the
  // in-memory copy is available (the reason is logged).
  static bool Open(const std::string& path);
  // Forgets everything and keeps the store in memory only (tests).
  static void OpenInMemory();
  static void Close();
  // The file in use; empty when in memory only.
  static const std::string& path();
  // True while writes reach the disk.
  static bool persistent();

  static bool HasKey(const std::string& key);
  // Whether the file holds a row under `key`, readable or not (a reset of a
  // value that was there is worth a line; a first write is not).
  static bool HasEntry(const std::string& key);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  // Number of entries (tests, tools).
  static int Count();

  // Writes made while a Batch lives reach the disk together or not at all (one
  // transaction), so a value and its companion entry can never be torn apart by
  // a kill. Batches nest; the outermost one commits.
  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // Commits now: checkpoints the journal into the database file.
  static void Save();

  // At exit: waits up to `seconds` for writes still waiting on a busy store
  // (an error line for any that could not land). True when all landed.
  static bool WaitForPendingWrites(double seconds);

  // Renames links standing in for the store at `path` or its journals out of
  // the way, a warning line each (before any other open of such a file).
  static void SetAsideLinks(const std::string& path);

  // The statement that makes the store's table (a store made elsewhere, for
  // a child brought from another device).
  static const char* TableSql();

  // Caps the database file at `pages` pages, so further writes fail as on a
  // full disk (tests).
  static void LimitFileSizeForTests(int pages);
};
