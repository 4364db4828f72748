// The browser build's engine services on a real page (headless chromium): the
// remote request through the page's fetch (a body, an HTTP error, the size cap
// with and without a length, the time-out, a refused and a ruled-out address,
// a request dropped in flight), the analytics batch, a link into a new tab
// and speech with voices that load late. page-stubs.js stands in for
// window.open and the speech synthesis; serve.mjs is the other end of the
// requests. check.sh builds and runs it.
#ifdef __EMSCRIPTEN__

#include <emscripten.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/media/SpeechSynth.h"
#include "platform/system/Analytics.h"
#include "platform/system/Device.h"
#include "platform/system/Http.h"

namespace {

// Checks the services in two parts: main starts the requests and reports what can be known at
// once, then queues steps for what takes time and hands over to Frame. Frame asks the current step
// whether its wait is over, runs its checks and moves on. The steps lean on each other's order and
// pass state through these globals, such as the id of the spoken sentence. Report counts the
// failures, and the last frame turns the count into a closing line and the page's title.
std::string g_base;
int g_fail = 0;

// One line per check, on the console and on the page.
void Report(bool ok, const std::string& what) {
  std::string line = std::string(ok ? "ok   " : "FAIL ") + what;
  std::printf("%s\n", line.c_str());
  if (!ok) ++g_fail;
  EM_ASM(
      {
        var p = document.createElement('pre');
        p.textContent = UTF8ToString($0);
        document.body.appendChild(p);
      },
      line.c_str());
}

// The checks that wait go one after another, a frame at a time, as the game's do.
struct Step {
  // Asked once a frame until it gives true; `then` runs in that same frame, and the next step is
  // first asked a frame later.
  std::function<bool()> until;
  std::function<void()> then;
};
std::vector<Step> g_steps;
size_t g_at = 0;
// Set once, before the first frame. Both the 20 s limit in Frame and the 3.5 s wait before asking
// for the posted events count from it.
double g_started = 0;

struct Req {
  const char* name;
  // A path that begins with '/' goes to the test's own server; anything else is taken as a whole
  // address.
  std::string path;
  HttpOptions o;
  HttpRequest::Result want;
  std::string wantBody;
  // Compared as a prefix, so an empty one accepts any error text.
  std::string wantError;  // how it begins: the desktop's words
  long wantCode;
  // Empty while the table is built; main fills it in once all the rows are there.
  std::unique_ptr<HttpRequest> r;
};
std::vector<Req> g_reqs;
uint64_t g_spoke = 0;
bool g_sawStart = false;
std::unique_ptr<HttpRequest> g_posted;

void Frame() {
  // The loop keeps calling after the end, so this return is what keeps the closing line from being
  // printed again.
  if (g_at >= g_steps.size()) return;
  // The limit covers all the steps together, not each one.
  if (emscripten_get_now() - g_started > 20000) {
    Report(false, "timed out at step " + std::to_string(g_at));
    // Jumping past the last step lets the block below close the run in this same frame, with the
    // title set to failed.
    g_at = g_steps.size();
  } else if (!g_steps[g_at].until())
    return;
  else {
    g_steps[g_at].then();
    ++g_at;
  }
  if (g_at >= g_steps.size()) {
    // The text is built before Report adds to the count: after 2 failures it says failures=2,
    // while g_fail becomes 3. The title only asks whether it is zero.
    Report(g_fail == 0, "ALL DONE failures=" + std::to_string(g_fail));
    EM_ASM({ document.title = $0 ? "failed" : "passed"; }, g_fail);
  }
}

}  // namespace

