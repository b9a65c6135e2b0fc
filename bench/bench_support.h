// Shared by the benchmarks: one registered benchmark per call and input.
#pragma once

#include <benchmark/benchmark.h>

#include <exception>
#include <string>

// Runs the benchmarks registered so far with the command line's options.
inline int runRegisteredBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Registers a benchmark that times one call of fn; an exception is an answer too.
template <class Fn>
void registerTimed(const std::string& name, Fn fn) {
  benchmark::RegisterBenchmark(name.c_str(),
                               [fn](benchmark::State& state) {
                                 for (auto _ : state) {
                                   try {
                                     benchmark::DoNotOptimize(fn());
                                   } catch (const std::exception&) {
                                   }
                                 }
                               })
      ->Unit(benchmark::kMicrosecond)
      ->MinTime(0.01);
}
