#pragma once
// Files of the data folder, opened as the game's own or not at all: never
// through a symbolic link (a link left in the data folder could aim a write
// at any file the player may change, /etc/passwd when the game runs as root)
// and never anything but a regular file (a folder or a pipe in a file's place
// is somebody else's and is left alone). Reads are held to a size, so a huge
// file cannot fill the memory.
//
//   auto r = SafeFile::Read(path, 64 * 1024);           r.text, or r.status and r.why
//   int fd = SafeFile::OpenForAppend(path, r);          a log or a journal of events
//   SafeFile::WriteAtomically(path, text, /*sync=*/true)  "<path>.tmp" made new, then renamed
//
// A link found where one of these files goes is renamed out of the way to
// "<file>.link-YYYYMMDD-HHMMSS" (the link itself: what it points to is never
// opened) and named in the outcome, so the caller can say so in its log.
// Only the last part of a path is checked: a data folder reached through a
// linked folder (a home on another disk) is the player's own choice.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class SafeFile {
 public:
  enum class Status { Ok, Missing, NotAFile, TooBig, Failed };
  struct Outcome {
    Status status = Status::Failed;
    std::string text;  // Read: the whole file
    std::string why;   // what went wrong, for a log line
    // Links renamed out of the way: (where the link was, where it is now).
    std::vector<std::pair<std::string, std::string>> setAside;
    bool ok() const { return status == Status::Ok; }
  };

  // The whole file when it is a regular file of at most `maxBytes`. A link in
  // its place is set aside (and reads as Missing) unless `followLinks`, for
  // files a grown-up writes and the game only reads.
  static Outcome Read(const std::string& path, size_t maxBytes, bool followLinks = false);
  // A descriptor open for appending (made 0644 when missing), or -1 with the
  // reason in `outcome`.
  static int OpenForAppend(const std::string& path, Outcome& outcome);
  // Writes `text` to "<path>.tmp" (always a new file; a leftover of an
  // interrupted write is removed first), syncs it when `sync`, and renames it
  // over `path`. Any old file stays as it was on failure.
  static Outcome WriteAtomically(const std::string& path, const std::string& text, bool sync);
  // The same, for a file made piece by piece: `produce` hands each piece to
  // `write` (false: the disk refused it) and returns false to give up.
  using Writer = std::function<bool(const std::string& piece)>;
  static Outcome WriteAtomically(const std::string& path, const std::function<bool(const Writer& write)>& produce,
                                 bool sync);

  // Renames a symbolic link at `path` out of the way; its new name, or "" when
  // `path` is not a link (or could not be moved).
  static std::string SetAsideLink(const std::string& path);
  static bool IsLink(const std::string& path);
  // A name beside `path` that is free: path + kind + "YYYYMMDD-HHMMSS" (UTC),
  // with "-N" added when that is taken too.
  static std::string AsideName(const std::string& path, const std::string& kind);
  // The log line for a link set aside: "<who>: <link> is a link to another
  // file; moved the link aside to <aside> and wrote nothing through it".
  static std::string SetAsideNote(const std::string& who, const std::pair<std::string, std::string>& moved);
};
