#pragma once
// A fresh, in-memory saved-data store for each test, a fixed random seed and
// an English device.

#include <gtest/gtest.h>

#include "platform/system/Device.h"
#include "platform/system/Log.h"
#include "platform/system/Prefs.h"
#include "platform/system/Random.h"

class SavedDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs::OpenInMemory();
    Random::Seed(20261223);
    Device::OverrideSystemLanguage(SystemLanguage::English);
  }
  void TearDown() override {
    Prefs::OpenInMemory();
    Device::ClearSystemLanguageOverride();
  }
};
