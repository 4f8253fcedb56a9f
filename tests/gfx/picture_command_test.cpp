// .pic and .spr played in memory: every composition method with every kind of source, the
// width and height defaults, the messages, and how a change to the screen layer reaches the
// shown image (at once, behind a running wait, through a transition).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/surface.h"
#include "picture_fixtures.h"
#include "recording_video.h"
#include "support/game_harness.h"
#include "surface_fixtures.h"

namespace tsumugi {
namespace {

using testing::FillLike;
using testing::GameHarness;
using testing::MakeBmp;
using testing::RecordingVideo;

constexpr int32_t kPicW = 40, kPicH = 30;
constexpr ColourRef kRed = 0x0000FF;

// A gradient with red (its top-left colour, so the sprite key) scattered through it.
ColourRef PicPixel(int32_t x, int32_t y) {
  if ((x + y) % 7 == 0) return kRed;
  return static_cast<ColourRef>((x * 6) | (y * 8) << 8 | ((x + y) * 3 & 0xFF) << 16);
}
uint8_t PicAlpha(int32_t x, int32_t y) { return static_cast<uint8_t>(x * y * 7); }

const char* kConfig = ".scr 2\n.bgc #204060\n.int t x\n.str empty\n";

void AddPictures(GameHarness& game) {
  game.files.Add("data/pic.bmp", MakeBmp(kPicW, kPicH, PicPixel, PicAlpha));
}

std::string Utf8Reports(const GameHarness& game) {
  std::string all;
  for (const std::string& line : game.Reports()) all += line + "\n";
  return all;
}

struct MethodCase {
  std::string name;
  bool sprite;
  const char* source;  // "pic", "screen", "off1" or a colour
  int32_t method;
  std::function<void(Surface& d, const Surface* s, ColourRef colour)> op;
};

void PrintTo(const MethodCase& c, std::ostream* os) { *os << c.name; }

class Methods : public ::testing::TestWithParam<MethodCase> {};

// The destination off0 starts filled with one colour; the command draws with level 128 at
// (10, 20), 50 x 40, from (5, 6) of the source. The result must equal the operation of the
// method table applied to the same surfaces.
TEST_P(Methods, DrawWithTheirOperation) {
  const MethodCase& c = GetParam();
  GameHarness game;
  AddPictures(game);
  game.Scenario("config.txt", kConfig);
  std::string start = ".pic screen pic\n.pic off1 pic\n.pic off0 #406080\n";
  start += std::string(c.sprite ? ".spr" : ".pic") + " off0 " + c.source + " 0 0 " +
           std::to_string(c.method) + " 128 10 20 50 40 5 6\n";
  game.Scenario("start.txt", start);
  ASSERT_EQ(game.Run(), 0);
  EXPECT_EQ(Utf8Reports(game), "");

  Surface picture;
  FillLike(picture, kPicW, kPicH, PicPixel, PicAlpha);
  const Surface* source = nullptr;
  ColourRef colour = 0;
  const std::string name = c.source;
  if (name == "pic") {
    source = &picture;
  } else if (name == "screen") {
    source = &game.engine->gfx.screen;
  } else if (name == "off1") {
    source = game.engine->gfx.offscreens.At(1);
  } else {
    colour = 0x2080C0;  // "#C08020"
  }
  auto want = MakeSurface(640, 480, ToRgb555(0x806040));
  c.op(*want, source, colour);
  EXPECT_EQ(FirstDifference(*game.engine->gfx.offscreens.At(0), *want), "");
}

using S = const Surface*;
using Op = std::function<void(Surface& d, const Surface* s, ColourRef colour)>;
constexpr ColourRef kKey = kRed;
#define OP(body) \
  []([[maybe_unused]] Surface& d, [[maybe_unused]] S s, [[maybe_unused]] ColourRef k) { body; }

// Every method with every kind of source: the three surface sources for .pic and .spr, the
// colour for .pic (the refusals are in the error table), and methods outside 0..6.
std::vector<MethodCase> AllMethods() {
  const std::pair<int32_t, Op> picture[] = {
      {0, OP(d.Copy(10, 20, 50, 40, *s, 5, 6))},
      {1, OP(d.BlendCopy(10, 20, 50, 40, *s, 5, 6, 128))},
      {2, OP(d.AddCopy(10, 20, 50, 40, *s, 5, 6))},
      {3, OP(d.SubtractCopy(10, 20, 50, 40, *s, 5, 6))},
      {4, OP(d.DarkenCopy(10, 20, 50, 40, *s, 5, 6, 128))},
      {5, OP(d.WhitenCopy(10, 20, 50, 40, *s, 5, 6, 128))},
      {6, OP(d.AlphaCopy(10, 20, 50, 40, *s, 5, 6))},
      {7, OP()},
      {-1, OP()},
  };
  const std::pair<int32_t, Op> sprite[] = {
      {0, OP(d.CopyKeyed(10, 20, 50, 40, *s, 5, 6, kKey))},
      {1, OP(d.BlendCopyKeyed(10, 20, 50, 40, *s, 5, 6, kKey, 128))},
      {4, OP(d.DarkenCopyKeyed(10, 20, 50, 40, *s, 5, 6, kKey, 128))},
      {5, OP(d.WhitenCopyKeyed(10, 20, 50, 40, *s, 5, 6, kKey, 128))},
      {7, OP()},
  };
  const std::pair<int32_t, Op> colour[] = {
      {0, OP(d.Fill(10, 20, 50, 40, k))},
      {1, OP(d.BlendFill(10, 20, 50, 40, k, 128))},
      {2, OP(d.AddFill(10, 20, 50, 40, k))},
      {3, OP(d.SubtractFill(10, 20, 50, 40, k))},
      {4, OP(d.DarkenFill(10, 20, 50, 40, k, 128))},
      {5, OP(d.WhitenFill(10, 20, 50, 40, k, 128))},
      {7, OP()},
  };
  auto method = [](int32_t m) { return m < 0 ? "minus" + std::to_string(-m) : std::to_string(m); };
  std::vector<MethodCase> cases;
  for (const char* source : {"pic", "screen", "off1"}) {
    for (const auto& [m, op] : picture) {
      cases.push_back({std::string("pic_") + source + "_" + method(m), false, source, m, op});
    }
    for (const auto& [m, op] : sprite) {
      cases.push_back({std::string("spr_") + source + "_" + method(m), true, source, m, op});
    }
  }
  for (const auto& [m, op] : colour) {
    cases.push_back({"pic_colour_" + method(m), false, "#C08020", m, op});
  }
  return cases;
}

#undef OP

INSTANTIATE_TEST_SUITE_P(Table, Methods, ::testing::ValuesIn(AllMethods()),
                         [](const auto& info) { return info.param.name; });

struct ErrorCase {
  const char* name;
  const char* line;
  std::string report;  // empty: none
  bool draws;          // off0 changed from its fill
};

class Errors : public ::testing::TestWithParam<ErrorCase> {};

// Each message, and whether the command still draws. The line runs on off0 (filled black) or
// the screen; `.let x = 1` afterwards shows that the script goes on.
TEST_P(Errors, ReportAndGoOn) {
  const ErrorCase& c = GetParam();
  GameHarness game;
  AddPictures(game);
  game.Scenario("config.txt", kConfig);
  game.Scenario("start.txt", std::string(".pic off0 #000000\n") + c.line + "\n.let x = 1\n");
  ASSERT_EQ(game.Run(), 0);
  std::vector<std::string> want;
  if (!c.report.empty()) want.push_back("script error: FILE start LINE 2: " + c.report);
  EXPECT_EQ(game.Reports(), want);
  EXPECT_EQ(game.Int("x"), 1);
  const Surface& off0 = *game.engine->gfx.offscreens.At(0);
  bool changed = false;
  for (int32_t y = 0; y < 480 && !changed; ++y) {
    for (int32_t x = 0; x < 640; ++x) changed |= off0.Row(y)[x] != 0;
  }
  EXPECT_EQ(changed, c.draws);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Errors,
    ::testing::Values(
        ErrorCase{"bad_destination", ".pic nowhere #FF0000", "コピー先の指定が不正です", false},
        ErrorCase{"empty_destination", ".pic [empty] #FF0000", "コピー先の指定が不正です", false},
        ErrorCase{"destination_offscreen_out_of_table", ".pic off2 #FF0000",
                  "コピー先に存在しないオフスクリーンを指定しました", false},
        ErrorCase{"destination_offscreen_negative", ".pic off-1 #FF0000",
                  "コピー先に存在しないオフスクリーンを指定しました", false},
        ErrorCase{"source_offscreen_out_of_table", ".pic off0 off7",
                  "コピー元に存在しないオフスクリーンを指定しました", false},
        ErrorCase{"source_file_missing", ".pic off0 nothing", "コピー元のファイルを開けません",
                  false},
        ErrorCase{"file_named_like_an_offscreen", ".pic off0 off9pic",
                  "コピー元に存在しないオフスクリーンを指定しました", false},
        ErrorCase{"transition_onto_offscreen_still_draws", ".pic off0 pic 3",
                  "コピー先が「screen」でない場合トランジションは無効です", true},
        ErrorCase{"sprite_with_colour", ".spr off0 #FF0000",
                  "「.spr」ではコピー元に色を指定しても無効です", false},
        ErrorCase{"sprite_with_colour_any_method", ".spr off0 #FF0000 0 0 9",
                  "「.spr」ではコピー元に色を指定しても無効です", false},
        ErrorCase{"sprite_method_2", ".spr off0 pic 0 0 2", "「.spr」では合成方法「2」は無効です",
                  false},
        ErrorCase{"sprite_method_3", ".spr off0 pic 0 0 3", "「.spr」では合成方法「3」は無効です",
                  false},
        ErrorCase{"sprite_method_6", ".spr off0 pic 0 0 6", "「.spr」では合成方法「6」は無効です",
                  false},
        ErrorCase{"colour_method_6", ".pic off0 #FF0000 0 0 6",
                  "合成方法「6」ではコピー元に色を指定しても無効です", false},
        ErrorCase{"sprite_error_on_screen_still_presents", ".spr screen pic 0 0 2",
                  "「.spr」では合成方法「2」は無効です", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The first pixel that differs from `colour` inside and outside a rectangle of a surface.
struct Coverage {
  bool allInside = true;
  bool noneOutside = true;
};
Coverage CoverageOf(const uint16_t* pixels, int32_t pitch, const Rect& r, uint16_t colour) {
  Coverage c;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) {
      bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
      bool is = pixels[y * pitch + x] == colour;
      if (inside && !is) c.allInside = false;
      if (!inside && is) c.noneOutside = false;
    }
  }
  return c;
}

TEST(PictureCommand, WidthAndHeightDefaults) {
  struct Case {
    const char* line;
    Rect covered;
  };
  const Case cases[] = {
      {".pic screen #FF0000", {0, 0, 640, 480}},
      {".pic screen #FF0000 0 0 0 0 100 50", {100, 50, 640, 480}},
      {".pic screen #FF0000 0 0 0 0 100 50 [empty] 20", {100, 50, 640, 70}},
      {".pic screen #FF0000 0 0 0 0 100 50 0 20", {}},
      {".spr screen redbox 0 0 0 0 100 50", {100, 50, 140, 80}},
  };
  for (const Case& c : cases) {
    GameHarness game;
    game.files.Add("data/redbox.bmp", MakeBmp(kPicW, kPicH, [](int32_t x, int32_t y) {
                     return x == 0 && y == 0 ? 0x00FF00 : kRed;
                   }));
    game.Scenario("config.txt", kConfig);
    game.Scenario("start.txt", c.line);
    ASSERT_EQ(game.Run(), 0);
    EXPECT_EQ(Utf8Reports(game), "");
    const Surface& screen = game.engine->gfx.screen;
    Coverage cov = CoverageOf(screen.Pixels(), screen.Pitch(), c.covered, ToRgb555(kRed));
    // The sprite's key pixel (0, 0) is transparent.
    if (c.line[1] == 's') {
      EXPECT_EQ(screen.Row(50)[100], ToRgb555(0x604020)) << c.line;
      EXPECT_EQ(screen.Row(50)[101], ToRgb555(kRed)) << c.line;
    } else {
      EXPECT_TRUE(cov.allInside) << c.line;
    }
    EXPECT_TRUE(cov.noneOutside) << c.line;
    // Shown at once, with the rest of the window untouched.
    const auto& window = game.Headless().WindowImage();
    EXPECT_EQ(CoverageOf(window.data(), 640, c.covered, ToRgb555(kRed)).noneOutside, true)
        << c.line;
  }
}

TEST(PictureCommand, ColourIsReadAsRedGreenBlue) {
  GameHarness game;
  game.Scenario("config.txt", kConfig);
  game.Scenario("start.txt", ".pic screen #FF0000\n");
  ASSERT_EQ(game.Run(), 0);
  EXPECT_EQ(game.engine->gfx.screen.GetPixel(5, 5), 0x0000FFu);
  EXPECT_EQ(game.Headless().WindowImage()[0], 0x7C00);
}

// The time the line after the picture command ran, and whether the middle of the window was
// red at two game times.
struct Timed {
  int32_t lineAfter = 0;
  bool shownEarly = false;
  bool shownLate = false;
};

Timed PlayTimed(const std::string& lines, uint32_t early, uint32_t late) {
  GameHarness game;
  RecordingVideo video(game.Headless());
  video.SnapshotAt(early);
  video.SnapshotAt(late);
  game.SetVideo(&video);
  game.Scenario("config.txt", kConfig);
  game.Scenario("start.txt", lines + "\n.now t _ systemtime\n.let x = 1\n");
  EXPECT_EQ(game.Run(), 0);
  auto red = [&](uint32_t time) {
    const auto& image = video.Snapshot(time);
    return !image.empty() && image[320 + 240 * 640] == ToRgb555(kRed);
  };
  return {game.Int("t").value_or(-1), red(early), red(late)};
}

TEST(PictureCommand, ImmediateStagedAndTransitionPresentation) {
  {
    // No wait running: shown at once; the command's own wait holds the next line.
    Timed t = PlayTimed(".pic screen #FF0000 0 200", 0, 300);
    EXPECT_TRUE(t.shownEarly);
    EXPECT_EQ(t.lineAfter, 200);
  }
  {
    // 500 ms still running: composed on the back surface, shown when the wait is over.
    Timed t = PlayTimed(".wat 500\n.pic screen #FF0000 0 100", 499, 500);
    EXPECT_FALSE(t.shownEarly);
    EXPECT_TRUE(t.shownLate);
    EXPECT_EQ(t.lineAfter, 600);
  }
  {
    // 99 ms still running is not enough to stage: the display changes at once, and the window
    // shows it at the presentation after the held pass.
    Timed t = PlayTimed(".wat 99\n.pic screen #FF0000", 98, 99);
    EXPECT_FALSE(t.shownEarly);
    EXPECT_TRUE(t.shownLate);
    EXPECT_EQ(t.lineAfter, 99);
  }
  {
    // Kind 1 with 30 ms per step: 17 ticks, so the line after runs at 510. The middle column
    // is column 0 of its strip, drawn by step 1, 30 ms in.
    Timed t = PlayTimed(".pic screen #FF0000 1 30", 29, 30);
    EXPECT_FALSE(t.shownEarly);
    EXPECT_TRUE(t.shownLate);
    EXPECT_EQ(t.lineAfter, 510);
  }
  {
    // A running wait delays the first step of a transition; kind 20 then copies at once.
    Timed t = PlayTimed(".wat 300\n.pic screen #FF0000 20 10", 309, 310);
    EXPECT_FALSE(t.shownEarly);
    EXPECT_TRUE(t.shownLate);
    EXPECT_EQ(t.lineAfter, 320);
  }
}

TEST(PictureCommand, TransitionPresentsNothingOutsideItsRectangle) {
  for (int32_t kind : {1, 3, 5, 6, 8, 9, 10, 11, 14, 20}) {
    GameHarness game;
    RecordingVideo video(game.Headless());
    game.SetVideo(&video);
    game.Scenario("config.txt", kConfig);
    game.Scenario("start.txt",
                  ".now t _ systemtime\n.wat 100\n.now t _ systemtime\n"
                  ".pic screen #FF0000 " +
                      std::to_string(kind) + " 1 0 0 100 100 100 100\n.end\n");
    ASSERT_EQ(game.Run(), 0);
    size_t during = 0;
    for (const auto& p : video.Presentations()) {
      if (p.time < 100) continue;
      ++during;
      EXPECT_EQ(IntersectRect(p.rect, {100, 100, 200, 200}), p.rect) << "kind " << kind;
    }
    EXPECT_GT(during, 0u);
    const auto& window = game.Headless().WindowImage();
    Coverage cov = CoverageOf(window.data(), 640, {100, 100, 200, 200}, ToRgb555(kRed));
    EXPECT_TRUE(cov.allInside) << kind;
    EXPECT_TRUE(cov.noneOutside) << kind;
    EXPECT_EQ(FirstDifference(game.engine->gfx.display, game.engine->gfx.back), "") << kind;
  }
}

}  // namespace
}  // namespace tsumugi
