// Any bytes as a save file: LoadAll and LoadOne either store exactly what ParseSaveImage found,
// or refuse without changing a variable. A file that loads also saves and loads back unchanged.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "support/memory_file_system.h"
#include "vars/save_file.h"

namespace {

using namespace tsumugi;

using Snapshot = std::pair<std::map<std::string, int32_t>, std::map<std::string, std::string>>;

// Copies into ordered maps, so two snapshots compare equal whatever order the stores iterate in.
Snapshot Take(const VariableStore& store) {
  Snapshot s;
  for (const auto& [name, value] : store.Ints()) s.first[std::string(name.view())] = value;
  for (const auto& [name, value] : store.Strings()) {
    s.second[std::string(name.view())] = std::string(value.view());
  }
  return s;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

VariableStore Declared() {
  VariableStore store;
  store.MutableInts()["a"] = 1;
  store.MutableInts()["n"] = -1;
  store.MutableStrings()["s"] = "x";
  store.MutableStrings()["t"] = "";
  return store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ByteString path = "data\\fuzz.sav";
  testing::MemoryFileSystem file;
  file.Add(std::string(path.view()), std::vector<uint8_t>(data, data + size));
  SaveImage image;
  const bool valid = ParseSaveImage(data, size, image) == SaveImageError::None;

  VariableStore store = Declared();
  const Snapshot before = Take(store);
  Check(LoadAll(store, file, path) == valid);
  if (!valid) {
    Check(Take(store) == before);
  } else {
    Snapshot expected = before;
    for (const SaveIntRecord& r : image.ints) expected.first[std::string(r.name.view())] = r.value;
    for (const SaveStringRecord& r : image.strings) {
      expected.second[std::string(r.name.view())] = std::string(r.value.view());
    }
    Check(Take(store) == expected);
  }

  for (const char* name : {"a", "s", "missing"}) {
    VariableStore one = Declared();
    bool loaded = LoadOne(one, file, path, name);
    if (!loaded) Check(Take(one) == before);
    Check(!loaded || valid);
  }

  // What loaded saves again and reads back as the same variables.
  if (valid) {
    const Snapshot loaded = Take(store);
    Check(SaveAll(store, file, path));
    VariableStore again;
    Check(LoadAll(again, file, path));
    Check(Take(again) == loaded);
  }
  return 0;
}
