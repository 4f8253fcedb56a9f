/*
 * Checks how scenario source bytes become one code buffer with a label index, and how that program
 * is then read. Compiling a file appends its lines, each closed by a zero byte, and one end mark;
 * the index gains the file's key and a "key:label" entry for each label. A jump looks a name up
 * and sets the read position, and fetching moves on from there, so most tests jump before they
 * fetch. The same program is also built from a folder and from precompiled bytes, and compared
 * with the directly compiled one through its raw code and its index entries.
 */
#include "script/scenario_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "script/source_encoding.h"
#include "support/memory_file_system.h"

namespace tsumugi {
namespace {

// The bytes 0x02 and 0x01, spelled so that a following letter is not read as a hex digit.
#define SEP "\x02"
// Where zeros must survive, a literal that finishes with this macro is followed by an empty ""_b.
// The suffix cannot be attached to the macro name, and a suffix on one piece applies to the whole
// joined literal.
#define END "\x01"

// A literal with every byte it spells, embedded zeros included.
std::string operator""_b(const char* text, size_t n) { return std::string(text, n); }

// The size is passed on explicitly because the data holds zero bytes, at which a plain C string
// would stop.
std::string Str(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}
std::string CodeOf(const ScenarioProgram& program) {
  return Str(program.Code().data(), program.Code().size());
}

// Compiles one file, under the key "f" unless told otherwise. The source goes in as pointer and
// size, so stray zero bytes in a test source reach the compiler. No jump has been made in the
// returned program.
ScenarioProgram CompileSource(const std::string& source, const char* key = "f") {
  ScenarioProgram program;
  program.CompileFile(key, reinterpret_cast<const uint8_t*>(source.data()), source.size());
  return program;
}

// --- compiled form of every line kind -----------------------------------------------------

struct LineCase {
  const char* name;
  // A std::string and not a C string, since some sources and nearly all compiled forms contain
  // zero bytes.
  std::string source;
  std::string compiled;  // without the file's end mark
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. It prints the case name in place of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class CompiledLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CompiledLineTest, CompilesToExpectedBytes) {
  const LineCase& c = GetParam();
  ScenarioProgram program = CompileSource(c.source);
  // Both sides go through PrintToString so that a failure shows control bytes as escapes. The end
  // mark is added here once, which is why the cases leave it out.
  EXPECT_EQ(::testing::PrintToString(CodeOf(program)), ::testing::PrintToString(c.compiled + END));
}

// A command compiles to its word and its arguments with a 0x02 before each argument, and loses its
// line feed; a text line keeps the line feed in front of its zero. Blanks after the last argument
// leave one more 0x02: "  .pic  a   b  " gives .pic, a, b and a trailing separator, while blanks
// after a bare word leave none. A final line feed starts no further line, but a lone tab after it
// does, as in TabAtEndOfFile. EmptyFile compiles to the end mark alone.
const LineCase kLineCases[] = {
    // Empty and blank lines.
    {"EmptyLine", "\n", "\0"_b},
    {"TabsAndCarriageReturnsOnly", "\t\r\t\r\n", "\0"_b},
    {"ThreeSpaces", "   \n", "   \n\n\0"_b},
    {"SpacesAmongTabs", " \t \r\n", "  \n\n\0"_b},
    {"SpacesAtEndOfFile", "  ", "  \0"_b},
    {"TabAtEndOfFile", "a\n\t", "a\n\0\0"_b},
    {"EmptyFile", "", ""},
    // Comments and labels leave an empty line.
    {"Comment", "# note .pic x\n", "\0"_b},
    {"IndentedComment", "  #x\nb\n", "\0b\n\0"_b},
    {"Label", ":Go\n", "\0"_b},
    // A comment's first character is a double-byte pair whose trail lies in the lead range; a
    // scan misaligned by one would take 0x9F 0x0A for a pair and swallow the line feed.
    {"CommentPairWithLeadRangeTrail", "#\x88\x9F\nx\n", "\0x\n\0"_b},
    // Commands.
    {"CommandWithoutArguments", ".end\r\n", ".end\0"_b},
    {"CommandAtEndOfFile", ".end", ".end\0"_b},
    {"BlanksAroundArguments", "  .pic  a   b  \n", ".pic" SEP "a" SEP "b" SEP "\0"_b},
    {"TabsSeparateLikeSpaces", ".pic\ta\t \tb\n", ".pic" SEP "a" SEP "b\0"_b},
    {"OnlyBlanksAfterWord", ".pic  \t \r\n", ".pic\0"_b},
    {"QuotedSpaces", ".txt \"a b\" c\n", ".txt" SEP "a b" SEP "c\0"_b},
    {"QuotesInsideAnArgument", ".x a\"b c\"d\n", ".x" SEP "ab cd\0"_b},
    {"EscapedQuoteStaysInQuotes", ".txt \"a\\\" b\" c\n", ".txt" SEP "a\\\" b" SEP "c\0"_b},
    {"EmptyQuotedArgument", ".x \"\" b\n", ".x" SEP SEP "b\0"_b},
    {"EscapedBackslashBeforeQuote", ".x \"a\\\\\" b\n", ".x" SEP "a\\\\" SEP "b\0"_b},
    {"ThreeBackslashesAndQuote", ".x a\\\\\\\"b\n", ".x" SEP "a\\\\\\\"b\0"_b},
    {"BackslashDoesNotEscapeBlank", ".x a\\ b\n", ".x" SEP "a\\" SEP "b\0"_b},
    {"TabDroppedInsideQuotes", ".x \"a\tb\"\n", ".x" SEP "ab\0"_b},
    {"UnclosedQuoteRunsToLineEnd", ".x \"a  b\nc\n", ".x" SEP "a  b\0c\n\0"_b},
    {"CarriageReturnsDroppedInArguments", ".x a\rb \"c\rd\"\r\n", ".x" SEP "ab" SEP "cd\0"_b},
    {"CarriageReturnInWord", ".e\rnd\n", ".end\0"_b},
    {"LoneDot", ". a\n", "." SEP "a\0"_b},
    // A double-byte pair is never split: its trail byte is neither a blank nor a quote.
    {"PairWithBlankTrailInArgument", ".x \x81 b\n", ".x" SEP "\x81 b\0"_b},
    {"PairWithQuoteTrailInArgument", ".x \x81\"b c\n", ".x" SEP "\x81\"b" SEP "c\0"_b},
    {"PairWithBlankTrailInWord", ".\x81 x\n", ".\x81 x\0"_b},
    // Text lines.
    {"TextDropsTabsAndCarriageReturns", "\t Hello\tyou\r\n", " Helloyou\n\0"_b},
    {"TextWithoutFinalLineFeed", "abc", "abc\0"_b},
    {"TextKeepsBackslashes", "a\\cb\\n\n", "a\\cb\\n\n\0"_b},
    {"TextStartingWithDoubleByte", "\x82\xA0\x82\xA2\n", "\x82\xA0\x82\xA2\n\0"_b},
    {"LongTextWithTabsAndPairs",
     "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\t\x82\xA9\x82\xAB\x82\xAD\x82\xAF\x82\xB1\r\n",
     "\x82\xA0\x82\xA2\x82\xA4\x82\xA6\x82\xA8\x82\xA9\x82\xAB\x82\xAD\x82\xAF\x82\xB1\n\0"_b},
    // A pair split across two eight-byte runs of text: the lead ends the first run, so the tab
    // after it is a trail; after a whole pair at the same place, a tab is dropped.
    {"PairAcrossRunsWithTabTrail", "abcdefg\x81\tz\n", "abcdefg\x81\tz\n\0"_b},
    {"PairEndingARunThenTab", "abcdef\x81\x81\tz\n", "abcdef\x81\x81z\n\0"_b},
    {"PairWithLineFeedTrailJoinsLines", "a\x82\nb\n", "a\x82\nb\n\0"_b},
    {"LeadByteAtEndOfFile", "a\x82", "a\x82\0"_b},
    // Stray control bytes are dropped everywhere.
    {"ControlBytesInText", "a\0b" END "c" SEP "d\n"_b, "abcd\n\0"_b},
    {"ControlBytesInArguments", ".x a" SEP "b \"c\0d\"\n"_b, ".x" SEP "ab" SEP "cd\0"_b},
    {"ControlBytesInWord", ".e\0nd\x01\n"_b, ".end\0"_b},
    {"ControlByteBeforeKind", "\x01.end\n"_b, ".end\0"_b},
    {"ControlByteIsNoTrail", "\x82\0z\n"_b, "\x82z\n\0"_b},
    {"ControlByteAfterLeadEndingARun", "abcdefg\x82\x01z\n"_b, "abcdefg\x82z\n\0"_b},
};

// The case names become test names, so they must be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(Lines, CompiledLineTest, ::testing::ValuesIn(kLineCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ScenarioProgramTest, EveryLineKindCountsAsOneLine) {
  ScenarioProgram program = CompileSource("a\n\n#c\n:L\n.x y\n   \n\t\nlast");
  // Eight source lines, eight 0x00 bytes before the end mark.
  std::string code = CodeOf(program);
  EXPECT_EQ(std::count(code.begin(), code.end(), '\0'), 8);
  // The index counts lines from 0, so the label on the fourth source line is stored as 3.
  EXPECT_EQ(program.Labels().at("f:L").line, 3);
}

// --- labels, fetching and jumps ------------------------------------------------------------

TEST(ScenarioProgramTest, FetchSkipsEmptyLinesAndCountsThem) {
  ScenarioProgram program = CompileSource("first\n\n# comment\n:here\n.cmd a b\nlast");
  // The bare file key is itself a label, standing for the start of the file.
  ASSERT_TRUE(program.JumpToLabel("f"));
  ByteString line;
  ASSERT_TRUE(program.FetchLine(line));
  // A fetched line comes without its closing zero; a text line still carries its line feed, a
  // command has none.
  EXPECT_EQ(line, "first\n");
  // The current number is that of the line just fetched, counted from 1.
  EXPECT_EQ(program.CurrentLineNumber(), 1);
  ASSERT_TRUE(program.FetchLine(line));
  EXPECT_EQ(line, ".cmd" SEP "a" SEP "b");
  EXPECT_EQ(program.CurrentLineNumber(), 5);
  ASSERT_TRUE(program.FetchLine(line));
  EXPECT_EQ(line, "last");
  EXPECT_EQ(program.CurrentLineNumber(), 6);
  // The end stays the end.
  size_t end = program.ReadPosition();
  EXPECT_FALSE(program.FetchLine(line));
  EXPECT_FALSE(program.FetchLine(line));
  // The position rests on the end mark however often the fetch is repeated. If it moved past, the
  // next fetch would read from whatever file follows in the buffer.
  EXPECT_EQ(program.ReadPosition(), end);
  EXPECT_EQ(program.Code()[end], kFileEndMark);
  EXPECT_EQ(program.CurrentLineNumber(), 6);
}

TEST(ScenarioProgramTest, FetchDoesNotRunIntoTheNextFile) {
  ScenarioProgram program;
  // Three bytes, two lines: "x" and an empty one before the end mark.
  program.CompileFile("a", reinterpret_cast<const uint8_t*>("x\n\n"), 3);
  program.CompileFile("b", reinterpret_cast<const uint8_t*>("y\n"), 2);
  ASSERT_TRUE(program.JumpToLabel("a"));
  ByteString line;
  EXPECT_TRUE(program.FetchLine(line));
  // This fetch passes the empty second line, meets the end mark of a and stops there, although the
  // code of b follows directly.
  EXPECT_FALSE(program.FetchLine(line));
  // The empty line was counted even though the fetch returned nothing.
  EXPECT_EQ(program.CurrentLineNumber(), 2);
}

TEST(ScenarioProgramTest, EmptyProgramFetchesNothing) {
  ScenarioProgram program;
  // The text is there to show that a failed fetch leaves the caller's string untouched.
  ByteString line("kept");
  EXPECT_FALSE(program.FetchLine(line));
  EXPECT_EQ(line, "kept");
  EXPECT_FALSE(program.JumpToLabel("start"));
  EXPECT_FALSE(program.JumpToLine("start", 0));
}

TEST(ScenarioProgramTest, JumpToLabelResumesAfterTheLabelWithItsNumber) {
  // The label is line 10; line 11 is the first one executed.
  std::string source;
  for (int i = 1; i <= 9; ++i) source += "line " + std::to_string(i) + "\n";
  source += ":target\nafter\n";
  ScenarioProgram program = CompileSource(source, "start");
  ASSERT_TRUE(program.JumpToLabel("start:target"));
  EXPECT_EQ(program.CurrentFileKey(), "start");
  // A jump sets the number to the label's line counted from 0, here 9, and leaves the position at
  // the empty line the label compiled to. The fetch then passes that line as number 10 and returns
  // "after" as number 11, so error messages match the source.
  EXPECT_EQ(program.CurrentLineNumber(), 9);
  ByteString line;
  ASSERT_TRUE(program.FetchLine(line));
  EXPECT_EQ(line, "after\n");
  EXPECT_EQ(program.CurrentLineNumber(), 11);
}

TEST(ScenarioProgramTest, LabelDefinedTwiceJumpsToTheSecond) {
  ScenarioProgram program = CompileSource(":L\none\n:L\ntwo\n");
  ASSERT_TRUE(program.JumpToLabel("f:L"));
  ByteString line;
  ASSERT_TRUE(program.FetchLine(line));
  EXPECT_EQ(line, "two\n");
  EXPECT_EQ(program.CurrentLineNumber(), 4);
}

// Each replaced definition is noted (for lint), with the column of the replacing ":" after
// leading blanks; a label only differing in case replaces nothing.
TEST(ScenarioProgramTest, ReplacedLabelsAreNoted) {
  ScenarioProgram program = CompileSource(":L\n:l\n  :L\n\t:L\n");
  const std::vector<ReplacedLabel>& replaced = program.ReplacedLabels();
  ASSERT_EQ(replaced.size(), 2u);
  EXPECT_EQ(replaced[0].key, "f:L");
  EXPECT_EQ(replaced[0].line, 0);
  EXPECT_EQ(replaced[0].by, 2);
  // Columns count from 1, so a colon after two spaces stands in column 3.
  EXPECT_EQ(replaced[0].column, 3);
  EXPECT_EQ(replaced[1].line, 2);
  EXPECT_EQ(replaced[1].by, 3);
  EXPECT_EQ(replaced[1].column, 2);
  EXPECT_EQ(program.Labels().at("f:L").line, 3);
  // Clearing must drop the notes with the program, or they would refer to lines that are gone.
  program.Clear();
  EXPECT_TRUE(program.ReplacedLabels().empty());
}

TEST(ScenarioProgramTest, LabelKeysKeepCaseAndSpacesOfTheLabel) {
  // The inner space belongs to the label; the tab and the carriage return are dropped as in any
  // line. A colon with nothing after it is still a label, with an empty name.
  ScenarioProgram program = CompileSource("  :Go Now\t\r\n:\n");
  EXPECT_EQ(program.Labels().count(ByteString("f:Go Now")), 1u);
  EXPECT_EQ(program.Labels().count(ByteString("f:")), 1u);
  // The third entry is the file key "f" itself.
  EXPECT_EQ(program.Labels().size(), 3u);
}

TEST(ScenarioProgramTest, JumpNamesLowercaseTheFilePartOnly) {
  ScenarioProgram program = CompileSource(":Go\nx\n", "start");
  // "sta" is there to show that a prefix of a key is no match, and "start:" that an empty label is
  // looked up as such and not taken for the file.
  struct {
    const char* name;
    bool found;
  } cases[] = {{"start", true},     {"START", true},    {"Start", true},
               {"start:Go", true},  {"START:Go", true}, {"start:go", false},
               {"start:GO", false}, {"sta", false},     {"start:", false}};
  for (const auto& c : cases) {
    EXPECT_EQ(program.JumpToLabel(c.name), c.found) << c.name;
  }
}

TEST(ScenarioProgramTest, FailedJumpsChangeNothing) {
  // Four lines, numbered 0 to 3 for a line jump, so 4 below is the first number out of range.
  ScenarioProgram program = CompileSource("a\nb\n:L\nc\n");
  ASSERT_TRUE(program.JumpToLabel("f:L"));
  ByteString line;
  ASSERT_TRUE(program.FetchLine(line));
  // Taken after a fetch, so that a failed jump that resets the position, the number or the file
  // key cannot go unnoticed.
  size_t position = program.ReadPosition();
  EXPECT_FALSE(program.JumpToLabel("f:M"));
  EXPECT_FALSE(program.JumpToLabel("g"));
  EXPECT_FALSE(program.JumpToLine("f", 4));
  EXPECT_FALSE(program.JumpToLine("g", 0));
  EXPECT_EQ(program.ReadPosition(), position);
  EXPECT_EQ(program.CurrentLineNumber(), 4);
  EXPECT_EQ(program.CurrentFileKey(), "f");
}

TEST(ScenarioProgramTest, JumpToLabelSplitsAtTheLastColonOutsidePairs) {
  // 0x83 0x3A is one double-byte character whose trail equals ":".
  ScenarioProgram program = CompileSource(":b\x83:\n", "a\x83:");
  // The name holds three 0x3A bytes, but only the middle one is a colon: the others are the trail
  // bytes of the double-byte characters. Splitting at the last such byte would cut the label's
  // final character in half. The A shows that the file part is still lowercased.
  EXPECT_TRUE(program.JumpToLabel("A\x83::b\x83:"));
  EXPECT_EQ(program.CurrentFileKey(), "a\x83:");
}

TEST(ScenarioProgramTest, JumpToLineCountsEveryLine) {
  ScenarioProgram program;
  // A file of no bytes may come with a null pointer; it still gets its key and its end mark.
  program.CompileFile("empty", nullptr, 0);
  const std::string source = "one\n# two\nthree\nfour";
  program.CompileFile("four", reinterpret_cast<const uint8_t*>(source.data()), source.size());
  ByteString line;

  EXPECT_TRUE(program.JumpToLine("EMPTY", 0));
  EXPECT_EQ(program.CurrentFileKey(), "empty");
  EXPECT_FALSE(program.FetchLine(line));
  // An empty file has no line to pass; the walk must not go on into the next file.
  EXPECT_FALSE(program.JumpToLine("empty", 1));

  ASSERT_TRUE(program.JumpToLine("Four", 1));
  EXPECT_EQ(program.CurrentLineNumber(), 1);
  ASSERT_TRUE(program.FetchLine(line));
  EXPECT_EQ(line, "three\n");
  EXPECT_EQ(program.CurrentLineNumber(), 3);

  ASSERT_TRUE(program.JumpToLine("four", 3));
  ASSERT_TRUE(program.FetchLine(line));
  EXPECT_EQ(line, "four");
  EXPECT_EQ(program.CurrentLineNumber(), 4);

  // After four lines the walk would stand on the end mark, where no line begins, so 4 is refused
  // just as 5 is.
  EXPECT_FALSE(program.JumpToLine("four", 4));
  EXPECT_FALSE(program.JumpToLine("four", 5));
  EXPECT_FALSE(program.JumpToLine("four", -1));
}

// --- compiling a folder ------------------------------------------------------------------------

TEST(ScenarioProgramTest, CompileFolderWalksSubfoldersDepthFirstInListingOrder) {
  // Names differ in case on purpose: keys come out lowercased, with the path below the folder and
  // without the extension.
  testing::MemoryFileSystem files;
  files.Add("data\\Start.TXT", ":Go\nhello\n");
  files.Add("data\\sub\\ev.txt", ":x\nin sub\n");
  files.Add("data\\sub\\deeper\\Z.Txt", "z\n");
  files.Add("data\\after.txt", "after\n");
  files.Add("data\\readme", "no extension\n");
  files.Add("data\\notes.text", "other extension\n");
  files.Add("data\\old.txt.bak", "last extension counts\n");
  // A file that cannot be read leaves no key and no end mark, and the compile below still returns
  // true.
  files.AddUnreadable("data\\broken.txt");
  files.Add("elsewhere\\outside.txt", "not in the folder\n");

  ScenarioProgram program;
  EXPECT_TRUE(program.CompileFolder(files, "data", ".TXT"));
  std::vector<std::string> keys;
  for (const auto& [key, entry] : program.Labels()) keys.push_back(key.c_str());
  // The index is sorted by key, so "after" comes first here although its code comes last.
  EXPECT_EQ(keys, (std::vector<std::string>{"after", "start", "start:Go", "sub\\deeper\\z",
                                            "sub\\ev", "sub\\ev:x"}));
  // Files follow each other in listing order, a subfolder at its place in the listing.
  const LabelIndex& labels = program.Labels();
  EXPECT_EQ(labels.at("start").offset, 0u);
  EXPECT_LT(labels.at("start").offset, labels.at("sub\\ev").offset);
  EXPECT_LT(labels.at("sub\\ev").offset, labels.at("sub\\deeper\\z").offset);
  EXPECT_LT(labels.at("sub\\deeper\\z").offset, labels.at("after").offset);
  // The leading zeros of the first two files are their label lines; each file closes with its own
  // end mark.
  EXPECT_EQ(CodeOf(program), "\0hello\n\0" END "\0in sub\n\0" END "z\n\0" END "after\n\0" END ""_b);
  // After a folder compile the buffer holds no spare room.
  EXPECT_EQ(program.Code().capacity(), program.Code().size());
  EXPECT_EQ(program.ReadPosition(), 0u);

  ASSERT_TRUE(program.JumpToLabel("sub\\ev:x"));
  EXPECT_EQ(program.CurrentFileKey(), "sub\\ev");
  ByteString line;
  ASSERT_TRUE(program.FetchLine(line));
  EXPECT_EQ(line, "in sub\n");
  // Subfolder names are part of the file key and are lowercased with it.
  EXPECT_TRUE(program.JumpToLabel("SUB\\EV"));
}

TEST(ScenarioProgramTest, CompileFolderReplacesTheWholeProgram) {
  testing::MemoryFileSystem files;
  files.Add("a\\one.txt", "1\n");
  files.Add("b\\two.txt", "2\n");
  ScenarioProgram program;
  program.CompileFolder(files, "a", ".txt");
  ASSERT_TRUE(program.JumpToLabel("one"));
  // A folder given with its trailing backslash works like one without.
  program.CompileFolder(files, "b\\", ".txt");
  EXPECT_EQ(program.Labels().count(ByteString("one")), 0u);
  EXPECT_EQ(program.Labels().count(ByteString("two")), 1u);
  // The jump into "one" is forgotten with the old program. A key and number kept from it would
  // name a file that is no longer in the index.
  EXPECT_EQ(program.CurrentFileKey(), "");
  EXPECT_EQ(program.CurrentLineNumber(), 0);
  // A folder without scenario files leaves an empty program.
  program.CompileFolder(files, "missing", ".txt");
  EXPECT_TRUE(program.Labels().empty());
  EXPECT_TRUE(program.Code().empty());
}

TEST(ScenarioProgramTest, FolderEndingInDoubleByteBackslashTrailGetsItsSeparator) {
  // 0x95 0x5C is one character whose trail byte equals "\".
  testing::MemoryFileSystem files;
  files.Add("\x95\x5C\\a.txt", "a\n");
  ScenarioProgram program;
  // The last byte looks like a separator but belongs to the character. A check of that byte alone
  // would add none, and the folder would be listed under a wrong path.
  program.CompileFolder(files, "\x95\x5C", ".txt");
  EXPECT_EQ(program.Labels().count(ByteString("a")), 1u);
  // An assertion and not an expectation, because the next line reads the first element.
  ASSERT_FALSE(files.listed.empty());
  EXPECT_EQ(files.listed[0], "\x95\x5C\\");
}

TEST(ScenarioProgramTest, OverlongPathsAreSkipped) {
  testing::MemoryFileSystem files;
  std::string folder(250, 'd');
  files.Add(folder + "\\short.txt", "fits\n");  // 250 + 1 + 9 = 260 bytes
  files.Add(folder + "\\s.txt", "fits\n");      // 256 bytes
  // The subfolder's own path is already 261 bytes long, so nothing below it is reached.
  files.Add(folder + "\\" + std::string(10, 'e') + "\\x.txt", "deep\n");
  ScenarioProgram program;
  program.CompileFolder(files, folder.c_str(), ".txt");
  EXPECT_EQ(program.Labels().count(ByteString("s")), 1u);
  // Only s remains: a path of 260 bytes is already too long, one of 256 is not.
  EXPECT_EQ(program.Labels().size(), 1u);

  std::string tooLong(259, 'f');  // with its "\" the folder path needs 260 bytes
  files.Add(tooLong + "\\a.txt", "x\n");
  program.CompileFolder(files, tooLong.c_str(), ".txt");
  EXPECT_TRUE(program.Labels().empty());
}

// A folder of many megabytes is compiled on several threads; the program must be the one its
// files compiled one after another make. The listing either tells the sizes as they are or too
// small, as for files that grew since, so that the code outgrows the room it was given.
class SizedListing : public testing::MemoryFileSystem {
 public:
  // A divisor of 1 reports true sizes, 2 reports half of them.
  explicit SizedListing(uint64_t divisor) : divisor_(divisor) {}
  bool ListFolder(const ByteString& path, std::vector<FolderEntry>& out) override {
    if (!MemoryFileSystem::ListFolder(path, out)) return false;
    std::string folder = path.c_str();
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    // The base class fills in the entries first; only the reported size is replaced, so the
    // contents read later are unaffected and may exceed it.
    for (FolderEntry& entry : out) entry.size = Get(folder + entry.name.c_str()).size() / divisor_;
    return true;
  }

