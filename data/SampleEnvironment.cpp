// The sample environment's folders, settings files, menu and group files, database.
#include "data/SampleEnvironment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <stdexcept>
#include <utility>
#include <vector>

#include "data/SampleDatabase.h"
#include "data/SampleTables.h"
#include "platform/IniFile.h"
#include "services/datastore/DataStore.h"

namespace kestrin::sample {

namespace fs = std::filesystem;

namespace {

using TSection = std::pair<std::string, std::vector<std::pair<std::string, std::string>>>;

// Renders sections as ini text with CRLF line ends, keeping keys in the order given. A section A
// with key k=v gives the line [A], the line k=v and an empty line, each ended by CRLF.
std::string IniText(std::initializer_list<TSection> sections) {
  std::string s;
  for (const auto& [name, keys] : sections) {
    s += "[" + name + "]\r\n";
    for (const auto& [k, v] : keys) s += k + "=" + v + "\r\n";
    s += "\r\n";
  }
  return s;
}

// Adds a trailing slash when it is missing; an empty path becomes "/".
std::string Folder(const fs::path& p) {
  std::string s = p.string();
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

}  // namespace

// weakly_canonical resolves the part of the path that exists and normalises the rest, so the
// layout can be computed before the folders exist. All five entries end with a slash, so file
// names can be appended directly.
TSampleLayout SampleLayout(const std::string& dir) {
  const fs::path root = fs::weakly_canonical(fs::absolute(dir));
  return {Folder(root), Folder(root / "windows"), Folder(root / "data"), Folder(root / "client"),
          Folder(root / "program")};
}

std::string SharedSettingsText(const TSampleLayout& l) {
  return IniText({{"MKCFG", {{"PATH", l.Windows}}},
                  {"EMKCFG",
                   {{"NENU", "0103;0104;0105;XXXX;0200;0201;0202;XXXX;0306;0400;0401;0402;"},
                    {"DATEFMT", "00"},
                    {"NA", "0 "},
                    {"DEC", "-1"},
                    {"COM", "1"},
                    {"GDEFW", "120"},
                    {"GAUTO", "0"},
                    {"SROW", "1"},
                    {"SCOL", "1"},
                    {"ACHECK", "0"},
                    {"RANG_D", "30"},
                    {"RANG_W", "24"},
                    {"RANG_M", "12"},
                    {"RANG_Q", "8"},
                    {"RANG_Y", "4"}}},
                  {"FONT",
                   {{"CHARSET", "136"},
                    {"COLOR", "-2147483640"},
                    {"NAME", "細明體"},
                    {"SIZE", "9"},
                    {"HEIGHT", "-12"},
                    {"fsBold", "0"},
                    {"fsItalic", "0"},
                    {"fsUnderline", "0"},
                    {"fsStrikeOut", "0"}}}});
}

std::string PathFileText(const TSampleLayout& l) {
  return IniText({{"PATH", {{"DBF", l.Data}, {"CLIENT", l.Client}}}});
}

std::string ProgramSettingsText(const TSampleLayout& l) {
  // FileName names KSTN.INI in the Windows folder, the file written from MainProgramIniText.
  return IniText({{"INI", {{"FileName", l.Windows + "KSTN.INI"}, {"ProgramPath", l.Program}}}});
}

std::string MainProgramIniText() {
  return IniText({{"Common", {{"LocalPort", "600"}}}});
}

TSampleLayout WriteSampleEnvironment(const TSampleOptions& options) {
  // Scale is checked before anything is written, so a bad value leaves the folder untouched.
  if (options.Scale < 1)
    throw std::invalid_argument("the scale must be a whole number of 1 or more");
  const TSampleLayout l = SampleLayout(options.Dir);
  // Creating the subfolders also creates the root.
  for (const auto& d : {l.Windows, l.Data, l.Client, l.Program}) fs::create_directories(d);

  // The settings, menu and group files are written before the database, so they stay in place if
  // the database build fails.
  WriteFileAtomically(l.Windows + "MKCFG.INI", SharedSettingsText(l));
  WriteFileAtomically(l.Windows + "BBSPATH.INI", PathFileText(l));
  WriteFileAtomically(l.Windows + "Kestrin.ini", ProgramSettingsText(l));
  WriteFileAtomically(l.Windows + "KSTN.INI", MainProgramIniText());
  for (const auto& m : SampleMenus()) {
    WriteFileAtomically(l.Data + MenuFileName(m), MenuFileText(m));
    WriteFileAtomically(l.Data + GroupFileName(m), GroupFileText(m));
  }

  // The database is built beside its final name and renamed over it when complete.
  std::string tmpl = l.Data + ".kestrin-db-XXXXXX";
  // mkstemp rewrites the XXXXXX in place, so it needs a writable NUL-terminated buffer.
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  // The temporary file sits in the data folder itself, so the final rename stays on one file
  // system and replaces any old database in a single step. The descriptor is closed at once
  // because SQLite reopens the file by name.
  const int fd = mkstemp(name.data());
  if (fd < 0)
    throw std::runtime_error("Cannot create a file in " + l.Data + ": " + std::strerror(errno));
  ::close(fd);
  const std::string tmp = name.data();
  try {
    // SQLite treats the empty temporary file as a new database. mkstemp made the file readable by
    // its owner only, so it is opened up to 0644 before being renamed over the final name.
    WriteSampleDatabase(tmp, options.Seed, options.Scale);
    ::chmod(tmp.c_str(), 0644);
    fs::rename(tmp, l.Data + kDataBaseFileName);
  } catch (...) {
    ::unlink(tmp.c_str());
    throw;
  }
  return l;
}

}  // namespace kestrin::sample
