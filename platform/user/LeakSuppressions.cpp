// Fontconfig keeps a process-wide cache that it never frees; Qt's text drawing makes it once.
// Leak checking of programs and tests that draw text ignores that one cache.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