 private:
  uint64_t divisor_;
};

// About half a megabyte of lines, labels among them (some defined twice, some named as another
// file's key would be), Shift-JIS or UTF-8 with a character Shift-JIS lacks.
std::string LargeScenarioFile(int n, bool utf8) {
  std::string text;
  // Seeded from the file number alone, so each file differs but both compiles and all runs see the
  // same bytes. The unsigned arithmetic may wrap.
  uint32_t state = static_cast<uint32_t>(n) * 2654435761u + 1;
  for (int line = 0; text.size() < 512 * 1024; ++line) {
    state = state * 1103515245u + 12345u;
    // Taken from the higher bits, because the low bits of such a generator repeat after few steps.
    // Labels, jumps and double-byte text get one chance in eight each, plain commands the other
    // five.
    switch ((state >> 16) % 8) {
      case 0:
        text += ":scene" + std::to_string((state >> 8) % 2000) + "\n";
        break;
      case 1:
        text += ".jmp :scene" + std::to_string(line) + "\n";
        break;
      case 2:
        text += utf8 ? "寿司\xF0\x9F\x8D\xA3と[a]\n" : "\x82\xA0\x82\xA2\t[a]\r\n";
        break;
      default:
        text += "  .let a = a + " + std::to_string(line) + "\n";
        break;
    }
  }
  // Each file closes with the label x, which the key clash in the folder test needs.
  return text + ":x\n";
}

TEST(ScenarioProgramTest, LargeFolderCompilesAsItsFilesOneByOne) {
  for (uint64_t divisor : {1, 2}) {
    SCOPED_TRACE(divisor);
    SizedListing files(divisor);
    // Lists the files in the order they are added, which is the order of the listing. The
    // file-by-file compile must follow it, since order decides both the offsets and which
    // definition of a name wins.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i) {
      // The key of "a:x.txt" is "a:x", the same as label x of a.txt added further down. The
      // replacement crosses files, so results put together in another order would show up in the
      // index and in the notes.
      names.push_back(i == 5 ? "a:x.txt" : "f" + std::to_string(i) + ".txt");
      // Files 3, 14, 25 and 36 are UTF-8, so converted sources are spread among the others.
      files.Add("data\\" + names.back(), LargeScenarioFile(i, i % 11 == 3));
    }
    names.push_back("a.txt");
    files.Add("data\\a.txt", ":x\n:x\n");
    // Left out of names, as an unreadable file must add nothing to the program.
    files.AddUnreadable("data\\unreadable.txt");
    names.push_back("empty.txt");
    files.Add("data\\empty.txt", "");
    ScenarioProgram program;
    program.CompileFolder(files, "data", ".txt");

    ScenarioProgram oneByOne;
    std::vector<Utf8Source> notes;
    for (const std::string& name : names) {
      std::vector<uint8_t> bytes = files.Get("data\\" + name);
      ByteBuffer source;
      source.Assign(bytes.data(), bytes.size());
      ByteString key(name.substr(0, name.size() - 4).c_str());
      // The folder compile converts UTF-8 sources itself, while CompileFile takes bytes as they
      // are. The conversion must come first here, or the two programs would differ in these files.
      ConvertUtf8Source(key, source, notes);
      oneByOne.CompileFile(key, source.data(), source.size());
    }
    // Compared as a plain truth value, so that a mismatch does not print many megabytes of code.
    EXPECT_TRUE(CodeOf(program) == CodeOf(oneByOne));
    EXPECT_GT(program.Code().size(), size_t{16} << 20);  // beyond the room of a halved listing
    // Each entry becomes a line of text with key, line and offset, so that a failure shows
    // readable differences.
    auto entries = [](const ScenarioProgram& p) {
      std::vector<std::string> out;
      for (const auto& [key, entry] : p.Labels()) {
        out.push_back(std::string(key.c_str()) + " " + std::to_string(entry.line) + " " +
                      std::to_string(entry.offset));
      }
      return out;
    };
    EXPECT_EQ(entries(program), entries(oneByOne));
    auto replaced = [](const ScenarioProgram& p) {
      std::vector<std::string> out;
      for (const ReplacedLabel& r : p.ReplacedLabels()) {
        out.push_back(std::string(r.key.c_str()) + " " + std::to_string(r.line) + " " +
                      std::to_string(r.by) + " " + std::to_string(r.column));
      }
      return out;
    };
    EXPECT_EQ(replaced(program), replaced(oneByOne));
    // The sizes must agree before the loop indexes both lists.
    ASSERT_EQ(program.Utf8Sources().size(), notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      EXPECT_EQ(program.Utf8Sources()[i].fileKey, notes[i].fileKey);
      EXPECT_EQ(program.Utf8Sources()[i].replaced.size(), notes[i].replaced.size());
    }
  }
}

