#include "access/AccessOptions.h"

#include "model/DataManager.h"

bool AccessOptions::ShapeFeedback() { return DataManager::Existe(SHAPE_FEEDBACK, false); }
void AccessOptions::SetShapeFeedback(bool on) { DataManager::Guardar(SHAPE_FEEDBACK, on); }
bool AccessOptions::LeftHanded() { return DataManager::Existe(LEFT_HANDED, false); }
void AccessOptions::SetLeftHanded(bool on) { DataManager::Guardar(LEFT_HANDED, on); }

float AccessOptions::HandX(float x, float width) { return LeftHanded() ? width - x : x; }
