// Scenario text as it reaches the argument readers: variable references expanded, then the
// expression evaluated, then the same bytes read as a line of 0x02-separated arguments.
#include <cstddef>
#include <cstdint>

#include "base/byte_string.h"
#include "script/arguments.h"
#include "script/expression_evaluator.h"
#include "vars/variable_store.h"

namespace {

class CountingSink : public tsumugi::ScriptErrorSink {
 public:
  void ReportScriptError(const char*) override { ++count; }
  size_t count = 0;
};

struct Fixture {
  Fixture() {
    Int("x", 5);
    Int("i", 2);
    Int("a2", 9);
    Int("min", INT32_MIN);
    Int("max", INT32_MAX);
    Int("\x95\xCF", -7);
    Str("s", "abc");
    Str("open", "[x");
    Str("close", "]");
    Str("op", "^");
    Str("nest", "[s][[i]]");
    evaluator.Connect(&store, &errors);
  }
  void Int(const char* name, int32_t value) {
    store.DeclareInt(name);
    store.SetInt(name, value);
  }
  void Str(const char* name, const char* value) {
    store.DeclareString(name);
    store.SetString(name, value);
  }
  tsumugi::VariableStore store;
  CountingSink errors;
  tsumugi::ScriptEvaluator evaluator;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Fixture fixture;
  // A 0-terminated copy, cut at the first 0x00 as scenario lines are.
  tsumugi::ByteString text;
  text.Assign(reinterpret_cast<const char*>(data), size);
  tsumugi::ByteString line = text;

  tsumugi::ExpandVariableRefs(text, fixture.evaluator);
  fixture.evaluator.Evaluate(text.c_str());

  tsumugi::ByteString argument;
  tsumugi::ArgumentReader reader(line, argument, fixture.evaluator);
  while (!line.empty()) reader.IntArgumentChain();
  return 0;
}
