/*
 * Turns font requests into faces that render Shift-JIS characters as one-bit glyphs through
 * FreeType, with fontconfig choosing the files. The rasterizer builds a shared context on a
 * warm-up thread and joins that thread before it uses the context itself. CreateFont resolves a
 * family to an opened file, gives the new font its own FT_Size and keeps it in a short list of
 * recent fonts. Fonts from one file share its FT_Face, so Render sets the size and transform it
 * needs each time, and calls that render must not overlap.
 */
#include "platform/freetype/freetype_fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H
#include FT_TRUETYPE_TABLES_H
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <system_error>
#include <unordered_map>
#include <utility>

#include "platform/common/font_names.h"
#include "platform/common/glyph_runs.h"

// fontconfig 2.14 loses a few bytes while parsing its configuration files. Sanitizer builds are
// told so, and of nothing else; other builds never call this.
// The tests compare stderr, so the list of suppressions used is not printed.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace tsumugi {

namespace {

// Length of recent_, which runs from the latest used font to the oldest; the one past this count
// is dropped from the end.
constexpr size_t kRecentFonts = 16;
// Synthesized italics lean by a fifth of the height, about the slant GDI gives.
constexpr FT_Fixed kItalicShear = 0x3333;

// An opened font file and the metrics read from it, in font units. Open keeps only files whose
// winAscent + winDescent is positive, because FreeTypeFace divides by that sum.
struct FaceFile {
  FT_Face face = nullptr;
  std::string family;
  int32_t weight = 400;  // usWeightClass
  int32_t winAscent = 0, winDescent = 0;
  int32_t strikeoutPosition = 0, strikeoutSize = 0;
  uint32_t revision = 0, checksum = 0;
};

using Glyph = GlyphInk;

// A new thread starts on its creator's CPU and shares it until the scheduler moves one of them,
// which can take milliseconds: the warm-up slowed the start-up it is meant to run beside. It
// goes to the other CPUs at once; with only one, it stays.
void SendToOtherCpus(std::thread& thread) {
  // The new mask starts from the CPUs already allowed to the caller, so removing one can't widen
  // it. When a query fails the thread is left where it is.
  const int here = sched_getcpu();
  cpu_set_t cpus;
  if (here < 0 || sched_getaffinity(0, sizeof cpus, &cpus) != 0) return;
  CPU_CLR(here, &cpus);
  if (CPU_COUNT(&cpus) == 0) return;
  pthread_setaffinity_np(thread.native_handle(), sizeof cpus, &cpus);
}

}  // namespace

