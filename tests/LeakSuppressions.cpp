// Linked into every test program. Fontconfig and D-Bus keep their caches until the process ends, and
// D-Bus the bookkeeping of a connection whose private bus a test has already stopped: they are not
// ours to free, and whether LeakSanitizer sees the latter depends on the order the two end in.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
