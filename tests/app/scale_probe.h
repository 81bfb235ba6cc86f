// The child side of the scale-factor test: the test program started with
// TOMEKEEP_SCALE_PROBE set makes the main window at the scale factor of its
// environment, prints "SCALE" and the window's width and height in logical
// and in device pixels, and ends without running any test.
#pragma once

namespace app_testing {

inline constexpr char kScaleProbeVariable[] = "TOMEKEEP_SCALE_PROBE";

// Measures the window and prints its sizes; the exit status.
int RunScaleProbe();

}  // namespace app_testing
