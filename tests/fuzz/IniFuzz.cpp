// Ini files: any bytes read without harm; written back untouched they are the
// same bytes; and every value read, written into a new file, reads back the
// same from it.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/IniFile.h"

namespace {

// A folder of this process in memory where there is one (writes fsync).
std::string Folder() {
  static const std::string folder = [] {
    std::filesystem::path base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    auto p = base / ("kestrin-inifuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(p);
    return p.string() + "/";
  }();
  return folder;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kestrin::TIniFile;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string source = Folder() + "in.ini", copy = Folder() + "copy.ini";
  std::ofstream(source, std::ios::binary | std::ios::trunc) << text;
  std::filesystem::remove(copy);

  TIniFile ini(source);
  ini.UpdateFile();
  if (Read(source) != text) __builtin_trap();  // nothing written: the same bytes

  TIniFile fresh(copy);
  for (const auto& section : ini.ReadSections())
    for (const auto& key : ini.ReadSection(section))
      fresh.WriteString(section, key, ini.ReadString(section, key, ""));
  fresh.UpdateFile();
  const TIniFile reread(copy);
  for (const auto& section : ini.ReadSections())
    for (const auto& key : ini.ReadSection(section))
      if (reread.ReadString(section, key, "\x01missing") != ini.ReadString(section, key, ""))
        __builtin_trap();
  return 0;
}
