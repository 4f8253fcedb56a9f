// Saved games: every variable of the store in one file, written by .sav and read back by .lod.
//
// The file, little-endian, offsets counted from its first byte:
//   0              "SAV" and a NUL byte
//   4              u32 offset of the integer records, always 12
//   8              u32 offset of the string records
//   12             integer records: name, NUL, int32 value
//   string offset  string records up to the end: name, NUL, int32 (value length + 1), value, NUL
// Records follow the order of the maps. The bytes from 4 up to 4 + ((size - 4) rounded down to
// a multiple of 4) are combined with kSaveMask by exclusive-or; the first 4 and the last
// (size - 4) % 4 bytes are stored as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/byte_buffer.h"
#include "base/byte_string.h"
#include "platform/platform.h"
#include "vars/variable_store.h"

namespace tsumugi {

// Every save file ever written is scrambled with this byte: it must never change, or older
// saves stop loading.
inline constexpr uint8_t kSaveMask = 0xA5;
// The largest save file read: real saves take kilobytes; this holds millions of variables.
inline constexpr size_t kMaxSaveFileSize = size_t{256} << 20;

struct SaveIntRecord {
  ByteString name;
  int32_t value = 0;
};

struct SaveStringRecord {
  ByteString name;
  ByteString value;
};

// The records of one save file, in file order.
struct SaveImage {
  std::vector<SaveIntRecord> ints;
  std::vector<SaveStringRecord> strings;
};

enum class SaveImageError {
  None,
  BadHeader,          // does not begin with "SAV" and NUL
  TruncatedHeader,    // too short to hold the two section offsets
  BadSectionOffsets,  // the sections do not lie in order inside the file
  IntRecordCut,       // an integer record runs past the end of its section
  StringRecordCut,    // a string record's name or length word runs past the end of the file
  BadStringLength,    // a length word below 1, past the end, or without the value's NUL
};

// A short English phrase for messages, such as "an integer record runs past its section".
const char* DescribeSaveImageError(SaveImageError error);

// How many bytes from offset 4 are scrambled in a file of `size` bytes.
size_t ScrambledLength(size_t size);

// Checks a whole save file as it is stored (scrambled) and gives its records. Every read is
// bounded by `size`. On failure `out` is empty and `where`, when given, is the file offset of
// the header or record found damaged.
SaveImageError ParseSaveImage(const uint8_t* data, size_t size, SaveImage& out,
                              size_t* where = nullptr);

// The scrambled file image of every variable of the store. False when the store cannot be
// written in this format: a name holding a NUL byte, or a file beyond 32-bit offsets.
bool BuildSaveImage(const VariableStore& store, ByteBuffer& out);

// The file of the save NAME as .sav, .lod and --load name it: the save folder (the settings'
// [Save] Path), "\", the name, and ".sav" when its last component has no extension. False when
// the path would be too long.
bool SaveFilePath(const ByteString& name, const ByteString& saveFolder, ByteString& out);

// What .sav and .lod do once the path is composed. A failed save leaves the previous file as it
// was; a failed load changes no variable.
bool SaveAll(const VariableStore& store, FileSystem& files, const ByteString& path);
// Stores every record of the file, each into the map of its own kind, creating names that are
// not there yet; variables the file does not mention keep their values.
bool LoadAll(VariableStore& store, FileSystem& files, const ByteString& path);
// Sets the one variable `name` from the first record of its kind with that name. False, without
// reading the file, when the store has no variable of that name.
bool LoadOne(VariableStore& store, FileSystem& files, const ByteString& path,
             const ByteString& name);

}  // namespace tsumugi
