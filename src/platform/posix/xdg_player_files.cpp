/*
 * Reads and writes the player's files by name under the base folders. WritePicture encodes in
 * memory and passes the bytes to Write, which makes missing folders before it replaces the file
 * atomically.
 */
#include "platform/posix/xdg_player_files.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/common/png_writer.h"
#include "platform/posix/player_folders.h"
#include "platform/posix/posix_file_system.h"

namespace tsumugi {

XdgPlayerFiles::XdgPlayerFiles(const std::string& gameFolder)
    : key_(PlayerGameKey(gameFolder)), name_(PlayerGameName(gameFolder)) {}

// An empty base would give "/name", at the root of the file system, so Read and Write check the
// base first.
std::string XdgPlayerFiles::PathOf(PlayerFolder folder, const std::string& name) {
  return PlayerBaseFolder(folder) + "/" + name;
}

bool XdgPlayerFiles::Read(PlayerFolder folder, const std::string& name, ByteBuffer& out) {
  if (PlayerBaseFolder(folder).empty()) return false;
  std::ifstream in(PathOf(folder, name), std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // Reached only once the whole file is in memory, so a failed read leaves out as it was.
  out.Assign(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return true;
}

bool XdgPlayerFiles::Write(PlayerFolder folder, const std::string& name, const uint8_t* data,
                           size_t size) {
  // Without a home there is nowhere of the player's: never the working directory, which is the
  // game folder.
  if (PlayerBaseFolder(folder).empty()) return false;
  const std::filesystem::path path(PathOf(folder, name));
  std::error_code error;
  // The name may hold folders of its own: "a/b.png" has "a" made too. A folder that already exists
  // is no error.
  std::filesystem::create_directories(path.parent_path(), error);
  return !error && WriteHostFileAtomically(path.string(), data, size);
}

bool XdgPlayerFiles::WritePicture(PlayerFolder folder, const std::string& name,
                                  const PixelView& image) {
  std::vector<uint8_t> png;
  return EncodePng(image, png) && Write(folder, name, png.data(), png.size());
}

}  // namespace tsumugi
