#pragma once
// The experience screen that closes a one-player activity: the score (and a
// new high score), the right answers per table turning into experience, the
// score bonus above 1000 points, every table pouring its experience into its
// level, and finally the menu button back to the selector, on a tray that
// slides out under the window together with the news of a new robot piece
// when one was earned. One timed sequence of eight to ten seconds that cannot
// be skipped. The award is saved whole when the screen opens; the pour only
// shows it.
//
//   GiveExpController* exp = BuildExpCanvas(sceneRoot);   // once, hidden
//   ...
//   exp->ShowExpCanvas(bIsNewMaxScore);                   // at time over

#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

struct AudioEffectSO;
class AnimCanvasGroupPlayer;
class AnimImageColorPlayer;
class AnimRectTransformPositionPlayer;
class AnimTextColorPlayer;
class Animator;
class GameStatus;
class GiveExpTable;
class NewPieceAnnouncement;
class RichText;
class TextGraphic;

class GiveExpController : public Component {
 public:
  GameStatus* gameStatus = nullptr;  // null: the game's status
  Ref<Animator> animator;            // state "Show"
  std::vector<Ref<GiveExpTable>> giveExpTableList;
  Ref<SceneObject> newScoreParticlesGO;
  const AudioEffectSO* fadeIn = nullptr;
  const AudioEffectSO* newScoreEffect = nullptr;
  const AudioEffectSO* scoreToExpEffect = nullptr;
  const AudioEffectSO* appearMenuButtonEffect = nullptr;
  const AudioEffectSO* bonusFadeInEffect = nullptr;
  const AudioEffectSO* bonusBorderHighlight = nullptr;
  Ref<SceneObject> menuButtonGO;
  Ref<AnimRectTransformPositionPlayer> scoreRTAnim;
  Ref<AnimTextColorPlayer> timesTablesTextAnim;
  Ref<AnimTextColorPlayer> levelsTextAnim;
  Ref<RichText> scoreTitleText;
  Ref<TextGraphic> currentScoreText;
  Ref<AnimImageColorPlayer> borderAnim;
  Ref<AnimImageColorPlayer> borderHighlightAnim;
  Ref<TextGraphic> bonusMultiplierText;
  Ref<AnimRectTransformPositionPlayer> bonusMoveDownAnim;
  Ref<AnimRectTransformPositionPlayer> bonusMoveToCenterAnim;
  Ref<AnimCanvasGroupPlayer> bonusFadeInAnim;
  float bonusMultiplier = 1;
  // The tray under the window: out of sight behind it until the menu button
  // shows, then slid down; it carries the button and the new-piece news.
  Ref<SceneObject> endTrayGO;
  Vec2 endTrayHiddenPos{}, endTrayShownPos{};
  Ref<NewPieceAnnouncement> newPieceAnnouncement;

  // Opens the screen (switching its object on) and runs the whole sequence.
  // Once: a second call is refused with a warning.
  void ShowExpCanvas(bool bIsNewMaxScore);
  // Back to the selector through the one-player activity controller.
  void B_MenuButton();
  // Opens the screen as for a score that is not a new high score.
  void DebugShow() { ShowExpCanvas(false); }

  // Where B_MenuButton goes when the activity controller is not there (the
  // developer scenes); empty: a warning line.
  std::function<void()> menuFallback;
  // The new piece's robot button: to the robot screen through the activity
  // controller, or `robotFallback` without it.
  void B_RobotButton();
  std::function<void()> robotFallback;

  void SetUpInitialState();
  // The whole award in one transaction, with the marker of what the screen
  // has still to show (DataManager::ExpAwardToShow), cleared once shown.
  void SaveAward();
  void PlayGiveExpAnim();
  Routine C_PlayGiveExpAnim();
  Routine C_ShowTableAndCorrectCount();
  Routine C_ConvertCorrectsToExp();
  void AddBonusToExp();
  void GiveExpToLevel();

  // The menu button has been shown: the sequence is over.
  bool sequenceDone() const { return sequenceDone_; }

 private:
  GameStatus& Status() const;
  Routine C_ForgetShownAward();
  void ShowEndTray();
  Routine C_AnnounceNewPiece();
  bool sequenceDone_ = false;
  bool opened_ = false;
  bool markerToClear_ = false;
};

// Builds the hidden experience canvas (full screen, above the activity, taking
// every tap while shown) under `parent` (null: a root canvas) and returns its
// controller.
GiveExpController* BuildExpCanvas(SceneObject* parent);
