// Fixture for the support library's tests: every test starts from the default
// settings (never the machine's locale) with Epoch 1956, the epoch of 2026, and
// the built-in code pages, and leaves them so.
#pragma once

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/codepage.h"
#include "support/settings.h"

namespace testing_support {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

  static void Reset() {
    support::ResetSettings();
    support::Settings().Epoch = 1956;
    platform::RestoreDefaultCodePages();
    platform::ClearFixedToday();
  }

  // The date settings a case runs with.
  static void UseDates(int date_type, bool century_on) {
    support::Settings().DateType = static_cast<uint8_t>(date_type);
    support::Settings().CenturyOn = century_on;
  }
};

}  // namespace testing_support
