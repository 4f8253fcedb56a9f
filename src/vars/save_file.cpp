/*
 * Turns the variable store into one scrambled byte image and back. Saving builds the complete
 * image in memory and only then hands it to an atomic file write. Both ways of loading go through
 * ReadAndParse, which splits a whole file into records before the store is written to.
 * BuildSaveImage and ParseSaveImage share no state, so a change of layout or masking in one needs
 * the same change in the other.
 */
#include "vars/save_file.h"

#include <cstring>

#include "base/paths.h"

namespace tsumugi {

namespace {

// Lies outside the masked range, so a file can be recognised before anything is unscrambled.
constexpr uint8_t kSignature[4] = {'S', 'A', 'V', 0};
constexpr size_t kHeaderSize = 12;

// Builds the number byte by byte, since a record's number follows a name of any length and may sit
// at any alignment. The bytes 0C 00 00 00 give 12 whatever the host's byte order.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void WriteU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

// The end of the NUL-terminated name at `pos`, or 0 when no NUL comes before `end` (a name never
// ends at offset 0, which is inside the header).
size_t NameEnd(const uint8_t* p, size_t pos, size_t end) {
  // Needs `pos` no greater than `end`, or the unsigned length would wrap.
  const void* nul = std::memchr(p + pos, 0, end - pos);
  return nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - p) : 0;
}

// Also drops the records gathered before the damage, so a caller never sees half a file.
SaveImageError Fail(SaveImageError error, size_t at, SaveImage& out, size_t* where) {
  out.ints.clear();
  out.strings.clear();
  if (where) *where = at;
  return error;
}

bool HoldsNul(const ByteString& text) { return std::memchr(text.data(), 0, text.size()); }

bool ReadAndParse(FileSystem& files, const ByteString& path, SaveImage& image) {
  ByteBuffer file;
  // An unreadable file and a damaged one look the same to the callers: both give false.
  if (!files.ReadFileUpTo(path, kMaxSaveFileSize, file)) return false;
  return ParseSaveImage(file.data(), file.size(), image) == SaveImageError::None;
}

}  // namespace

const char* DescribeSaveImageError(SaveImageError error) {
  switch (error) {
    case SaveImageError::None:
      return "no error";
    case SaveImageError::BadHeader:
      return "does not begin with SAV";
    case SaveImageError::TruncatedHeader:
      return "shorter than its 12-byte header";
    case SaveImageError::BadSectionOffsets:
      return "section offsets outside the file";
    case SaveImageError::IntRecordCut:
      return "an integer record runs past its section";
    case SaveImageError::StringRecordCut:
      return "a string record runs past the end";
    case SaveImageError::BadStringLength:
      return "a string length word does not fit";
  }
  // Reached only by a value that is no enumerator. With no default in the switch, compilers can
  // warn when a new error lacks its phrase.
  return "unknown damage";
}

// For 30 bytes, 26 rounds down to 24: offsets 4 to 27 are masked, and 28 and 29 stay plain. The
// test for small sizes keeps the subtraction from wrapping.
size_t ScrambledLength(size_t size) { return size <= 4 ? 0 : (size - 4) & ~size_t{3}; }

SaveImageError ParseSaveImage(const uint8_t* data, size_t size, SaveImage& out, size_t* where) {
  out.ints.clear();
  out.strings.clear();
  if (where) *where = 0;
  // The size is tested first, so the comparison never reads past a shorter buffer.
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
    return Fail(SaveImageError::BadHeader, 0, out, where);
  }
  if (size < kHeaderSize) return Fail(SaveImageError::TruncatedHeader, 0, out, where);

  ByteBuffer plain;
  plain.Assign(data, size);
  // Exclusive-or undoes itself, so the call that scrambles also unscrambles. It works on a copy
  // because the caller's bytes are const.
  plain.MaskRange(4, ScrambledLength(size), kSaveMask);
  const uint8_t* p = plain.data();

  // The writer always puts the integers at 12; a larger offset only leaves bytes unread.
  const size_t intOffset = ReadU32(p + 4);
  const size_t stringOffset = ReadU32(p + 8);
  // From here 12 <= intOffset <= stringOffset <= size holds, and the subtractions below rely on
  // it. Equal offsets are valid and mean that there are no integers.
  if (intOffset < kHeaderSize || intOffset > stringOffset || stringOffset > size) {
    return Fail(SaveImageError::BadSectionOffsets, 4, out, where);
  }

  for (size_t pos = intOffset; pos < stringOffset;) {
    size_t nameEnd = NameEnd(p, pos, stringOffset);
    // The NUL lies before stringOffset, so this subtraction cannot wrap; it asks whether four
    // value bytes remain.
    if (nameEnd == 0 || stringOffset - (nameEnd + 1) < 4) {
      return Fail(SaveImageError::IntRecordCut, pos, out, where);
    }
    SaveIntRecord& record = out.ints.emplace_back();
    record.name.AssignBytes(reinterpret_cast<const char*>(p + pos), nameEnd - pos);
    record.value = static_cast<int32_t>(ReadU32(p + nameEnd + 1));
    // Skips the NUL and the four value bytes: a name "hp" at 12 has its NUL at 14 and its value at
    // 15 to 18, and the next record starts at 19.
    pos = nameEnd + 5;
  }

  for (size_t pos = stringOffset; pos < size;) {
    size_t nameEnd = NameEnd(p, pos, size);
    if (nameEnd == 0 || size - (nameEnd + 1) < 4) {
      return Fail(SaveImageError::StringRecordCut, pos, out, where);
    }
    const int32_t length = static_cast<int32_t>(ReadU32(p + nameEnd + 1));
    const size_t valueStart = nameEnd + 5;
    // The value is the NUL-terminated text after the length word, and the next record starts
    // `length` bytes after it; both must lie inside the file.
    if (length < 1 || static_cast<size_t>(length) > size - valueStart) {
      return Fail(SaveImageError::BadStringLength, pos, out, where);
    }
    // An empty value has length 1, its NUL alone. A NUL before the last byte shortens the value,
    // but `pos` still advances by the full length.
    size_t valueEnd = NameEnd(p, valueStart, valueStart + static_cast<size_t>(length));
    if (valueEnd == 0) return Fail(SaveImageError::BadStringLength, pos, out, where);
    SaveStringRecord& record = out.strings.emplace_back();
    record.name.AssignBytes(reinterpret_cast<const char*>(p + pos), nameEnd - pos);
    record.value.AssignBytes(reinterpret_cast<const char*>(p + valueStart), valueEnd - valueStart);
    pos = valueStart + static_cast<size_t>(length);
  }
  return SaveImageError::None;
}

