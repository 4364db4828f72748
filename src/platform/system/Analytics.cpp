#include "platform/system/Analytics.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "platform/system/AnalyticsQueue.h"
#include "platform/system/Http.h"
#include "platform/system/Log.h"
#include "platform/system/SafeFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <cstring>
#else
#include <curl/curl.h>

#include <condition_variable>
#include <thread>
#endif

namespace {

void WarnNotSent(size_t count) { Log::Warning("Analytics: could not send " + std::to_string(count) + " events"); }

#ifndef __EMSCRIPTEN__
// ---------------------------------------------------------------- desktop sender
// A background thread that never blocks a frame.

size_t Discard(char*, size_t size, size_t n, void*) { return size * n; }

bool Post(const std::string& url, const std::string& body) {
  CURL* c = curl_easy_init();
  if (!c) return false;
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(c, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Discard);
  const CURLcode rc = curl_easy_perform(c);
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(c);
  return rc == CURLE_OK && status >= 200 && status < 300;
}

class Sender {
 public:
  explicit Sender(std::string url) : url_(std::move(url)), thread_([this] { Loop(); }) {}
  void Enqueue(AnalyticsQueue::Event e) {
    std::lock_guard q(mu_);
    queue_.Push(std::move(e));
    cv_.notify_one();
  }
  // Sends what is queued (each post bounded by its time-out), then ends.
  ~Sender() {
    {
      std::lock_guard q(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }

 private:
  void Loop() {
    std::unique_lock lk(mu_);
    for (;;) {
      // Gather a batch: wait for the first event, then a little for more.
      cv_.wait(lk, [&] { return stop_ || !queue_.empty(); });
      if (queue_.empty() && stop_) return;
      if (!stop_) cv_.wait_for(lk, std::chrono::milliseconds(AnalyticsQueue::kGatherMs), [&] { return stop_; });
      const AnalyticsQueue::Batch batch = queue_.Take();
      lk.unlock();
      const bool ok = Post(url_, batch.body);
      lk.lock();
      if (!ok) WarnNotSent(batch.count);
    }
  }

  std::string url_;
  std::mutex mu_;
  std::condition_variable cv_;
  AnalyticsQueue queue_;
  bool stop_ = false;
  std::thread thread_;  // last: starts once the rest is ready
};

#else
// ---------------------------------------------------------------- browser sender
// No threads in the page: a timer gathers, the page's fetch posts, one post at
// a time, and the callbacks between frames go on with what is left.

class Sender;
Sender* g_sender = nullptr;  // the one sender the callbacks may still reach
uint64_t g_generation = 0;   // which sender that is: a post of an earlier one is not its

class Sender {
 public:
  explicit Sender(std::string url) : url_(std::move(url)), generation_(++g_generation) { g_sender = this; }
  void Enqueue(AnalyticsQueue::Event e) {
    queue_.Push(std::move(e));
    Schedule();
  }
  // What is queued goes out at once; the page cannot wait for the answers,
  // which come to no sender any more.
  ~Sender() {
    g_sender = nullptr;
    if (timer_) emscripten_clear_timeout(timer_);
    while (!queue_.empty()) PostBatch(url_, queue_.Take(), 0);
  }

 private:
  struct Post {
    std::string body;
    size_t count = 0;
    uint64_t generation = 0;  // of the sender that waits for it; 0: none does
  };

  void Schedule() {
    if (timer_ || inFlight_ || queue_.empty()) return;
    timer_ = emscripten_set_timeout(&Sender::OnTimer, AnalyticsQueue::kGatherMs, nullptr);
  }

  static void OnTimer(void*) {
    Sender* s = g_sender;
    if (!s) return;
    s->timer_ = 0;
    if (s->queue_.empty()) return;
    s->inFlight_ = PostBatch(s->url_, s->queue_.Take(), s->generation_);
    if (!s->inFlight_) s->Schedule();
  }

  // False when the post could not even start (its events are dropped, as
  // a failed post's are).
  static bool PostBatch(const std::string& url, AnalyticsQueue::Batch batch, uint64_t generation) {
    static const char* const kHeaders[] = {"Content-Type", "application/json", nullptr};
    auto* post = new Post{std::move(batch.body), batch.count, generation};
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "POST");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.requestHeaders = kHeaders;
    attr.requestData = post->body.data();
    attr.requestDataSize = post->body.size();
    attr.timeoutMSecs = 10000;
    attr.userData = post;
    attr.onsuccess = &Sender::OnDone;
    attr.onerror = &Sender::OnDone;
    if (!emscripten_fetch(&attr, url.c_str())) {
      WarnNotSent(post->count);
      delete post;
      return false;
    }
    return true;
  }

  static void OnDone(emscripten_fetch_t* f) {
    auto* post = static_cast<Post*>(f->userData);
    if (!post) return;  // the close below, telling of itself
    f->userData = nullptr;
    const bool ok = f->status >= 200 && f->status < 300;
    emscripten_fetch_close(f);
    if (!ok) WarnNotSent(post->count);
    if (g_sender && post->generation == g_sender->generation_) {
      g_sender->inFlight_ = false;
      g_sender->Schedule();
    }
    delete post;
  }

  std::string url_;
  AnalyticsQueue queue_;
  uint64_t generation_;
  long timer_ = 0;
  bool inFlight_ = false;
};
#endif

struct State {
  std::mutex mu;
  FILE* file = nullptr;
  std::string endpoint;
  std::unique_ptr<Sender> sender;
  std::vector<std::pair<int, Analytics::Listener>> listeners;
  int nextListener = 1;
};
State& S() {
  static State s;
  return s;
}

std::string NowUtc() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  return buf;
}

void Emit(std::string_view name, std::optional<std::string_view> param, int value) {
  State& s = S();
  std::vector<Analytics::Listener> listeners;
  {
    std::lock_guard lk(s.mu);
    if (s.file) {
      const std::string line = Analytics::EventLine(NowUtc(), name, param, value) + "\n";
      std::fwrite(line.data(), 1, line.size(), s.file);
      std::fflush(s.file);
    }
    if (s.sender)
      s.sender->Enqueue({std::string(name), param ? std::optional<std::string>(*param) : std::nullopt, value});
    for (auto& [id, fn] : s.listeners) listeners.push_back(fn);
  }
  std::string msg = "Analytics: " + std::string(name);
  if (param) msg += " " + std::string(*param) + "=" + std::to_string(value);
  Log::Info(msg);
  for (auto& fn : listeners) fn(name, param, value);
}
}  // namespace

