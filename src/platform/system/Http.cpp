// The desktop's HttpRequest (libcurl); the browser's is HttpWeb.cpp.
#ifndef __EMSCRIPTEN__

#include "platform/system/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

#include "platform/system/Time.h"

namespace {

void GlobalInit() {
  static std::once_flag once;
  // libcurl's global set-up has to come before its other calls, so each entry point that uses the
  // library runs this first.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// 127.a.b.c written as four numbers (not a name that merely starts with "127.").
bool IsLoopbackIPv4(const std::string& h) {
  int parts = 0;
  size_t i = 0;
  while (i <= h.size()) {
    size_t j = h.find('.', i);
    if (j == std::string::npos) j = h.size();
    const std::string part = h.substr(i, j - i);
    // The length and digit tests come before std::stoi, which therefore cannot throw here.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(part) > 255)
      return false;
    if (parts == 0 && part != "127") return false;
    ++parts;
    i = j + 1;
  }
  return parts == 4;
}

bool IsLoopbackHost(const std::string& host) {
  const std::string h = Lower(host);
  return h == "localhost" || h == "::1" || h == "[::1]" || IsLoopbackIPv4(h);
}

}  // namespace

bool HttpRequest::IsAllowedURL(const std::string& url) {
  GlobalInit();
  CURLU* u = curl_url();
  bool ok = false;
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* scheme = nullptr;
    char* host = nullptr;
    if (curl_url_get(u, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
      const std::string s = Lower(scheme);
      ok = s == "https" || (s == "http" && IsLoopbackHost(host));
    }
    // Either pointer may still be null when a part could not be read; curl_free accepts that.
    curl_free(scheme);
    curl_free(host);
  }
  curl_url_cleanup(u);
  return ok;
}

std::string HttpRequest::Escape(const std::string& value) {
  GlobalInit();
  char* e = curl_easy_escape(nullptr, value.c_str(), static_cast<int>(value.size()));
  std::string out = e ? e : "";
  curl_free(e);
  return out;
}

std::unique_ptr<HttpRequest> HttpRequest::Get(const std::string& url, const HttpOptions& options) {
  GlobalInit();
  std::unique_ptr<HttpRequest> r(new HttpRequest());
  r->url_ = url;
  r->maxBody_ = options.maxBodyBytes;
  r->pollWaitMs_ = options.pollWaitMs;
  if (!IsAllowedURL(url)) {
    // No handles exist yet, so Finish only records the outcome and the caller gets a request that
    // is already done.
    r->Finish(Result::ConnectionError, "Refused address (only https, or http to this machine): " + url);
    return r;
  }
  CURL* easy = curl_easy_init();
  CURLM* multi = curl_multi_init();
  if (!easy || !multi) {
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    r->Finish(Result::ConnectionError, "Cannot start a network request");
    return r;
  }
  r->easy_ = easy;
  r->multi_ = multi;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");  // checked per host above
  // A redirect target would not pass through IsAllowedURL, so none is followed: a 302 ends as a
  // ProtocolError.
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, options.timeoutMs);
  // Connecting never gets longer than the whole transfer: with the default 5000 ms and a timeoutMs
  // of 3000, the limit is 3000.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(options.connectTimeoutMs, options.timeoutMs));
  curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBodyBytes));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpRequest::OnData);
  // libcurl keeps this raw pointer for OnData. It stays valid because the request lives on the
  // heap, cannot be copied, and detaches the handle before it is destroyed.
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, r.get());
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "robotablas/" ROBOTABLAS_VERSION);
  curl_multi_add_handle(multi, easy);
  return r;
}

size_t HttpRequest::OnData(char* data, size_t size, size_t n, void* self) {
  auto* r = static_cast<HttpRequest*>(self);
  const size_t bytes = size * n;
  // A body of exactly maxBody_ bytes still passes. With a cap of 65536 and 60000 bytes stored, a
  // chunk of 8000 would make 68000 and is turned away whole.
  if (r->body_.size() + bytes > r->maxBody_) {
    r->tooLarge_ = true;
    return 0;  // aborts the transfer (a body without a length announced)
  }
  r->body_.append(data, bytes);
  return bytes;
}

bool HttpRequest::Poll(int waitMs) {
  if (done()) return true;
  if (waitMs < 0) waitMs = pollWaitMs_;
  if (waitMs <= 0) {
    // Once per frame is enough; more would only spin.
    const int64_t frame = Time::frameCount();
    // While the frame count is 0 repeated calls are let through, so a transfer can advance before
    // frames are counted.
    if (frame == lastPollFrame_ && frame != 0) return false;
    lastPollFrame_ = frame;
  } else {
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, waitMs, nullptr);
  }
  int running = 0;
  CURLMcode mc = curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  if (mc != CURLM_OK) {
    Finish(Result::ConnectionError, curl_multi_strerror(mc));
    return true;
  }
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(multi_), &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    const CURLcode code = msg->data.result;
    // The status must be read before Finish, which frees the easy handle.
    curl_easy_getinfo(static_cast<CURL*>(easy_), CURLINFO_RESPONSE_CODE, &responseCode_);
    // tooLarge_ is tested before the general failure, since stopping in OnData reaches here as a
    // plain write error that would hide the reason.
    if (tooLarge_ || code == CURLE_FILESIZE_EXCEEDED) {
      body_.clear();
      Finish(Result::ConnectionError, "Response too large (more than " + std::to_string(maxBody_) + " bytes)");
    } else if (code != CURLE_OK) {
      body_.clear();
      Finish(Result::ConnectionError, curl_easy_strerror(code));
    } else if (responseCode_ < 200 || responseCode_ >= 300) {
      // Unlike the failures above, this keeps the body, so the server's error text can still be
      // read.
      Finish(Result::ProtocolError, "HTTP/1.1 " + std::to_string(responseCode_));
    } else {
      Finish(Result::Success, "");
    }
    return true;
  }
  return false;
}

void HttpRequest::Finish(Result r, std::string error) {
  result_ = r;
  error_ = std::move(error);
  // The easy handle is detached before either handle is freed, as libcurl requires. Nulling both
  // pointers afterwards keeps the destructor from freeing them again.
  if (multi_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    curl_easy_cleanup(static_cast<CURL*>(easy_));
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
    multi_ = easy_ = nullptr;
  }
}

HttpRequest::~HttpRequest() {
  // Handles remain only if the transfer never finished; freeing them here cancels it. Get sets
  // both together, so testing multi_ covers easy_ too.
  if (multi_) {
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(easy_));
    curl_easy_cleanup(static_cast<CURL*>(easy_));
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
  }
}

#endif  // !__EMSCRIPTEN__
