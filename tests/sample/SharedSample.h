// The sample environment the tests share. kestrin-sample writes it once per
// build folder into KESTRIN_TEST_SAMPLE_DIR, and again when the program has
// changed; on the server backend it is loaded once into the test run's
// database server. The CTest fixtures "sample" and "sample_server" (the
// program kestrin-test-sample) do both before the tests that read them start;
// a test program run on its own does what is missing itself. Writers hold a
// file lock, so processes started side by side wait for the first.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "data/SampleEnvironment.h"
#include "data/SampleServer.h"
#include "services/datastore/DataStore.h"
#include "tests/pgserver/PgTestServer.h"

namespace kestrin::testing {

// An exclusive lock on a file (created when missing), held for the object's life.
class TFileLock {
 public:
  explicit TFileLock(const std::string& path) : fd_(::open(path.c_str(), O_CREAT | O_RDWR, 0644)) {
    if (fd_ < 0) throw std::runtime_error("cannot open the lock file " + path);
    ::flock(fd_, LOCK_EX);
  }
  ~TFileLock() { ::close(fd_); }
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  int fd_;
};

inline std::string SlurpOrEmpty(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The generator program of the build folder.
inline std::string SampleProgram() {
  return std::string(KESTRIN_BIN_DIR) + "/kestrin-sample";
}

// What changes when the generator is rebuilt: its size and modification time.
inline std::string ProgramStamp(const std::string& program) {
  struct stat st {};
  if (::stat(program.c_str(), &st) != 0) throw std::runtime_error(program + " is missing");
  return std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

// The shared SQLite sample: written unless the folder holds what the current
// generator wrote (the stamp file is written last).
inline sample::TSampleLayout SharedSample() {
  namespace fs = std::filesystem;
  const std::string dir = KESTRIN_TEST_SAMPLE_DIR;
  const std::string done = dir + "/.written";
  const std::string program = SampleProgram();
  TFileLock lock(dir + ".lock");
  const std::string stamp = ProgramStamp(program);
  if (SlurpOrEmpty(done) != stamp) {
    fs::remove_all(dir);
    const std::string cmd = "'" + program + "' '" + dir + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      throw std::runtime_error(program + " could not write the sample environment to " + dir);
    std::ofstream(done, std::ios::binary) << stamp;
  }
  return sample::SampleLayout(dir);
}

// The shared sample on the test run's database server: a copy of the
// environment whose data folder holds a connection file in place of the
// database. It is loaded once per server (the server's folder is new for
// every test run). Ends the program as skipped when there is no server.
inline sample::TSampleLayout SharedServerSample() {
  namespace fs = std::filesystem;
  const sample::TSampleLayout file = SharedSample();
  const std::string conn = ServerConnInfo();
  const std::string dir = std::string(KESTRIN_TEST_SAMPLE_DIR) + "-pg";
  const std::string done = dir + "/.loaded";
  TFileLock lock(dir + ".lock");
  const sample::TSampleLayout l = sample::SampleLayout(dir);
  if (SlurpOrEmpty(done) == conn) return l;
  fs::remove_all(dir);
  fs::create_directories(dir);
  ServerExec("DROP DATABASE IF EXISTS kestrin_sample");
  ServerExec("CREATE DATABASE kestrin_sample");
  sample::CopyDatabaseToServer(file.Data + kDataBaseFileName, ServerConnInfo("kestrin_sample"));
  // Every file but the database and the stamp, with the paths pointing into the copy.
  const std::string from = file.Root, to = l.Root;
  for (const auto& f : fs::recursive_directory_iterator(from)) {
    const fs::path rel = fs::relative(f.path(), from);
    if (f.is_directory()) {
      fs::create_directories(to + rel.string());
      continue;
    }
    const std::string name = f.path().filename().string();
    if (name == kDataBaseFileName || name == ".written") continue;
    std::string text = SlurpOrEmpty(f.path().string());
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    std::ofstream(to + rel.string(), std::ios::binary) << text;
  }
  sample::WriteConnectionFile(l.Data, ServerConnInfo("kestrin_sample"));
  std::ofstream(done, std::ios::binary) << conn;
  return l;
}

}  // namespace kestrin::testing
