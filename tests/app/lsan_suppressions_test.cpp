// Leaks the sanitizer build must not count against the program: fontconfig,
// which Qt's font database loads, keeps its caches until the process ends.
// (Not a test; it lives here so the test program links it.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
