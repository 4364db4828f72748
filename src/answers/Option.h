#pragma once
// One offered answer of the two-option variant, with a glow for "this was the
// right one" and one for "this was wrong".

#include "platform/core/Component.h"

class Image;
class OptionsManager;
class Text;

class Option : public Component {
 public:
  Ref<Image> baseImage;
  Ref<Image> shineCorrect;
  Ref<Image> shineWrong;
  Ref<Text> text;
  int sol = 0;
  bool selected = false;
  int index = 0;
  Ref<OptionsManager> manager;

  void B_Select();
  void SetOption(int val);
  void SetUIAs(bool correct);
  void Select(bool correct);
  void Deselect();
  void SetManagerAndIndex(OptionsManager* om, int index_);

 protected:
  void OnStart() override { selected = false; }
};
