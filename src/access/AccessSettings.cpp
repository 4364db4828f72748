/*
 * Builds the access page inside a settings card and switches between it and the card's main page.
 * Each row reads and writes its option through a getter and setter pair, so the page keeps no copy
 * of the values. Build creates the page hidden; B_Open and B_Back then swap the two pages, and
 * enabling the card returns it to the main one. While the page is open, the update keeps the
 * speech row in step with availability.
 */
#include "access/AccessSettings.h"

#include <functional>
#include <string>

#include "access/AccessOptions.h"
#include "access/Speech.h"
#include "audio/AudioManager.h"
#include "localization/Localizator.h"
#include "look/SceneKit.h"
#include "look/UIKit.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/FocusFirst.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AnalyticsManager.h"
#include "uikit/ButtonAnimated.h"

namespace {

// One column of wide rows under the title, larger than the card's other
// rows: these are the options a child who needs them must find and read.
constexpr float kRowWidth = 1060, kRowHeight = 150, kFirstRowY = 200, kRowPitch = 175;
constexpr int kLabelSize = 62;

// Rows are placed downwards from the centre: index 0 sits at y 200 and index 3 at 200 - 3 * 175 =
// -325. With a height of 150, that leaves 25 between rows.
SceneObject* Row(SceneObject* page, const std::string& name, const std::string& label, int index,
                 std::function<bool()> get, std::function<void(bool)> set, const std::string& analytics) {
  auto r = UIKit::CheckRow(page, name, label, {0.5f, 0.5f}, {0, kFirstRowY - index * kRowPitch},
                           {kRowWidth, kRowHeight}, kLabelSize);
  Localizator::Add(r.label);
  r.check->SetEnabled(get());
  // The listener holds a Ref and tests it before use, since the image may be gone by the time of a
  // click.
  Ref<Image> checkRef(r.check);
  r.button->OnClickFunction.AddListener([checkRef, get, set, analytics] {
    // The stored value is read at click time, so a change made elsewhere is flipped correctly.
    // Switching speech on reports "settings_speech_on".
    const bool now = !get();
    set(now);
    AudioManager::PlayButtonForwardEffect();
    if (checkRef) checkRef->SetEnabled(now);
    AnalyticsManager::SendAction(GameAnalyticScene::home, analytics + (now ? "_on" : "_off"));
  });
  return r.object;
}

}  // namespace

AccessSettings* AccessSettings::Build(SceneObject* card, SceneObject* mainPage) {
  SceneObject* page = SceneObject::CreateUI("AccessPage", card);
  page->transform().SetStretch();
  Text* title = SceneKit::Label(page, "Title", "Access", 76, {0.5f, 1}, {0, -85}, {760, 110});
  title->autoSize = true;
  title->minFontSize = 48;
  Localizator::Add(title);
  auto back = UIKit::AnimatedRoundButton(page, "BackButton", "icon_back", {0, 1}, {105, -95}, 130, Palette::Blue);

  auto* self = card->AddComponent<AccessSettings>();
  self->page = page;
  self->mainPage = mainPage;
  Rows& r = self->rows;
  r.shapeFeedback = Row(page, "ShapeFeedback", "Ticks and crosses", 0, &AccessOptions::ShapeFeedback,
                        &AccessOptions::SetShapeFeedback, "settings_shapeFeedback");
  r.leftHanded = Row(page, "LeftHanded", "Left-handed", 1, &AccessOptions::LeftHanded, &AccessOptions::SetLeftHanded,
                     "settings_leftHanded");
  r.largerText = Row(page, "LargerText", "Larger text", 2, &AccessOptions::LargerText, &AccessOptions::SetLargerText,
                     "settings_largerText");
  r.speech = Row(page, "Speech", "Read aloud", 3, &AccessOptions::Speech, &AccessOptions::SetSpeech, "settings_speech");
  // The row is always created and only hidden, so the update can show it later without rebuilding
  // the page.
  r.speech->SetActive(Speech::Available());
  r.shapeFeedback->AddComponent<FocusFirst>();  // the keyboard lands on the first option, not on "back"

  Ref<AccessSettings> ref(self);
  back.animated->OnClickFunction.AddListener([ref] {
    if (ref) ref->B_Back();
  });
  page->SetActive(false);
  return self;
}

void AccessSettings::B_Open() {
  if (IsOpen()) return;
  AudioManager::PlayButtonForwardEffect();
  if (mainPage) mainPage->SetActive(false);
  if (page) page->SetActive(true);
}

// The open check keeps a repeated call from playing the back sound again.
void AccessSettings::B_Back() {
  if (!IsOpen()) return;
  AudioManager::PlayButtonBackEffect();
  ShowMainPage();
}

bool AccessSettings::IsOpen() const { return page && page->activeSelf(); }

void AccessSettings::ShowMainPage() {
  if (page) page->SetActive(false);
  if (mainPage) mainPage->SetActive(true);
}

// Enabling the card always starts on the main page, silently, even if it was last left on the
// access page.
void AccessSettings::OnEnable() { ShowMainPage(); }

void AccessSettings::OnUpdate() {
  // A browser's voices arrive a little after the page, and the language may
  // change: the reading-aloud row follows them while the page is open.
  if (!rows.speech || !IsOpen()) return;
  const bool show = Speech::Available();
  // Calls SetActive only when availability has changed, not on every frame.
  if (rows.speech->activeSelf() != show) rows.speech->SetActive(show);
}
