// Converts generated 480p and 1080p clips (30 s) with our engine and with the ffmpeg tool using
// the same encoders and settings, per profile family, and prints the ratio of the wall times
// (ours / ffmpeg; below 1 means our engine is faster).
//
//   engine_bench [--reps N] [--only NAME] [--sizes 480,1080]
//
// Clips go to $TMPDIR/vc-engine-bench and are made on the first run.
#include "MediaConv.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Family {
  const char* Name;
  const char* OutFormat;  // catalog out-format
  const char* Muxer;      // the ffmpeg tool's -f
  const char* Ext;
  int VCodec;             // 0: audio only
  const char* Encoder;    // the ffmpeg tool's video encoder
  int Width, Height;      // 0: source size
  int FpsNum, FpsDen;     // rate = Num / Den
  int VBitRate;
  const char* ExtraVideo;  // further options of the tool that the engine applies for this format
  int ACodec;
  const char* AEncoder;
  int SampleRate, Channels, ABitRate;
};

const Family kFamilies[] = {
    {"AVI/MS-MPEG4", "avi", "avi", "avi", 17, "msmpeg4", 0, 0, 25, 1, 800000, "", 86017, "libmp3lame", 44100, 2, 128000},
    {"AVI/MPEG-4", "avi", "avi", "avi", 13, "mpeg4", 0, 0, 25, 1, 800000, "", 86017, "libmp3lame", 44100, 2, 128000},
    {"MP4/MPEG-4", "mp4", "mp4", "mp4", 13, "mpeg4", 0, 0, 25, 1, 1500000, "", 86018, "aac", 44100, 2, 128000},
    {"DVD/MPEG-2", "dvd", "dvd", "vob", 2, "mpeg2video", 720, 480, 30000, 1001, 6000000,
     "-maxrate 9000000 -bufsize 1835008 -g 15", 86020, "ac3", 48000, 2, 448000},
    {"MPEG-2", "vob", "vob", "mpg", 2, "mpeg2video", 0, 0, 30000, 1001, 2300000, "-maxrate 9000000 -bufsize 1835008 -g 15",
     86016, "mp2", 48000, 2, 160000},
    {"WMV", "asf", "asf", "wmv", 19, "wmv2", 0, 0, 24000, 1001, 800000, "", 1, "wmav2", 44100, 2, 128000},
    {"FLV", "flv", "flv", "flv", 22, "flv", 0, 0, 15, 1, 800000, "", 86017, "libmp3lame", 44100, 2, 96000},
    {"MP3 audio", "mp3", "mp3", "mp3", 0, nullptr, 0, 0, 0, 0, 0, "", 86017, "libmp3lame", 44100, 2, 128000},
    {"AAC audio", "adts", "adts", "aac", 0, nullptr, 0, 0, 0, 0, 0, "", 86018, "aac", 44100, 2, 128000},
};

std::string Quote(const std::string& s) { return "'" + s + "'"; }

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool Exists(const std::string& path) {
  struct stat sb {};
  return stat(path.c_str(), &sb) == 0 && sb.st_size > 0;
}

std::string BenchDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vc-engine-bench";
  mkdir(dir.c_str(), 0755);
  return dir;
}

// 30 s of moving test pattern with a tone, H.264 and AAC in MP4, as a camera or download gives.
std::string Clip(int height) {
  int width = height == 1080 ? 1920 : 848;
  std::string path = BenchDir() + "/clip" + std::to_string(height) + ".mp4";
  if (!Exists(path)) {
    std::printf("generating %s ...\n", path.c_str());
    std::fflush(stdout);
    std::string cmd = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" + std::to_string(width) + "x" +
                      std::to_string(height) +
                      ":rate=30:duration=30 -f lavfi -i sine=frequency=440:sample_rate=48000:duration=30 -ac 2 "
                      "-c:v libx264 -preset veryfast -crf 23 -pix_fmt yuv420p -c:a aac -b:a 160k " +
                      Quote(path);
    if (std::system(cmd.c_str()) != 0) return {};
  }
  return path;
}

double RunEngine(const Family& f, const std::string& in, const std::string& out) {
  double start = Now();
  if (MediaConv_AddInputFile(in.c_str()) || MediaConv_CreateOutput(out.c_str(), f.OutFormat)) return -1;
  if (f.VCodec) {
    MediaConv_SetAspect(f.Width, f.Height);
    MediaConv_SetCrop(0, 0, 0, 0);
    int64_t frame = int64_t(double(int64_t(f.FpsDen) * 10000000) / f.FpsNum);
    if (MediaConv_SetVideo(f.VCodec, f.Width, f.Height, frame, f.VBitRate)) return -1;
  }
  if (MediaConv_SetAudio(f.ACodec, f.Channels, f.SampleRate, f.ABitRate)) return -1;
  MediaConv_SetRange(0, 0);
  uint8_t code = MediaConv_Run();
  if (code) {
    std::printf("  engine failed to start: %d\n", code);
    return -1;
  }
  uint8_t finished = 0, status = 0;
  while (!finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MediaConv_WaitFor(&finished, &status);
  }
  return status ? -1 : Now() - start;
}

