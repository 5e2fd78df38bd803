// korvane-bench: the tray program's capture taken apart into its stages,
// each timed over many repetitions in one process, beside libjpeg-turbo's
// own compression of the same pixels, and the resident memory one whole
// capture needs.
//
//   korvane-bench [-n REPETITIONS] [--scratch DIR] [--out DIR] [--json]
//
// The JPEG image encodes when it is first saved and keeps the encoded file,
// so its encoding is timed as the first save to a memory-backed folder
// (--scratch) less a second save of the same bytes to the same place; the
// write is a further save to --out.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Capture.h"
#include "LibraryCompression.h"
#include "ProcessMemory.h"
#include "Samples.h"
#include "app/SysUtils.h"
#include "app/SystemAccess.h"
#include "jpeg/JPEG.h"
#include "platform/Platform.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point start, Clock::time_point end) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

struct Options {
  int repetitions = 30;
  std::string scratch = "/dev/shm";
  std::string out = std::filesystem::temp_directory_path().string();
  bool json = false;
};

bool ReadOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "-n" && hasValue) {
      options.repetitions = std::atoi(argv[++i]);
    } else if (option == "--scratch" && hasValue) {
      options.scratch = argv[++i];
    } else if (option == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (option == "--json") {
      options.json = true;
    } else {
      return false;
    }
  }
  return options.repetitions > 0;
}

struct Stage {
  const char* key;
  const char* title;
  Samples samples;
};

struct Stages {
  Stage picture{"picture", "picture (white, screen size)", {}};
  Stage copy{"copy", "screen copy", {}};
  Stage pixels{"pixels", "reading the picture's pixels", {}};
  Stage encode{"encode", "encode (TJPEGImage)", {}};
  Stage library{"library", "encode (libjpeg-turbo direct)", {}};
  Stage write{"write", "write (TJPEGImage, --out)", {}};
  Stage saveScratch{"save_scratch", "encode + write, --scratch", {}};
  Stage writeScratch{"write_scratch", "write, --scratch", {}};
  Stage whole{"whole", "whole capture (CaptureToFile, --out)", {}};

  // Encode over the library's time, repetition by repetition: the two
  // encode the same pixels moments apart, so the machine's other work
  // moves both alike.
  Samples encodeOverLibrary;

  std::vector<const Stage*> All() const {
    return {&picture, &copy,        &pixels,       &encode, &library,
            &write,   &saveScratch, &writeScratch, &whole};
  }
};

// Times one save of the JPEG image to a path that does not exist yet, as a
// capture's file usually does not.
double TimedSave(TJPEGImage& jpeg, const std::string& path) {
  std::filesystem::remove(path);
  const Clock::time_point start = Clock::now();
  jpeg.SaveToFile(path);
  return MillisecondsBetween(start, Clock::now());
}

void TimeLibrary(const TBitmap& bitmap, std::vector<std::uint8_t>& output, Stages& stages) {
  Clock::time_point start = Clock::now();
  std::unique_ptr<platform::BitmapPixels> pixels = bitmap.Image()->ReadPixels();
  stages.pixels.samples.Add(MillisecondsBetween(start, Clock::now()));
  start = Clock::now();
  CompressWithLibrary(pixels->View(), bitmap.Width(), bitmap.Height(), kCaptureQuality, output);
  stages.library.samples.Add(MillisecondsBetween(start, Clock::now()));
}

void TimeJpegImage(const TBitmap& bitmap, const Options& options, Stages& stages) {
  TJPEGImage jpeg;
  jpeg.SetCompressionQuality(kCaptureQuality);
  jpeg.Assign(bitmap);
  const std::string scratch = options.scratch + "/korvane-bench.jpg";
  const double encodeAndWrite = TimedSave(jpeg, scratch);
  const double writeOnly = TimedSave(jpeg, scratch);
  std::filesystem::remove(scratch);
  stages.saveScratch.samples.Add(encodeAndWrite);
  stages.writeScratch.samples.Add(writeOnly);
  stages.encode.samples.Add(encodeAndWrite - writeOnly);
  const std::string out = options.out + "/korvane-bench.jpg";
  stages.write.samples.Add(TimedSave(jpeg, out));
  std::filesystem::remove(out);
}

