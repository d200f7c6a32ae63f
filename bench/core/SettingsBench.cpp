// The settings file at start-up and shutdown: the catalog and the task list read configure.ini
// when they are made and write it when they are freed. A file that other programs or a broken
// editor made tens of megabytes long must cost time in proportion to its size, whatever its
// shape: many sections, one section of many keys, few long lines.
//
// How it measures: every iteration is a process of its own (a fork), as a start of the program
// is, so nothing read before is known to it. The child times the making of the catalog and the
// task list ("start_ms"), changes the selection and the folders when asked to, and times their
// freeing, which writes the file ("exit_ms"). The file is made once per shape and size and is
// older than a few seconds, as a real settings file is. Each figure has its budget (start 100 ms
// and exit 200 ms, plus 20 and 40 ms a megabyte); "budget" is the larger of the two ratios.
//
//   settings_bench [--benchmark_filter=...]
#include "BudgetTiming.h"
#include "Formats.h"
#include "FormatsIni.h"
#include "VideoList.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

enum Shape { kManySections, kOneSection, kLongLines };
const char* const kShapeNames[] = {"many-sections", "one-section", "long-lines"};

std::string Folder() {
  static const std::string dir = [] {
    std::string d = std::filesystem::temp_directory_path() / ("settings_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    std::filesystem::create_directories(d + "/home");
    setenv("HOME", (d + "/home").c_str(), 1);
    return d;
  }();
  return dir;
}

// The program's own sections among a great many lines of others.
std::string MakeFile(Shape shape, int megabytes) {
  const std::string path = Folder() + "/" + kShapeNames[shape] + "-" + std::to_string(megabytes) + ".ini";
  if (std::filesystem::exists(path)) return path;
  std::ofstream f(path, std::ios::binary);
  f << "[Files]\r\nInitDir=" << Folder() << "/\r\nOutDir=" << Folder() << "/\r\n[Formats]\r\nFormat=0\r\n";
  const size_t target = size_t(megabytes) << 20;
  size_t written = 0;
  const std::string longValue(1000, 'x');
  if (shape == kOneSection) f << "[Other]\r\n";
  for (size_t i = 0; written < target; ++i) {
    std::string line;
    if (shape == kManySections)
      line = i % 4 == 0 ? "[Other" + std::to_string(i) + "]\r\n" : "Key" + std::to_string(i) + "=some value\r\n";
    else if (shape == kOneSection)
      line = "Key" + std::to_string(i) + "=some value\r\n";
    else
      line = "Key" + std::to_string(i) + "=" + longValue + "\r\n";
    f << line;
    written += line.size();
  }
  f.close();
  std::this_thread::sleep_for(std::chrono::seconds(4));  // as old as a settings file is
  return path;
}

// One start and shutdown in a child process: its two times in ms, or false.
bool RunOnce(const std::string& path, bool change, double* startMs, double* exitMs) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    SetConfigFileName(path);
    TFormats* formats = nullptr;
    TVideoList* list = nullptr;
    const double start = Timed([&] {
      formats = new TFormats("");
      list = new TVideoList;
    });
    if (change) {
      FormatSelection s = formats->GetSelection();
      s.Format = s.Format == 6 ? 0 : 6;
      formats->SetSelection(s);
      formats->LoadDefaults();
      list->SetOutDir(list->OutDir() == Folder() + "/" ? Folder() + "/home/" : Folder() + "/");
    }
    const double exit = Timed([&] {
      delete list;
      delete formats;
    });
    String reason;
    const bool saved = !TakeSettingsNotSaved(reason);
    double figures[2] = {start * 1000, saved ? exit * 1000 : -1};
    const ssize_t n = write(fds[1], figures, sizeof figures);
    _exit(n == ssize_t(sizeof figures) ? 0 : 1);
  }
  close(fds[1]);
  double figures[2] = {-1, -1};
  const bool read = ::read(fds[0], figures, sizeof figures) == ssize_t(sizeof figures);
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  *startMs = figures[0];
  *exitMs = figures[1];
  return read && WIFEXITED(status) && WEXITSTATUS(status) == 0 && figures[1] >= 0;
}

void BM_SettingsStartAndExit(benchmark::State& state) {
  const Shape shape = Shape(state.range(0));
  const int megabytes = int(state.range(1));
  const bool change = state.range(2) != 0;
  const std::string path = MakeFile(shape, megabytes);
  double start = 0, exit = 0;
  for (auto _ : state) {
    double s = 0, e = 0;
    if (!RunOnce(path, change, &s, &e)) {
      state.SkipWithError("the child failed");
      return;
    }
    start += s;
    exit += e;
    state.SetIterationTime((s + e) / 1000);
  }
  const double n = double(state.iterations());
  state.counters["start_ms"] = start / n;
  state.counters["exit_ms"] = exit / n;
  state.counters["budget"] =
      std::max(start / n / (100 + 20.0 * megabytes), exit / n / (200 + 40.0 * megabytes));
  state.SetLabel(std::string(kShapeNames[shape]) + (change ? ", settings changed" : ", settings as they were"));
}

void Sizes(benchmark::internal::Benchmark* b) {
  for (int shape : {kManySections, kOneSection, kLongLines})
    for (int megabytes : {5, 50})
      for (int change : {0, 1}) b->Args({shape, megabytes, change});
}
BENCHMARK(BM_SettingsStartAndExit)->Apply(Sizes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove_all(Folder(), ec);
  return 0;
}
