#include "platform/posix/xdg_player_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/common/png_writer.h"

namespace tsumugi {

namespace {

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && home[0] ? std::string(home) : std::string(".");
}

std::string FolderOf(PlayerFolder folder) {
  std::string base;
  switch (folder) {
    case PlayerFolder::Data:
      base = Environment("XDG_DATA_HOME");
      if (base.empty()) base = Home() + "/.local/share";
      break;
    case PlayerFolder::Config:
      base = Environment("XDG_CONFIG_HOME");
      if (base.empty()) base = Home() + "/.config";
      break;
    case PlayerFolder::Pictures:
      base = Environment("XDG_PICTURES_DIR");
      if (base.empty()) base = Home() + "/Pictures";
      break;
  }
  return base + "/tsumugi";
}

// Temporary file, fsync, rename, fsync of the folder.
bool WriteAtomically(const std::string& path, const uint8_t* data, size_t size) {
  std::error_code error;
  const std::filesystem::path target(path);
  std::filesystem::create_directories(target.parent_path(), error);
  if (error) return false;
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < size;) {
    const ssize_t n = ::write(fd, data + done, size - done);
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace

std::string XdgPlayerFiles::PathOf(PlayerFolder folder, const std::string& name) {
  return FolderOf(folder) + "/" + name;
}

bool XdgPlayerFiles::Read(PlayerFolder folder, const std::string& name, ByteBuffer& out) {
  std::ifstream in(PathOf(folder, name), std::ios::binary);
  if (!in) return false;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  out.Assign(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  return true;
}

bool XdgPlayerFiles::Write(PlayerFolder folder, const std::string& name, const uint8_t* data,
                           size_t size) {
  return WriteAtomically(PathOf(folder, name), data, size);
}

bool XdgPlayerFiles::WritePicture(PlayerFolder folder, const std::string& name,
                                  const PixelView& image) {
  std::vector<uint8_t> png;
  return EncodePng(image, png) && Write(folder, name, png.data(), png.size());
}

}  // namespace tsumugi
