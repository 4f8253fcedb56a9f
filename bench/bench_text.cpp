// Text drawing as the text display does it: a full page laid out and presented one character at a
// time (restore the background under the character, composite its rectangle), with the IPA
// fonts at magnifications 1, 2 and 4; and reading CurText of a window of 40 lines.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "base/text_encoding.h"
#include "commands/engine.h"
#include "gfx/compositing_kernels.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless/headless_bundle.h"
#include "text/message_window.h"

namespace {

using namespace tsumugi;

FreeTypeFontRasterizer& Fonts() {
  static FreeTypeFontRasterizer fonts;
  return fonts;
}

// Thirteen lines of eighteen full-width characters: what a 600-wide window at size 32 holds.
std::string PageText() {
  const std::string line = Utf8ToCp932("吾輩は猫である。名前はまだ無い。どこで生");
  std::string page;
  for (int i = 0; i < 13; ++i) page += line;
  return page;
}

void BM_PageCharacterByCharacter(benchmark::State& state) {
  SetCompositingPath(FastestCompositingPath());
  const int32_t magnification = static_cast<int32_t>(state.range(0));
  Surface screen, display;
  screen.Create(640, 480);
  screen.Fill(0, 0, 640, 480, 0x804020);
  display.Create(640, 480);
  display.Fill(0, 0, 640, 480, 0x804020);
  MessageWindow window;
  window.SetFontRasterizer(&Fonts());
  window.Init(&display, 600, 640, 480, magnification);
  window.style.shadowOffset = 2;
  const std::string page = PageText();
  int64_t characters = 0;
  for (auto _ : state) {
    for (size_t i = 0; i < page.size();) {
      uint16_t code = 0;
      const size_t length = NextSjisChar(page.c_str() + i, code);
      char one[3] = {page[i], length > 1 ? page[i + 1] : '\0', '\0'};
      i += length;
      Rect r;
      window.DrawText(one, false, &r);
      display.Copy(r.left, r.top, r.Width(), r.Height(), screen, r.left, r.top);
      window.PresentRect(r);
      ++characters;
    }
    state.PauseTiming();
    window.Clear();
    display.Fill(0, 0, 640, 480, 0x804020);
    state.ResumeTiming();
  }
  state.counters["per_char"] = benchmark::Counter(
      static_cast<double>(characters), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PageCharacterByCharacter)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_CurTextOfFortyLines(benchmark::State& state) {
  HeadlessOptions options;
  options.host.fonts = &Fonts();
  HeadlessBundle bundle(options);
  auto engine = std::make_unique<Engine>(bundle.Services());
  Surface display;
  display.Create(640, 480);
  MessageWindow& window = engine->text.window;
  window.Init(&display, 600, 640, 480, 1);
  const std::string line = Utf8ToCp932("台詞の一行、\\記号\\も少し。ABC\n");
  for (int i = 0; i < 40; ++i) window.DrawText(line.c_str(), false);
  for (auto _ : state) {
    ByteString text = engine->CurText();
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_CurTextOfFortyLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
