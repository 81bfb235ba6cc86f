// Leaks the sanitizer build must not count against the program: fontconfig,
// which Qt's font database loads, keeps its caches until the process ends, and
// GLib, which the main window's sound system loads, fills tables in its
// library constructors that it never frees. GLib has no frame pointers, so such
// a leak's stack ends in GLib's allocator and only the library can be named;
// the sound layer's own leaks are checked with full stacks by the audio tests.
// (Not a test; it lives here so the test program links it.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libglib-2.0.so\n"; }