// --- precompiled files ---------------------------------------------------------------------

ScenarioProgram SampleProgram() {
  // Two files, so that the tests cover a second file whose offsets do not start at 0.
  ScenarioProgram program;
  const std::string start = ":Go\nhello\n.jmp sub:x\n";
  const std::string sub = "# sub\n:x\n.txt \"a b\"\n";
  program.CompileFile("start", reinterpret_cast<const uint8_t*>(start.data()), start.size());
  program.CompileFile("sub", reinterpret_cast<const uint8_t*>(sub.data()), sub.size());
  return program;
}

// The written form holds both code and index, so comparing it checks a whole program at once.
std::string CompiledBytes(const ScenarioProgram& program) {
  ByteBuffer out;
  program.WriteCompiledFile(out);
  return Str(out.data(), out.size());
}

TEST(ScenarioProgramTest, WriteCompiledFileLayout) {
  ScenarioProgram program = CompileSource("x\n", "k");
  // Numbers are four bytes, lowest first. The header takes 12 bytes, hence the index at 0x0C; the
  // single entry takes 2 for the key with its zero and 4 each for line and offset, so the code
  // starts at 12 + 10 = 22, or 0x16.
  EXPECT_EQ(CompiledBytes(program),
            "SCN\0"       // signature
            "\x0C\0\0\0"  // index offset
            "\x16\0\0\0"  // code offset
            "k\0"         // the file's key
            "\0\0\0\0"    // line
            "\0\0\0\0"    // offset
            "x\n\0" END ""_b);
}

