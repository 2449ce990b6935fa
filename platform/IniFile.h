// Ini files: plain "[Section]" / "Key=Value" text in UTF-8. Sections and keys
// match without regard to ASCII case; writing keeps the order of the file and
// replaces the file atomically (temporary file in the same folder, then rename).
#pragma once

#include <string>
#include <vector>

namespace kestrin {

class TIniFile {
 public:
  // Loads the file if it exists; a missing file reads as empty.
  explicit TIniFile(std::string fileName);

  const std::string& FileName() const { return fileName_; }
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
  struct Entry {
    std::string key;    // empty for a comment or blank line kept as is
    std::string value;  // the raw line when key is empty
  };
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* FindSection(const std::string& section) const;
  Section& SectionFor(const std::string& section);

  std::string fileName_;
  std::vector<Entry> preamble_;
  std::vector<Section> sections_;
};

// Writes text to a file atomically: a temporary file in the same folder, then
// rename over the target. Throws EInOutError on failure (the old file stays).
void WriteFileAtomically(const std::string& path, const std::string& text);

}  // namespace kestrin
