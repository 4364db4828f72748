/*
 * Reads, appends to and replaces files, reporting each result in an Outcome that holds a status, a
 * reason and the links moved on the way. A symbolic link at the last part of a path is renamed to
 * a stamped name beside it, except where a reader asks to follow links. Opens refuse such links
 * themselves, and the file type is checked on the open descriptor, so the check and the use
 * concern the same file. Replacement goes through a temporary neighbour and a rename.
 */
#include "platform/system/SafeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/system/Persist.h"

namespace {
std::string Reason() { return std::strerror(errno); }

std::string Timestamp() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
  return buf;
}

// lstat sees a dangling link as present, so AsideName won't pick a name whose entry a rename would
// silently replace.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// write() may take only part: if 4 of 10 bytes go out, the next call starts at offset 4. A return
// of 0 counts as failure, so the loop cannot spin.
bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

void NoteLink(const std::string& path, SafeFile::Outcome& out) {
  const std::string aside = SafeFile::SetAsideLink(path);
  if (!aside.empty()) out.setAside.emplace_back(path, aside);
}
}  // namespace

bool SafeFile::IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The stamp has one-second steps, so further names within the same second get "-1", "-2" and so
// on.
std::string SafeFile::AsideName(const std::string& path, const std::string& kind) {
  const std::string base = path + kind + Timestamp();
  std::string name = base;
  for (int n = 1; Exists(name); ++n) name = base + "-" + std::to_string(n);
  return name;
}

// An empty result means either that there was no link or that the rename failed.
std::string SafeFile::SetAsideLink(const std::string& path) {
  if (!IsLink(path)) return {};
  const std::string aside = AsideName(path, ".link-");
  // rename() moves the link itself, never what it points to.
  return ::rename(path.c_str(), aside.c_str()) == 0 ? aside : std::string();
}

std::string SafeFile::SetAsideNote(const std::string& who, const std::pair<std::string, std::string>& moved) {
  return who + ": " + moved.first + " is a link to another file; moved the link aside to " + moved.second +
         " and wrote nothing through it";
}

SafeFile::Outcome SafeFile::Read(const std::string& path, size_t maxBytes, bool followLinks) {
  Outcome out;
  // O_NONBLOCK: a pipe in the file's place must not hold up the game.
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW);
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    out.why = Reason();
    if (errno == ENOENT) {
      out.status = Status::Missing;
    } else if (errno == ELOOP && !followLinks && IsLink(path)) {
      NoteLink(path, out);
      out.status = Status::Missing;
    }
    return out;
  }
  struct stat st;
  // Exactly maxBytes is accepted; one byte more is TooBig.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    out.status = Status::NotAFile;
    out.why = "not a regular file";
  } else if (size_t(st.st_size) > maxBytes) {
    out.status = Status::TooBig;
    out.why = "larger than " + std::to_string(maxBytes) + " bytes";
  } else {
    char buf[16384];
    out.status = Status::Ok;
    for (;;) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        out.status = Status::Failed;
        out.why = Reason();
        break;
      }
      if (n == 0) break;
      out.text.append(buf, size_t(n));
      if (out.text.size() > maxBytes) {  // grew while read
        out.status = Status::TooBig;
        out.why = "larger than " + std::to_string(maxBytes) + " bytes";
        break;
      }
    }
    // Partial text is dropped, so text is only filled when the status is Ok.
    if (!out.ok()) out.text.clear();
  }
  ::close(fd);
  return out;
}

// The caller owns the returned descriptor and must close it; -1 means failure, explained in out.
int SafeFile::OpenForAppend(const std::string& path, Outcome& out) {
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
  int fd = ::open(path.c_str(), flags, 0644);
  // ELOOP can also come from links in the folders above, so IsLink confirms it is the last part.
  // Once that is moved, O_CREAT makes a new file.
  if (fd < 0 && errno == ELOOP && IsLink(path)) {
    NoteLink(path, out);
    fd = ::open(path.c_str(), flags, 0644);
  }
  if (fd < 0) {
    out.status = errno == ENXIO ? Status::NotAFile : Status::Failed;  // ENXIO: a pipe nobody reads
    out.why = Reason();
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    out.status = Status::NotAFile;
    out.why = "not a regular file";
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  out.status = Status::Ok;
  return fd;
}

SafeFile::Outcome SafeFile::WriteAtomically(const std::string& path, const std::string& text, bool sync) {
  return WriteAtomically(
      path, [&](const Writer& write) { return write(text); }, sync);
}

SafeFile::Outcome SafeFile::WriteAtomically(const std::string& path,
                                            const std::function<bool(const Writer& write)>& produce, bool sync) {
  Outcome out;
  const std::string tmp = path + ".tmp";
  int fd = -1;
  // O_EXCL never reuses an existing temporary: the first pass clears a leftover, the second
  // creates the file.
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) break;
    struct stat st;
    if (::lstat(tmp.c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) {
      NoteLink(tmp, out);
    } else if (S_ISREG(st.st_mode)) {
      ::unlink(tmp.c_str());  // what an interrupted write of ours left
    } else {
      break;
    }
  }
  if (fd < 0) {
    out.why = "cannot make " + tmp + " (" + Reason() + ")";
    return out;
  }
  // Data is synced before the rename; otherwise a power cut could leave the final name on
  // incomplete contents.
  const bool written =
      produce([fd](const std::string& piece) { return WriteAll(fd, piece); }) && (!sync || ::fsync(fd) == 0);
  // Taken before close(), which may overwrite errno.
  const std::string writeError = written ? std::string() : Reason();
  ::close(fd);
  // Done only after a complete write, so a failed one leaves the link where it was.
  if (written && IsLink(path)) NoteLink(path, out);
  struct stat there;
  if (written && ::lstat(path.c_str(), &there) == 0 && !S_ISREG(there.st_mode)) {
    ::unlink(tmp.c_str());  // a folder or a pipe in its place is somebody else's
    out.status = Status::NotAFile;
    out.why = path + " is not a regular file";
    return out;
  }
  if (!written || ::rename(tmp.c_str(), path.c_str()) != 0) {
    out.why = written ? Reason() : writeError;
    ::unlink(tmp.c_str());
    return out;
  }
  // A failure here doesn't change the result, as the new contents are already in place.
  if (sync) {
    // The rename itself reaches the disk with the folder.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  out.status = Status::Ok;
  Persist::Changed();
  return out;
}
