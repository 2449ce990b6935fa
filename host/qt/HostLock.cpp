// The main program's lock file.
#include "host/qt/HostLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kestrin::qt {

HostLock::HostLock(const std::string& folder) : path_(folder + "/Kestrin.lock") {
  int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    error_ = "cannot open " + path_ + ": " + std::strerror(errno);
    return;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    error_ = errno == EWOULDBLOCK ? path_ + " is held by another running Kestrin"
                                  : "cannot lock " + path_ + ": " + std::strerror(errno);
    ::close(fd);
    return;
  }
  // The holder's process id, for a person who looks.
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) (void)!::write(fd, pid.data(), pid.size());
  fd_ = fd;
}

HostLock::~HostLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the file gives the lock back
}

}  // namespace kestrin::qt
