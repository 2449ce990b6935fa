// The one export mark of Kestrin's libraries. Libraries built with hidden
// symbols (module libraries, plug-in packages, the statistics library) show
// only what carries it. Every class that crosses a library boundary carries it
// too: a polymorphic class made in one library and dynamic_cast, caught or
// derived from in another (a package opened with dlopen included) must have
// one type identity in the whole process, not a hidden copy per library.
#pragma once

#define KESTRIN_EXPORT __attribute__((visibility("default")))
