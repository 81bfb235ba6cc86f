// The desktop program's test program: runs the tests, or measures the main
// window for the scale-factor test when started as its child.
#include <gtest/gtest.h>

#include <QtGlobal>

#include "tests/app/scale_probe.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!qEnvironmentVariableIsEmpty(app_testing::kScaleProbeVariable)) return app_testing::RunScaleProbe();
  return RUN_ALL_TESTS();
}
