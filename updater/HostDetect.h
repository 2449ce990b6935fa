// Whether the main program is running. Its desktop host holds an exclusive flock on
// "Kestrin.lock" in the Windows folder for as long as its main window titled "Kestrin"
// exists; where a display exists, the top-level windows are searched for that exact
// title as well.
#pragma once

#include <string>

namespace kestrin::updater {

// True when another open file description holds a lock on "Kestrin.lock" in
// `windowsFolder`: a non-blocking exclusive flock attempt fails. A lock we get is given
// back at once; a missing lock file means no host is running.
bool HostLockHeld(const std::string& windowsFolder);

// True when the X display `displayName` (nullptr: $DISPLAY) has a top-level window whose
// _NET_WM_NAME or WM_NAME is exactly `title`. Windows under a window manager's frame are
// found through their WM_STATE. False when no display can be opened or the updater was
// built without Xlib.
bool TopLevelWindowExists(const char* displayName, const std::string& title);

// Whether window search by title is built in (Xlib was found at build time).
bool WindowSearchBuiltIn();

// The main program counts as running when its host's lock is held, or when $DISPLAY is
// set and a top-level window is titled exactly "Kestrin".
bool MainProgramRunning(const std::string& windowsFolder);

}  // namespace kestrin::updater
