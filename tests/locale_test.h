// A fixture for tests of the calculator's texts: each test runs under the
// default locale it sets and leaves the C locale behind; and the text of the
// error a calculation raises.
#pragma once

#include <gtest/gtest.h>

#include <QLocale>
#include <string>

#include "app/field_text.h"

// Runs a test under a given default locale and restores the C locale after it.
class LocaleTest : public ::testing::Test {
 protected:
  void SetUp() override { QLocale::setDefault(QLocale::c()); }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// The full text of the error the calculation raises, or "" when it returns.
template <class Action>
std::string errorOf(Action action) {
  try {
    action();
  } catch (const Varnholt::Exception& e) {
    return e.toString();
  }
  return "";
}