void RunRepetition(int repetition, const Options& options, std::vector<std::uint8_t>& output,
                   Stages& stages) {
  TBitmap bitmap;
  Clock::time_point start = Clock::now();
  SizeToPrimaryScreen(bitmap);
  stages.picture.samples.Add(MillisecondsBetween(start, Clock::now()));
  start = Clock::now();
  CopyScreenInto(bitmap);
  stages.copy.samples.Add(MillisecondsBetween(start, Clock::now()));
  // Taking turns at going first keeps warm caches from favouring either.
  if (repetition % 2 == 0) {
    TimeLibrary(bitmap, output, stages);
    TimeJpegImage(bitmap, options, stages);
  } else {
    TimeJpegImage(bitmap, options, stages);
    TimeLibrary(bitmap, output, stages);
  }
  stages.encodeOverLibrary.Add(stages.encode.samples.Last() / stages.library.samples.Last());
}

// The capture as korvane-shot makes it, so that the rest of korvane-shot's
// time is its process starting and ending.
void TimeWholeCapture(const Options& options, Stages& stages) {
  const std::string path = options.out + "/korvane-bench-whole.jpg";
  std::filesystem::remove(path);
  const Clock::time_point start = Clock::now();
  CaptureToFile(path);
  stages.whole.samples.Add(MillisecondsBetween(start, Clock::now()));
  std::filesystem::remove(path);
}

struct Memory {
  std::uint64_t beforeKiB = 0;
  std::uint64_t peakKiB = 0;
  std::uintmax_t fileBytes = 0;
  bool peakIsOfCaptureAlone = false;
};

// Measured first, before the repetitions have touched any memory.
Memory MeasureOneCapture(const Options& options) {
  Memory memory;
  memory.beforeKiB = ResidentKiB();
  memory.peakIsOfCaptureAlone = ResetPeakResident();
  const std::string path = options.out + "/korvane-bench-once.jpg";
  CaptureToFile(path);
  memory.peakKiB = PeakResidentKiB();
  memory.fileBytes = std::filesystem::file_size(path);
  std::filesystem::remove(path);
  return memory;
}

void PrintJson(int width, int height, const Options& options, const Memory& memory,
               const Stages& stages) {
  std::printf("{\"width\": %d, \"height\": %d, \"repetitions\": %d, \"file_bytes\": %ju,\n", width,
              height, options.repetitions, memory.fileBytes);
  std::printf(" \"rss_before_kib\": %ju, \"rss_peak_kib\": %ju, \"peak_of_capture_alone\": %s,\n",
              std::uintmax_t(memory.beforeKiB), std::uintmax_t(memory.peakKiB),
              memory.peakIsOfCaptureAlone ? "true" : "false");
  std::printf(" \"encode_over_library\": %.4f,\n", stages.encodeOverLibrary.Median());
  std::printf(" \"stages\": {");
  const char* separator = "";
  for (const Stage* stage : stages.All()) {
    std::printf("%s\n  \"%s\": {\"title\": \"%s\", \"min_ms\": %.4f, \"median_ms\": %.4f}",
                separator, stage->key, stage->title, stage->samples.Min(), stage->samples.Median());
    separator = ",";
  }
  std::printf("}}\n");
}

void PrintTable(int width, int height, const Options& options, const Memory& memory,
                const Stages& stages) {
  std::printf("%d x %d, %d repetitions, JPEG file %ju bytes\n", width, height, options.repetitions,
              memory.fileBytes);
  std::printf("%-38s %10s %10s\n", "stage", "min ms", "median ms");
  for (const Stage* stage : stages.All())
    std::printf("%-38s %10.3f %10.3f\n", stage->title, stage->samples.Min(),
                stage->samples.Median());
  std::printf("encode over the library's time: %.3f (median of the repetitions)\n",
              stages.encodeOverLibrary.Median());
  std::printf("resident memory: %ju KiB before the capture, %ju KiB at its peak%s\n",
              std::uintmax_t(memory.beforeKiB), std::uintmax_t(memory.peakKiB),
              memory.peakIsOfCaptureAlone ? "" : " (peak since the process started)");
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ReadOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: korvane-bench [-n REPETITIONS] [--scratch DIR] [--out DIR] [--json]\n");
    return 2;
  }
  std::unique_ptr<platform::System> system = platform::CreateSystem();
  if (!system) return 1;
  SystemInstallation installation(*system);
  try {
    const Memory memory = MeasureOneCapture(options);
    Stages stages;
    std::vector<std::uint8_t> output;
    for (int i = 0; i < options.repetitions; ++i) {
      RunRepetition(i, options, output, stages);
      TimeWholeCapture(options, stages);
    }
    const int width = system->GetSystemMetrics(platform::SM_CXSCREEN);
    const int height = system->GetSystemMetrics(platform::SM_CYSCREEN);
    if (options.json)
      PrintJson(width, height, options, memory, stages);
    else
      PrintTable(width, height, options, memory, stages);
  } catch (const Exception& error) {
    std::fprintf(stderr, "korvane-bench: %s\n", error.Message().c_str());
    return 1;
  }
  return 0;
}
