// Linked into every test program. Fontconfig and D-Bus keep their caches until the process ends: they
// are not ours to free. LeakSanitizer reports the D-Bus ones only now and then, in whichever test
// program talks to a bus, so every program ignores them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