TEST(ScenarioProgramTest, LoadCompiledFileRoundTrip) {
  ScenarioProgram original = SampleProgram();
  testing::MemoryFileSystem files;
  ByteBuffer out;
  original.WriteCompiledFile(out);
  files.WriteFileAtomically("game.scn", out.data(), out.size());

  ScenarioProgram loaded;
  ASSERT_TRUE(loaded.LoadCompiledFile(files, "GAME.SCN"));
  EXPECT_EQ(CodeOf(loaded), CodeOf(original));
  ASSERT_EQ(loaded.Labels().size(), original.Labels().size());
  for (const auto& [key, entry] : original.Labels()) {
    ASSERT_EQ(loaded.Labels().count(key), 1u) << key.c_str();
    EXPECT_EQ(loaded.Labels().at(key).line, entry.line);
    EXPECT_EQ(loaded.Labels().at(key).offset, entry.offset);
  }
  // Writing the loaded program again gives the same bytes, so nothing was lost on the way in.
  EXPECT_EQ(CompiledBytes(loaded), CompiledBytes(original));

  ASSERT_TRUE(loaded.JumpToLabel("sub:x"));
  ByteString line;
  ASSERT_TRUE(loaded.FetchLine(line));
  EXPECT_EQ(line, ".txt" SEP "a b");
  // The number goes on from the line stored with the label: 1 in the index, then the label's empty
  // line as 2 and the command as 3.
  EXPECT_EQ(loaded.CurrentLineNumber(), 3);
  EXPECT_FALSE(loaded.LoadCompiledFile(files, "missing.scn"));
}

