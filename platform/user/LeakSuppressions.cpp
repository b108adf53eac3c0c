// Fontconfig keeps a process-wide cache that it never frees; Qt's text drawing makes it once.
// Leak checking of programs and tests that draw text ignores that one cache. libx264 loses a
// small block each time it refuses to open at a picture size it cannot code, which the codec
// probes' test sizes make it do.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libx264.so\n";
}
