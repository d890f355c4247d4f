// Both block copies against memcpy of the same rows into the same pitched surface, the
// candidate row moves against the same memcpy, and both plots against plain byte stores.
// Besides the usual benchmark output, --table=FILE writes the figures and ratios as Markdown.
#include "display/display_state.h"
#include "display/library_state.h"
#include "row_moves.h"

#include <benchmark/benchmark.h>
#include <pixwell.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Size {
    int width, height;
};
const Size kSizes[] = {{16, 16}, {64, 64}, {320, 200}, {640, 480}, {1920, 1080}};
const int kBytesPerPixel[] = {1, 2, 4};
// Larger than the last-level cache of the machines at hand, so that memory is the limit.
const Size kBeyondCache = {3840, 2160};

// A host block and the surface it lands in. The pitch is wider than the row; an odd frame
// puts the source at 1 and the surface at 3 past a cache line, so that neither is aligned
// and they are not aligned to each other either.
struct Frame {
    Size size;
    int bytesPerPixel;
    bool odd;
    size_t rowBytes;
    ptrdiff_t pitch;
    std::vector<BYTE> sourceMemory, surfaceMemory;
    const BYTE *source;
    BYTE *surface;

    Frame(Size blockSize, int pixelBytes, bool oddAddresses)
        : size(blockSize), bytesPerPixel(pixelBytes), odd(oddAddresses)
    {
        rowBytes = (size_t)size.width * bytesPerPixel;
        pitch = (ptrdiff_t)((rowBytes + 63) / 64 * 64 + 64);
        sourceMemory.resize(rowBytes * size.height + 128);
        surfaceMemory.resize((size_t)pitch * size.height + 128);
        for (size_t i = 0; i < sourceMemory.size(); ++i)
            sourceMemory[i] = (BYTE)(i * 13 + 1);
        source = lineAligned(sourceMemory.data()) + (odd ? 1 : 0);
        surface = lineAligned(surfaceMemory.data()) + (odd ? 3 : 0);
    }

    static BYTE *lineAligned(BYTE *address) { return (BYTE *)(((uintptr_t)address + 63) & ~(uintptr_t)63); }

    size_t blockBytes() const { return rowBytes * size.height; }
    size_t touchedBytes() const { return blockBytes() + (size_t)pitch * size.height; }

    std::string name() const
    {
        std::ostringstream text;
        text << size.width << "x" << size.height << "x" << bytesPerPixel << (odd ? "/odd" : "/aligned");
        return text.str();
    }

    // What DDLockSurface would leave for a mode of exactly the block's size.
    void lockAsSurface() const
    {
        resetDisplayLibrary();
        displayState.modeWidth = (DWORD)size.width;
        displayState.modeHeight = (DWORD)size.height;
        displayState.bytesPerPixel = bytesPerPixel;
        displayState.surfaceDesc.lpSurface = surface;
        displayState.surfaceDesc.lPitch = (LONG)pitch;
        displayState.surfaceLocked = TRUE;
    }
};

typedef void (*RowMove)(BYTE *, const BYTE *, size_t);

void memcpyRow(BYTE *destination, const BYTE *source, size_t bytes) { memcpy(destination, source, bytes); }

template <RowMove move>
void copyRows(const Frame &frame)
{
    const BYTE *source = frame.source;
    BYTE *destination = frame.surface;
    for (int row = 0; row < frame.size.height; ++row, source += frame.rowBytes, destination += frame.pitch)
        move(destination, source, frame.rowBytes);
}

template <RowMove move>
void copyRowsThenEmms(const Frame &frame)
{
    copyRows<move>(frame);
    endQwordCopies();
}

template <void(WINAPI *copy)(int, int, const void *, int, int)>
void copyThroughExport(const Frame &frame)
{
    copy(0, 0, frame.source, frame.size.width, frame.size.height);
}

struct Mover {
    const char *name;
    void (*copy)(const Frame &);
};

const char kMemcpy[] = "memcpy";
const char kPlainExport[] = "DDCopyToSurface";
const char kMmxExport[] = "DDCopyToSurfaceMMX";

