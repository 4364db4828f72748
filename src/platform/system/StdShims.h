#pragma once
// Pieces of C++20's library an older standard library lacks (the browser
// build's): coroutine names, std::jthread with its stop token, and float
// std::to_chars. Each is defined only where the library has none, so a
// complete library is used as it is.

#include <version>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

#if __has_include(<stop_token>)
#include <stop_token>
#include <thread>
#else
#include <atomic>
#include <memory>
#include <thread>
#include <type_traits>
#include <utility>
namespace std {
// A stop flag shared by a source and its tokens (no stop callbacks: nothing
// here registers one).
class stop_token {
 public:
  stop_token() = default;
  bool stop_requested() const noexcept { return flag_ && flag_->load(); }
  bool stop_possible() const noexcept { return flag_ != nullptr; }

 private:
  friend class stop_source;
  explicit stop_token(std::shared_ptr<std::atomic<bool> > f) : flag_(std::move(f)) {}
  std::shared_ptr<std::atomic<bool> > flag_;
};

class stop_source {
 public:
  stop_source() : flag_(std::make_shared<std::atomic<bool> >(false)) {}
  stop_token get_token() const noexcept { return stop_token(flag_); }
  bool request_stop() noexcept { return flag_ && !flag_->exchange(true); }
  bool stop_requested() const noexcept { return flag_ && flag_->load(); }

 private:
  std::shared_ptr<std::atomic<bool> > flag_;
};

// A thread that asks itself to stop and joins when it goes.
class jthread {
 public:
  jthread() noexcept = default;
  template <class F, class... Args>
  requires(!std::is_same_v<std::remove_cvref_t<F>, jthread>) explicit jthread(F&& f, Args&&... args) {
    if constexpr (std::is_invocable_v<std::decay_t<F>, stop_token, std::decay_t<Args>...>)
      thread_ = std::thread(std::forward<F>(f), source_.get_token(), std::forward<Args>(args)...);
    else
      thread_ = std::thread(std::forward<F>(f), std::forward<Args>(args)...);
  }
  jthread(jthread&&) noexcept = default;
  jthread& operator=(jthread&& other) noexcept {
    if (this != &other) {
      Stop();
      thread_ = std::move(other.thread_);
      source_ = std::move(other.source_);
    }
    return *this;
  }
  ~jthread() { Stop(); }

  bool joinable() const noexcept { return thread_.joinable(); }
  void join() { thread_.join(); }
  void detach() { thread_.detach(); }
  bool request_stop() noexcept { return source_.request_stop(); }
  stop_token get_stop_token() const noexcept { return source_.get_token(); }

 private:
  void Stop() {
    if (thread_.joinable()) {
      source_.request_stop();
      thread_.join();
    }
  }
  stop_source source_;
  std::thread thread_;
};
}  // namespace std
#endif

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

// Float to text as std::to_chars writes it, for a library without it. Always
// compiled, so a complete library's answers can check it.
namespace stdshims {
inline std::to_chars_result Put(char* first, char* last, const std::string& text) {
  if (size_t(last - first) < text.size()) return {last, std::errc::value_too_large};
  memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc{}};
}

// The fewest significant digits that read back as the same value, written
// fixed or scientific, whichever is shorter (fixed on a tie).
template <class T>
std::to_chars_result Shortest(char* first, char* last, T v) {
  char buf[64];
  if (std::isnan(v)) return Put(first, last, std::signbit(v) ? "-nan" : "nan");
  if (std::isinf(v)) return Put(first, last, v < 0 ? "-inf" : "inf");
  if (v == 0) return Put(first, last, std::signbit(v) ? "-0" : "0");
  constexpr int kMaxDigits = sizeof(T) == 4 ? 9 : 17;
  int digits = 1;
  for (; digits < kMaxDigits; ++digits) {
    snprintf(buf, sizeof buf, "%.*e", digits - 1, double(v));
    if (sizeof(T) == 4 ? strtof(buf, nullptr) == float(v) : strtod(buf, nullptr) == double(v)) break;
  }
  snprintf(buf, sizeof buf, "%.*e", digits - 1, double(v));
  // buf: [-]d[.ddd]e(+|-)XX
  const bool negative = buf[0] == '-';
  const std::string text(buf + (negative ? 1 : 0));
  const size_t e = text.find('e');
  std::string sig;
  for (size_t i = 0; i < e; ++i)
    if (text[i] != '.') sig += text[i];
  const int exp10 = atoi(text.c_str() + e + 1);
  std::string sci = sig.substr(0, 1);
  if (sig.size() > 1) sci += "." + sig.substr(1);
  snprintf(buf, sizeof buf, "e%c%02d", exp10 < 0 ? '-' : '+', exp10 < 0 ? -exp10 : exp10);
  sci += buf;
  const int n = int(sig.size());
  std::string fixed;
  if (exp10 < 0)
    fixed = "0." + std::string(size_t(-exp10 - 1), '0') + sig;
  else if (exp10 + 1 == n)
    fixed = sig;
  else if (exp10 + 1 > n) {
    // Beyond its shortest digits a whole number is written out exactly, as
    // the library does, not padded with zeros.
    snprintf(buf, sizeof buf, "%.0f", std::fabs(double(v)));
    fixed = buf;
  } else
    fixed = sig.substr(0, size_t(exp10 + 1)) + "." + sig.substr(size_t(exp10 + 1));
  return Put(first, last, (negative ? "-" : "") + (fixed.size() <= sci.size() ? fixed : sci));
}

// printf's %.{p}g is the general format at precision p by definition.
template <class T>
std::to_chars_result General(char* first, char* last, T v, int precision) {
  char buf[64];
  if (std::isnan(v)) return Put(first, last, std::signbit(v) ? "-nan" : "nan");
  snprintf(buf, sizeof buf, "%.*g", precision, double(v));
  return Put(first, last, buf);
}
}  // namespace stdshims

#if !defined(__cpp_lib_to_chars) || __cpp_lib_to_chars < 201611L
namespace std {
inline to_chars_result to_chars(char* first, char* last, float v) { return stdshims::Shortest(first, last, v); }
inline to_chars_result to_chars(char* first, char* last, double v) { return stdshims::Shortest(first, last, v); }
// Only the general format is written here.
inline to_chars_result to_chars(char* first, char* last, float v, chars_format fmt, int precision) {
  return fmt == chars_format::general ? stdshims::General(first, last, v, precision)
                                      : to_chars_result{first, errc::invalid_argument};
}
}  // namespace std
#endif
