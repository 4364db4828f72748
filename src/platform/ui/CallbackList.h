#pragma once
// A list of subscribers called in subscription order (widget notifications).
// Listeners added while the list runs are called from the next run on; the
// running listener is copied first, so it may add or clear listeners safely.

#include <functional>
#include <vector>

template <class... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;

  void AddListener(Fn fn) {
    if (fn) fns_.push_back(std::move(fn));
  }
  void push_back(Fn fn) { AddListener(std::move(fn)); }
  void RemoveAllListeners() { fns_.clear(); }
  size_t size() const { return fns_.size(); }
  bool empty() const { return fns_.empty(); }

  void Invoke(Args... args) const {
    const size_t n = fns_.size();
    for (size_t i = 0; i < n && i < fns_.size(); ++i) {
      Fn fn = fns_[i];
      fn(args...);
    }
  }
  void operator()(Args... args) const { Invoke(args...); }

 private:
  std::vector<Fn> fns_;
};