// The exports as the host calls them, against the baseline.
const Mover kExports[] = {
    {kMemcpy, copyRows<memcpyRow>},
    {kPlainExport, copyThroughExport<DDCopyToSurface>},
    {kMmxExport, copyThroughExport<DDCopyToSurfaceMMX>},
};

// Candidate row moves in the same row loop as the baseline, so only the move differs.
const Mover kCandidates[] = {
    {kMemcpy, copyRows<memcpyRow>},
    {"4-byte loop in general registers, as i686 code", copyRows<candidates::dwordLoop>},
    {"4-byte loop, vectorised by the compiler", copyRows<candidates::dwordLoopAsCompiled>},
    {"rep movsd", copyRows<candidates::stringDwordsAlways>},
    {"rep movsb", copyRows<candidates::stringBytes>},
    {"loop below 64 B, then rep movsd", copyRows<candidates::stringDwordsFrom<64>>},
    {"loop below 256 B, then rep movsd", copyRows<candidates::stringDwordsFrom<256>>},
    {"MMX, 1 register per step", copyRowsThenEmms<candidates::qwordLoop>},
    {"MMX, 4 registers per step", copyRowsThenEmms<candidates::qwordLoopBy4>},
    {"MMX, 8 registers per step (kept)", copyRowsThenEmms<copyRowQwords>},
    {"MMX, 8 registers per step, one asm block", copyRowsThenEmms<candidates::qwordLoopBy8>},
    {"8-byte moves in general registers (not MMX; for comparison)", copyRows<candidates::generalQwordsBy8>},
};

// What both tables are keyed by: the family, the frame and the mover.
std::string benchmarkName(const char *family, const Frame &frame, const char *mover)
{
    return std::string(family) + "/" + frame.name() + "/" + mover;
}

void runCopy(benchmark::State &state, const Frame *frame, const Mover *mover)
{
    frame->lockAsSurface();
    for (auto _ : state) {
        mover->copy(*frame);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)(state.iterations() * frame->blockBytes()));
}

const int kPlotWidth = 640;
const int kPlotHeight = 480;

// One store per pixel, kept as single byte stores so that it is the same work a plot call does.
__attribute__((noinline)) void storeEveryPixel(unsigned char *buffer)
{
    for (int y = 0; y < kPlotHeight; ++y)
        for (int x = 0; x < kPlotWidth; ++x) {
            int colour = x ^ y;
            __asm__("" : "+r"(colour));
            buffer[y * kPlotWidth + x] = (unsigned char)colour;
        }
}

template <void(WINAPI *plot)(unsigned char *, int, int, int, int, int)>
void plotEveryPixel(unsigned char *buffer)
{
    for (int y = 0; y < kPlotHeight; ++y)
        for (int x = 0; x < kPlotWidth; ++x)
            plot(buffer, kPlotWidth, kPlotHeight, x, y, x ^ y);
}

struct Plotter {
    const char *name;
    void (*plot)(unsigned char *);
};

const char kByteStores[] = "byte stores";
const Plotter kPlotters[] = {
    {kByteStores, storeEveryPixel},
    {"PutPixel8", plotEveryPixel<PutPixel8>},
    {"PutPixel8_safe", plotEveryPixel<PutPixel8_safe>},
};

void runPlot(benchmark::State &state, const Plotter *plotter)
{
    std::vector<unsigned char> buffer((size_t)kPlotWidth * kPlotHeight);
    for (auto _ : state) {
        plotter->plot(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)state.iterations() * kPlotWidth * kPlotHeight);
}

// Keeps the best repetition of every benchmark besides printing as usual. On a machine
// shared with other work the best one is the least disturbed, and thread CPU time leaves
// out the time the thread was not running.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> bestNanoseconds;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            double time = run.GetAdjustedCPUTime();
            auto found = bestNanoseconds.find(run.run_name.function_name);
            if (found == bestNanoseconds.end())
                bestNanoseconds.emplace(run.run_name.function_name, time);
            else
                found->second = std::min(found->second, time);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double best(const std::string &name) const
    {
        auto found = bestNanoseconds.find(name);
        return found == bestNanoseconds.end() ? 0 : found->second;
    }
};

