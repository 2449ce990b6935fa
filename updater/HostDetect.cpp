/*
 * Answers whether the main program runs with two probes. The first tries a non-blocking exclusive
 * flock on Kestrin.lock. The second, only when built with Xlib and $DISPLAY is non-empty, scans
 * each screen's top-level windows for an exact title. A top-level window whose own title does not
 * match and that lacks WM_STATE is taken as a frame, and its client is searched for up to three
 * levels down. X errors are ignored during the scan, and the previous handler is put back
 * afterwards.
 */
#include "updater/HostDetect.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "updater/UpdaterCore.h"

#ifdef KESTRIN_UPDATER_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace kestrin::updater {

bool HostLockHeld(const std::string& windowsFolder) {
  std::string path = windowsFolder + "/Kestrin.lock";
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  // A lock file that is missing or cannot be opened reads as "not running".
  if (fd < 0) return false;
  bool held = false;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    ::flock(fd, LOCK_UN);
  } else {
    // Only EWOULDBLOCK counts as held; any other flock error reads as not held.
    held = errno == EWOULDBLOCK;
  }
  ::close(fd);
  return held;
}

#ifdef KESTRIN_UPDATER_X11

namespace {

// Windows may vanish while we look; Xlib's default handler would end the program.
int IgnoreXErrors(Display*, XErrorEvent*) {
  return 0;
}

bool PropertyEquals(Display* display, Window window, Atom property, const std::string& title) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length is counted in 32-bit units, so up to 4096 bytes are read; a longer title leaves
  // `after` non-zero and can never match.
  if (XGetWindowProperty(display, window, property, 0, 1024, False, AnyPropertyType, &type, &format,
                         &count, &after, &data) != Success) {
    return false;
  }
  // The text must be 8-bit and exactly as long as the title: "Kestrin" needs count 7, so "Kestrin
  // - x" does not match.
  bool equal = data != nullptr && format == 8 && after == 0 && count == title.size() &&
               std::memcmp(data, title.data(), count) == 0;
  if (data != nullptr) XFree(data);
  return equal;
}

bool TitleIs(Display* display, Window window, const std::string& title, Atom netWmName) {
  return PropertyEquals(display, window, netWmName, title) ||
         PropertyEquals(display, window, XA_WM_NAME, title);
}

bool HasProperty(Display* display, Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A length of 0 fetches only the type; type None means the window has no such property.
  int rc = XGetWindowProperty(display, window, property, 0, 0, False, AnyPropertyType, &type,
                              &format, &count, &after, &data);
  if (data != nullptr) XFree(data);
  return rc == Success && type != None;
}

// The client window under a window manager's frame: the nearest descendant that has
// WM_STATE, searched a few levels deep.
Window ClientUnder(Display* display, Window frame, Atom wmState, int depth) {
  if (depth == 0) return None;
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, frame, &root, &parent, &children, &count)) return None;
  Window found = None;
  // All direct children are checked before any of them is descended into, so a shallower client
  // wins over a deeper one.
  for (unsigned int i = 0; i < count && found == None; ++i) {
    if (HasProperty(display, children[i], wmState)) found = children[i];
  }
  for (unsigned int i = 0; i < count && found == None; ++i) {
    found = ClientUnder(display, children[i], wmState, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

bool TopLevelWindowExists(const char* displayName, const std::string& title) {
  Display* display = XOpenDisplay(displayName);
  if (display == nullptr) return false;
  XErrorHandler previous = XSetErrorHandler(IgnoreXErrors);
  Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
  Atom wmState = XInternAtom(display, "WM_STATE", False);
  bool found = false;
  for (int screen = 0; screen < ScreenCount(display) && !found; ++screen) {
    Window root = RootWindow(display, screen);
    Window rootOut = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootOut, &parent, &children, &count)) continue;
    for (unsigned int i = 0; i < count && !found; ++i) {
      if (TitleIs(display, children[i], title, netWmName)) {
        found = true;
      } else if (!HasProperty(display, children[i], wmState)) {
        Window client = ClientUnder(display, children[i], wmState, 3);
        found = client != None && TitleIs(display, client, title, netWmName);
      }
    }
    if (children != nullptr) XFree(children);
  }
  // Flushes the requests so that errors still pending arrive while the ignoring handler is in
  // place.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  return found;
}

bool WindowSearchBuiltIn() {
  return true;
}

#else

bool TopLevelWindowExists(const char*, const std::string&) {
  return false;
}

// Without Xlib no window can be found, so only the lock probe decides.
bool WindowSearchBuiltIn() {
  return false;
}

#endif

bool MainProgramRunning(const std::string& windowsFolder) {
  if (HostLockHeld(windowsFolder)) return true;
  const char* display = std::getenv("DISPLAY");
  // The lock is probed first; the X scan opens a display only when the lock is free.
  return display != nullptr && *display != '\0' && TopLevelWindowExists(display, kMainWindowTitle);
}

}  // namespace kestrin::updater
