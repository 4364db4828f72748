#pragma once
// SQLite's own file layer with its sleep counted per thread (and not slept):
// a connection opened while a SleepWatch lives shows whether the thread that
// used it would have waited for another program's lock. Waiting is SQLite's
// busy handler calling the layer's sleep, so a count of zero on a thread is
// proof that no call made there ever waited.

#include <sqlite3.h>

#include <map>
#include <mutex>
#include <thread>

class SleepWatch {
 public:
  SleepWatch() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;  // the same methods and data; only the sleep differs
    vfs_.zName = "sleep-watch";
    vfs_.xSleep = &Sleep;
    Current() = this;
    sqlite3_vfs_register(&vfs_, /*makeDflt=*/1);
  }
  ~SleepWatch() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(base_, 1);
    Current() = nullptr;
  }
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  // Sleeps asked for on `thread` (this one by default).
  int SleepsOn(std::thread::id thread = std::this_thread::get_id()) const {
    std::lock_guard lk(mu_);
    auto it = sleeps_.find(thread);
    return it == sleeps_.end() ? 0 : it->second;
  }

 private:
  static SleepWatch*& Current() {
    static SleepWatch* w = nullptr;
    return w;
  }
  static int Sleep(sqlite3_vfs*, int microseconds) {
    if (SleepWatch* w = Current()) {
      std::lock_guard lk(w->mu_);
      ++w->sleeps_[std::this_thread::get_id()];
    }
    return microseconds;
  }

  sqlite3_vfs* base_ = nullptr;
  sqlite3_vfs vfs_{};
  mutable std::mutex mu_;
  std::map<std::thread::id, int> sleeps_;
};
