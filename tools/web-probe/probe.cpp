// Proves the WebAssembly library set works together before the game is ported:
// each library does one real job on the game's own files, and the exit status
// says whether all of them did. Runs under node or in a browser page.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sha1.h>
#include <sqlite3.h>
#include <utf8proc.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace {

int failures = 0;

void check(bool ok, std::string_view what, const std::string& detail = {}) {
  std::printf("%s %.*s%s%s\n", ok ? "ok  " : "FAIL", static_cast<int>(what.size()), what.data(),
              detail.empty() ? "" : ": ", detail.c_str());
  if (!ok) ++failures;
}

void probe_text() {
  check(TTF_Init() == 0, "TTF_Init", TTF_GetError());
  TTF_Font* font = TTF_OpenFont("/fonts/Andika-Regular.ttf", 32);
  check(font != nullptr, "open font", TTF_GetError());
  if (!font) return;
  // Russian and an accented Latin word: the shaping path the eight languages need.
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, "7 × 8 = 56 Привет Señor", SDL_Color{255, 255, 255, 255});
  check(s != nullptr && s->w > 100 && s->h > 20, "render text",
        s ? std::to_string(s->w) + "x" + std::to_string(s->h) : TTF_GetError());
  SDL_FreeSurface(s);
  TTF_CloseFont(font);
  TTF_Quit();
}

void probe_svg() {
  check((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0, "IMG_Init png", IMG_GetError());
  SDL_RWops* rw = SDL_RWFromFile("/assets/icon_close.svg", "rb");
  check(rw != nullptr, "open svg", SDL_GetError());
  if (!rw) return;
  SDL_Surface* s = IMG_LoadSVG_RW(rw);
  SDL_RWclose(rw);
  bool drawn = false;
  if (s) {
    // An icon rasterised to nothing but transparency would still "load".
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* px = static_cast<const Uint8*>(rgba->pixels);
    for (int y = 0; y < rgba->h && !drawn; ++y)
      for (int x = 0; x < rgba->w && !drawn; ++x) drawn = px[y * rgba->pitch + x * 4 + 3] != 0;
    SDL_FreeSurface(rgba);
  }
  check(drawn, "rasterise svg", s ? std::to_string(s->w) + "x" + std::to_string(s->h) : IMG_GetError());
  SDL_FreeSurface(s);
  IMG_Quit();
}

void probe_sqlite() {
  sqlite3* db = nullptr;
  check(sqlite3_open(":memory:", &db) == SQLITE_OK, "sqlite open");
  const char* sql =
      "CREATE TABLE answers(a INTEGER, b INTEGER, ok INTEGER);"
      "INSERT INTO answers VALUES (7, 8, 1), (6, 9, 0), (3, 3, 1);";
  check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, "sqlite write", sqlite3_errmsg(db));
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT SUM(a * b) FROM answers WHERE ok = ?", -1, &st, nullptr);
  sqlite3_bind_int(st, 1, 1);
  const bool row = st && sqlite3_step(st) == SQLITE_ROW;
  const int sum = row ? sqlite3_column_int(st, 0) : -1;
  check(sum == 65, "sqlite query", std::to_string(sum) + " (" + sqlite3_libversion() + ")");
  sqlite3_finalize(st);
  sqlite3_close(db);
}

void probe_vorbis() {
  OggVorbis_File vf;
  const int rc = ov_fopen("/assets/victory.ogg", &vf);
  check(rc == 0, "vorbis open", std::to_string(rc));
  if (rc != 0) return;
  const vorbis_info* info = ov_info(&vf, -1);
  long total = 0;
  char buf[4096];
  int section = 0;
  for (long n; (n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0;) total += n;
  const long expected = static_cast<long>(ov_pcm_total(&vf, -1)) * info->channels * 2;
  check(total > 0 && total == expected, "vorbis decode",
        std::to_string(total) + " bytes, " + std::to_string(info->rate) + " Hz");
  ov_clear(&vf);
}

void probe_small_ones() {
  pugi::xml_document doc;
  const bool parsed = doc.load_string("<svg><g id='robot'><rect width='4'/></g></svg>");
  check(parsed && doc.select_node("//g[@id='robot']/rect").node().attribute("width").as_int() == 4, "pugixml");

  // "É" decomposed (E + combining acute) must compose to the one code point.
  utf8proc_uint8_t* out = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t*>("E\xCC\x81"));
  check(out && std::strcmp(reinterpret_cast<char*>(out), "\xC3\x89") == 0, "utf8proc NFC");
  std::free(out);

  SHA1_CTX ctx;
  SHA1Init(&ctx);
  SHA1Update(&ctx, reinterpret_cast<const uint8_t*>("abc"), 3);
  char hex[SHA1_DIGEST_STRING_LENGTH];
  SHA1End(&ctx, hex);
  check(std::string(hex) == "a9993e364706816aba3e25717850c26c9cd0d89d", "libmd sha1", hex);

  const auto j = nlohmann::json::parse(R"({"table": 7, "stars": [1, 2, 3]})");
  check(j["table"] == 7 && j["stars"].size() == 3, "nlohmann-json");
}

}  // namespace

int main(int, char**) {
  // No video: the probe must also run under node, where there is no canvas.
  check(SDL_Init(SDL_INIT_TIMER | SDL_INIT_EVENTS) == 0, "SDL_Init", SDL_GetError());
  SDL_version v;
  SDL_GetVersion(&v);
  std::printf("SDL %d.%d.%d\n", v.major, v.minor, v.patch);
  probe_text();
  probe_svg();
  probe_sqlite();
  probe_vorbis();
  probe_small_ones();
  SDL_Quit();
  std::printf("%s\n", failures == 0 ? "web probe: all libraries work" : "web probe: FAILED");
  return failures == 0 ? 0 : 1;
}
