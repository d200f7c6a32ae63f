// Our engine against the ffmpeg tool, both timed as whole processes: vc_convert (the engine's C
// entry points, called as the core calls them) and ffmpeg with the same encoders and settings.
// Per profile family and clip: one warm-up pair, then N pairs in alternating order; the
// table gives the median of the per-pair ratios (ours / tool; below 1 means ours is faster) and
// the output sizes. Then a batch: four 1080p files converted one after another by one vc_convert
// process (as the progress window runs the task list) against four ffmpeg processes at once.
// A second table runs the video families on the 1080p clips with --busy N cores kept busy (half
// of them by default) by busy-loop processes, started before a family's runs and stopped after,
// the same for both sides of each pair. Then how a pause holds and how long a cancel takes in the middle of a
// 1080p conversion. Last, a 10 s 4K 60 fps HEVC clip converted to the --uhd family (DVD by
// default): wall time and peak resident set of the whole process, ours against the tool's.
//
//   engine_bench [--pairs N] [--only KEY,KEY] [--sizes 480,1080] [--camera 30,25] [--seconds S]
//                [--batch KEY|none] [--busy N] [--uhd KEY|none]
// --sizes none leaves its clips out of the first table, --camera none the camera clips out of both,
// --busy 0 the second table, --batch none the batch and the pause and cancel, --uhd none the 4K clip.
//
// Inputs are H.264 (x264, keyframe every 2 s) with AAC audio in MP4, generated once into
// $TMPDIR/vc-engine-bench; beside them 1080p clips as a camera gives them (--camera, at 30 and
// 25 frames a second: x264's own key frame spacing of 250 frames, mono 44.1 kHz sound), and the
// 4K clip, HEVC (x265) with AAC audio.
#include "BenchFamilies.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using bench::Family;
using Args = std::vector<std::string>;

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

long long FileSize(const std::string& path) {
  struct stat sb {};
  return stat(path.c_str(), &sb) == 0 ? (long long)sb.st_size : -1;
}

std::string BenchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vc-engine-bench";
  mkdir(dir.c_str(), 0755);
  return dir;
}

std::string LoadText() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

pid_t Spawn(const Args& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Wall time of the processes started at once, until the last has ended; -1 when one failed.
// maxRss: the largest peak resident set (KB) of any of them.
double RunAll(const std::vector<Args>& commands, long* maxRss = nullptr) {
  double start = Now();
  std::vector<pid_t> pids;
  for (const Args& c : commands) pids.push_back(Spawn(c));
  bool ok = true;
  long peak = 0;
  for (pid_t pid : pids) {
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    peak = std::max(peak, long(usage.ru_maxrss));
  }
  double t = Now() - start;
  if (maxRss) *maxRss = peak;
  return ok ? t : -1;
}

// Processes that keep cores busy with a loop, as other work on the machine would.
class BusyLoad {
 public:
  explicit BusyLoad(int count) {
    for (int i = 0; i < count; ++i) {
      pid_t pid = fork();
      if (pid == 0) {
        for (;;) asm volatile("" ::: "memory");
      }
      if (pid > 0) FPids.push_back(pid);
    }
  }
  ~BusyLoad() {
    for (pid_t pid : FPids) kill(pid, SIGKILL);
    for (pid_t pid : FPids) waitpid(pid, nullptr, 0);
  }
  BusyLoad(const BusyLoad&) = delete;
  BusyLoad& operator=(const BusyLoad&) = delete;

 private:
  std::vector<pid_t> FPids;
};

std::string SegmentsFile() { return BenchDir() + "/segments.txt"; }

std::string ConvertTool() {
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, size_t(n)) : std::string("./x");
  return dir.substr(0, dir.rfind('/')) + "/vc_convert";
}

// H.264 and AAC in MP4 as a phone or a download gives; `variant` shifts the picture's hue.
std::string Clip(int height, int seconds, int variant = 0) {
  int width = height == 1080 ? 1920 : 848;
  std::string path = BenchDir() + "/clip" + std::to_string(height) + "-" + std::to_string(seconds) + "s-" +
                     std::to_string(variant) + ".mp4";
  if (FileSize(path) > 0) return path;
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  std::string size = std::to_string(width) + "x" + std::to_string(height);
  std::string video = "testsrc2=size=" + size + ":rate=30:duration=" + std::to_string(seconds);
  if (variant) video += ",hue=h=" + std::to_string(variant * 60);
  std::string temp = path + ".tmp.mp4";
  Args cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", video, "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds), "-ac", "2", "-c:v",
              "libx264", "-preset", "veryfast", "-crf", "23", "-g", "60", "-pix_fmt", "yuv420p", "-c:a", "aac",
              "-b:a", "160k", temp};
  if (RunAll({cmd}) < 0 || std::rename(temp.c_str(), path.c_str()) != 0) return {};
  return path;
}