bool BuildSaveImage(const VariableStore& store, ByteBuffer& out) {
  out.Resize(0);
  out.Append(kSignature, sizeof kSignature);
  // Two placeholders for the section offsets, filled in once the integers are written and the
  // start of the strings is known.
  out.AppendU32(0);
  out.AppendU32(0);
  for (const auto& [name, value] : store.Ints()) {
    // A NUL inside a name would end it early and turn the rest into garbage on loading.
    if (HoldsNul(name)) return false;
    out.Append(name.data(), name.size());
    out.AppendByte(0);
    out.AppendU32(static_cast<uint32_t>(value));
  }
  const size_t stringOffset = out.size();
  for (const auto& [name, value] : store.Strings()) {
    if (HoldsNul(name)) return false;
    // A value is a text: what a NUL byte would end on loading is not written.
    const void* nul = std::memchr(value.data(), 0, value.size());
    const size_t length =
        nul ? static_cast<size_t>(static_cast<const char*>(nul) - value.data()) : value.size();
    // The parser reads the length word as signed, and the word counts the NUL too: a text of
    // INT32_MAX bytes would come back as a negative length.
    if (length >= INT32_MAX) return false;
    out.Append(name.data(), name.size());
    out.AppendByte(0);
    out.AppendU32(static_cast<uint32_t>(length + 1));
    out.Append(value.data(), length);
    out.AppendByte(0);
  }
  // stringOffset is at most the total size, so this one test covers its narrowing below as well.
  if (out.size() > UINT32_MAX) return false;
  WriteU32(out.data() + 4, kHeaderSize);
  WriteU32(out.data() + 8, static_cast<uint32_t>(stringOffset));
  // Must come last: the offsets just written lie inside the masked range, and the range depends on
  // the final size.
  out.MaskRange(4, ScrambledLength(out.size()), kSaveMask);
  return true;
}

bool SaveAll(const VariableStore& store, FileSystem& files, const ByteString& path) {
  ByteBuffer image;
  if (!BuildSaveImage(store, image)) return false;
  return files.WriteFileAtomically(path, image.data(), image.size());
}

bool LoadAll(VariableStore& store, FileSystem& files, const ByteString& path) {
  // The whole file is checked before the first variable changes.
  SaveImage image;
  if (!ReadAndParse(files, path, image)) return false;
  for (SaveIntRecord& record : image.ints) {
    // When a file repeats a name, the last record wins here, whereas LoadOne stops at the first.
    store.MutableInts()[std::move(record.name)] = record.value;
  }
  for (SaveStringRecord& record : image.strings) {
    store.MutableStrings()[std::move(record.name)] = std::move(record.value);
  }
  return true;
}

bool LoadOne(VariableStore& store, FileSystem& files, const ByteString& path,
             const ByteString& name) {
  // The kind of the name decides the section, the integer map first.
  auto intVariable = store.MutableInts().find(name);
  auto stringVariable = store.MutableStrings().find(name);
  // Parsing does not touch the store, so both iterators are still valid when a value is written
  // through them below.
  const bool isInt = intVariable != store.MutableInts().end();
  if (!isInt && stringVariable == store.MutableStrings().end()) return false;

  SaveImage image;
  if (!ReadAndParse(files, path, image)) return false;
  if (isInt) {
    for (const SaveIntRecord& record : image.ints) {
      if (record.name == name) {
        intVariable->second = record.value;
        return true;
      }
    }
  } else {
    for (const SaveStringRecord& record : image.strings) {
      if (record.name == name) {
        stringVariable->second = record.value;
        return true;
      }
    }
  }
  // The file has no record of this name in the section searched, so the variable keeps its value.
  return false;
}

bool SaveFilePath(const ByteString& name, const ByteString& saveFolder, ByteString& out) {
  return MediaFilePath(name, saveFolder, ".sav", out);
}

}  // namespace tsumugi
