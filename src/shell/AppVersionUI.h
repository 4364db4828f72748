#pragma once
// A label with the installed program's version, "v1.0.0".

#include "platform/core/Component.h"
#include "platform/system/Device.h"
#include "platform/ui/Text.h"

class AppVersionUI : public Component {
 public:
  Ref<Text> versionText;  // none: the label on this object

  void SetVersionText(const std::string& version) {
    if (!versionText) versionText = owner()->GetComponent<Text>();
    if (versionText) versionText->SetText("v" + version);
  }

 protected:
  void OnEnable() override { SetVersionText(Device::versionText()); }
};
