// FontRasterizer on stb_truetype for the browser build, over font files bundled with the page.
// The cell, the ascent, the advances, the underline and strike-out lines and the emboldening are
// worked out exactly as the desktop build's FreeType rasterizer does, so text lays out the same;
// the glyph shapes are stb's antialiased coverage cut at one half, which differs from
// FreeType's hinted monochrome outlines by a pixel here and there.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/font_rasterizer.h"

namespace tsumugi {

class StbFontFile;

class StbFontRasterizer : public FontRasterizer {
 public:
  // `families`: family name (as MappedFontFamily gives it) to font file; the first one also
  // plays every family it does not list.
  explicit StbFontRasterizer(std::vector<std::pair<std::string, std::string>> families);
  ~StbFontRasterizer() override;

  std::shared_ptr<FontFace> CreateFont(const FontRequest& request) override;

 private:
  std::shared_ptr<StbFontFile> Open(const std::string& family);

  std::vector<std::pair<std::string, std::string>> families_;
  std::map<std::string, std::shared_ptr<StbFontFile>> open_;
  struct Recent {
    FontRequest request;
    std::shared_ptr<FontFace> face;
  };
  std::vector<Recent> recent_;
};

}  // namespace tsumugi
