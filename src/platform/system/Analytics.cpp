#include "platform/system/Analytics.h"

#include <curl/curl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "platform/system/Http.h"
#include "platform/system/Log.h"
#include "platform/system/SafeFile.h"

namespace {
struct Pending {
  std::string name;
  std::optional<std::string> param;
  int value = 0;
};

struct Sender {
  std::thread thread;
  std::mutex mu;
  std::condition_variable cv;
  std::deque<Pending> queue;
  bool stop = false;
};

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

void SenderLoop(Sender* s, std::string url) {
  std::unique_lock lk(s->mu);
  for (;;) {
    // Gather a batch: wait for the first event, then a little for more.
    s->cv.wait(lk, [&] { return s->stop || !s->queue.empty(); });
    if (s->queue.empty() && s->stop) return;
    if (!s->stop) s->cv.wait_for(lk, std::chrono::seconds(2), [&] { return s->stop; });
    nlohmann::json batch = nlohmann::json::array();
    while (!s->queue.empty() && batch.size() < 100) {
      Pending& p = s->queue.front();
      nlohmann::json e{{"name", p.name}};
      if (p.param) {
        e["param"] = *p.param;
        e["value"] = p.value;
      }
      batch.push_back(std::move(e));
      s->queue.pop_front();
    }
    lk.unlock();
    const bool ok = Post(url, batch.dump());
    lk.lock();
    if (!ok) Log::Warning("Analytics: could not send " + std::to_string(batch.size()) + " events");
  }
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
    if (s.sender) {
      std::lock_guard q(s.sender->mu);
      if (s.sender->queue.size() < 10000)
        s.sender->queue.push_back(
            {std::string(name), param ? std::optional<std::string>(*param) : std::nullopt, value});
      s.sender->cv.notify_one();
    }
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
  if (!endpoint.empty()) {
    s.sender = std::make_unique<Sender>();
    s.sender->thread = std::thread(SenderLoop, s.sender.get(), endpoint);
  }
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
  if (sender) {
    {
      std::lock_guard q(sender->mu);
      sender->stop = true;
    }
    sender->cv.notify_all();
    sender->thread.join();
  }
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