// Builds the bytes by shifting, lowest first, so the result does not depend on the byte order of
// the machine.
std::string U32(uint32_t v) {
  return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                     static_cast<char>(v >> 24)};
}

// Writes the two offsets as given without checking them, which is what lets the damaged cases
// point them anywhere.
std::string BuildFile(uint32_t indexOffset, uint32_t codeOffset, const std::string& rest) {
  return "SCN\0"_b + U32(indexOffset) + U32(codeOffset) + rest;
}

// An entry takes the key's length plus 9 bytes: the terminating zero and two four-byte numbers.
std::string Entry(const std::string& key, int32_t line, uint32_t offset) {
  return key + std::string(1, '\0') + U32(static_cast<uint32_t>(line)) + U32(offset);
}

struct DamagedCase {
  const char* name;
  std::string bytes;
};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }

class DamagedCompiledFileTest : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedCompiledFileTest, IsRefusedAndChangesNothing) {
  ScenarioProgram program = SampleProgram();
  // Moves away from the start first, so that a refused load that resets the position or the file
  // key is noticed.
  ASSERT_TRUE(program.JumpToLabel("sub:x"));
  std::string before = CompiledBytes(program);
  size_t position = program.ReadPosition();
  const std::string& bytes = GetParam().bytes;
  // A copy of exactly the damaged size, so that any read past it is caught by the sanitizers.
  std::vector<uint8_t> copy(bytes.begin(), bytes.end());
  EXPECT_FALSE(program.LoadCompiledBytes(copy.data(), copy.size()));
  // A refused load must leave the old program whole, not half replaced by the entries read before
  // the damage was met.
  EXPECT_EQ(CompiledBytes(program), before);
  EXPECT_EQ(program.ReadPosition(), position);
  EXPECT_EQ(program.CurrentFileKey(), "sub");
}

