/*
 * Checks the record of scenario positions already seen, in memory and as bytes. A record is bound
 * to the scenario's code before positions are added; a reader decodes first and binds afterwards,
 * and binding to different code empties it. Changed tells whether there is something to write, and
 * Encode clears it.
 */
#include "comforts/seen_lines.h"

#include <gtest/gtest.h>

#include <string>

namespace tsumugi {
namespace {

ByteBuffer Bytes(const std::string& s) {
  ByteBuffer b;
  b.Assign(s.data(), s.size());
  return b;
}

ByteBuffer Scenario(const std::string& code) { return Bytes(code); }

TEST(SeenLines, EncodedLinesDecodeToTheSameLinesForTheSameScenario) {
  const ByteBuffer code = Scenario(std::string(400, 'x'));
  SeenLines seen;
  seen.BindTo(code);
  // Added out of order on purpose. The code is 400 bytes long, so 400 shows that a position equal
  // to the length is still accepted.
  for (uint32_t p : {0u, 7u, 200u, 129u, 400u}) seen.Add(p);
  EXPECT_TRUE(seen.Changed());
  const ByteBuffer bytes = seen.Encode();
  EXPECT_FALSE(seen.Changed());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()), 6), "TSEEN1");

  SeenLines read;
  ASSERT_TRUE(read.Decode(bytes));
  read.BindTo(code);
  for (uint32_t p : {0u, 7u, 129u, 200u, 400u}) EXPECT_TRUE(read.Has(p)) << p;
  EXPECT_FALSE(read.Has(8));
  EXPECT_FALSE(read.Changed());
  read.Add(7);
  EXPECT_FALSE(read.Changed());  // nothing new
}

TEST(SeenLines, AnotherScenarioStartsOver) {
  SeenLines seen;
  seen.BindTo(Scenario("first scenario"));
  seen.Add(3);
  SeenLines read;
  ASSERT_TRUE(read.Decode(seen.Encode()));
  // Same length, last letter different: comparing lengths alone would wrongly keep position 3.
  read.BindTo(Scenario("first scenariO"));
  EXPECT_FALSE(read.Has(3));
  EXPECT_TRUE(read.Changed());  // the emptied record is written again
}

TEST(SeenLines, BytesThatAreNotARecordAreRefusedAndLeaveNothing) {
  SeenLines seen;
  seen.BindTo(Scenario(std::string(300, 'x')));
  seen.Add(5);
  seen.Add(290);
  // Pointer and size come from two separate Encode calls, so the calls must give equal bytes. Both
  // temporaries live until the end of the full expression, long enough for the copy.
  const std::string good(reinterpret_cast<const char*>(seen.Encode().data()), seen.Encode().size());
  // The cases with an explicit length contain zero bytes, at which a plain literal would be cut.
  const std::string cases[] = {
      "",
      "TSEEN",
      "TSEEN2" + good.substr(6),
      good.substr(0, good.size() - 1),                // cut short
      good + "\x01",                                  // bytes after the last line
      std::string("TSEEN1\x02\x00\x01\x05", 10),      // a line past the scenario's end
      std::string("TSEEN1\x64\x00\x02\x05\x00", 11),  // the same line twice
      "TSEEN1\xFF\xFF\xFF\xFF\xFF\xFF",               // a number longer than 32 bits
  };
  for (const std::string& c : cases) {
    SeenLines read;
    // Put in before decoding, so the check below proves that a failed Decode also drops what the
    // record held.
    read.Add(5);
    EXPECT_FALSE(read.Decode(Bytes(c))) << c.size();
    EXPECT_FALSE(read.Has(5)) << c.size();
  }
}

}  // namespace
}  // namespace tsumugi
