/*
 * Turns a font request into a face that measures and draws Shift-JIS characters from a TrueType
 * file. CreateFont looks among the recent faces first, then has Open find the file, whose Load
 * reads the metrics a face scales to the requested cell height. A face renders a character into
 * runs of ink the first time it is measured or drawn, and keeps the result. Faces share ownership
 * of their file, so one that a caller still holds outlives its place among the recent ones.
 */
#include "platform/web/stb_fonts.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/common/font_names.h"
#include "platform/common/glyph_runs.h"

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace tsumugi {

namespace {

// Past this many, the face used longest ago is dropped from the front-to-back list, along with its
// rendered glyphs unless a caller still holds it.
constexpr size_t kRecentFonts = 16;
// Synthesized italics lean by a fifth of the height, as the desktop build's do.
constexpr double kItalicShear = 0.2;

// Font tables store numbers with the high byte first, so the bytes 03 E8 read as 1000 whatever the
// machine's own order.
uint32_t Be(const uint8_t* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | p[i];
  return v;
}
// The cast to 16 bits brings the sign back: FF 38 reads as -200, not 65336.
int32_t Be16s(const uint8_t* p) { return static_cast<int16_t>(Be(p, 2)); }

using Glyph = GlyphInk;

}  // namespace

// One font file and the metrics the desktop build reads through FreeType.
class StbFontFile {
 public:
  // Must succeed before a face is built on the file, as the face divides by what is read here.
  bool Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes_.data());
    // Takes the first font of a collection; a plain font file has just that one. Negative means
    // the data is no font stb knows.
    const int offset = stbtt_GetFontOffsetForIndex(data, 0);
    if (offset < 0 || !stbtt_InitFont(&info, data, offset)) return false;
    const uint8_t* head = Table("head");
    const uint8_t* hhea = Table("hhea");
    if (!head || !hhea) return false;
    unitsPerEm = static_cast<int32_t>(Be(head + 18, 2));
    revision = Be(head + 4, 4);
    checksum = Be(head + 8, 4);
    if (const uint8_t* post = Table("post")) {
      underlinePosition = Be16s(post + 8);
      underlineThickness = Be16s(post + 10);
    }
    const uint8_t* os2 = Table("OS/2");
    // A version of 0xFFFF counts as no OS/2 table, and so do two zero heights, which would leave
    // the cell without a height to scale by.
    if (os2 && Be(os2, 2) != 0xFFFF && Be(os2 + 74, 2) + Be(os2 + 76, 2) > 0) {
      weight = static_cast<int32_t>(Be(os2 + 4, 2));
      winAscent = static_cast<int32_t>(Be(os2 + 74, 2));
      winDescent = static_cast<int32_t>(Be(os2 + 76, 2));
      strikeoutSize = Be16s(os2 + 26);
      strikeoutPosition = Be16s(os2 + 28);
    } else {
      winAscent = Be16s(hhea + 4);
      // hhea gives the descent as negative below the baseline, while winDescent counts downwards:
      // -120 becomes 120.
      winDescent = -Be16s(hhea + 6);
      // Without OS/2 the strike-out is placed at 22% of the em, 220 units of 1000, and borrows the
      // underline's thickness, which is why post is read first.
      strikeoutPosition = unitsPerEm * 22 / 100;
      strikeoutSize = underlineThickness;
    }
    family = path.substr(path.rfind('/') + 1);
    // Both values are divisors in StbFace, so a file where either is not positive is refused.
    return unitsPerEm > 0 && winAscent + winDescent > 0;
  }

  stbtt_fontinfo info{};
  std::string family;
  int32_t unitsPerEm = 0, weight = 400, winAscent = 0, winDescent = 0;
  int32_t underlinePosition = 0, underlineThickness = 0, strikeoutPosition = 0, strikeoutSize = 0;
  uint32_t revision = 0, checksum = 0;

 private:
  // Walks the table directory: 16-byte entries after a 12-byte header at fontstart, which
  // stbtt_InitFont has to set first. Table offsets count from the start of the file, not from
  // fontstart.
  const uint8_t* Table(const char* tag) const {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes_.data());
    const uint32_t start = static_cast<uint32_t>(info.fontstart);
    const uint32_t count = Be(data + start + 4, 2);
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* entry = data + start + 12 + 16 * i;
      if (std::equal(tag, tag + 4, reinterpret_cast<const char*>(entry))) {
        const uint32_t at = Be(entry + 8, 4);
        return at < bytes_.size() ? data + at : nullptr;
      }
    }
    return nullptr;
  }

  // `info` points into these bytes, so they must stay unchanged as long as it is used.
  std::string bytes_;
};

