#pragma once
// "ProfilePicker": who is playing? One card per child (colour, name and the
// robot as that child dressed it); a tap opens that child's saved data and
// goes on to the menu. Adding and deleting a child ask the parental gate.
// It opens after the logos only when the device has more than one child.

#include <string>

class ProfilePickerScene {
 public:
  static void Register();
  // Switches to a child and applies its own language and sound choices.
  static bool PlayAs(int profileId);
  // A child's name as shown ("Child 2" for one without a name).
  static std::string DisplayName(int profileId);
};