// The explicit length keeps the zeros. The lines start at offsets 0 and 3, and the end mark sits
// at 4.
const std::string kCode("x\n\0\0" END, 5);  // two lines and the end mark
// Two entries of 10 and 12 bytes, so the code starts at 12 + 22 = 34.
const std::string kIndex = Entry("f", 0, 0) + Entry("f:L", 1, 3);
const uint32_t kCodeAt = 12 + static_cast<uint32_t>(kIndex.size());
// The undamaged file the cases are derived from. HandBuiltCompiledFileLoads proves that it loads,
// so each refusal comes from the damage alone.
const std::string kValid = BuildFile(12, kCodeAt, kIndex + kCode);

// The code is 5 bytes long, so an entry offset of 5 is the first one past it, and offset 1 falls
// inside the line "x". In KeyWithoutTerminator the index ends at byte 15 after "abc": the zeros in
// the code behind it must not be taken for the key's end. In EntryNumbersCutShort 5 bytes follow
// the key where 8 are needed.
const DamagedCase kDamagedCases[] = {
    {"Empty", ""},
    {"SignatureOnly", "SCN\0"_b},
    {"TruncatedHeader", kValid.substr(0, 11)},
    {"WrongSignature", "SCX" + kValid.substr(3)},
    {"SignatureWithoutZero", "SCNX" + kValid.substr(4)},
    {"IndexInsideHeader", BuildFile(4, kCodeAt, kIndex + kCode)},
    {"IndexPastCodeOffset", BuildFile(kCodeAt + 1, kCodeAt, kIndex + kCode)},
    {"CodeOffsetPastEnd", BuildFile(12, 1000, kIndex + kCode)},
    {"NoCode", BuildFile(12, kCodeAt, kIndex)},
    {"MissingEndMark", BuildFile(12, kCodeAt, kIndex + kCode.substr(0, 4))},
    {"LastLineWithoutZero", BuildFile(12, kCodeAt, kIndex + "x\n\0x" END ""_b)},
    {"TruncatedFile", kValid.substr(0, kValid.size() - 1)},
    {"KeyWithoutTerminator", BuildFile(12, 15, "abc" + kCode)},
    {"EntryNumbersCutShort", BuildFile(12, 19, "k\0"_b + "12345" + kCode)},
    {"EntryOffsetPastCode", BuildFile(12, 22, Entry("f", 0, 5) + kCode)},
    {"EntryOffsetHuge", BuildFile(12, 22, Entry("f", 0, 0xFFFFFFFF) + kCode)},
    {"EntryOffsetInsideLine", BuildFile(12, 22, Entry("f", 0, 1) + kCode)},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedCompiledFileTest, ::testing::ValuesIn(kDamagedCases),
                         [](const ::testing::TestParamInfo<DamagedCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ScenarioProgramTest, HandBuiltCompiledFileLoads) {
  ScenarioProgram program;
  ASSERT_TRUE(
      program.LoadCompiledBytes(reinterpret_cast<const uint8_t*>(kValid.data()), kValid.size()));
  ASSERT_TRUE(program.JumpToLabel("F:L"));
  EXPECT_EQ(program.CurrentLineNumber(), 1);
  ByteString line;
  // After the label's line, which is the last one, only the end mark is left, but that line is
  // counted.
  EXPECT_FALSE(program.FetchLine(line));
  EXPECT_EQ(program.CurrentLineNumber(), 2);
  // An index with no entries and code made of one empty file is still a program.
  std::string bare = BuildFile(12, 12, END);
  EXPECT_TRUE(
      program.LoadCompiledBytes(reinterpret_cast<const uint8_t*>(bare.data()), bare.size()));
  // The bare program has replaced the one loaded before, entries included.
  EXPECT_TRUE(program.Labels().empty());
}

}  // namespace
}  // namespace tsumugi

