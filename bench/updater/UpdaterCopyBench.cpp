// The updater's copy pass next to `cp -u --preserve=timestamps`, measured in the same run
// on fresh copies of the same trees: an update folder of small files and an installation in
// which half of them are stale. Prints each round and the median ratio (ours / cp).
//   UpdaterCopyBench [FILES=10000] [ROUNDS=7] [WORK_FOLDER=$TMPDIR]
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "updater/UpdaterCore.h"

// Passed to posix_spawnp in Run, so each spawned cp gets this program's environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using kestrin::updater::CopyPass;
using kestrin::updater::TUpdaterFolders;

// Stale installed files get kOld and every update file gets kNew, one hour later, so both cp -u
// and the copy pass see each odd file as older than its update.
constexpr std::time_t kOld = 1700000000;
constexpr std::time_t kNew = kOld + 3600;

void Fail(const std::string& what) {
  std::fprintf(stderr, "UpdaterCopyBench: %s\n", what.c_str());
  std::exit(1);
}

// The stream is closed at the end of the inner scope before utimensat runs, so its final flush
// cannot move the modification time set afterwards; both access and modification times become
// mtime.
void Write(const fs::path& path, size_t size, char fill, std::time_t mtime) {
  {
    std::ofstream out(path, std::ios::binary);
    out << std::string(size, fill);
    if (!out) Fail("cannot write " + path.string());
  }
  struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) Fail("cannot set time " + path.string());
}

// Takes args by value so data() yields the writable char* that posix_spawnp wants; argv[0] is
// looked up on PATH. Returns the child's exit code, or -1 when the spawn fails or the child did
// not exit normally.
int Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// Content and modification time of every file of two folders agree.
bool SameTrees(const fs::path& a, const fs::path& b) {
  // Compares size and whole-second modification time of each entry of a with the same name in b,
  // one level deep only.
  size_t count = 0;
  for (const auto& entry : fs::directory_iterator(a)) {
    fs::path other = b / entry.path().filename();
    struct stat sa, sb;
    if (::stat(entry.path().c_str(), &sa) != 0 || ::stat(other.c_str(), &sb) != 0) return false;
    if (sa.st_size != sb.st_size || sa.st_mtim.tv_sec != sb.st_mtim.tv_sec) return false;
    ++count;
  }
  // Every name of a was found in b, so equal counts mean b holds no extra entries.
  return count == static_cast<size_t>(std::distance(fs::directory_iterator(b), {}));
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
  // mkdtemp replaces the XXXXXX in place, so pattern becomes the work folder's path.
  std::string pattern =
      ((argc > 3 ? fs::path(argv[3]) : fs::temp_directory_path()) / "kstn-bench-XXXXXX").string();
  if (files <= 0 || rounds <= 0 || ::mkdtemp(pattern.data()) == nullptr) Fail("bad arguments");
  const fs::path work = pattern;
  const fs::path source = work / "update";
  const fs::path installed = work / "installed";
  fs::create_directories(source);
  fs::create_directories(installed);

  // Small files of 200 bytes to 4 KiB; every odd one is stale in the installation.
  std::vector<std::string> names;
  for (int i = 0; i < files; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "file%05d.dat", i);
    names.push_back(name);
    // Sizes run from 200 to 4099 bytes; for example, i = 1 gives 200 + 7919 % 3900 = 319 bytes,
    // and its stale copy gets 319 / 2 + 1 = 160 bytes of 'o'.
    size_t size = 200 + static_cast<size_t>(i * 7919 % 3900);
    Write(source / name, size, 'n', kNew);
    if (i % 2 == 0) {
      Write(installed / name, size, 'n', kNew);
    } else {
      Write(installed / name, size / 2 + 1, 'o', kOld);
    }
  }
  // files / 2 is the number of odd indices: for 5 files, indices 1 and 3 are stale.
  std::printf("%d files, %d stale, %d rounds, in %s\n", files, files / 2, rounds, work.c_str());

  std::vector<double> ratios;
  for (int round = 0; round < rounds; ++round) {
    const fs::path ours = work / ("ours" + std::to_string(round));
    const fs::path theirs = work / ("cp" + std::to_string(round));
    // Two fresh copies of the installation per round, with times kept by -a, so both tools start
    // from identical stale trees.
    if (Run({"cp", "-a", installed.string(), ours.string()}) != 0 ||
        Run({"cp", "-a", installed.string(), theirs.string()}) != 0) {
      Fail("cannot prepare the trees");
    }
    // -u makes cp skip every file whose target is not older, leaving only the odd ones to copy.
    std::vector<std::string> cp = {"cp", "-u", "--preserve=timestamps", "-t", theirs.string()};
    for (const std::string& name : names) cp.push_back((source / name).string());

    double oursSeconds = 0;
    double cpSeconds = 0;
    size_t copied = 0;
    for (int turn = 0; turn < 2; ++turn) {
      // Even rounds run the copy pass first and odd rounds run cp first, so neither always gains
      // from the cache the other warmed.
      if ((turn == 0) == (round % 2 == 0)) {
        TUpdaterFolders folders{source.string() + "/", ours.string() + "/", "CHKKSTN"};
        auto start = std::chrono::steady_clock::now();
        copied = CopyPass(folders).Copied.size();
        oursSeconds = Seconds(std::chrono::steady_clock::now() - start);
      } else {
        auto start = std::chrono::steady_clock::now();
        if (Run(cp) != 0) Fail("cp failed");
        cpSeconds = Seconds(std::chrono::steady_clock::now() - start);
      }
    }
    if (copied != static_cast<size_t>(files / 2)) Fail("the pass copied " + std::to_string(copied));
    if (!SameTrees(ours, theirs)) Fail("the two installations differ after the round");
    ratios.push_back(oursSeconds / cpSeconds);
    std::printf("round %d: copy pass %.3f s, cp -u %.3f s, ratio %.2f\n", round + 1, oursSeconds,
                cpSeconds, ratios.back());
    fs::remove_all(ours);
    fs::remove_all(theirs);
  }
  fs::remove_all(work);
  std::sort(ratios.begin(), ratios.end());
  // With an even count this takes the upper middle value; for 7 rounds it is index 3, the fourth
  // of seven.
  double median = ratios[ratios.size() / 2];
  std::printf("ratio copy pass / cp -u (median of %d): %.2f  [goal: <= 1.00]\n", rounds, median);
  // The exit code is 0 whether or not the goal is met; only failed checks exit with 1.
  return 0;
}