// The FreeType library and the opened font files, shared by every font made from them.
class FreeTypeContext {
 public:
  FreeTypeContext() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    fontconfigOk_ = FcInit() == FcTrue;
  }
  // Faces belong to the library, so they are closed before it. Each font holds a shared_ptr to
  // this context, which puts this after the last FT_Done_Size.
  ~FreeTypeContext() {
    for (auto& [key, file] : files_) FT_Done_Face(file.face);
    if (library_) FT_Done_FreeType(library_);
  }
  bool Usable() const { return library_ != nullptr && fontconfigOk_; }

  // The file fontconfig picks for a family; with `japanese`, a match that cannot show kana is
  // replaced by the best Japanese font.
  FaceFile* Resolve(const std::string& family, int32_t weight) {
    // Four tries, stopping at the first hit: the family asked for, IPAGothic and then no family
    // name, each needing Japanese, and at last the family again without that need. A Latin-only
    // family therefore gives way to a Japanese font if there is one.
    std::string path;
    int index = 0;
    if (!Match(family, weight, true, path, index) &&
        !Match("IPAGothic", weight, true, path, index) && !Match("", weight, true, path, index) &&
        !Match(family, weight, false, path, index)) {
      return nullptr;
    }
    return Open(path, index);
  }

 private:
  // Asks fontconfig for its nearest font, which may belong to another family than the one named.
  // `path` and `index` are written only on success, so a failed try leaves nothing behind for the
  // next.
  bool Match(const std::string& family, int32_t weight, bool needJapanese, std::string& path,
             int& index) {
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    if (!family.empty()) {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    bool ok = false;
    FcChar8* file = nullptr;
    FcCharSet* charset = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
      ok = true;
      if (needJapanese) {
        // One hiragana (U+3042) and one kanji (U+6F22) stand for Japanese coverage; a font with
        // kana alone fails.
        ok = FcPatternGetCharSet(match, FC_CHARSET, 0, &charset) == FcResultMatch &&
             FcCharSetHasChar(charset, 0x3042) && FcCharSetHasChar(charset, 0x6F22);
      }
      if (ok) {
        // The string belongs to `match`, so it is copied before the pattern is destroyed.
        path = reinterpret_cast<const char*>(file);
        int i = 0;
        index = FcPatternGetInteger(match, FC_INDEX, 0, &i) == FcResultMatch ? i : 0;
      }
    }
    FcPatternDestroy(match);
    return ok;
  }

  // Opens each path and index once; families that resolve to the same file share one entry.
  // Scalable outlines and a Unicode charmap are required, since Render looks characters up by
  // Unicode and loads no embedded bitmaps.
  FaceFile* Open(const std::string& path, int index) {
    auto key = std::make_pair(path, index);
    auto found = files_.find(key);
    if (found != files_.end()) return &found->second;
    FT_Face face = nullptr;
    if (FT_New_Face(library_, path.c_str(), index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    FaceFile file;
    file.face = face;
    file.family = face->family_name ? face->family_name : "";
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The file's weight then stays at
    // 400.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      file.weight = os2->usWeightClass;
      file.winAscent = os2->usWinAscent;
      file.winDescent = os2->usWinDescent;
      file.strikeoutPosition = os2->yStrikeoutPosition;
      file.strikeoutSize = os2->yStrikeoutSize;
    } else {
      // Without Windows metrics the font's own ascender and descender make the cell.
      file.winAscent = face->ascender;
      // FreeType gives the descender as negative below the baseline, while winDescent counts
      // downwards as positive.
      file.winDescent = -face->descender;
      file.strikeoutPosition = face->units_per_EM * 22 / 100;
      file.strikeoutSize = face->underline_thickness;
    }
    if (file.winAscent + file.winDescent <= 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    if (auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD))) {
      file.revision = static_cast<uint32_t>(head->Font_Revision);
      file.checksum = static_cast<uint32_t>(head->CheckSum_Adjust);
    }
    return &files_.emplace(key, std::move(file)).first->second;
  }

  FT_Library library_ = nullptr;
  bool fontconfigOk_ = false;
  // Fonts keep pointers to these entries. A map's nodes stay in place when others are added; a
  // vector would move them.
  std::map<std::pair<std::string, int>, FaceFile> files_;
};

