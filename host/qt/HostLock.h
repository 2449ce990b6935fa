// The main program's lock: while the main window exists the process holds an
// exclusive flock on "Kestrin.lock" in the Windows folder, which is how the
// updater knows the main program runs.
#pragma once

#include <string>

namespace kestrin::qt {

class HostLock {
 public:
  // Takes the lock in folder (the lock file is made when missing). A lock
  // that cannot be taken is reported by Held() and Error(); the program runs on.
  explicit HostLock(const std::string& folder);
  ~HostLock();
  HostLock(const HostLock&) = delete;
  HostLock& operator=(const HostLock&) = delete;

  bool Held() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }
  const std::string& Path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
  std::string error_;
};

}  // namespace kestrin::qt