double RunTool(const Family& f, const std::string& in, const std::string& out) {
  std::string cmd = "ffmpeg -nostdin -v error -y -i " + Quote(in) + " ";
  if (f.VCodec) {
    cmd += "-c:v " + std::string(f.Encoder) + " -b:v " + std::to_string(f.VBitRate) + " -r " +
           std::to_string(f.FpsNum) + "/" + std::to_string(f.FpsDen) + " " + f.ExtraVideo + " ";
    if (f.Width) cmd += "-s " + std::to_string(f.Width) + "x" + std::to_string(f.Height) + " ";
    if (std::strcmp(f.Encoder, "mpeg4") == 0 || std::strcmp(f.Encoder, "msmpeg4") == 0) cmd += "-pix_fmt yuv420p ";
  } else {
    cmd += "-vn ";
  }
  cmd += "-c:a " + std::string(f.AEncoder) + " -b:a " + std::to_string(f.ABitRate) + " -ar " +
         std::to_string(f.SampleRate) + " -ac " + std::to_string(f.Channels) + " -f " + f.Muxer + " " + Quote(out);
  double start = Now();
  if (std::system(cmd.c_str()) != 0) return -1;
  return Now() - start;
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 1;
  std::string only;
  std::vector<int> sizes = {480, 1080};
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--reps")) reps = std::max(1, std::atoi(argv[i + 1]));
    if (!std::strcmp(argv[i], "--only")) only = argv[i + 1];
    if (!std::strcmp(argv[i], "--sizes")) {
      sizes.clear();
      for (const char* p = argv[i + 1]; *p;) {
        sizes.push_back(std::atoi(p));
        p = std::strchr(p, ',');
        if (!p) break;
        ++p;
      }
    }
  }
  std::printf("%u cores; best of %d run(s) each; ratio = engine time / ffmpeg tool time\n",
              std::thread::hardware_concurrency(), reps);
  std::printf("%-14s %6s %10s %10s %8s\n", "family", "clip", "engine s", "ffmpeg s", "ratio");
  for (int height : sizes) {
    std::string clip = Clip(height);
    if (clip.empty()) {
      std::printf("cannot generate the %dp clip\n", height);
      return 1;
    }
    for (const Family& f : kFamilies) {
      if (!only.empty() && std::string(f.Name).find(only) == std::string::npos) continue;
      std::string out = BenchDir() + "/out." + f.Ext;
      double engine = 1e9, tool = 1e9;
      for (int r = 0; r < reps; ++r) {
        double e = RunEngine(f, clip, out);
        double t = RunTool(f, clip, out);
        if (e > 0) engine = std::min(engine, e);
        if (t > 0) tool = std::min(tool, t);
      }
      unlink(out.c_str());
      if (engine >= 1e9 || tool >= 1e9) {
        std::printf("%-14s %5dp %10s %10s %8s\n", f.Name, height, engine >= 1e9 ? "failed" : "", tool >= 1e9 ? "failed" : "", "");
        continue;
      }
      std::printf("%-14s %5dp %10.2f %10.2f %8.2f\n", f.Name, height, engine, tool, engine / tool);
      std::fflush(stdout);
    }
  }
  // How long a cancel takes in the middle of a 1080p conversion.
  if (only.empty()) {
    std::string clip = Clip(1080);
    const Family& f = kFamilies[3];
    std::string out = BenchDir() + "/cancel." + f.Ext;
    if (MediaConv_AddInputFile(clip.c_str()) == 0 && MediaConv_CreateOutput(out.c_str(), f.OutFormat) == 0 &&
        MediaConv_SetVideo(f.VCodec, f.Width, f.Height, 333666, f.VBitRate) == 0 &&
        MediaConv_SetAudio(f.ACodec, f.Channels, f.SampleRate, f.ABitRate) == 0 && MediaConv_Run() == 0) {
      std::this_thread::sleep_for(std::chrono::seconds(1));
      double start = Now();
      MediaConv_Cancel();
      uint8_t finished = 0, status = 0;
      MediaConv_WaitFor(&finished, &status);
      std::printf("cancel during a 1080p %s conversion: %.3f s (finished %d, output left: %s)\n", f.Name,
                  Now() - start, finished, Exists(out) ? "yes" : "no");
    }
  }
  return 0;
}
