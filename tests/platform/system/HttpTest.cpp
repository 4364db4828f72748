// The HTTP client against a real local server: bodies, HTTP errors, refused
// connections, time-outs, the size cap and the address rules.
#include <gtest/gtest.h>

#include "HttpTestServer.h"
#include "platform/system/Http.h"
#include "platform/system/HttpRules.h"

namespace {

// Drives a request to its end, waiting on the socket between polls.
void Drive(HttpRequest& r) {
  for (int i = 0; i < 400 && !r.Poll(25);) ++i;
}

TEST(HttpTest, GetDeliversBodyAndStatusOrTheHttpError) {
  HttpTestServer srv;
  srv.Answer("/ok", 200, "{\"forceUpdate\":true}");
  srv.Answer("/missing", 404, "not here", "text/plain");
  srv.Answer("/broken", 500, "oops", "text/plain");
  srv.Start();
  struct Case {
    const char* path;
    HttpRequest::Result result;
    long code;
    const char* body;
    const char* error;
  };
  const Case cases[] = {
      {"/ok", HttpRequest::Result::Success, 200, "{\"forceUpdate\":true}", ""},
      {"/missing", HttpRequest::Result::ProtocolError, 404, "not here", "HTTP/1.1 404"},
      {"/broken", HttpRequest::Result::ProtocolError, 500, "oops", "HTTP/1.1 500"},
  };
  for (const Case& c : cases) {
    auto r = HttpRequest::Get(srv.Url(c.path));
    EXPECT_FALSE(r->done()) << c.path;
    Drive(*r);
    ASSERT_TRUE(r->done()) << c.path;
    EXPECT_EQ(r->result(), c.result) << c.path;
    EXPECT_EQ(r->responseCode(), c.code) << c.path;
    EXPECT_EQ(r->body(), c.body) << c.path;
    EXPECT_EQ(r->error(), c.error) << c.path;
  }
  // The query reaches the server as sent.
  auto q = HttpRequest::Get(srv.Url("/ok?platform=and&ver=" + HttpRequest::Escape("1.0 beta/2")));
  Drive(*q);
  EXPECT_EQ(srv.lastTarget(), "/ok?platform=and&ver=1.0%20beta%2F2");
}

TEST(HttpTest, RefusedConnectionIsANetworkError) {
  int port;
  {
    HttpTestServer gone;
    port = gone.Start();
  }  // nothing listens there any more
  auto r = HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/x");
  Drive(*r);
  ASSERT_TRUE(r->done());
  EXPECT_EQ(r->result(), HttpRequest::Result::ConnectionError);
  EXPECT_FALSE(r->error().empty());
  EXPECT_TRUE(r->body().empty());
}

TEST(HttpTest, ServerThatNeverAnswersEndsAtTheTimeOut) {
  HttpTestServer srv;
  srv.Hang("/hang");
  srv.Start();
  HttpOptions o;
  o.timeoutMs = 300;
  auto r = HttpRequest::Get(srv.Url("/hang"), o);
  Drive(*r);
  ASSERT_TRUE(r->done());
  EXPECT_EQ(r->result(), HttpRequest::Result::ConnectionError);
  EXPECT_NE(r->error().find("imeout"), std::string::npos) << r->error();
}

TEST(HttpTest, BodiesOverTheCapAreRefusedWithOrWithoutALength) {
  HttpTestServer srv;
  srv.Answer("/big", 200, std::string(70 * 1024, 'a'), "text/plain");
  srv.Answer("/fits", 200, std::string(64 * 1024, 'a'), "text/plain");
  srv.AnswerChunked("/stream", 200 * 1024);
  srv.Start();
  for (const char* path : {"/big", "/stream"}) {
    auto r = HttpRequest::Get(srv.Url(path));
    Drive(*r);
    ASSERT_TRUE(r->done()) << path;
    EXPECT_EQ(r->result(), HttpRequest::Result::ConnectionError) << path;
    EXPECT_NE(r->error().find("too large"), std::string::npos) << path << ": " << r->error();
    EXPECT_TRUE(r->body().empty()) << path;
  }
  auto ok = HttpRequest::Get(srv.Url("/fits"));
  Drive(*ok);
  EXPECT_EQ(ok->result(), HttpRequest::Result::Success);
  EXPECT_EQ(ok->body().size(), 64u * 1024u);
}

// One table for both address checks: libcurl's parser on the desktop and the
// game's own, which the browser build uses.
TEST(HttpTest, OnlyHttpsOrLoopbackHttpIsRequested) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://settings.example.org/robotablas.json", true},
      {"HTTPS://Settings.Example.org/x", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://localhost/x", true},
      {"http://LOCALHOST:80/x", true},
      {"http://[::1]:9/x", true},
      {"http://127.0.0.2:8080/x", true},
      {"http://settings.example.org/x", false},   // plain http off this machine
      {"http://127.0.0.1.example.org/x", false},  // a name, not the loopback address
      {"http://127.1/x", true},                   // the short form of 127.0.0.1
      {"http://0x7f.0.0.1/x", true},              // and its hex form
      {"http://2130706433/x", true},              // and its one-number form
      {"http://128.0.0.1/x", false},
      {"http://localhost.example.org/x", false},
      {"http://127.0.0.1@settings.example.org/x", false},  // the host is after the "@"
      {"http://someone@127.0.0.1/x", true},
      {"http://[::2]/x", false},
      {"http://127.0.0.1:99999/x", false},
      {"http:///x", false},
      {"https://", false},
      {"http://127.0.0.1 /x", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HttpRequest::IsAllowedURL(c.url), c.allowed) << c.url;
    EXPECT_EQ(HttpRules::IsAllowedURL(c.url), c.allowed) << "own parser: " << c.url;
    if (!c.allowed) {
      auto r = HttpRequest::Get(c.url);
      EXPECT_TRUE(r->done()) << c.url;  // refused before any connection
      EXPECT_EQ(r->result(), HttpRequest::Result::ConnectionError) << c.url;
    }
  }
}

TEST(HttpTest, QueryValuesArePercentEncodedAlikeByBothEncoders) {
  const std::pair<std::string, std::string> cases[] = {
      {"abcXYZ019-._~", "abcXYZ019-._~"},
      {"a b&c=d/e?f#g+h%", "a%20b%26c%3Dd%2Fe%3Ff%23g%2Bh%25"},
      {"ni\xC3\xB1o", "ni%C3%B1o"},
      {std::string("\0\x7F", 2), "%00%7F"},
      {"", ""},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(HttpRequest::Escape(plain), encoded);
    EXPECT_EQ(HttpRules::Escape(plain), encoded);
  }
}

TEST(HttpTest, DroppingARequestInFlightReleasesIt) {
  HttpTestServer srv;
  srv.Hang("/hang");
  srv.Start();
  auto r = HttpRequest::Get(srv.Url("/hang"));
  for (int i = 0; i < 5; ++i) r->Poll(10);
  EXPECT_FALSE(r->done());
  r.reset();  // under the sanitizers a leak or a late callback would show here
  SUCCEED();
}

}  // namespace