namespace {

class StbFace : public FontFace {
 public:
  StbFace(std::shared_ptr<StbFontFile> file, const FontRequest& request)
      : file_(std::move(file)), request_(request) {
    const int32_t cell = request.cellHeight;
    const int32_t units = file_->winAscent + file_->winDescent;
    const int32_t em = file_->unitsPerEm;
    // The cell spans ascent plus descent, not the em. With ascent 1000, descent 200, em 1000 and a
    // cell of 24, the ascent is 24600 / 1200 = 20 pixels and the em is 20 pixels too.
    ascent_ = static_cast<int32_t>((int64_t{file_->winAscent} * cell + units / 2) / units);
    ppem_ = std::max<int32_t>(1, static_cast<int32_t>((int64_t{cell} * em + units / 2) / units));
    scale_ = stbtt_ScaleForMappingEmToPixels(&file_->info, static_cast<float>(ppem_));
    // Rounds halves away from zero on both sides, since integer division cuts towards zero: at 20
    // pixels per 1000 units, 75 gives 2 and -75 gives -2.
    auto scaled = [&](int32_t v) {
      return static_cast<int32_t>((int64_t{v} * ppem_ + (v >= 0 ? em / 2 : -em / 2)) / em);
    };
    // Font positions grow upwards and rows grow downwards, hence the subtraction: with an ascent
    // of 20, a position of -2 pixels puts the line at row 22.
    underlineTop_ = ascent_ - scaled(file_->underlinePosition);
    underlineSize_ = std::max(1, scaled(file_->underlineThickness));
    strikeoutSize_ = std::max(1, scaled(file_->strikeoutSize));
    strikeoutTop_ = ascent_ - scaled(file_->strikeoutPosition) - strikeoutSize_ / 2;
    const int32_t wanted = request.weight == 0 ? 400 : request.weight;
    // Emboldens only when the request is at least 200 heavier than the file: 700 over a 400 font
    // does, 500 does not. The extra width is 1 pixel at 20 pixels per em and 2 at 48.
    if (wanted >= file_->weight + 200) bold_ = std::max(1, (ppem_ + 16) / 32);
  }

  int32_t MeasureChar(uint16_t code) override { return GlyphOf(code).advance; }

  void DrawChar(uint16_t code, const GlyphCanvas& canvas, int32_t x, int32_t y,
                uint16_t pixel) override {
    DrawGlyphInk(GlyphOf(code), canvas, x, y, pixel);
  }

  std::string Describe() const override {
    return DescribeFontFile(file_->family, file_->revision, file_->checksum, "stb_truetype");
  }

 private:
  // The returned reference stays valid as more glyphs are added, because unordered_map does not
  // move its elements.
  const Glyph& GlyphOf(uint16_t code) {
    auto found = glyphs_.find(code);
    if (found != glyphs_.end()) return found->second;
    return glyphs_.emplace(code, Render(code)).first->second;
  }