int main() {
  // The port comes from the page's own address, so the server may listen on whichever it likes.
  g_base = "http://127.0.0.1:" + std::to_string(EM_ASM_INT({ return +location.port; }));
  HttpOptions small;
  small.maxBodyBytes = 1024;
  HttpOptions quick;
  quick.timeoutMs = 500;
  HttpOptions def;
  g_reqs.push_back({"ok", "/ok", def, HttpRequest::Result::Success, "hello", "", 200, nullptr});
  g_reqs.push_back({"500", "/fail", def, HttpRequest::Result::ProtocolError, "", "HTTP/1.1 500", 500, nullptr});
  g_reqs.push_back({"big", "/big", small, HttpRequest::Result::ConnectionError, "",
                    "Response too large (more than 1024 bytes)", 200, nullptr});
  g_reqs.push_back({"bigchunked", "/bigchunked", small, HttpRequest::Result::ConnectionError, "",
                    "Response too large (more than 1024 bytes)", 200, nullptr});
  g_reqs.push_back(
      {"slow", "/slow", quick, HttpRequest::Result::ConnectionError, "", "Timeout was reached", 0, nullptr});
  g_reqs.push_back({"refused", "http://127.0.0.1:1/x", def, HttpRequest::Result::ConnectionError, "",
                    "Couldn't connect to server", 0, nullptr});
  g_reqs.push_back(
      {"rules", "http://example.org/x", def, HttpRequest::Result::ConnectionError, "", "Refused address", 0, nullptr});
  // All the requests are in flight together, so the slow one does not hold up the others.
  for (auto& q : g_reqs) q.r = HttpRequest::Get(q.path[0] == '/' ? g_base + q.path : q.path, q.o);
  // Dropped in flight: no late callback into freed memory.
  { auto dropped = HttpRequest::Get(g_base + "/bigchunked"); }

  mkdir("/an", 0755);
  // Start reads the endpoint from this file, so the folder and the finished file must be there
  // first. The temporary stream closes at the end of the statement.
  std::ofstream("/an/analytics.json") << "{\"endpoint\":\"" << g_base << "/events\"}";
  Analytics::Start("/an");
  Report(Analytics::endpoint() == g_base + "/events", "analytics endpoint read: " + Analytics::endpoint());
  // The last step expects these three back in this order and in a single batch.
  Analytics::LogEvent("scene_home");
  Analytics::LogEvent("event_x", "aciertos", 12);
  Analytics::LogEvent("scene_menu");

  Report(Device::OpenURL("https://example.org/page?a=1"), "link opened");
  Report(!Device::OpenURL("javascript:alert(1)"), "script link refused");
  // Looked at after both calls: a list with exactly one entry also shows that the script link
  // never reached window.open.
  Report(EM_ASM_INT({
           return JSON.stringify(window.checkOpened) ==
                  JSON.stringify([[ "https://example.org/page?a=1", "_blank", "noopener" ]]);
         }),
         "window.open got the link, _blank, noopener");

  // Asked while main still holds the page's thread, so no event that brings the voices can have
  // run yet.
  Report(!SpeechSynth::HasVoice("de"), "no German voice before the voices load");
  g_started = emscripten_get_now();
  g_steps.push_back({[] {
                       // Stops at the first unfinished request, and asks finished ones again on
                       // later frames, so Poll must go on giving true once a request is done.
                       for (auto& q : g_reqs)
                         if (!q.r->Poll()) return false;
                       return true;
                     },
                     [] {
                       for (auto& q : g_reqs)
                         Report(q.r->result() == q.want && q.r->body() == q.wantBody &&
                                    q.r->error().rfind(q.wantError, 0) == 0 && q.r->responseCode() == q.wantCode,
                                std::string("http ") + q.name + ": " + q.r->error() + " code " +
                                    std::to_string(q.r->responseCode()));
                     }});
  // A German voice shows that the list has arrived; only then does the lack of English and Russian
  // mean anything.
  g_steps.push_back({[] { return SpeechSynth::HasVoice("de"); },
                     [] {
                       Report(!SpeechSynth::HasVoice("en-us"), "no English voice");
                       Report(!SpeechSynth::HasVoice("ru"), "no Russian voice");
                       SpeechSynth::Voice how;
                       // Rate and pitch keep the defaults of Voice; the utterance check below
                       // expects them as 150/175 (about 0.857) and 1.1, next to this volume.
                       how.volume = 0.5f;
                       g_spoke = SpeechSynth::Speak("7 mal 8", "de", how);
                       Report(SpeechSynth::Busy(), "busy while speaking");
                     }});
  g_steps.push_back({[] {
                       SpeechSynth::Result r;
                       // Taking a result removes it, so the match is kept in g_sawStart.
                       while (SpeechSynth::TakeFinished(r))
                         if (r.id == g_spoke && r.ok && r.spoken) g_sawStart = true;
                       return g_sawStart;
                     },
                     [] {
                       // The first utterance recorded must be the German sentence. With none
                       // recorded the expression is undefined, which comes back as 0 and fails the
                       // check.
                       Report(EM_ASM_INT({
                                var u = window.checkSaid[0];
                                return u && u.text == '7 mal 8' && u.lang == 'de' && u.voice.name == 'Anna' &&
                                       Math.abs(u.rate - 150 / 175) < 0.01 && Math.abs(u.pitch - 1.1) < 0.01 &&
                                       u.volume == 0.5;
                              }),
                              "the utterance: text, lang, voice, rate, pitch, volume");
                     }});
  g_steps.push_back({[] { return !SpeechSynth::Busy(); },
                     [] {
                       Report(true, "idle after the end");
                       // The failed result must be there right after the call, with no frame in
                       // between. It is taken here, which leaves the queue empty for the last
                       // step's check.
                       const uint64_t none = SpeechSynth::Speak("seven", "en-us");
                       SpeechSynth::Result r;
                       Report(SpeechSynth::TakeFinished(r) && r.id == none && !r.ok,
                              "no English voice: failed result: " + r.error);
                       SpeechSynth::Speak("eins", "de");
                       SpeechSynth::Cancel();
                       Report(!SpeechSynth::Busy(), "cancel: not busy");
                     }});
  // Leaves time for the analytics batch to go out before the server is asked what it received.
  g_steps.push_back({[] { return emscripten_get_now() - g_started > 3500; },
                     [] { g_posted = HttpRequest::Get(g_base + "/posted"); }});
  g_steps.push_back({[] { return g_posted->Poll(); },
                     [] {
                       const std::string b = g_posted->body();
                       // The text must match exactly: one element in the outer array means one
                       // batch, and an event logged without a parameter carries neither param nor
                       // value.
                       Report(b == "[{\"type\":\"application/"
                                   "json\",\"body\":[{\"name\":\"scene_home\"},{\"name\":\"event_x\",\"param\":"
                                   "\"aciertos\",\"value\":12},{\"name\":\"scene_menu\"}]}]",
                              "analytics: one batch posted: " + b);
                       SpeechSynth::Result r;
                       // Frames have passed since Cancel, so a late result of that sentence would
                       // have shown up by now.
                       Report(!SpeechSynth::TakeFinished(r), "nothing from the cancelled sentence");
                     }});
  // With these zeros the browser's own frame rate drives Frame and the call returns. main's locals
  // are gone by then, so the steps use only globals and each request row holds its own copy of the
  // options.
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}

#endif  // __EMSCRIPTEN__
