#pragma once
// Where saved data lives in a store of its own (the browser's: the data
// folder is a copy in memory of a folder kept in IndexedDB), the copy is
// written back after each write of saved data. On the desktop the file
// system is the store and this does nothing.

class Persist {
 public:
  // After a successful write of saved data (a file renamed into place, a
  // committed transaction, an export). Cheap and safe to call often: the
  // page folds calls made while one write-back runs into one more after it.
  static void Changed();
  // How many times Changed() was called in this run (the tests' view).
  static long changes();
};
