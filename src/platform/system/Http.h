#pragma once
// One HTTP GET at a time per request object, non-blocking: libcurl's multi
// interface, advanced by Poll() (at most once per frame from a routine's wait,
// or explicitly). In the browser the page's own fetch carries it and reports
// between frames; Poll() there only tells whether it has ended (the browser
// checks certificates and follows its own redirect rules). Safe by default: https only (plain http is accepted for
// loopback hosts, which tests use), certificates verified, no redirects, a
// time-out and a cap on the body size. Destroying the request (or abandoning
// the routine that holds it) cancels the transfer and frees everything.
//
//   auto req = HttpRequest::Get(url);
//   co_await Until([&] { return req->Poll(); });
//   if (req->result() == HttpRequest::Result::Success) Use(req->body());

#include <cstdint>
#include <memory>
#include <string>

struct HttpOptions {
  long timeoutMs = 10000;  // the whole transfer
  long connectTimeoutMs = 5000;
  size_t maxBodyBytes = 64 * 1024;
  // How long Poll() may wait for network activity. 0 for the game (a frame
  // never waits); tests that tick frames as fast as they can wait a little
  // per frame so the transfer keeps pace.
  int pollWaitMs = 0;
};

class HttpRequest {
 public:
  enum class Result { InProgress, Success, ConnectionError, ProtocolError };

  // Starts a GET. A refused address (not https, not loopback http, malformed)
  // gives a request that is already done with ConnectionError.
  static std::unique_ptr<HttpRequest> Get(const std::string& url, const HttpOptions& options = {});

  ~HttpRequest();
  HttpRequest(const HttpRequest&) = delete;
  HttpRequest& operator=(const HttpRequest&) = delete;

  // Advances the transfer without blocking; true once it has ended. Called
  // twice in one frame it works only once. waitMs > 0 first waits up to that
  // long for network activity (tools and tests that have no frame loop);
  // -1 takes the request's HttpOptions::pollWaitMs.
  bool Poll(int waitMs = -1);
  bool done() const { return result_ != Result::InProgress; }
  Result result() const { return result_; }
  long responseCode() const { return responseCode_; }
  const std::string& body() const { return body_; }
  // Why it failed ("" on success): the network error, or "HTTP/1.1 500" and so on.
  const std::string& error() const { return error_; }
  const std::string& url() const { return url_; }

  // Whether a URL may be requested under the rules above.
  static bool IsAllowedURL(const std::string& url);
  // Percent-encoding of a query value.
  static std::string Escape(const std::string& value);

 private:
  HttpRequest() = default;
  void Finish(Result r, std::string error);
  static size_t OnData(char* data, size_t size, size_t n, void* self);
  friend struct HttpWebFetch;  // the browser's callbacks

  void* fetch_ = nullptr;  // emscripten_fetch_t*, in the browser
  long timeoutMs_ = 0;
  double startedMs_ = 0;

  void* multi_ = nullptr;  // CURLM*
  void* easy_ = nullptr;   // CURL*
  std::string url_;
  std::string body_;
  std::string error_;
  size_t maxBody_ = 0;
  int pollWaitMs_ = 0;
  bool tooLarge_ = false;
  long responseCode_ = 0;
  Result result_ = Result::InProgress;
  int64_t lastPollFrame_ = -1;
};