namespace tsumugi {
namespace {

// Where walking n lines from a name's entry ends, one line at a time; -1 where it is refused.
int64_t WalkLines(const ScenarioProgram& program, const std::string& key, int32_t n) {
  if (n < 0) return -1;
  ByteString lowered(key);
  // The whole name is lowercased, label part included. So "a:L" is looked up as "a:l", which is
  // not in the index, and the line jump is expected to refuse it too.
  lowered.LowercaseAscii();
  auto found = program.Labels().find(lowered);
  if (found == program.Labels().end()) return -1;
  const std::string code = CodeOf(program);
  size_t pos = found->second.offset;
  // With n at 0 the loop does not run, so an entry that points at an end mark is accepted as it
  // stands.
  for (int32_t i = 0; i < n; ++i) {
    if (pos >= code.size() || code[pos] == kFileEndMark) return -1;
    // Only a zero ends a line. An end mark counts as one solely at the start of a line, which the
    // checks before and after this step look at.
    size_t zero = code.find('\0', pos);
    if (zero == std::string::npos) return -1;
    pos = zero + 1;
    // Landing on the end mark is refused: the jump needs a line to stand on, not just enough lines
    // to pass.
    if (pos >= code.size() || code[pos] == kFileEndMark) return -1;
  }
  return static_cast<int64_t>(pos);
}

// Every name in the index, every count from -1 to past the end: the jump lands where walking the
// lines does, and refuses where the walk does, also in hand-built code whose lines hold end marks
// and whose entries start at labels.
TEST(ScenarioProgramTest, JumpToLineLandsWhereWalkingTheLinesDoes) {
  ScenarioProgram compiled;
  compiled.CompileFile("empty", nullptr, 0);
  // Six lines of different kinds: text, label, empty, spaces, command, and text without a line
  // feed.
  const std::string a = "one\n:L\n\n  \n.cmd x\nlast";
  compiled.CompileFile("a", reinterpret_cast<const uint8_t*>(a.data()), a.size());
  const std::string b = "x\ny\n";
  compiled.CompileFile("b", reinterpret_cast<const uint8_t*>(b.data()), b.size());
  compiled.CompileFile("tail", nullptr, 0);

  // Lines start at 0, 5, 6 and 9, with end marks opening a line at 8 and 11. The one at offset 2
  // lies inside the first line and must not stop the walk: from f, one line leads to 5, two to 6,
  // and three to the end mark at 8, which is refused.
  const std::string code = "ab" END "c\0\0d\0" END "e\0" END ""_b;
  const std::string index = Entry("f", 0, 0) + Entry("f:m", 0, 3) + Entry("g", 0, 5) +
                            Entry("h", 0, 8) + Entry("i", 0, 9) + Entry("j", 0, 11);
  const std::string bytes = BuildFile(12, static_cast<uint32_t>(12 + index.size()), index + code);
  ScenarioProgram loaded;
  ASSERT_TRUE(
      loaded.LoadCompiledBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));

