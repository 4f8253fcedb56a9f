// The argument readers run for every command and text line, so they must stay cheap: no
// allocation per evaluation, and no work at all for a text without references.
#include <benchmark/benchmark.h>

#include <string>

#include "base/byte_string.h"
#include "script/arguments.h"
#include "script/expression_evaluator.h"
#include "vars/variable_store.h"

namespace {

// Made before the timed loop, so declaring the variables is not measured. The evaluator is given a
// pointer to `store`, which is declared first and therefore destroyed last.
struct Setup {
  Setup() {
    store.DeclareInt("x");
    store.SetInt("x", 12);
    store.DeclareInt("count");
    store.SetInt("count", 3);
    store.DeclareString("name");
    store.SetString("name", "\x89\xD4\x8E\x71");
    evaluator.Connect(&store, nullptr);
  }
  tsumugi::VariableStore store;
  tsumugi::ScriptEvaluator evaluator;
};

void BM_Evaluate(benchmark::State& state) {
  Setup setup;
  for (auto _ : state) {
    // With x = 12 and count = 3, C's rules give 39 % 7 = 4, so the left side holds and the right
    // side, !16, decides the result: 0.
    benchmark::DoNotOptimize(setup.evaluator.Evaluate("(x*3+count)%7 == 4 && !0x10"));
  }
}
BENCHMARK(BM_Evaluate);

void BM_ExpandTextLine(benchmark::State& state) {
  Setup setup;
  const char* line = "\x81\x75[name]\x81\x76\x82\xCD[count^00]\x89\xF1\x96\xDA\x82\xBE\x81\x42\n";
  tsumugi::ByteString text;
  for (auto _ : state) {
    // Expansion rewrites the text in place, so the line is put back each round; that copy is part
    // of the measured time.
    text.Assign(line);
    tsumugi::ExpandVariableRefs(text, setup.evaluator);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ExpandTextLine);

void BM_ExpandPlainTextLine(benchmark::State& state) {
  Setup setup;
  tsumugi::ByteString text("\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x42\n");
  for (auto _ : state) {
    // With nothing to replace, the same text can be passed again without a fresh copy.
    tsumugi::ExpandVariableRefs(text, setup.evaluator);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_ExpandPlainTextLine);

// References nested N deep ("[[[...x...]]]"): the time grows with N, not with N squared.
void BM_ExpandNestedReferences(benchmark::State& state) {
  Setup setup;
  const auto depth = static_cast<size_t>(state.range(0));
  // Depth 3 gives "[[[x]]]"; the line has 2N + 1 bytes.
  std::string line = std::string(depth, '[') + "x" + std::string(depth, ']');
  tsumugi::ByteString text;
  for (auto _ : state) {
    text.AssignBytes(line.data(), line.size());
    tsumugi::ExpandVariableRefs(text, setup.evaluator);
    benchmark::DoNotOptimize(text.data());
  }
  // Hands N to the library, which fits a growth curve over depths 1000, 10000 and 100000.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ExpandNestedReferences)->RangeMultiplier(10)->Range(1000, 100000)->Complexity();

void BM_IntArgumentChain(benchmark::State& state) {
  Setup setup;
  tsumugi::ByteString line;
  tsumugi::ByteString argument;
  for (auto _ : state) {
    // The digit 1 is written \x31 because a plain 1 after \x02 would be read as part of that hex
    // escape.
    line.Assign("x\x02+\x02\x31\x02*\x02[count]");  // x + 1 * [count]
    tsumugi::ArgumentReader reader(line, argument, setup.evaluator);
    benchmark::DoNotOptimize(reader.IntArgumentChain());
  }
}
BENCHMARK(BM_IntArgumentChain);

}  // namespace

BENCHMARK_MAIN();
