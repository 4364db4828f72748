#pragma once
// One language the player can choose: the code given to CambiarIdioma, its
// flag, and its name written in that language (a child reads "Deutsch", not
// "German", to find their own language).

#include <string>

#include "platform/media/Sprite.h"

struct LanguageSO {
  std::string langCode;
  SpriteRef langFlagSprite;
  std::string nativeName;
};
