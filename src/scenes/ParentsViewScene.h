#pragma once
// "ParentsView": for grown-ups, behind the parental gate. Every fact of the
// playing child as a 9 x 10 grid coloured and marked by fluency, the five
// hardest facts, time played per day for 14 days, and a CSV export into the
// data folder. Nothing leaves the device. Its "Move a child" panel exports the
// child's progress as one file and imports a child from one (ChildTransfer).

#include <string>

class ParentalGate;
class SceneObject;

class ParentsViewScene {
 public:
  static void Register();
  // The settings panel's "For parents" button; it asks `gate` first.
  static SceneObject* AddSettingsButton(SceneObject* settingsCard, ParentalGate* gate);
  // Fills the playing child's records with a varied, repeatable history
  // (developer scene "DevParentsView", pictures); only when they are empty.
  static void SeedVariedHistory(unsigned seed);
  // A progress file to import has arrived (the browser's file picker, through
  // WebFiles): the import's outcome shows on the panel, or when it next opens.
  static void FileArrived(const std::string& path);
};