  Glyph Render(uint16_t code) {
    Glyph glyph;
    const stbtt_fontinfo& info = file_->info;
    const uint32_t unicode = UnicodeOfShiftJis(code);
    // A code with no Unicode value takes glyph 0, the font's own missing-character glyph.
    const int index = unicode ? stbtt_FindGlyphIndex(&info, static_cast<int>(unicode)) : 0;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
    glyph.advance = static_cast<int32_t>((int64_t{advance} * ppem_ + file_->unitsPerEm / 2) /
                                         file_->unitsPerEm);
    int w = 0, h = 0, x0 = 0, y0 = 0;
    // y0 is relative to the baseline and negative above it, so adding the ascent gives a row of
    // the cell. A glyph without ink, such as a space, yields null and keeps just its advance.
    unsigned char* coverage = stbtt_GetGlyphBitmap(&info, scale_, scale_, index, &w, &h, &x0, &y0);
    if (coverage) {
      for (int r = 0; r < h; ++r) {
        const int32_t top = ascent_ + y0 + r;
        // Italics: each row leans right by a fifth of its height above the baseline.
        const int32_t lean =
            request_.italic ? static_cast<int32_t>((ascent_ - top) * kItalicShear + 0.5) : 0;
        std::vector<bool> row(static_cast<size_t>(w + bold_), false);
        for (int c = 0; c < w; ++c) {
          if (coverage[r * w + c] >= 128) {
            // Each inked dot is repeated bold_ pixels to the right, which is why the row is that
            // much wider than the bitmap.
            for (int32_t k = 0; k <= bold_; ++k) row[static_cast<size_t>(c + k)] = true;
          }
        }
        AddGlyphRuns(glyph, row, top, x0 + lean);
      }
      stbtt_FreeBitmap(coverage, nullptr);
    }
    glyph.advance += bold_;
    if (request_.underline) AddGlyphLine(glyph, underlineTop_, underlineSize_);
    if (request_.strikeOut) AddGlyphLine(glyph, strikeoutTop_, strikeoutSize_);
    return glyph;
  }

  std::shared_ptr<StbFontFile> file_;
  FontRequest request_;
  float scale_ = 1;
  int32_t ascent_ = 0, ppem_ = 1, bold_ = 0;
  int32_t underlineTop_ = 0, underlineSize_ = 1, strikeoutTop_ = 0, strikeoutSize_ = 1;
  std::unordered_map<uint16_t, Glyph> glyphs_;
};

}  // namespace

StbFontRasterizer::StbFontRasterizer(std::vector<std::pair<std::string, std::string>> families)
    : families_(std::move(families)) {}

StbFontRasterizer::~StbFontRasterizer() = default;

std::shared_ptr<StbFontFile> StbFontRasterizer::Open(const std::string& family) {
  std::string path;
  for (const auto& [name, file] : families_) {
    // There is no break, so of two entries with the same name the later one wins.
    if (name == family) path = file;
  }
  if (path.empty() && !families_.empty()) path = families_.front().second;
  if (path.empty()) return nullptr;
  auto found = open_.find(path);
  if (found != open_.end()) return found->second;
  auto file = std::make_shared<StbFontFile>();
  if (!file->Load(path)) file = nullptr;
  // A file that failed to load is stored as null, so it is not read again at the next request.
  open_.emplace(path, file);
  return file;
}

std::shared_ptr<FontFace> StbFontRasterizer::CreateFont(const FontRequest& request) {
  if (request.cellHeight <= 0 || request.cellHeight > 4096) return nullptr;
  for (size_t i = 0; i < recent_.size(); ++i) {
    if (recent_[i].request == request) {
      // Moves the hit to the front and keeps the order of the rest: with i = 2, A B C D becomes C
      // A B D.
      std::rotate(recent_.begin(), recent_.begin() + i, recent_.begin() + i + 1);
      return recent_.front().face;
    }
  }
  std::shared_ptr<StbFontFile> file = Open(MappedFontFamily(request.faceName));
  if (!file) return nullptr;
  auto face = std::make_shared<StbFace>(file, request);
  recent_.insert(recent_.begin(), {request, face});
  if (recent_.size() > kRecentFonts) recent_.pop_back();
  return face;
}

}  // namespace tsumugi
