// GoogleTest main for window tests: one QApplication for the whole run, headless unless the
// caller chose a platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "calc/fpu.h"

int main(int argc, char** argv) {
  palvenor::InitFloatingPoint();  // as the program does before any calculation
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
