// FontRasterizer on FreeType and fontconfig. The Windows Japanese faces that games name ("ＭＳ
// ゴシック", "ＭＳ 明朝", their P and UI kin and English names) are played by the IPA fonts;
// other names go through fontconfig, with a Japanese font when the match cannot show Japanese.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "platform/font_rasterizer.h"

namespace tsumugi {

class FreeTypeContext;

class FreeTypeFontRasterizer : public FontRasterizer {
 public:
  FreeTypeFontRasterizer();
  ~FreeTypeFontRasterizer() override;
  FreeTypeFontRasterizer(const FreeTypeFontRasterizer&) = delete;
  FreeTypeFontRasterizer& operator=(const FreeTypeFontRasterizer&) = delete;

  std::shared_ptr<FontFace> CreateFont(const FontRequest& request) override;

  // The fontconfig family a face name is looked up as (UTF-8), after the Windows-name mapping.
  static std::string MappedFamily(const ByteString& faceName);

 private:
  // fontconfig takes some 10 ms to load its configuration and cache: that, and opening the
  // default face, happen on a thread of their own while the window is being made, and the
  // first CreateFont waits for them.
  std::thread warmUp_;
  std::shared_ptr<FreeTypeContext> context_;
  // Scripts switch between a few styles; keeping the recent fonts keeps their glyph caches.
  struct Recent {
    FontRequest request;
    std::shared_ptr<FontFace> face;
  };
  std::vector<Recent> recent_;
};

}  // namespace tsumugi
