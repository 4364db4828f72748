#include "access/AccessOptions.h"

#include "model/DataManager.h"
#include "platform/system/Prefs.h"
#include "platform/ui/Text.h"

bool AccessOptions::ShapeFeedback() { return DataManager::Existe(SHAPE_FEEDBACK, false); }
void AccessOptions::SetShapeFeedback(bool on) { DataManager::Guardar(SHAPE_FEEDBACK, on); }
bool AccessOptions::LeftHanded() { return DataManager::Existe(LEFT_HANDED, false); }
void AccessOptions::SetLeftHanded(bool on) { DataManager::Guardar(LEFT_HANDED, on); }

bool AccessOptions::LargerText() { return DataManager::Existe(LARGER_TEXT, false); }
void AccessOptions::SetLargerText(bool on) {
  DataManager::Guardar(LARGER_TEXT, on);
  ApplyLargerText();
}
// Read-only when the key is missing: opening a child's store must not add
// entries to it (the option's default is written on its first toggle).
void AccessOptions::ApplyLargerText() {
  const bool on = Prefs::HasKey(LARGER_TEXT) && LargerText();
  TextGraphic::sizeScale = on ? kLargerTextScale : 1.0f;
}

bool AccessOptions::Speech() { return DataManager::Existe(SPEECH, false); }
void AccessOptions::SetSpeech(bool on) { DataManager::Guardar(SPEECH, on); }

float AccessOptions::HandX(float x, float width) { return LeftHanded() ? width - x : x; }
