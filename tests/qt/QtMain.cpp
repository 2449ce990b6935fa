// The Qt application of the desktop-host tests, set up once for all of them.
#include "QtFixture.h"

namespace {
[[maybe_unused]] auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new kestrin::qt::testing::QtEnvironment);
}
