// The browser's HttpRequest: emscripten_fetch, asynchronous, no threads. The
// page's event loop calls back between frames; Poll() only reads the outcome.
#ifdef __EMSCRIPTEN__

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>

#include "platform/system/Http.h"
#include "platform/system/HttpRules.h"

// Closing a fetch frees it but leaves its request running, whose handlers
// would then write into the freed memory: a request still running is
// stopped first.
// (The formatter is kept off the JavaScript: it would split its "===".)
// clang-format off
EM_JS(void, robotablas_fetch_abort, (unsigned id), {
  var xhr = (typeof Fetch !== "undefined" && Fetch.xhrs) ? Fetch.xhrs[id - 1] : null;
  if (xhr) xhr.abort();
});
// clang-format on

struct HttpWebFetch {
  static HttpRequest* Owner(emscripten_fetch_t* f) { return static_cast<HttpRequest*>(f->userData); }

  // Ends the transfer for good: the browser's request is aborted when still
  // running, and nothing calls back into the request afterwards.
  static void Release(HttpRequest* r) {
    auto* f = static_cast<emscripten_fetch_t*>(r->fetch_);
    if (!f) return;
    r->fetch_ = nullptr;
    f->userData = nullptr;
    if (f->readyState != 4) robotablas_fetch_abort(f->id);
    emscripten_fetch_close(f);  // calls OnError at once when still running: ignored, no owner
  }

  static bool OverCap(const HttpRequest* r, uint64_t bytes) { return bytes > r->maxBody_; }

  static void OnSuccess(emscripten_fetch_t* f) {
    HttpRequest* r = Owner(f);
    if (!r) return;
    r->responseCode_ = f->status;
    if (OverCap(r, f->numBytes)) {
      Release(r);
      r->Finish(HttpRequest::Result::ConnectionError,
                "Response too large (more than " + std::to_string(r->maxBody_) + " bytes)");
      return;
    }
    r->body_.assign(f->data, size_t(f->numBytes));
    Release(r);
    r->Finish(HttpRequest::Result::Success, "");
  }

  static void OnError(emscripten_fetch_t* f) {
    HttpRequest* r = Owner(f);
    if (!r) return;
    const long status = f->status;
    Release(r);
    r->body_.clear();
    if (r->tooLarge_) {
      r->Finish(HttpRequest::Result::ConnectionError,
                "Response too large (more than " + std::to_string(r->maxBody_) + " bytes)");
    } else if (status >= 100 && status < 600) {
      r->responseCode_ = status;
      r->Finish(HttpRequest::Result::ProtocolError, "HTTP/1.1 " + std::to_string(status));
    } else if (r->timeoutMs_ > 0 && emscripten_get_now() - r->startedMs_ >= double(r->timeoutMs_) * 0.95) {
      r->Finish(HttpRequest::Result::ConnectionError, "Timeout was reached");
    } else {
      // The browser tells no more than this: refused, offline, a blocked
      // redirect or an address its cross-origin rules keep from the page.
      r->Finish(HttpRequest::Result::ConnectionError, "Couldn't connect to server");
    }
  }

  // A body over the cap is cut off as soon as it shows: announced or not.
  static void OnProgress(emscripten_fetch_t* f) {
    HttpRequest* r = Owner(f);
    if (!r) return;
    if (OverCap(r, f->totalBytes) || OverCap(r, f->dataOffset + f->numBytes)) {
      r->tooLarge_ = true;
      r->responseCode_ = f->status;
      Release(r);
      r->body_.clear();
      r->Finish(HttpRequest::Result::ConnectionError,
                "Response too large (more than " + std::to_string(r->maxBody_) + " bytes)");
    }
  }
};

bool HttpRequest::IsAllowedURL(const std::string& url) { return HttpRules::IsAllowedURL(url); }

std::string HttpRequest::Escape(const std::string& value) { return HttpRules::Escape(value); }

std::unique_ptr<HttpRequest> HttpRequest::Get(const std::string& url, const HttpOptions& options) {
  std::unique_ptr<HttpRequest> r(new HttpRequest());
  r->url_ = url;
  r->maxBody_ = options.maxBodyBytes;
  r->pollWaitMs_ = options.pollWaitMs;
  r->timeoutMs_ = options.timeoutMs;
  if (!IsAllowedURL(url)) {
    r->Finish(Result::ConnectionError, "Refused address (only https, or http to this machine): " + url);
    return r;
  }
  emscripten_fetch_attr_t attr;
  emscripten_fetch_attr_init(&attr);
  std::strcpy(attr.requestMethod, "GET");
  // REPLACE: never an answer kept from before, and no cache lookup first
  // (during which the request could not be stopped).
  attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
  // The browser has no separate connect time-out; the whole transfer's
  // holds both.
  attr.timeoutMSecs = options.timeoutMs > 0 ? unsigned(options.timeoutMs) : 0;
  attr.userData = r.get();
  attr.onsuccess = &HttpWebFetch::OnSuccess;
  attr.onerror = &HttpWebFetch::OnError;
  attr.onprogress = &HttpWebFetch::OnProgress;
  r->startedMs_ = emscripten_get_now();
  // An address the browser refuses outright calls OnError before this
  // returns, while no fetch is kept yet: then it is closed here.
  emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
  if (!f) {
    if (!r->done()) r->Finish(Result::ConnectionError, "Cannot start a network request");
  } else if (r->done()) {
    f->userData = nullptr;
    emscripten_fetch_close(f);
  } else {
    r->fetch_ = f;
  }
  return r;
}

bool HttpRequest::Poll(int) { return done(); }

void HttpRequest::Finish(Result r, std::string error) {
  result_ = r;
  error_ = std::move(error);
}

HttpRequest::~HttpRequest() { HttpWebFetch::Release(this); }

#endif  // __EMSCRIPTEN__