std::string fixed(double value, int decimals)
{
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(decimals);
    text << value;
    return text.str();
}

// Bytes of the block per nanosecond are gigabytes per second.
std::string throughput(const Frame &frame, double nanoseconds)
{
    return nanoseconds > 0 ? fixed((double)frame.blockBytes() / nanoseconds, 1) : "-";
}

std::string ratio(double baseline, double measured)
{
    return baseline > 0 && measured > 0 ? fixed(baseline / measured, 2) : "-";
}

// The least ratio to memcpy each copy should reach: the plain copy 0.9 from 320x200 up; the
// MMX copy 0.9 once the frame outgrows the cache and 0.5 below; both at most twice memcpy's
// time on 16x16. None is set for the plain copy at 64x64.
double targetRatio(const Frame &frame, bool mmx)
{
    if (frame.size.width == 16)
        return 0.5;
    if (mmx)
        return frame.size.width == kBeyondCache.width ? 0.9 : 0.5;
    return frame.size.width >= 320 ? 0.9 : 0;
}

std::string judgedRatio(const Frame &frame, bool mmx, double baseline, double measured)
{
    bool missed = baseline > 0 && measured > 0 && baseline / measured < targetRatio(frame, mmx);
    return ratio(baseline, measured) + (missed ? " ✗" : "");
}

// Source and surface rows together; memcpy's own figures show where the caches end.
std::string workingSet(const Frame &frame)
{
    double kib = (double)frame.touchedBytes() / 1024;
    return kib < 1024 ? fixed(kib, 0) + " KiB" : fixed(kib / 1024, 1) + " MiB";
}

void writeExportTable(std::ostream &out, const CollectingReporter &results,
                      const std::vector<std::unique_ptr<Frame>> &frames)
{
    out << "| block | bytes/pixel | addresses | working set | memcpy GB/s | DDCopyToSurface GB/s | ratio | "
           "DDCopyToSurfaceMMX GB/s | ratio |\n";
    out << "|---|---:|---|---|---:|---:|---:|---:|---:|\n";
    for (const auto &frame : frames) {
        double baseline = results.best(benchmarkName("copy", *frame, kMemcpy));
        out << "| " << frame->size.width << "x" << frame->size.height << " | " << frame->bytesPerPixel << " | "
            << (frame->odd ? "odd" : "aligned") << " | " << workingSet(*frame) << " | "
            << throughput(*frame, baseline);
        double plain = results.best(benchmarkName("copy", *frame, kPlainExport));
        double mmx = results.best(benchmarkName("copy", *frame, kMmxExport));
        out << " | " << throughput(*frame, plain) << " | " << judgedRatio(*frame, false, baseline, plain) << " | "
            << throughput(*frame, mmx) << " | " << judgedRatio(*frame, true, baseline, mmx) << " |\n";
    }
}

void writeCandidateTable(std::ostream &out, const CollectingReporter &results,
                         const std::vector<const Frame *> &frames)
{
    out << "| row move |";
    for (const Frame *frame : frames)
        out << " " << frame->size.width << "x" << frame->size.height << "x" << frame->bytesPerPixel << " "
            << (frame->odd ? "odd" : "aligned") << " |";
    out << "\n|---|";
    for (size_t i = 0; i < frames.size(); ++i)
        out << "---:|";
    out << "\n| memcpy (kept for DDCopyToSurface), GB/s |";
    for (const Frame *frame : frames)
        out << " " << throughput(*frame, results.best(benchmarkName("rows", *frame, kMemcpy))) << " |";
    out << "\n";
    for (const Mover &mover : kCandidates) {
        if (mover.name == kMemcpy)
            continue;
        out << "| " << mover.name << " |";
        for (const Frame *frame : frames)
            out << " "
                << ratio(results.best(benchmarkName("rows", *frame, kMemcpy)),
                         results.best(benchmarkName("rows", *frame, mover.name)))
                << " |";
        out << "\n";
    }
}

