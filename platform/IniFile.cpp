// Ini files with case-insensitive sections and keys and atomic writes.
#include "platform/IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/SysUtils.h"

namespace kestrin {

// Reads the whole file at once and splits it into preamble_ and sections_. Each Line keeps its
// exact bytes, so UpdateFile can write back untouched lines unchanged. A file that cannot be
// opened leaves everything empty, as if new.
TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  std::ifstream in(fileName_, std::ios::binary);
  if (!in) return;
  std::string text{std::istreambuf_iterator<char>(in), {}};
  if (text.compare(0, 3, "\xEF\xBB\xBF") ==
      0) {  // a UTF-8 byte order mark is not part of the first line
    // Remembered so that UpdateFile writes the mark back; a file without one gets none.
    bom_ = true;
    text.erase(0, 3);
  }
  Section* current = nullptr;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t nl = text.find('\n', pos);
    // Example: "a=1\r\nb" gives the line "a=1\r" with eol true and the line "b" with eol false;
    // the "\r" stays in raw so it is written back.
    Line raw{text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos),
             nl != std::string::npos};
    pos = nl == std::string::npos ? text.size() : nl + 1;
    std::string line = raw.raw;
    // The "\r" is dropped only from the copy used for parsing, so keys and values never end in it.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string t = Trim(line);
    // The test uses the trimmed text, so "  [ Main ]  " is a header named "Main", and "[]" is a
    // section with an empty name.
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      sections_.push_back({Trim(t.substr(1, t.size() - 2)), std::move(raw), {}});
      // current points into sections_, and push_back may move the vector; this holds only because
      // current is taken again right after every push_back.
      current = &sections_.back();
      continue;
    }
    Entry e;
    auto eq = line.find('=');
    // Comments, blank lines and lines without '=' become entries with an empty key, so they are
    // written back but never read as values.
    if (!t.empty() && t[0] != ';' && t[0] != '#' && eq != std::string::npos) {
      e.key = Trim(line.substr(0, eq));
      // The key is trimmed but the value is not: "Key = v" gives key "Key" and value " v".
      // "=PATH=x" has an empty key and stays a plain line.
      if (!e.key.empty()) e.value = line.substr(eq + 1);
    }
    e.line = std::move(raw);
    (current ? current->entries : preamble_).push_back(std::move(e));
  }
}

// Returns the first section of that name; keys in a later section with the same name are never
// read.
const TIniFile::Section* TIniFile::FindSection(const std::string& section) const {
  for (const auto& s : sections_)
    if (SameText(s.name, section)) return &s;
  return nullptr;
}

TIniFile::Section& TIniFile::SectionFor(const std::string& section) {
  for (auto& s : sections_)
    if (SameText(s.name, section)) return s;
  // A new section goes at the end. Its header ends in "\r" with eol true, so it is written as
  // "[name]\r\n".
  sections_.push_back({section, {"[" + section + "]\r", true}, {}});
  return sections_.back();
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const auto& s : sections_) names.push_back(s.name);
  return names;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& section) const {
  std::vector<std::string> keys;
  if (const Section* s = FindSection(section))
    for (const auto& e : s->entries)
      if (!e.key.empty()) keys.push_back(e.key);
  return keys;
}

bool TIniFile::SectionExists(const std::string& section) const {
  return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const std::string& section, const std::string& key) const {
  const Section* s = FindSection(section);
  if (!s) return false;
  for (const auto& e : s->entries)
    if (!e.key.empty() && SameText(e.key, key)) return true;
  return false;
}

// The first matching key wins, as in ValueExists. The value comes back exactly as it stands after
// '='.
std::string TIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
  const Section* s = FindSection(section);
  if (!s) return def;
  for (const auto& e : s->entries)
    if (!e.key.empty() && SameText(e.key, key)) return e.value;
  return def;
}

int TIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  // The existence check keeps a missing key at the default; a present value that StrToIntDef
  // rejects, such as "12x", also gives def.
  if (!ValueExists(section, key)) return def;
  return StrToIntDef(ReadString(section, key, ""), def);
}

bool TIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  if (!ValueExists(section, key)) return def;
  // " 1 " reads as true; "true", "yes" or "" read as false, not as the default.
  return Trim(ReadString(section, key, "")) == "1";
}

void TIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
  Section& s = SectionFor(section);
  // Only the first entry with a matching key changes; later duplicates keep their old values.
  for (auto& e : s.entries)
    if (!e.key.empty() && SameText(e.key, key)) {
      e.key = key;  // the writer's spelling wins ("Charset" over "CHARSET")
      e.value = value;
      // The line keeps its own line ending.
      bool cr = !e.line.raw.empty() && e.line.raw.back() == '\r';
      // The whole line is rebuilt, so spacing around '=' is lost: "CHARSET = GBK\r" written with
      // "UTF8" becomes "Charset=UTF8\r".
      e.line.raw = key + "=" + value + (cr ? "\r" : "");
      return;
    }
  // Keep trailing blank lines after the new key.
  auto pos = s.entries.end();
  // Steps back over keyless lines that are blank after Trim; a lone "\r" counts as blank, and a
  // comment stops the walk. With the entries "a=1", "", "" the new key goes in at index 1.
  while (pos != s.entries.begin() && std::prev(pos)->key.empty() &&
         Trim(std::prev(pos)->line.raw).empty())
    --pos;
  s.entries.insert(pos, Entry{key, value, {key + "=" + value + "\r", true}});
}

void TIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
  WriteString(section, key, std::to_string(value));
}

void TIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

void TIniFile::UpdateFile() const {
  std::string out = bom_ ? "\xEF\xBB\xBF" : "";
  // A last line without a line break gets one only when more lines follow it.
  bool open = false;
  // Example: a file "a=1" with no final break still ends without one. If a new key follows it,
  // open makes put write the missing "\n" first.
  auto put = [&](const Line& l) {
    if (open) out += '\n';
    out += l.raw;
    open = !l.eol;
    if (l.eol) out += '\n';
  };
  for (const auto& e : preamble_) put(e.line);
  for (const auto& s : sections_) {
    put(s.header);
    for (const auto& e : s.entries) put(e.line);
  }
  // The whole text is built before writing, so a failed write leaves the old file as it was.
  WriteFileAtomically(fileName_, out);
}

namespace {

// Keys are matched without regard to case, as the file matches them.
struct TIniChanges {
  // Guards both fields; every call to NoteIniChange and LatestIniChange holds it.
  std::mutex Lock;
  // Only grows, and the first noted change gets 1, so 0 can stand for "none noted".
  uint64_t Last = 0;
  std::map<std::string, uint64_t> Latest;  // file, section and key, in upper case
};

TIniChanges& IniChanges() {
  // A function-local static, built on first use; C++ makes that first construction thread-safe.
  static TIniChanges changes;
  return changes;
}

std::string ChangeKey(const std::string& fileName, const std::string& section,
                      const std::string& key) {
  // The file name is not upper-cased, so two spellings of one path count as different files. The
  // '\n' separators keep "ab","c" apart from "a","bc".
  return fileName + '\n' + UpperCase(section) + '\n' + UpperCase(key);
}

}  // namespace

uint64_t NoteIniChange(const std::string& fileName, const std::string& section,
                       const std::string& key) {
  TIniChanges& c = IniChanges();
  std::lock_guard<std::mutex> hold(c.Lock);
  // operator[] adds a new key. The increment and the store happen under one lock, so two calls
  // never get the same number.
  return c.Latest[ChangeKey(fileName, section, key)] = ++c.Last;
}

uint64_t LatestIniChange(const std::string& fileName, const std::string& section,
                         const std::string& key) {
  TIniChanges& c = IniChanges();
  std::lock_guard<std::mutex> hold(c.Lock);
  auto it = c.Latest.find(ChangeKey(fileName, section, key));
  return it == c.Latest.end() ? 0 : it->second;
}

void WriteFileAtomically(const std::string& path, const std::string& text) {
  std::string dir = ExtractFilePath(path);
  // ExtractFilePath gives "" for a bare name like "x.ini", so the temporary file goes in the
  // current folder.
  if (dir.empty()) dir = "./";
  // The temporary file sits beside the target so that rename stays on one file system, where it
  // replaces the target in one step.
  std::string tmpl = dir + ".kestrin-XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  // mkstemp replaces the X's in place, which is why it gets a writable, NUL-terminated copy. It
  // creates the file with owner-only permissions.
  int fd = mkstemp(name.data());
  if (fd < 0) throw EInOutError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  const char* p = text.data();
  size_t left = text.size();
  bool ok = true;
  // write may store fewer bytes than asked, so the loop goes on from where it stopped; EINTR
  // retries the call.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Keeps the write error. Later steps record their own errno only if nothing failed before them.
  int err = errno;
  // fsync comes before rename so the target name never points at data not yet on disk.
  if (ok && ::fsync(fd) != 0) ok = false, err = errno;
  ::fchmod(fd, 0644);
  if (::close(fd) != 0 && ok) ok = false, err = errno;
  // The rename runs only when every step before it succeeded.
  if (ok && std::rename(name.data(), path.c_str()) != 0) ok = false, err = errno;
  // On any failure the temporary file is removed and the target keeps its old contents.
  if (!ok) {
    ::unlink(name.data());
    throw EInOutError("Cannot write file \"" + path + "\". " + std::strerror(err));
  }
}

}  // namespace kestrin