// 1080p H.264 and AAC in MP4 as a camera records it: the encoder's own key frame spacing (a key
// frame every 250 frames, so a seek lands up to 10 s before where it was asked for), mono sound.
std::string CameraClip(int rate, int seconds) {
  std::string path = BenchDir() + "/camera1080p" + std::to_string(rate) + "-" + std::to_string(seconds) + "s.mp4";
  if (FileSize(path) > 0) return path;
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  std::string temp = path + ".tmp.mp4";
  const std::string length = ":duration=" + std::to_string(seconds);
  Args cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              "testsrc2=size=1920x1080:rate=" + std::to_string(rate) + length, "-f", "lavfi", "-i",
              "sine=frequency=440" + length, "-c:v", "libx264", "-crf", "23", "-preset", "veryfast", "-pix_fmt",
              "yuv420p", "-c:a", "aac", "-b:a", "160k", temp};
  if (RunAll({cmd}) < 0 || std::rename(temp.c_str(), path.c_str()) != 0) return {};
  return path;
}

// A clip of a table: its name in the rows, and how it is made (an empty path when it cannot be).
struct TableClip {
  std::string Label;
  std::function<std::string()> Make;
};

// HEVC (x265) 4K at 60 fps with AAC audio, as a newer camera or phone gives.
std::string UhdClip(int seconds) {
  std::string path = BenchDir() + "/clip2160p60-hevc-" + std::to_string(seconds) + "s.mp4";
  if (FileSize(path) > 0) return path;
  std::printf("generating %s ...\n", path.c_str());
  std::fflush(stdout);
  std::string temp = path + ".tmp.mp4";
  Args cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
              "testsrc2=size=3840x2160:rate=60:duration=" + std::to_string(seconds), "-f", "lavfi", "-i",
              "sine=frequency=440:sample_rate=48000:duration=" + std::to_string(seconds), "-ac", "2", "-c:v",
              "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error:keyint=120", "-b:v", "20M",
              "-pix_fmt", "yuv420p", "-tag:v", "hvc1", "-c:a", "aac", "-b:a", "160k", temp};
  if (RunAll({cmd}) < 0 || std::rename(temp.c_str(), path.c_str()) != 0) return {};
  return path;
}

Args ToolCommand(const Family& f, const std::string& in, const std::string& out) {
  Args cmd = {"ffmpeg", "-nostdin", "-v", "error", "-y", "-i", in};
  if (f.VCodec) {
    cmd.insert(cmd.end(), {"-c:v", f.Encoder, "-b:v", std::to_string(f.VBitRate), "-r",
                           std::to_string(f.FpsNum) + "/" + std::to_string(f.FpsDen), "-pix_fmt", "yuv420p"});
    if (f.Width) cmd.insert(cmd.end(), {"-s", std::to_string(f.Width) + "x" + std::to_string(f.Height)});
    if (f.AspectX) cmd.insert(cmd.end(), {"-aspect", std::to_string(f.AspectX) + ":" + std::to_string(f.AspectY)});
    std::string extra = f.ExtraVideo;
    for (size_t at = 0; at < extra.size();) {
      size_t space = extra.find(' ', at);
      if (space == std::string::npos) space = extra.size();
      if (space > at) cmd.push_back(extra.substr(at, space - at));
      at = space + 1;
    }
  } else {
    cmd.push_back("-vn");
  }
  cmd.insert(cmd.end(), {"-c:a", f.AEncoder, "-b:a", std::to_string(f.ABitRate), "-ar", std::to_string(f.SampleRate),
                         "-ac", std::to_string(f.Channels), "-f", f.Muxer, out});
  return cmd;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n == 0 ? -1 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct PairResult {
  double Ratio = -1, Ours = -1, Tool = -1;  // medians
  long OursRss = 0, ToolRss = 0;            // largest peak resident set of the runs, KB
  std::string Spread;
  std::string Segments;  // how many video segments our runs used, smallest to largest
};

// The segment counts vc_convert wrote into the file, as "n" or "min-max"; the file is emptied.
std::string TakeSegments(const std::string& file) {
  std::ifstream in(file);
  int n = 0, low = 1 << 30, high = -1;
  while (in >> n) low = std::min(low, n), high = std::max(high, n);
  in.close();
  unlink(file.c_str());
  if (high < 0) return "?";
  return low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
}

// One warm-up pair, then `pairs` pairs, the order alternating: ours first, then the tool first.
PairResult Measure(const std::vector<Args>& ours, const std::vector<Args>& tool, int pairs) {
  RunAll(ours);
  RunAll(tool);
  TakeSegments(SegmentsFile());  // not the warm-up's
  std::vector<double> ratios, oursTimes, toolTimes;
  long oursRss = 0, toolRss = 0;
  for (int p = 0; p < pairs; ++p) {
    double a, b;
    long ra = 0, rb = 0;
    if (p % 2 == 0) {
      a = RunAll(ours, &ra);
      b = RunAll(tool, &rb);
    } else {
      b = RunAll(tool, &rb);
      a = RunAll(ours, &ra);
    }
    if (a <= 0 || b <= 0) return {};
    oursRss = std::max(oursRss, ra);
    toolRss = std::max(toolRss, rb);
    ratios.push_back(a / b);
    oursTimes.push_back(a);
    toolTimes.push_back(b);
  }
  PairResult r;
  r.Segments = TakeSegments(SegmentsFile());
  r.Ratio = Median(ratios);
  r.Ours = Median(oursTimes);
  r.Tool = Median(toolTimes);
  r.OursRss = oursRss;
  r.ToolRss = toolRss;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f-%.2f", *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
  r.Spread = text;
  return r;
}

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  for (size_t at = 0; at <= text.size();) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    if (comma > at) parts.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return parts;
}

