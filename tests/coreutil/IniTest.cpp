// Settings files through the ini services: defaults, round trips, key case.
#include <gtest/gtest.h>

#include "platform/SysUtils.h"
#include "services/coreutil/CoreUtil.h"
#include "tests/coreutil/TempFolder.h"

namespace kestrin {
namespace {

// Fixture giving each test a fresh folder. file_ names a settings file inside it that no test has
// written yet. dir_ must stay declared above file_, because members are built in declaration order
// and file_'s initializer calls dir_.File.
class IniTest : public ::testing::Test {
 protected:
  testutil::TempFolder dir_;
  std::string file_ = dir_.File("MKCFG.INI");
};

TEST_F(IniTest, MissingFileSectionOrKeyGivesTheDefault) {
  // No file exists yet, so the default comes back whole, trailing blank included. The file written
  // next has a section without NAME or COM, so those two reads also fall back to their defaults.
  EXPECT_EQ(ReadINI("EMKCFG", "NA", file_, "0 "), "0 ");
  dir_.Write("MKCFG.INI", "[EMKCFG]\r\nDEC=2\r\n");
  EXPECT_EQ(ReadINI("FONT", "NAME", file_, "細明體"), "細明體");
  EXPECT_EQ(ReadINI("EMKCFG", "COM", file_, "1"), "1");
  EXPECT_EQ(ReadINI("EMKCFG", "DEC", file_, "-1"), "2");
}

TEST_F(IniTest, WrittenValuesReadBackExactly) {
  WriteINI("EMKCFG", "NA", file_, "0 ");  // the blank is part of the format
  WriteINI("EMKCFG", "NENU", file_, "0103;0104;XXXX;");
  WriteINI("FONT", "NAME", file_, "細明體");
  WriteINI("EMKCFG", "VERSION", file_, "");
  // A value near the lowest 32-bit integer checks that a long negative number survives the write
  // and the read back as text.
  WriteINIint("FONT", "COLOR", file_, -2147483640);
  WriteINIint("EMKCFG", "DEC", file_, -1);
  // Booleans are stored as "1" and "0", and the reads below get them back in that form.
  WriteINIBoolean("EMKCFG", "GAUTO", file_, true);
  WriteINIBoolean("FONT", "fsBold", file_, false);

  EXPECT_EQ(ReadINI("EMKCFG", "NA", file_, "x"), "0 ");
  EXPECT_EQ(ReadINI("EMKCFG", "NENU", file_, "x"), "0103;0104;XXXX;");
  EXPECT_EQ(ReadINI("FONT", "NAME", file_, "x"), "細明體");
  EXPECT_EQ(ReadINI("EMKCFG", "VERSION", file_, "x"), "");
  EXPECT_EQ(ReadINI("FONT", "COLOR", file_, "x"), "-2147483640");
  EXPECT_EQ(ReadINI("EMKCFG", "DEC", file_, "x"), "-1");
  EXPECT_EQ(ReadINI("EMKCFG", "GAUTO", file_, "x"), "1");
  EXPECT_EQ(ReadINI("FONT", "fsBold", file_, "x"), "0");
}

TEST_F(IniTest, CharsetWrittenAsCharsetReadsBackThroughUpperCaseKey) {
  dir_.Write("MKCFG.INI", "[FONT]\r\nCHARSET=136\r\nNAME=細明體\r\n");
  // The key is written in a different case from the one already in the file. The reads that
  // follow, in two more cases, find it, so matching ignores case.
  WriteINIint("FONT", "Charset", file_, 0);
  EXPECT_EQ(ReadINI("FONT", "CHARSET", file_, "136"), "0");
  EXPECT_EQ(ReadINI("font", "charset", file_, "136"), "0");
  std::string text = ReadFileText(file_);
  // The existing line is rewritten in place with the spelling used by the writer. The old
  // upper-case spelling must be gone from the file.
  EXPECT_NE(text.find("Charset=0"), std::string::npos) << text;
  EXPECT_EQ(text.find("CHARSET"), std::string::npos) << text;  // one key, not two
  EXPECT_EQ(ReadINI("FONT", "NAME", file_, ""), "細明體");
}

TEST_F(IniTest, WritingOneKeyKeepsTheRestOfTheFile) {
  dir_.Write(
      "MKCFG.INI",
      "; shared settings\r\n[MKCFG]\r\nPATH=/srv/kestrin/\r\n[EMKCFG]\r\nDEC=2\r\nCOM=1\r\n");
  WriteINIint("EMKCFG", "DEC", file_, 4);
  EXPECT_EQ(ReadINI("MKCFG", "PATH", file_, ""), "/srv/kestrin/");
  EXPECT_EQ(ReadINI("EMKCFG", "COM", file_, ""), "1");
  EXPECT_EQ(ReadINI("EMKCFG", "DEC", file_, ""), "4");
  // A comment line before the first section must survive a write to a later section.
  EXPECT_NE(ReadFileText(file_).find("; shared settings"), std::string::npos);
}

TEST_F(IniTest, LinesTheReaderDoesNotUnderstandAreWrittenBackByteForByte) {
  // An empty key, a line without "=", a comment, a bare-LF line, odd blanks and
  // a byte order mark: none may turn into a key or section of its own.
  const std::string text =
      "\xEF\xBB\xBF; shared\r\n"
      "=PATH=/x/\r\n"
      "[MKCFG]\r\n"
      "=PATH=/x/\r\n"
      "  = [FONT]\r\n"
      "PATH=/srv/kestrin/\r\n"
      "junk without equals\n"
      "# PATH=/y/\r\n"
      "\t\r\n"
      "[EMKCFG]\r\n"
      "DEC=2\r\n";
  dir_.Write("MKCFG.INI", text);
  WriteINIint("EMKCFG", "DEC", file_, 4);
  std::string expected = text;
  // Only "DEC=2" may change. It occurs once in the text, so the first find is the line the writer
  // must touch.
  expected.replace(expected.find("DEC=2"), 5, "DEC=4");
  EXPECT_EQ(ReadFileText(file_), expected);
  EXPECT_EQ(ReadINI("MKCFG", "PATH", file_, ""), "/srv/kestrin/");
  // "  = [FONT]" sits inside MKCFG as an odd line. It is not a section header, so FONT has no NAME
  // and the default comes back.
  EXPECT_EQ(ReadINI("FONT", "NAME", file_, "none"), "none");
}

TEST_F(IniTest, AFileThatCannotBeWrittenRaisesAnError) {
  // The parent folder does not exist, so the write cannot create the file and must throw rather
  // than fail silently.
  EXPECT_THROW(WriteINI("EMKCFG", "NA", dir_.File("no-such-folder/MKCFG.INI"), "1 "), EInOutError);
}

}  // namespace
}  // namespace kestrin