  for (ScenarioProgram* program : {&compiled, &loaded}) {
    std::vector<std::string> keys;
    for (const auto& [key, entry] : program->Labels()) keys.emplace_back(key.view());
    for (const std::string& key : keys) {
      // No file here has more than six lines, so 9 lies well past each end.
      for (int32_t n = -1; n <= 9; ++n) {
        const int64_t expected = WalkLines(*program, key, n);
        // Each attempt starts from the same place, so a refused jump can be checked for having
        // left the position alone.
        ASSERT_TRUE(program->JumpToLabel(ByteString(keys.front())));
        const size_t before = program->ReadPosition();
        EXPECT_EQ(program->JumpToLine(ByteString(key), n), expected >= 0) << key << " " << n;
        EXPECT_EQ(static_cast<int64_t>(program->ReadPosition()),
                  expected >= 0 ? expected : static_cast<int64_t>(before))
            << key << " " << n;
      }
    }
  }
  // A program compiled further after a jump jumps by its new lines.
  ASSERT_TRUE(compiled.JumpToLine("b", 1));
  compiled.CompileFile("b", reinterpret_cast<const uint8_t*>(a.data()), a.size());
  ASSERT_TRUE(compiled.JumpToLine("b", 5));
  ByteString line;
  ASSERT_TRUE(compiled.FetchLine(line));
  EXPECT_EQ(line, "last");
}

}  // namespace
}  // namespace tsumugi