std::string Analytics::EventLine(std::string_view time, std::string_view name, std::optional<std::string_view> param,
                                 int value) {
  nlohmann::ordered_json j;
  if (!time.empty()) j["time"] = std::string(time);
  j["name"] = std::string(name);
  if (param) {
    j["param"] = std::string(*param);
    j["value"] = value;
  }
  return j.dump();
}

void Analytics::Start(const std::string& dataDir) {
  Stop();
  State& s = S();
  std::string endpoint;
  if (const char* env = std::getenv("ROBOTABLAS_ANALYTICS_ENDPOINT")) endpoint = env;
  if (endpoint.empty()) {
    // A grown-up's file, only read: a link to a shared one is fine.
    const auto file = SafeFile::Read(dataDir + "/analytics.json", 64 * 1024, /*followLinks=*/true);
    if (file.ok()) {
      auto j = nlohmann::json::parse(file.text, nullptr, false);
      if (j.is_object() && j.contains("endpoint") && j["endpoint"].is_string()) endpoint = j["endpoint"];
    } else if (file.status != SafeFile::Status::Missing) {
      Log::Warning("Analytics: cannot read " + dataDir + "/analytics.json (" + file.why + "); no endpoint");
    }
  }
  // https anywhere; plain http only to this machine, judged on the parsed
  // address (scheme, host, port), never on how the text begins.
  if (!endpoint.empty() && !HttpRequest::IsAllowedURL(endpoint)) {
    Log::Warning("Analytics: endpoint ignored, it must be an https link (or http to this machine)");
    endpoint.clear();
  }
  SafeFile::Outcome how;
  const int fd = SafeFile::OpenForAppend(dataDir + "/analytics.jsonl", how);
  for (const auto& moved : how.setAside) Log::Warning(SafeFile::SetAsideNote("Analytics", moved));
  std::lock_guard lk(s.mu);
  s.file = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
  if (fd >= 0 && !s.file) ::close(fd);
  if (!s.file) Log::Warning("Analytics: cannot write " + dataDir + "/analytics.jsonl");
  s.endpoint = endpoint;
  if (!endpoint.empty()) s.sender = std::make_unique<Sender>(endpoint);
}

void Analytics::Stop() {
  State& s = S();
  std::unique_ptr<Sender> sender;
  {
    std::lock_guard lk(s.mu);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.endpoint.clear();
    sender = std::move(s.sender);
  }
  sender.reset();  // outside the lock: the desktop's waits for its last posts
}

void Analytics::LogEvent(std::string_view name) { Emit(name, std::nullopt, 0); }
void Analytics::LogEvent(std::string_view name, std::string_view paramName, int paramValue) {
  Emit(name, paramName, paramValue);
}

const std::string& Analytics::endpoint() { return S().endpoint; }

int Analytics::AddListener(Listener fn) {
  State& s = S();
  std::lock_guard lk(s.mu);
  const int id = s.nextListener++;
  s.listeners.emplace_back(id, std::move(fn));
  return id;
}

void Analytics::RemoveListener(int id) {
  State& s = S();
  std::lock_guard lk(s.mu);
  std::erase_if(s.listeners, [&](auto& p) { return p.first == id; });
}
