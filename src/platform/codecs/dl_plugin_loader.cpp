/*
 * Collects the paths of a folder's plug-in files once, in sorted order, and opens one of them by
 * index on request. An opened library is wrapped in an object that owns the handle, looks up the
 * entry points at construction and forwards calls to them. Picture blocks a plug-in returns are
 * copied into vectors and freed at once, so callers hold no memory of the plug-in's.
 */
#include "platform/codecs/dl_plugin_loader.h"

#include <dirent.h>
#include <dlfcn.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/spi_plugin.h"

namespace tsumugi {
namespace {

bool HasPluginSuffix(const std::string& name) {
  if (name.size() < 4) return false;
  std::string suffix = name.substr(name.size() - 4);
  // Folds ASCII letters by hand, so the result does not depend on the locale.
  for (char& c : suffix) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
  return suffix == ".spi";
}

// Copies a block the plug-in allocated and frees it. Its size is what the allocator gave out,
// so nothing past the block is ever read.
void TakeBlock(void* block, std::vector<uint8_t>& out) {
  // Cleared first, so that a null block leaves an empty vector and not the bytes of an earlier
  // picture.
  out.clear();
  if (!block) return;
  const auto* bytes = static_cast<const uint8_t*>(block);
  // The usable size may be larger than what the plug-in asked for, so the copy can end in extra
  // bytes after the real data.
  out.assign(bytes, bytes + malloc_usable_size(block));
  std::free(block);
}

class DlPictureLibrary : public PictureLibrary {
 public:
  // Takes over the handle. An export the library lacks leaves its pointer null, and the calls
  // below then answer 0 or -1 without entering the plug-in.
  explicit DlPictureLibrary(void* handle)
      : handle_(handle),
        isSupported_(reinterpret_cast<SpiIsSupportedFunction>(dlsym(handle, "IsSupported"))),
        getPictureInfo_(
            reinterpret_cast<SpiGetPictureInfoFunction>(dlsym(handle, "GetPictureInfo"))),
        getPicture_(reinterpret_cast<SpiGetPictureFunction>(dlsym(handle, "GetPicture"))) {}
  ~DlPictureLibrary() override { dlclose(handle_); }

  bool HasExport(const char* name) const override { return dlsym(handle_, name) != nullptr; }

  int32_t IsSupported(const ByteString& path, const uint8_t* head) override {
    return isSupported_ ? isSupported_(path.c_str(), head) : 0;
  }

  int32_t GetPictureInfo(const uint8_t* data, size_t size, uint32_t flag,
                         PluginPictureInfo& info) override {
    if (!getPictureInfo_) return -1;
    // Zeroed because the fields are copied out whatever the result: a plug-in that fails without
    // filling them yields zeros.
    SpiPictureInfo raw{};
    int result =
        getPictureInfo_(reinterpret_cast<const char*>(data), static_cast<long>(size), flag, &raw);
    info.left = raw.left;
    info.top = raw.top;
    info.width = raw.width;
    info.height = raw.height;
    info.xDensity = raw.x_density;
    info.yDensity = raw.y_density;
    info.colourDepth = raw.color_depth;
    return result;
  }

  int32_t GetPicture(const uint8_t* data, size_t size, uint32_t flag, PluginPicture& out) override {
    if (!getPicture_) return -1;
    void* info = nullptr;
    void* bits = nullptr;
    int result = getPicture_(reinterpret_cast<const char*>(data), static_cast<long>(size), flag,
                             &info, &bits, nullptr, 0);
    // Both blocks are taken even when the call failed, so one allocated before the failure is
    // still freed.
    TakeBlock(info, out.info);
    TakeBlock(bits, out.bits);
    return result;
  }

 private:
  void* handle_;
  SpiIsSupportedFunction isSupported_;
  SpiGetPictureInfoFunction getPictureInfo_;
  SpiGetPictureFunction getPicture_;
};

}  // namespace

DlPluginLoader::DlPluginLoader(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  // A folder that cannot be opened leaves the list empty, and Count() is then 0.
  if (!dir) return;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (!HasPluginSuffix(name)) continue;
    std::string path = folder + "/" + name;
    struct stat st;
    // stat follows symbolic links, so a link to a regular file counts, while a folder named
    // "x.spi" does not.
    if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) paths_.push_back(path);
  }
  ::closedir(dir);
  // readdir promises no order; sorting ties an index to the same file on every run with the same
  // folder contents.
  std::sort(paths_.begin(), paths_.end());
}

std::unique_ptr<PictureLibrary> DlPluginLoader::Load(size_t index) {
  if (index >= paths_.size()) return nullptr;
  // Always a path with a slash: a bare name would be looked up in the system's folders.
  void* handle = dlopen(paths_[index].c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  return std::make_unique<DlPictureLibrary>(handle);
}

}  // namespace tsumugi
