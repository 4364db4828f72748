#pragma once
// The default build has no store links (every link button hides). Tests of
// the links use a build's file that has them all, for as long as one of these
// lives. The addresses are only recorded, never opened (headless).

#include "services/PelimboGameStatic.h"

inline constexpr const char* kTestStoreLinks = R"({
  "androidAppID": "org.robotablas.game",
  "androidReviewURL": "https://store.robotablas.org/app?id=",
  "androidMoreGamesURL": "https://robotablas.org/games",
  "gameAndroidPrivacyPolicyURL": "https://robotablas.org/privacy"
})";

struct WithStoreLinks {
  explicit WithStoreLinks(const char* json = kTestStoreLinks) { PelimboGameStatic::UseLinksForTests(json); }
  ~WithStoreLinks() { PelimboGameStatic::Reload(); }
  WithStoreLinks(const WithStoreLinks&) = delete;
  WithStoreLinks& operator=(const WithStoreLinks&) = delete;
};