namespace {

// One font at one size. It owns its FT_Size and its rendered glyphs, and borrows the FaceFile from
// the context.
class FreeTypeFace : public FontFace {
 public:
  FreeTypeFace(std::shared_ptr<FreeTypeContext> context, FaceFile* file, FT_Size size,
               const FontRequest& request)
      : context_(std::move(context)), file_(file), size_(size), request_(request) {
    // The requested height covers ascent plus descent, not the em, so the em size is worked out
    // from it. With winAscent 1000, winDescent 200, an em of 1000 and a cell of 24, ascent_ is
    // 24600 / 1200 = 20 and ppem_ is also 20.
    const int32_t cell = request.cellHeight;
    const int32_t units = file->winAscent + file->winDescent;
    const int32_t em = file->face->units_per_EM;
    ascent_ = static_cast<int32_t>((int64_t{file->winAscent} * cell + units / 2) / units);
    ppem_ = std::max<int32_t>(1, static_cast<int32_t>((int64_t{cell} * em + units / 2) / units));
    // Font units to pixels, rounded to nearest on either side of zero. At 20 ppem and an em of
    // 1000, an underline position of -100 gives -2, which puts the line's top 2 rows below the
    // baseline.
    auto scaled = [&](int32_t v) {
      return static_cast<int32_t>((int64_t{v} * ppem_ + (v >= 0 ? em / 2 : -em / 2)) / em);
    };
    underlineTop_ = ascent_ - scaled(file->face->underline_position);
    underlineSize_ = std::max(1, scaled(file->face->underline_thickness));
    strikeoutSize_ = std::max(1, scaled(file->strikeoutSize));
    strikeoutTop_ = ascent_ - scaled(file->strikeoutPosition) - strikeoutSize_ / 2;
    int32_t wanted = request.weight == 0 ? 400 : request.weight;
    // Bold is synthesized only when the file is at least 200 lighter than the request: 700 on a
    // 400 file is emboldened, 500 is not. The extra width grows with size, 1 pixel at 20 ppem and
    // 2 at 48.
    if (wanted >= file->weight + 200) bold_ = std::max(1, (ppem_ + 16) / 32);
  }
  // This body runs before context_ is released, so the FT_Face that owns the size is still open.
  ~FreeTypeFace() override { FT_Done_Size(size_); }

  int32_t Ppem() const { return ppem_; }

  int32_t MeasureChar(uint16_t code) override { return GlyphOf(code).advance; }

  void DrawChar(uint16_t code, const GlyphCanvas& canvas, int32_t x, int32_t y,
                uint16_t pixel) override {
    DrawGlyphInk(GlyphOf(code), canvas, x, y, pixel);
  }

  std::string Describe() const override {
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(file_->face->glyph->library, &major, &minor, &patch);
    return DescribeFontFile(file_->family, file_->revision, file_->checksum,
                            "FreeType " + std::to_string(major) + "." + std::to_string(minor) +
                                "." + std::to_string(patch));
  }

 private:
  // Renders a character on first use and keeps it for the font's life, blank results included.
  // References into an unordered_map survive later insertions.
  const Glyph& GlyphOf(uint16_t code) {
    auto found = glyphs_.find(code);
    if (found != glyphs_.end()) return found->second;
    return glyphs_.emplace(code, Render(code)).first->second;
  }

  Glyph Render(uint16_t code) {
    Glyph glyph;
    FT_Face face = file_->face;
    uint32_t unicode = UnicodeOfShiftJis(code);
    // Index 0 is the font's missing-glyph shape, so a code without a mapping is still measured and
    // drawn.
    FT_UInt index = unicode ? FT_Get_Char_Index(face, unicode) : 0;
    FT_Activate_Size(size_);
    FT_Matrix shear{0x10000, kItalicShear, 0, 0x10000};
    FT_Set_Transform(face, request_.italic ? &shear : nullptr, nullptr);
    std::vector<std::vector<bool>> rows;  // cell rows of covered columns, from column `origin`
    int32_t origin = 0;
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) == 0) {
      FT_GlyphSlot slot = face->glyph;
      // Advances are in 1/64 pixel; adding 32 rounds to nearest, so 672 (10.5 pixels) becomes 11.
      glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
      if (slot->format != FT_GLYPH_FORMAT_BITMAP) FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
      const FT_Bitmap& bm = slot->bitmap;
      if (slot->format == FT_GLYPH_FORMAT_BITMAP && bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        origin = slot->bitmap_left;
        // bitmap_top counts up from the baseline and cell rows count down from the top: with
        // ascent_ 20 and bitmap_top 15 the glyph starts at row 5.
        int32_t top = ascent_ - slot->bitmap_top;
        for (uint32_t r = 0; r < bm.rows; ++r) {
          const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
          // The `bold_` spare columns take the overstrike of the last column: at width 10 and
          // bold_ 2, column 9 reaches index 11 of 12.
          std::vector<bool> row(bm.width + bold_, false);
          for (uint32_t c = 0; c < bm.width; ++c) {
            if (src[c >> 3] & (0x80 >> (c & 7))) {
              // Emboldening overstrikes the glyph `bold_` more times, one pixel further right
              // each time.
              for (int32_t k = 0; k <= bold_; ++k) row[c + k] = true;
            }
          }
          AddGlyphRuns(glyph, row, top + static_cast<int32_t>(r), origin);
        }
      }
    }
    glyph.advance += bold_;
    // The transform lives on the shared FT_Face, so the slant is taken off again for its other
    // users.
    FT_Set_Transform(face, nullptr, nullptr);
    if (request_.underline) AddGlyphLine(glyph, underlineTop_, underlineSize_);
    if (request_.strikeOut) AddGlyphLine(glyph, strikeoutTop_, strikeoutSize_);
    return glyph;
  }

  std::shared_ptr<FreeTypeContext> context_;
  FaceFile* file_;
  FT_Size size_;
  FontRequest request_;
  int32_t ascent_ = 0, ppem_ = 1, bold_ = 0;
  int32_t underlineTop_ = 0, underlineSize_ = 1, strikeoutTop_ = 0, strikeoutSize_ = 1;
  std::unordered_map<uint16_t, Glyph> glyphs_;
};

}  // namespace