// One table row per family and clip; false when a clip cannot be made.
bool RunTable(const std::string& tool, const std::vector<TableClip>& clips, const std::vector<std::string>& only,
              bool videoOnly, int pairs) {
  std::printf("%-14s %6s %8s %8s %6s %13s %10s %10s %6s\n", "family", "clip", "ours s", "tool s", "ratio", "(pairs)",
              "ours KB", "tool KB", "segs");
  const std::string dir = BenchDir();
  for (const TableClip& c : clips) {
    std::string clip = c.Make();
    if (clip.empty()) {
      std::printf("cannot generate the %s clip\n", c.Label.c_str());
      return false;
    }
    for (const Family& f : bench::kFamilies) {
      if (!only.empty() && std::find(only.begin(), only.end(), f.Key) == only.end()) continue;
      if (videoOnly && !f.VCodec) continue;
      std::string oursOut = dir + "/ours." + f.Ext, toolOut = dir + "/tool." + f.Ext;
      PairResult r =
          Measure({{tool, "--segments", SegmentsFile(), f.Key, clip, oursOut}}, {ToolCommand(f, clip, toolOut)}, pairs);
      if (r.Ratio < 0) {
        std::printf("%-14s %6s failed\n", f.Name, c.Label.c_str());
      } else {
        std::printf("%-14s %6s %8.2f %8.2f %6.2f %13s %10lld %10lld %6s\n", f.Name, c.Label.c_str(), r.Ours, r.Tool,
                    r.Ratio, ("(" + r.Spread + ")").c_str(), FileSize(oursOut) / 1024, FileSize(toolOut) / 1024,
                    r.Segments.c_str());
      }
      std::fflush(stdout);
      unlink(oursOut.c_str());
      unlink(toolOut.c_str());
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 5, seconds = 20;
  int busy = int(std::thread::hardware_concurrency() / 2);
  std::vector<std::string> only;
  std::vector<int> sizes = {480, 1080};
  std::vector<int> cameraRates = {30, 25};
  std::string batch = "mp4", uhd = "dvd";
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string opt = argv[i], value = argv[i + 1];
    if (opt == "--pairs") pairs = std::max(1, std::atoi(value.c_str()));
    if (opt == "--seconds") seconds = std::max(4, std::atoi(value.c_str()));
    if (opt == "--only") only = Split(value);
    if (opt == "--batch") batch = value;
    if (opt == "--busy") busy = std::max(0, std::atoi(value.c_str()));
    if (opt == "--uhd") uhd = value;
    if (opt == "--sizes") {
      sizes.clear();
      for (const std::string& s : Split(value))
        if (std::atoi(s.c_str()) > 0) sizes.push_back(std::atoi(s.c_str()));  // none: no such clips
    }
    if (opt == "--camera") {
      cameraRates.clear();
      for (const std::string& s : Split(value))
        if (std::atoi(s.c_str()) > 0) cameraRates.push_back(std::atoi(s.c_str()));
    }
  }
  const std::string tool = ConvertTool();
  if (access(tool.c_str(), X_OK) != 0) {
    std::printf("vc_convert not found beside this program (%s)\n", tool.c_str());
    return 1;
  }
  std::printf("%u cores, load %s; %d s clips; 1 warm-up + %d alternating pairs; whole processes\n",
              std::thread::hardware_concurrency(), LoadText().c_str(), seconds, pairs);
  std::printf("ratio = our wall time / the tool's (median of the pairs, min-max in brackets); segs = video\n"
              "segments of our runs (0: one pipeline; the engine splits over the cores left idle, and over\n"
              "half of them on a busy machine); camNN = 1080p at NN frames a second, a key frame every\n"
              "250 frames, mono sound\n\n");
  std::vector<TableClip> quietClips, busyClips;
  for (int height : sizes)
    quietClips.push_back({std::to_string(height) + "p", [height, seconds] { return Clip(height, seconds); }});
  busyClips.push_back({"1080p", [seconds] { return Clip(1080, seconds); }});
  for (int rate : cameraRates) {
    TableClip c{"cam" + std::to_string(rate), [rate, seconds] { return CameraClip(rate, seconds); }};
    quietClips.push_back(c);
    busyClips.push_back(c);
  }
  if (!quietClips.empty()) {
    if (!RunTable(tool, quietClips, only, false, pairs)) return 1;
    std::printf("load after the table: %s\n", LoadText().c_str());
  }
  if (busy > 0 && !busyClips.empty()) {
    std::printf("\nvideo families on the 1080p clips with %d cores kept busy by busy loops (load before: %s)\n",
                busy, LoadText().c_str());
    std::fflush(stdout);
    bool made;
    {
      BusyLoad load(busy);
      made = RunTable(tool, busyClips, only, true, pairs);
      std::printf("load with the busy loops: %s\n", LoadText().c_str());
    }
    if (!made) return 1;
  }
  const std::string dir = BenchDir();
  if (const Family* f = bench::FindFamily(batch)) {
    Args ours = {tool, "--segments", SegmentsFile(), f->Key};
    std::vector<Args> tools;
    std::vector<std::string> outputs;
    for (int i = 0; i < 4; ++i) {
      std::string clip = Clip(1080, seconds, i);
      if (clip.empty()) return 1;
      std::string o = dir + "/batch-ours" + std::to_string(i) + "." + f->Ext;
      std::string t = dir + "/batch-tool" + std::to_string(i) + "." + f->Ext;
      ours.insert(ours.end(), {clip, o});
      tools.push_back(ToolCommand(*f, clip, t));
      outputs.insert(outputs.end(), {o, t});
    }
    PairResult r = Measure({ours}, tools, pairs);
    std::printf("\nbatch of four 1080p files, %s: ours one after another %.2f s, four tool processes at once %.2f s, "
                "ratio %.2f (%s), segments %s; load %s\n", f->Name, r.Ours, r.Tool, r.Ratio, r.Spread.c_str(),
                r.Segments.c_str(), LoadText().c_str());
    for (const std::string& o : outputs) unlink(o.c_str());
  }
  // Pause and cancel in the middle of a 1080p conversion of the batch's family.
  if (const Family* f = bench::FindFamily(batch)) {
    std::printf("\n");
    std::fflush(stdout);
    const std::string output = dir + "/controls." + f->Ext;
    unlink(output.c_str());  // a cancelled task leaves what was there before
    RunAll({{tool, "--controls", f->Key, Clip(1080, seconds), output}});
  }
  // Memory: a 4K 60 fps HEVC source holds large frames in every queue between decoder and encoder.
  if (const Family* f = bench::FindFamily(uhd); f && f->VCodec) {
    constexpr long kBudgetKB = 500 * 1024;
    std::string clip = UhdClip(10);
    if (clip.empty()) {
      std::printf("cannot generate the 4K clip\n");
      return 1;
    }
    std::string oursOut = dir + "/uhd-ours." + f->Ext, toolOut = dir + "/uhd-tool." + f->Ext;
    std::printf("\n4K 60 fps HEVC, 10 s, to %s (load before: %s)\n", f->Name, LoadText().c_str());
    std::fflush(stdout);
    PairResult r = Measure({{tool, "--segments", SegmentsFile(), f->Key, clip, oursOut}},
                           {ToolCommand(*f, clip, toolOut)}, std::min(pairs, 3));
    if (r.Ratio < 0) {
      std::printf("4K conversion failed\n");
    } else {
      std::printf("ours %.2f s, peak %ld MB (budget %ld MB: %s); tool %.2f s, peak %ld MB; ratio %.2f (%s), "
                  "segments %s; load %s\n", r.Ours, r.OursRss / 1024, kBudgetKB / 1024,
                  r.OursRss <= kBudgetKB ? "within" : "OVER", r.Tool, r.ToolRss / 1024, r.Ratio, r.Spread.c_str(),
                  r.Segments.c_str(), LoadText().c_str());
    }
    unlink(oursOut.c_str());
    unlink(toolOut.c_str());
  }
  std::printf("load at the end: %s\n", LoadText().c_str());
  return 0;
}
