// The look of the review prompt (AskReviewManager::Spawn).
#include "audio/AudioEffects.h"
#include "localization/Localizator.h"
#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "shell/AskReviewManager.h"
#include "shell/ParentalGate.h"

// Builds the prompt under one root: manager, dimmed panel, card with texts and buttons, then the
// animator and the gate. The manager receives its parts by direct assignment as they are made, so
// a part added here for its use must be assigned too.
SceneObject* AskReviewManager::Spawn(const std::function<void(SceneObject* card)>& drawRobot) {
  // Above every screen, below the curtains.
  SceneObject* root = SceneKit::CanvasRoot("AskReviewManager", SortOrder::Overlay, Color{0, 0, 0, 0});
  auto* manager = root->AddComponent<AskReviewManager>();
  manager->onShowEffect = AudioEffects::Get("panelShow");
  manager->onHideEffect = AudioEffects::Get("panelHide");

  SceneObject* panel = SceneObject::CreateUI("Panel", root);
  panel->transform().SetStretch();
  // The group starts at alpha 0, so the panel and what lies in it are invisible until the alpha is
  // raised.
  auto* group = panel->AddComponent<CanvasGroup>();
  group->alpha = 0;
  SceneObject* dim = SceneObject::CreateUI("Dim", panel);
  dim->transform().SetStretch();
  dim->AddComponent<Image>()->color = Color{Palette::Night.r, Palette::Night.g, Palette::Night.b, 0.55f};

  SceneKit::Panel(panel, "Card", {0.5f, 0.5f}, {0, 0}, {1300, 760});
  SceneObject* card = panel->Find("Card");
  // The robot on the left asks (drawn when the panel first opens); the
  // question, five stars and the answers on the right.
  manager->drawRobot_ = drawRobot;
  manager->card_ = card;
  SceneKit::Label(card, "Question", "Do you like the game?", 76, {0.5f, 1}, {200, -120}, {860, 110});
  SceneObject* stars = SceneObject::CreateUI("Stars", card);
  stars->transform().SetFixed({0.5f, 1}, {200, -270}, {700, 130});
  // The stars sit 135 apart, at -270, -135, 0, 135 and 270, with sizes 100, 115, 130, 115 and 100.
  // The middle one is also raised by 10, which gives the row a slight arch.
  for (int i = 0; i < 5; ++i) {
    const float size = i == 2 ? 130.f : (i == 1 || i == 3 ? 115.f : 100.f);
    SceneKit::Picture(stars, "Star" + std::to_string(i), "sprites/ui/icon_star.svg", {0.5f, 0.5f},
                      {(i - 2) * 135.f, i == 2 ? 10.f : 0.f}, {size, size}, true, Palette::Yellow);
  }
  SceneKit::Label(card, "Hint", "Tell us with a few stars!", 50, {0.5f, 1}, {200, -400}, {860, 80});
  // Offsets and widths belong together: Yes and Later are 300 apart and 280 wide, leaving 20
  // between them, and the narrower Never at 480 keeps the same gap.
  auto yes = SceneKit::BigButton(card, "Yes", "Yes", "icon_star", {0.5f, 0}, {-110, 120}, {280, 140}, Palette::Green);
  auto later = SceneKit::BigButton(card, "Later", "Later", "", {0.5f, 0}, {190, 120}, {280, 140}, Palette::Blue);
  auto never = SceneKit::BigButton(card, "Never", "Never", "", {0.5f, 0}, {480, 120}, {260, 140}, Palette::Grey,
                                   Palette::TextDark);
  // The lookups go by name and their results are used without a test, so "Question" and "Hint"
  // must match the names given to the labels above.
  for (Text* t : {panel->FindDeep("Question")->GetComponent<Text>(), panel->FindDeep("Hint")->GetComponent<Text>()})
    Localizator::Add(t);
  // Buttons are registered only if they have a label, so one built without text would be passed
  // over.
  for (auto* b : {&yes, &later, &never})
    if (b->label) Localizator::Add(b->label);
  // The listeners test this reference at each click, so they do nothing once the manager is gone.
  Ref<AskReviewManager> self = manager;
  yes.button->onClick.AddListener([self] {
    if (self) self->B_YesToReview();
  });
  later.button->onClick.AddListener([self] {
    if (self) self->B_AskLater();
  });
  never.button->onClick.AddListener([self] {
    if (self) self->B_Never();
  });

  auto* animator = root->AddComponent<Animator>();
  animator->LoadController("anim/askReviewPanel");
  // The animator is created after the manager, so it is assigned here and does not depend on the
  // lookup in OnCreate.
  manager->m_animator = animator;
  // Opening only plays FadeIn and never activates the panel directly, so the animator has to bring
  // it back.
  panel->SetActive(false);
  // The gate in front of the panel (still under the curtains).
  manager->parentalGate = ParentalGate::Build(root, 950);
  // B_YesToReview leads to the store only when parentalGate is set, so the assignment above is
  // needed for the Yes button to work.
  manager->parentalGate->owner()->name = "ReviewGate";
  return root;
}
