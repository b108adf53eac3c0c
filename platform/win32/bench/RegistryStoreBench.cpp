// The registry store's key look-up: a store of 10,000 keys, 100 keys opened and closed per
// iteration through RegOpenKeyExA, against the same 100 look-ups in a std::map of the same
// (lower-case) key paths held in memory, the anchor. Ends with both times per iteration and
// their ratio. The store lives in a folder of its own below /tmp, removed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/win32/Registry.h"
#include "platform/win32/RegistryStore.h"

namespace {

constexpr int kKeys = 10000;
constexpr int kOpens = 100;

std::string KeyName(int i)
{
    return "Software\\Halvex\\Lumetra\\Group" + std::to_string(i % 100) + "\\Key" +
           std::to_string(i);
}

// Writes the store file of kKeys keys, each with one text value, into the user's folder.
void WriteStore(const std::string& folder)
{
    std::ofstream out(folder + "/" + RegistryStoreFileName());
    out << "; Lumetra registry store\n";
    for (int i = 0; i < kKeys; ++i)
        out << "\n[HKEY_CURRENT_USER\\" << KeyName(i) << "]\n\"Path\"=\"/videos/clip" << i
            << ".avi\"\n";
}

// The keys opened in every iteration, spread over the store.
std::vector<std::string> OpenedKeys()
{
    std::vector<std::string> keys;
    for (int i = 0; i < kOpens; ++i)
        keys.push_back(KeyName((i * 7919) % kKeys));
    return keys;
}

void StoreOpen(benchmark::State& state)
{
    const std::vector<std::string> keys = OpenedKeys();
    HKEY warm = nullptr; // the first call parses the store; the benchmark times the ones after
    RegOpenKeyExA(HKEY_CURRENT_USER, keys[0].c_str(), 0, KEY_READ, &warm);
    RegCloseKey(warm);
    for (auto _ : state) {
        for (const std::string& name : keys) {
            HKEY key = nullptr;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
                state.SkipWithError("a key of the store did not open");
            RegCloseKey(key);
        }
    }
}
BENCHMARK(StoreOpen)->Unit(benchmark::kMicrosecond);

void InMemoryMap(benchmark::State& state)
{
    std::map<std::string, std::string> map;
    for (int i = 0; i < kKeys; ++i)
        map[ktwin32::LowerAscii("HKEY_CURRENT_USER\\" + KeyName(i))] = "/videos/clip.avi";
    const std::vector<std::string> keys = OpenedKeys();
    for (auto _ : state) {
        for (const std::string& name : keys) {
            auto found = map.find(ktwin32::LowerAscii("HKEY_CURRENT_USER\\" + name));
            benchmark::DoNotOptimize(found);
        }
    }
}
BENCHMARK(InMemoryMap)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                mTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    double Time(const std::string& name) const
    {
        const auto it = mTimes.find(name);
        return it == mTimes.end() ? 0 : it->second;
    }

private:
    std::map<std::string, double> mTimes;
};

} // namespace

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/lumetra-registry-bench-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    setenv("LUMETRA_HOME", folder.c_str(), 1);
    WriteStore(folder);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double store = reporter.Time("StoreOpen");
    const double anchor = reporter.Time("InMemoryMap");
    if (store > 0 && anchor > 0)
        std::printf("\n%d opens over a store of %d keys: %.1f us, in-memory map %.1f us, "
                    "ratio %.2f (%.2f us per open)\n",
                    kOpens, kKeys, store, anchor, store / anchor, store / kOpens);
    std::filesystem::remove_all(folder);
    return 0;
}
