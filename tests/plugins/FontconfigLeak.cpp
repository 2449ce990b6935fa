// The system's fontconfig loses a few bytes while it parses its configuration
// files, in every process that uses fonts; the leak checker is told to ignore
// that library so the printing tests report only leaks of our own.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
