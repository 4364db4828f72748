/*
 * Registers the company splash and builds it when the scene is loaded: a canvas with logo and two
 * lines of text, an Animator that plays on it, and a CompanySceneManager placed beneath it.
 */
#include "scenes/CompanyScene.h"

#include "look/Names.h"
#include "look/SceneKit.h"
#include "platform/core/Scenes.h"
#include "platform/ui/Animator.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "scenes/PersistentServices.h"
#include "shell/CompanySceneManager.h"

void BuildCompanyScene() {
  SpawnPersistentServices();
  // Above the launch logo, fading in over it.
  SceneObject* canvas = SceneKit::CanvasRoot("CompanyCanvas", SortOrder::Logos, Palette::Cream);
  // Starts fully transparent, so the launch logo below stays visible until the alpha is raised;
  // the group covers the logo and both texts together.
  canvas->AddComponent<CanvasGroup>()->alpha = 0;
  SceneKit::Picture(canvas, "CompanyLogo", "sprites/shell/company_logo.svg", {0.5f, 0.5f}, {0, 80}, {600, 400});
  Text* name =
      SceneKit::Label(canvas, "CompanyName", "Pelimbo", 110, {0.5f, 0.5f}, {0, -200}, {900, 150}, Palette::Night);
  name->bold = true;
  SceneKit::Label(canvas, "Presents", "games for curious minds", 44, {0.5f, 0.5f}, {0, -300}, {900, 70},
                  Palette::SkyDeep);
  canvas->AddComponent<Animator>()->LoadController("anim/companyLogo");
  SceneObject::Create("CompanySceneManager", canvas)->AddComponent<CompanySceneManager>();
}

void RegisterCompanyScene() {
  Scenes::Register(SceneName::Company, [] { BuildCompanyScene(); });
}
