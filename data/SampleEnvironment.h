// Writes a complete sample environment into a folder: the Windows folder with
// the settings files, the data folder with the menu definitions, group files
// and the database, and the (empty) client and program folders.
#pragma once

#include <cstdint>
#include <string>

namespace kestrin::sample {

inline constexpr uint64_t kSampleSeed = 20261231;

struct TSampleOptions {
  std::string Dir;  // made absolute; created when missing
  int Scale = 1;    // multiplies companies, funds, series and the years of data
  uint64_t Seed = kSampleSeed;
};

// Paths of the written environment, absolute; folders end with "/".
struct TSampleLayout {
  std::string Root, Windows, Data, Client, Program;
};

TSampleLayout SampleLayout(const std::string& dir);

// The ini texts (CRLF line ends), exposed for the documentation and tests.
std::string SharedSettingsText(const TSampleLayout& l);   // MKCFG.INI
std::string PathFileText(const TSampleLayout& l);         // BBSPATH.INI
std::string ProgramSettingsText(const TSampleLayout& l);  // Kestrin.ini
std::string MainProgramIniText();                         // KSTN.INI

// Writes everything; files are replaced whole (a temporary file, then rename).
// Throws std::exception with a message naming the file on failure.
TSampleLayout WriteSampleEnvironment(const TSampleOptions& options);

}  // namespace kestrin::sample