void writePlotTable(std::ostream &out, const CollectingReporter &results)
{
    const double pixels = (double)kPlotWidth * kPlotHeight;
    double baseline = results.best(std::string("plot/") + kByteStores);
    out << "| plot | ns per pixel | cost against byte stores |\n|---|---:|---:|\n";
    for (const Plotter &plotter : kPlotters) {
        double time = results.best(std::string("plot/") + plotter.name);
        out << "| " << plotter.name << " | " << fixed(time / pixels, 2) << " | "
            << (baseline > 0 ? fixed(time / baseline, 1) : "-") << "x |\n";
    }
}

// Takes --table=FILE and --repetitions=N out of the arguments before the library sees them.
struct Options {
    std::string table;
    int repetitions = 5;
    double minTime = 0.05;
};

Options takeOptions(int *argc, char **argv)
{
    Options options;
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        std::string argument = argv[i];
        if (argument.rfind("--table=", 0) == 0)
            options.table = argument.substr(8);
        else if (argument.rfind("--repetitions=", 0) == 0)
            options.repetitions = std::max(1, std::stoi(argument.substr(14)));
        else if (argument.rfind("--min-time=", 0) == 0)
            options.minTime = std::stod(argument.substr(11));
        else
            argv[kept++] = argv[i];
    }
    *argc = kept;
    return options;
}

} // namespace

int main(int argc, char **argv)
{
    Options options = takeOptions(&argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    std::vector<std::unique_ptr<Frame>> frames;
    for (const Size &size : kSizes)
        for (int bytesPerPixel : kBytesPerPixel)
            for (bool odd : {false, true})
                frames.push_back(std::make_unique<Frame>(size, bytesPerPixel, odd));
    for (bool odd : {false, true})
        frames.push_back(std::make_unique<Frame>(kBeyondCache, 4, odd));

    // The candidates at odd addresses on the shortest rows and on rows of every size class; and
    // aligned beyond the cache, where memcpy's whole-line stores pull ahead of 8-byte ones.
    const struct {
        int width, bytesPerPixel;
        bool odd;
    } kCandidateFrames[] = {{16, 1, true},   {16, 4, true},   {320, 1, true},   {640, 4, true},
                            {1920, 4, true}, {3840, 4, true}, {3840, 4, false}};
    std::vector<const Frame *> candidateFrames;
    for (const auto &wanted : kCandidateFrames)
        for (const auto &frame : frames)
            if (frame->odd == wanted.odd && frame->size.width == wanted.width &&
                frame->bytesPerPixel == wanted.bytesPerPixel)
                candidateFrames.push_back(frame.get());

    // Frames beyond the cache share memory bandwidth with whatever else runs, so they get
    // more repetitions for their best one to be undisturbed.
    auto settle = [&](benchmark::internal::Benchmark *benchmark, const Frame *frame) {
        bool beyondCache = frame && frame->size.width == kBeyondCache.width;
        benchmark->MinTime(options.minTime)->Repetitions(options.repetitions * (beyondCache ? 3 : 1));
        benchmark->Unit(benchmark::kNanosecond);
    };
    for (const auto &frame : frames)
        for (const Mover &mover : kExports)
            settle(benchmark::RegisterBenchmark(benchmarkName("copy", *frame, mover.name).c_str(), runCopy,
                                                frame.get(), &mover),
                   frame.get());
    for (const Frame *frame : candidateFrames)
        for (const Mover &mover : kCandidates)
            settle(benchmark::RegisterBenchmark(benchmarkName("rows", *frame, mover.name).c_str(), runCopy, frame,
                                                &mover),
                   frame);
    for (const Plotter &plotter : kPlotters)
        settle(benchmark::RegisterBenchmark((std::string("plot/") + plotter.name).c_str(), runPlot, &plotter),
               nullptr);

    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    if (!options.table.empty()) {
        std::ofstream out(options.table);
        out << "### Block copies against memcpy of the same rows\n\n";
        writeExportTable(out, reporter, frames);
        out << "\n### Candidate row moves: memcpy's throughput, then each move's ratio to it\n\n";
        writeCandidateTable(out, reporter, candidateFrames);
        out << "\n### Plots into a 640x480 buffer\n\n";
        writePlotTable(out, reporter);
    }
    return 0;
}
