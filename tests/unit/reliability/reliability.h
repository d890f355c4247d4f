// What the fault tables and the random call sequences share: a generator that replays
// the same sequence on every machine, the trail of recent steps for failure messages,
// and the texts of the calls a step made.
#pragma once

#include "platform_calls.h"
#include "tests/unit/row_name.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <stdlib.h>

#include <deque>
#include <string>
#include <vector>

namespace reliability {

// splitmix64: a seed replays the same steps with any compiler and standard library,
// which std::uniform_int_distribution does not promise.
class Random {
public:
    explicit Random(uint64_t seed) : state(seed) {}

    uint64_t next()
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 .. count - 1
    int below(int count) { return (int)(next() % (uint64_t)count); }
    // low .. high, both included
    int range(int low, int high) { return low + (int)(next() % (uint64_t)((int64_t)high - low + 1)); }
    bool percent(int chance) { return below(100) < chance; }
    template <typename T, size_t count>
    const T &pick(const T (&items)[count])
    {
        return items[below((int)count)];
    }

private:
    uint64_t state;
};

// Seeds and length of the random sequences; RELIABILITY_SEED and RELIABILITY_STEPS replay
// one seed or run longer without a rebuild.
inline std::vector<uint64_t> sequenceSeeds()
{
    if (const char *seed = getenv("RELIABILITY_SEED"))
        return {strtoull(seed, nullptr, 0)};
    return {1, 2, 3, 20240607};
}

inline int sequenceSteps()
{
    const char *steps = getenv("RELIABILITY_STEPS");
    return steps ? atoi(steps) : 3000;
}

// The last few steps, printed with a failure so that it can be read without a replay.
class Trail {
public:
    void add(const std::string &step)
    {
        steps.push_back(step);
        if (steps.size() > 12)
            steps.pop_front();
    }
    std::string text() const
    {
        std::string all = "\nlast steps:";
        for (const std::string &step : steps)
            all += "\n  " + step;
        return all;
    }

private:
    std::deque<std::string> steps;
};

// The operations logged since the last reset, in order, without the releases: the
// doubles log their own too (a surface dropping its palette), and the live counts
// check the library's.
inline std::vector<std::string> operations()
{
    std::vector<std::string> made;
    for (const std::string &operation : doubles::platformOperations())
        if (operation.size() < 9 || operation.compare(operation.size() - 9, 9, "::Release") != 0)
            made.push_back(operation);
    return made;
}

// The message texts MessageBoxA was asked to show since the last reset, shown or not.
inline std::vector<std::string> messageTexts()
{
    std::vector<std::string> texts;
    for (const doubles::PlatformCall &call : doubles::platformCalls())
        if (call.operation == "MessageBoxA")
            texts.push_back((const char *)(uintptr_t)call.arguments[1]);
    return texts;
}

inline std::string joined(const std::vector<std::string> &items)
{
    std::string all = "{";
    for (size_t i = 0; i < items.size(); ++i)
        all += (i ? ", " : "") + items[i];
    return all + "}";
}

inline std::string seedName(const ::testing::TestParamInfo<uint64_t> &info)
{
    return "Seed" + std::to_string(info.param);
}

} // namespace reliability
