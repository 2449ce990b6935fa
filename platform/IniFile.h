// Ini files: plain "[Section]" / "Key=Value" text in UTF-8. Sections and keys
// match without regard to ASCII case; writing keeps the order of the file and
// replaces the file atomically (temporary file in the same folder, then rename).
// Every line that was not written to goes back byte for byte, so a line the
// reader does not understand (such as "=PATH=x") never turns into a key.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kestrin {

class TIniFile {
 public:
  // Loads the file if it exists; a missing file reads as empty.
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
  // The section names in file order, and the keys of the first section of a
  // name, in file order (a key listed twice is listed twice).
  std::vector<std::string> ReadSections() const;
  std::vector<std::string> ReadSection(const std::string& section) const;
  bool SectionExists(const std::string& section) const;
  bool ValueExists(const std::string& section, const std::string& key) const;
  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& def) const;
  // A value that is not a whole number (after trimming blanks) gives the default.
  int ReadInteger(const std::string& section, const std::string& key, int def) const;
  // True when the text is "1" (other texts: false; missing: the default).
  bool ReadBool(const std::string& section, const std::string& key, bool def) const;

  // Changes the copy in memory; UpdateFile() writes it.
  void WriteString(const std::string& section, const std::string& key, const std::string& value);
  void WriteInteger(const std::string& section, const std::string& key, int value);
  void WriteBool(const std::string& section, const std::string& key, bool value);

  // Writes the whole file atomically. Throws EInOutError when it cannot.
  void UpdateFile() const;

 private:
  // One line of the file. raw is the line as it is written back, without its
  // "\n" (a "\r" before it stays part of raw); eol is false only for a last
  // line that had no line break.
  struct Line {
    std::string raw;
    bool eol = true;
  };
  struct Entry {
    std::string key;  // empty for a line that is not a key (comment, blank, unknown)
    std::string value;
    Line line;
  };
  struct Section {
    std::string name;
    Line header;
    std::vector<Entry> entries;
  };
  const Section* FindSection(const std::string& section) const;
  Section& SectionFor(const std::string& section);

  std::string fileName_;
  bool bom_ = false;
  std::vector<Entry> preamble_;
  std::vector<Section> sections_;
};

// The order in which the programs of this process change the keys of shared
// ini files: every change noted gets a larger number than any before it, so
// a writer that holds the latest number of a key holds its latest change.
uint64_t NoteIniChange(const std::string& fileName, const std::string& section,
                       const std::string& key);
// The latest number noted for the key; 0 when none was.
uint64_t LatestIniChange(const std::string& fileName, const std::string& section,
                         const std::string& key);

// Writes text to a file atomically: a temporary file in the same folder, then
// rename over the target. Throws EInOutError on failure (the old file stays).
void WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace kestrin
