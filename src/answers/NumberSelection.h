#pragma once
// The answer slot: the number typed so far (at most three digits), shown in a
// label, with a border coloured for empty, selected and wrong; after a wrong
// pick of the two-answer variant it shows the right answer, marked as such.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class Image;
class Text;

class NumberSelection : public Component {
 public:
  Color nonSelected = Color::White();
  Color selected = Color::White();
  Color wrongAnswer = Color::White();
  Color rightAnswer = Color::White();  // border and digits of a shown answer
  Ref<Image> border;
  Ref<Image> background;
  Ref<Text> number;
  int value = 0;
  bool isEmpty = true;
  bool isSelected = false;
  bool markedAsWrong = false;
  bool markedAsAnswer = false;

  // Appends a digit, or fills an empty slot (or one holding 0) with a whole
  // number. The slot refuses a fourth digit.
  void AddNumber(int numero);
  void RemoveNumber();
  void Clean();
  void Select();
  void Deselect();
  void MarkAsWrong();
  // Writes the right answer in, marked as the answer (until Clean or Select).
  void ShowAnswer(int answer);

  uint32_t PointerEventMask() const override { return kPointerClick; }
  void OnPointerClick(PointerEventData& e) override;

 protected:
  void OnStart() override;

 private:
  void SetBorder(Color c);
  void SetLabel(const std::string& s);
};
