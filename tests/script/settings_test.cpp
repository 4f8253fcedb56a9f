/*
 * Checks the helpers that turn a game's settings text into usable values: ini lookup, the
 * word-wrap switch, media and folder paths, and colours. Most tests run a small table of inputs
 * and expected results, and print the failing input as the message. Nothing touches the disk,
 * since ini text is parsed from memory or served by a MemoryFileSystem.
 */
#include "script/settings.h"

#include <gtest/gtest.h>

#include "base/parse_colour.h"
#include "base/paths.h"
#include "script/ini_file.h"
#include "support/memory_file_system.h"

namespace tsumugi {
namespace {

TEST(IniFile, FollowsThePrivateProfileRules) {
  IniFile ini;
  // Line ends are mixed on purpose, and Path and the scenario section both occur twice: the first
  // Path gives "my data", so "second" must not win.
  std::string text =
      "; comment\r\n"
      "[ scenario ]\r\n"
      "  PATH =  \"my data\"  \r\n"
      "Extension=.TXT\r\n"
      "path = second\r\n"
      "[Save]\n"
      "Path='saves'\n"
      "Quoted=\"half\n"
      "[scenario]\n"
      "Extension=.never\n";
  ini.LoadBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  struct Case {
    const char* section;
    const char* key;
    const char* want;
  } cases[] = {
      {"Scenario", "Path", "my data"},    // names ignore case, blanks go, one quote pair goes
      {"SCENARIO", "extension", ".TXT"},  // the first section of a name wins
      {"Save", "Path", "saves"},         {"Save", "Quoted", "\"half"},  // an unmatched quote stays
      {"Save", "Missing", "default"},    {"Nowhere", "Path", "default"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.Get(c.section, c.key, "default", 259), c.want) << c.section << "/" << c.key;
  }
  // The quotes go before the cut: the limit of 4 counts characters of my data, not the opening
  // quote.
  EXPECT_EQ(ini.Get("Scenario", "Path", "", 4), "my d");  // cut to the longest length
}

TEST(IniFile, AValueEndsAtANulByte) {
  IniFile ini;
  // The length of 39 is passed because a plain C string would end at the first NUL, right after
  // "Path=".
  const std::string text("[Scenario]\nPath=\0\0game\nExtension=.t\0xt\n", 39);
  ini.LoadBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // A key that is present but empty gives the empty value, not the default "data".
  EXPECT_EQ(ini.Get("Scenario", "Path", "data", 259), ByteString(""));
  EXPECT_EQ(ini.Get("Scenario", "Extension", ".txt", 259), ByteString(".t"));
}

TEST(IniFile, MissingFileGivesDefaults) {
  IniFile ini;
  EXPECT_EQ(ini.Get("Settings", "Style", "Window", 255), "Window");
}

TEST(Settings, WordWrapIsOnWhenItsNumberIsNotZero) {
  struct Case {
    const char* ini;
    bool wordWrap;
  } cases[] = {
      {"", false},
      {"[Text]\nWordWrap=1\n", true},
      {"[text]\nwordwrap = 2\n", true},
      {"[Text]\nWordWrap=0\n", false},
      {"[Text]\nWordWrap=yes\n", false},
      {"[Scenario]\nWordWrap=1\n", false},
  };
  // Fresh files and Settings for each case keep one case's wordWrap from leaking into the next.
  for (const Case& c : cases) {
    testing::MemoryFileSystem files;
    files.Add("game.ini", c.ini);
    Settings settings;
    settings.settingsFile = "game.ini";
    ReadFolderSettings(files, settings);
    EXPECT_EQ(settings.wordWrap, c.wordWrap) << c.ini;
  }
}

TEST(Paths, MediaFilePath) {
  struct Case {
    const char* name;
    const char* folder;
    const char* want;
  } cases[] = {
      {"bg01", "data", "data\\bg01.bmp"},
      {"ev\\bg01.png", "data\\", "data\\ev\\bg01.png"},
      {"C:\\x\\y", "data", "C:\\x\\y.bmp"},
      {"bg01", "", "bg01.bmp"},
      {"a.b\\c", "d", "d\\a.b\\c.bmp"},                      // only the last component's "." counts
      {"\x95\x5c", "d\x95\x5c", "d\x95\x5c\\\x95\x5c.bmp"},  // a trail byte 0x5C is no separator
  };
  for (const Case& c : cases) {
    ByteString out;
    EXPECT_TRUE(MediaFilePath(ByteString(c.name), ByteString(c.folder), ".bmp", out));
    EXPECT_EQ(out, c.want) << c.name;
  }
  // The filler "x" shows that a failed call clears out.
  ByteString out("x");
  EXPECT_FALSE(MediaFilePath(ByteString(std::string(256, 'n')), ByteString("data"), ".bmp", out));
  EXPECT_TRUE(out.empty());
  // 5 bytes of folder and separator, 250 of name and 4 of extension make 259, which still fits;
  // the 256-byte name would need 265.
  EXPECT_TRUE(MediaFilePath(ByteString(std::string(250, 'n')), ByteString("data"), ".bmp", out));
  EXPECT_EQ(out.size(), 259u);
}

TEST(Paths, NormaliseAndAbsolute) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {{"\\spi\\", "spi"},
               {"C:\\", "C:\\"},
               {"C:\\x\\", "C:\\x"},
               {"", ""},
               {"a\x95\x5c", "a\x95\x5c"}};
  for (const Case& c : cases) {
    ByteString path(c.in);
    NormaliseFolderPath(path);
    EXPECT_EQ(path, c.want) << c.in;
  }
  EXPECT_TRUE(IsAbsolutePath(ByteString("C:\\x")));
  EXPECT_FALSE(IsAbsolutePath(ByteString("\x83:x")));  // a lead byte is no drive letter
  EXPECT_FALSE(IsAbsolutePath(ByteString("data")));
}

// Red lands in the low byte and blue in the high one, so #0080FF becomes 0xFF8000. Missing or
// unreadable digit pairs count as zero, and text without the hash gives 0.
TEST(ParseColour, ReadsTheHashNotation) {
  EXPECT_EQ(ParseColour("#FF0000"), 0x0000FFu);
  EXPECT_EQ(ParseColour("FF0000"), 0u);
  EXPECT_EQ(ParseColour("#FF"), 0x0000FFu);
  EXPECT_EQ(ParseColour("#0080FF"), 0xFF8000u);
  EXPECT_EQ(ParseColour("#zz10"), 0x001000u);
}

}  // namespace
}  // namespace tsumugi