FreeTypeFontRasterizer::FreeTypeFontRasterizer() {
  // Until warmUp_ is joined, context_ belongs to this thread. Resolving a font here loads it into
  // the context ahead of the first CreateFont.
  auto warm = [this] {
    context_ = std::make_shared<FreeTypeContext>();
    if (context_->Usable()) context_->Resolve("IPAGothic", 400);
  };
  try {
    warmUp_ = std::thread(warm);
    SendToOtherCpus(warmUp_);
  } catch (const std::system_error&) {
    warm();  // no thread to spare: the same work, now
  }
}

FreeTypeFontRasterizer::~FreeTypeFontRasterizer() {
  // Destroying a joinable std::thread ends the process, and the thread writes to this object.
  // Fonts still held by callers keep the context alive past the reset.
  if (warmUp_.joinable()) warmUp_.join();
  recent_.clear();
  context_.reset();
}

std::string FreeTypeFontRasterizer::MappedFamily(const ByteString& faceName) {
  return MappedFontFamily(faceName);
}

std::shared_ptr<FontFace> FreeTypeFontRasterizer::CreateFont(const FontRequest& request) {
  if (request.cellHeight <= 0 || request.cellHeight > 4096) return nullptr;
  for (size_t i = 0; i < recent_.size(); ++i) {
    if (recent_[i].request == request) {
      // Moves the hit to the front and keeps the order of the rest: with A, B, C and a hit on C
      // the list becomes C, A, B. No join is needed on this path, as recent_ is filled only after
      // one.
      std::rotate(recent_.begin(), recent_.begin() + i, recent_.begin() + i + 1);
      return recent_.front().face;
    }
  }
  if (warmUp_.joinable()) warmUp_.join();
  if (!context_->Usable()) return nullptr;
  int32_t weight = std::clamp(request.weight == 0 ? 400 : request.weight, 1, 1000);
  FaceFile* file = context_->Resolve(MappedFamily(request.faceName), weight);
  if (!file) return nullptr;
  FT_Size size = nullptr;
  if (FT_New_Size(file->face, &size) != 0) return nullptr;
  // FT_Set_Pixel_Sizes acts on the active size, so the new one is activated first. If setting it
  // fails, `face` already owns the size and frees it on return.
  FT_Activate_Size(size);
  auto face = std::make_shared<FreeTypeFace>(context_, file, size, request);
  if (FT_Set_Pixel_Sizes(file->face, 0, static_cast<FT_UInt>(face->Ppem())) != 0) return nullptr;
  recent_.insert(recent_.begin(), {request, face});
  if (recent_.size() > kRecentFonts) recent_.pop_back();
  return face;
}

}  // namespace tsumugi
