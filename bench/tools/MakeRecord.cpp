// Makes a data folder whose first child has N answers in the fact record
// (bench/RecordMaker.h), for bench/records.sh:
//
//   robotablas_make_record DIR N      (DIR/prefs.sqlite3; made afresh)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../RecordMaker.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DIR ANSWERS\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const long long count = std::atoll(argv[2]);
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  const std::string path = dir + "/prefs.sqlite3";
  if (!MakeRecord(path, count)) {
    std::fprintf(stderr, "could not make %s\n", path.c_str());
    return 1;
  }
  std::printf("%lld answers in %s\n", count, path.c_str());
  return 0;
}
