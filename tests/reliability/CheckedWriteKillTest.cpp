// A writer of checked saved data (value + its check entry) killed at many
// points: after a restart every value still passes its check and no
// acknowledged write is missing. A kill between a value and its check used to
// leave a value whose check failed, so the next read reset a table's
// experience to 0.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "../model/RunProgram.h"
#include "ProcessKill.h"
#include "model/DataManager.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "platform/system/Random.h"

namespace fs = std::filesystem;

namespace {
const char* const kCodes[] = {"en", "es", "fr", "pt", "it", "de", "sv", "ru"};

// Each round i writes the experience of table 3 as i, the language code i % 8
// and the worn hat piece i % 4, then acknowledges i through the pipe.
[[noreturn]] void Writer(const fs::path& dir, int ackFd) {
  Log::SetStderr(false);
  DataManager::Init(dir.string());
  for (int i = 1;; ++i) {
    DataManager::SetTableXP(3, i);
    DataManager::SetIdioma(kCodes[i % 8]);
    DataManager::SetCurrentRobotPieceID(RobotPartType::HAT, i % 4);
    if (i % 97 == 0) DataManager::FlushSave();
    if (write(ackFd, &i, sizeof i) != sizeof i) _exit(2);
  }
}

// True when the stored check of `key` matches its stored value.
bool CheckHolds(const std::map<std::string, StoredRow>& rows, const std::string& key) {
  auto v = rows.find(key), ck = rows.find(key + DataManager::CK), token = rows.find(DataManager::JUEGO);
  if (v == rows.end() || ck == rows.end() || token == rows.end()) return false;
  return DataManager::CheckText(v->second.text, token->second.text, key) == ck->second.text;
}
}  // namespace

TEST(CheckedWriteKill, EveryAcknowledgedCheckedWriteSurvivesWithItsCheck) {
  const int kills = LongTests() ? 100 : 6;
  Random::Seed(18);
  for (int k = 0; k < kills; ++k) {
    const fs::path dir = FreshTempDir("robotablas-ckkill");
    ASSERT_FALSE(dir.empty());
    const int target = Random::Range(1, 1500);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      Writer(dir, fds[1]);
    }
    close(fds[1]);
    int acked = 0, got = 0;
    while (acked < target && (got = int(read(fds[0], &acked, sizeof acked))) == sizeof acked) {
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";

    const fs::path file = dir / "prefs.sqlite3";
    // A fresh connection recovers the journal the way the game's next start does.
    {
      LogCapture log;
      ASSERT_TRUE(Prefs::Open(file.string()));
      EXPECT_TRUE(log.lines().empty()) << "kill " << k << ": " << log.lines().front().text;
      Prefs::Close();
    }
    EXPECT_EQ(IntegrityCheck(file), "ok") << "kill " << k;
    const auto rows = ReadAllRows(file);
    const std::string xpKey = "tablaXP3", langKey = DataManager::IDIOMA, hatKey = "ROBOT_PIECEHAT";
    for (const std::string& key : {xpKey, langKey})
      EXPECT_TRUE(CheckHolds(rows, key)) << "kill " << k << " after " << acked << " rounds: " << key << " torn";
    ASSERT_TRUE(rows.count(xpKey)) << "kill " << k;
    const int xp = std::stoi(rows.at(xpKey).text);
    EXPECT_GE(xp, acked) << "kill " << k << ": an acknowledged write was lost";
    // The language and the hat belong to a round that was written, never a mix.
    const std::set<std::string> roundCodes = {kCodes[xp % 8], kCodes[(xp + 7) % 8]};
    EXPECT_TRUE(roundCodes.count(rows.at(langKey).text)) << "kill " << k << ": " << rows.at(langKey).text;
    if (rows.count(hatKey)) {
      EXPECT_TRUE(CheckHolds(rows, hatKey)) << "kill " << k;
      const int hat = std::stoi(rows.at(hatKey).text);
      EXPECT_TRUE(hat == xp % 4 || hat == (xp - 1) % 4) << "kill " << k << ": hat " << hat << " xp " << xp;
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  Figure("kills of a checked-data writer: %d, every acknowledged write present with its check", kills);
}
