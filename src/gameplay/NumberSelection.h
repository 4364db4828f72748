#pragma once
// The answer slot: the number typed so far (at most three digits), shown in a
// label, with a border coloured for empty, selected and wrong.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Image;
class Text;

class NumberSelection : public Component {
 public:
  Color nonSelected = Color::White();
  Color selected = Color::White();
  Color wrongAnswer = Color::White();
  Ref<Image> border;
  Ref<Image> background;
  Ref<Text> number;
  int value = 0;
  bool isEmpty = true;
  bool isSelected = false;
  bool markedAsWrong = false;

  // Appends a digit, or fills an empty slot (or one holding 0) with a whole
  // number. The slot refuses a fourth digit.
  void AddNumber(int numero);
  void RemoveNumber();
  void Clean();
  void Select();
  void Deselect();
  void MarkAsWrong();

  uint32_t PointerEventMask() const override { return kPointerClick; }
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnStart() override;

 private:
  void SetBorder(Color c);
  void SetLabel(const std::string& s);
};
