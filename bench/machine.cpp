// What the figures ran on, beside Google Benchmark's own context: the CPU's
// model, the system, the compiler, the engine's build type and Box2D's version.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>
#include <string>

namespace {

std::string cpuModel() {
  std::ifstream in("/proc/cpuinfo");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
  return "unknown";
}

std::string system() {
  std::ifstream in("/etc/os-release");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("PRETTY_NAME=", 0) == 0) {
      std::string name = line.substr(12);
      if (name.size() >= 2 && name.front() == '"') name = name.substr(1, name.size() - 2);
      return name;
    }
  return "unknown";
}

const bool described = [] {
  benchmark::AddCustomContext("cpu_model", cpuModel());
  benchmark::AddCustomContext("os", system());
  benchmark::AddCustomContext("compiler", GF_COMPILER);
  benchmark::AddCustomContext("build_type", GF_BUILD_TYPE);
#ifdef GF_BOX2D_VERSION
  benchmark::AddCustomContext("box2d", GF_BOX2D_VERSION);
#else
  std::cerr << "gf_bench: built without Box2D (install libbox2d-dev, run cmake again): "
               "the Box2D benchmarks are left out\n";
#endif
  return true;
}();

}  // namespace
