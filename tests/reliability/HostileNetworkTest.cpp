// The start-up gate against a settings server that misbehaves in every way we
// could think of. Whatever the server does, the menu loads within the gate's
// bound, no update is demanded, the local copy stays usable, and the frames go
// on: the dripping server only sends a byte after a frame has ended, so a
// frame that waited for the network would stall this test for good.

#include <gtest/gtest.h>

#include <atomic>

#include "../platform/system/HttpTestServer.h"
#include "platform/core/Scenes.h"
#include "platform/system/Log.h"
#include "services/DynamicSettings.h"
#include "shell/StartUpGate.h"
#include "support/GameHarness.h"

namespace {

enum class Misbehaviour {
  DripForever,
  NeverCloses,
  Huge,
  RedirectLoop,
  InvalidUtf8,
  DeepNesting,
  DroppedMidBody,
  LogInjection
};

struct Case {
  Misbehaviour what;
  const char* name;
};

// Frames let the dripping route send one more byte each.
struct Drip {
  std::mutex mu;
  std::condition_variable cv;
  long allowed = 0;
  long attempted = 0;   // bytes the route has tried to send
  bool closed = false;  // the route has given up (the client went away)
  bool stopping = false;
  void Tick() {
    {
      std::lock_guard<std::mutex> l(mu);
      ++allowed;
    }
    cv.notify_all();
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> l(mu);
      stopping = true;
    }
    cv.notify_all();
  }
  void Attempted(long n, bool ok) {
    {
      std::lock_guard<std::mutex> l(mu);
      attempted = n;
      closed = closed || !ok;
    }
    cv.notify_all();
  }
  // Lockstep once the answer has begun: the frame's byte has gone out (or the
  // route has ended). Before that the request still needs frames to be sent.
  void WaitForByteOfTick() {
    std::unique_lock<std::mutex> l(mu);
    cv.wait(l, [&] { return stopping || closed || attempted == 0 || attempted >= allowed; });
  }
  // False once the test is over.
  bool WaitForTick(long sent) {
    std::unique_lock<std::mutex> l(mu);
    cv.wait(l, [&] { return stopping || allowed > sent; });
    return !stopping;
  }
};

// The switch buried under `depth` arrays: a parser must survive it and refuse it.
std::string DeepJson(int depth) {
  return "{\"forceUpdate\": " + std::string(depth, '[') + "true" + std::string(depth, ']') + "}";
}

void Route(HttpTestServer& srv, Drip& drip, std::atomic<long>& sentBytes, Misbehaviour what) {
  httplib::Server& s = srv.server();
  switch (what) {
    case Misbehaviour::DripForever:  // valid JSON that never ends, one byte per frame
      s.Get("/settings", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/json", [&](size_t offset, httplib::DataSink& sink) {
          if (!drip.WaitForTick(long(offset))) return false;
          const char* b = offset == 0 ? "{" : " ";
          const bool ok = sink.write(b, 1);
          sentBytes = long(offset + 1);
          drip.Attempted(long(offset + 1), ok);
          return ok;
        });
      });
      break;
    case Misbehaviour::NeverCloses:  // half an answer, then silence until the test ends
      s.Get("/settings", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(1000, "application/json", [&](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset > 0) {
            drip.WaitForTick(1L << 60);
            return false;
          }
          sink.write("{\"forceUpdate\": true", 20);
          return true;
        });
      });
      break;
    case Misbehaviour::Huge:  // 100 MB announced and sent
      s.Get("/settings", [&](const httplib::Request&, httplib::Response& res) {
        const size_t total = 100u << 20;
        res.set_content_provider(total, "application/json", [&](size_t offset, size_t length, httplib::DataSink& sink) {
          static const std::string chunk(64 * 1024, ' ');
          const size_t n = std::min(length, chunk.size());
          if (!sink.write(chunk.data(), n)) return false;
          sentBytes += long(n);
          return true;
        });
      });
      break;
    case Misbehaviour::RedirectLoop:
      s.Get("/settings", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/settings"); });
      break;
    case Misbehaviour::InvalidUtf8:
      srv.Answer("/settings", 200, "{\"forceUpdate\": true, \"note\": \"\xff\xfe\xc0\xaf\"}");
      break;
    case Misbehaviour::DeepNesting:
      srv.Answer("/settings", 200, DeepJson(30000));
      break;
    case Misbehaviour::DroppedMidBody:  // Content-Length 4000, the connection cut after 25 bytes
      s.Get("/settings", [](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(4000, "application/json", [](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset > 0) return false;
          sink.write("{\"forceUpdate\": true,    ", 25);
          return true;
        });
      });
      break;
    case Misbehaviour::LogInjection:  // a body meant to forge lines in the game's log
      srv.Answer("/settings", 200, "nope\n[ERROR] forged line\r\n" + std::string(20000, 'z'));
      break;
  }
}

}  // namespace

TEST(HostileNetwork, WhateverTheSettingsServerDoesTheMenuLoadsWithinTheBound) {
  const Case cases[] = {{Misbehaviour::DripForever, "drips one byte per frame"},
                        {Misbehaviour::NeverCloses, "never closes"},
                        {Misbehaviour::Huge, "sends 100 MB"},
                        {Misbehaviour::RedirectLoop, "redirects to itself"},
                        {Misbehaviour::InvalidUtf8, "invalid UTF-8"},
                        {Misbehaviour::DeepNesting, "30000 nested arrays"},
                        {Misbehaviour::DroppedMidBody, "drops the connection mid-body"},
                        {Misbehaviour::LogInjection, "forges log lines"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Drip drip;
    std::atomic<long> sent{0};
    long sentWhenMenu = 0;
    {
      HttpTestServer srv;
      Route(srv, drip, sent, c.what);
      srv.Start();
      {
        GameHarness game;
        DynamicSettings::settingsURL = srv.Url("/settings");
        DynamicSettings::httpOptions.timeoutMs = 600000;  // only the gate's own bound may end the wait
        DynamicSettings::httpOptions.pollWaitMs = 0;
        LogCapture log;
        ASSERT_TRUE(game.LoadScene("Launch"));
        // 12.5 s of play: the logos, then the gate's 10 s bound at the latest.
        int frames = 0;
        for (; frames < 750 && Scenes::ActiveSceneName() != "Menu"; ++frames) {
          game.AdvanceFrames(1);
          drip.Tick();
          if (c.what == Misbehaviour::DripForever) drip.WaitForByteOfTick();
        }
        EXPECT_EQ(Scenes::ActiveSceneName(), "Menu") << "after " << frames << " frames";
        EXPECT_FALSE(DynamicSettings::data.forceUpdate);
        EXPECT_FALSE(DynamicSettings::dataFromServerReceived);
        for (const auto& line : log.lines()) {
          EXPECT_EQ(line.text.find('\n'), std::string::npos) << "a log line holds a line break";
          EXPECT_EQ(line.text.find('\r'), std::string::npos);
          EXPECT_LT(line.text.size(), 1000u) << "a log line carries the server's whole body";
        }
        sentWhenMenu = sent;
        if (c.what == Misbehaviour::DripForever) {
          EXPECT_GT(sentWhenMenu, 100) << "the drip went on frame by frame while the logos played";
        }
        drip.Stop();
      }
      DynamicSettings::ResetForTests();
      drip.Stop();
    }
    if (c.what == Misbehaviour::Huge) {
      EXPECT_LT(sentWhenMenu, 50l << 20) << "the client gave up long before 100 MB";
    }
  }
}
