// Mutated media: clips of every container the catalog writes or reads, damaged deterministically,
// each driven through the probe and a short conversion in a child process with a deadline.
// Counts crashes (signals), hangs and files left behind by a failed conversion; exits 1 when
// there is any. The inputs behind a finding are copied to the findings folder.
//
//   media_mutator [--files N] [--seed S] [--jobs J] [--deadline-ms MS] [--findings DIR] [--verbose]
#include "EngineCodes.h"
#include "MediaConv.h"
#include "MediaInfo.h"
#include "MediaTestKit.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace mediatest;

namespace {

// Name gives the clip's file name. Its extension is carried over to the damaged input and to a
// saved finding, so it must contain a dot.
struct Source {
  const char* Name;
  const char* Args;
};

// Half a second each: small enough for thousands of runs, long enough for several packets.
const Source kSources[] = {
    {"mut.mp4", "-f lavfi -i testsrc2=size=64x48:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5 "
                "-c:v mpeg4 -c:a aac -b:a 32k -shortest"},
    {"mut.avi", "-f lavfi -i testsrc2=size=64x48:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5 "
                "-c:v msmpeg4v3 -c:a libmp3lame -b:a 32k -shortest"},
    {"mut.mkv", "-f lavfi -i testsrc2=size=64x48:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5 "
                "-c:v mpeg4 -c:a libvorbis -shortest"},
    {"mut.flv", "-f lavfi -i testsrc2=size=64x48:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5:sample_rate=22050 "
                "-c:v flv1 -c:a libmp3lame -b:a 32k -shortest"},
    {"mut.mpg", "-f lavfi -i testsrc2=size=64x48:rate=25:duration=0.5 -f lavfi -i sine=duration=0.5 "
                "-c:v mpeg1video -c:a mp2 -b:a 64k -shortest -f mpeg"},
    {"mut.wmv", "-f lavfi -i testsrc2=size=64x48:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5 "
                "-c:v wmv2 -c:a wmav2 -b:a 32k -shortest -f asf"},
    {"mut.3gp", "-f lavfi -i testsrc2=size=128x96:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5:sample_rate=8000 "
                "-c:v h263 -c:a aac -b:a 12k -ac 1 -shortest"},
    {"mut.mov", "-f lavfi -i testsrc2=size=64x48:rate=10:duration=0.5 -f lavfi -i sine=duration=0.5 "
                "-c:v mjpeg -c:a pcm_s16le -shortest"},
    {"mut.dv", "-f lavfi -i testsrc2=size=720x480:rate=30000/1001:duration=0.2 -f lavfi -i sine=duration=0.2:sample_rate=48000 "
               "-c:v dvvideo -pix_fmt yuv411p -c:a pcm_s16le -ac 2 -shortest -f dv"},
    {"mut.mp3", "-f lavfi -i sine=duration=0.5 -c:a libmp3lame -b:a 32k"},
    {"mut.wav", "-f lavfi -i sine=duration=0.3:sample_rate=8000 -c:a pcm_s16le"},
    {"mut.aac", "-f lavfi -i sine=duration=0.5 -c:a aac -b:a 32k -f adts"},
    {"mut.m4a", "-f lavfi -i sine=duration=0.5 -c:a aac -b:a 32k -f ipod"},
    {"mut.ogg", "-f lavfi -i sine=duration=0.5 -c:a libvorbis"},
};

// The short conversions the damaged files go through, one after another by file number.
struct Output {
  const char* OutFormat;
  const char* Ext;
  // A VCodec of 0 marks an output without video, for which ProbeAndConvert skips
  // MediaConv_SetVideo.
  int VCodec, ACodec, ABitRate, SampleRate;
};
const Output kOutputs[] = {
    {"mp4", "mp4", 13, 86018, 64000, 44100},
    {"avi", "avi", 17, 86017, 64000, 44100},
    {"wav", "wav", 0, 65536, 0, 22050},
};

// Deterministic damage: the kind cycles with the file number, the details come from the seed.
struct Rng {
  // The seed and the file's index set the starting state, so a file's damage depends on neither
  // the number of jobs nor the order in which children end.
  uint64_t State;
  // A linear congruential step that wraps modulo 2^64. The upper 31 bits are returned, because the
  // low bits of such a generator repeat with short periods.
  uint32_t Next() {
    State = State * 6364136223846793005ull + 1442695040888963407ull;
    return uint32_t(State >> 33);
  }
  // Gives 0 to n - 1. For n of 0 it gives 0 without a division by zero and without advancing the
  // state.
  size_t Below(size_t n) { return n ? Next() % n : 0; }
};

// The order must match kDamageNames, and dmCount must stay last: it is the modulus that turns a
// file number into a kind.
enum Damage { dmBitFlips, dmByteRun, dmTruncate, dmHeaderSmash, dmChunkSwap, dmCount };
const char* const kDamageNames[] = {"bit flips", "byte run", "truncation", "header smash", "chunk swap"};

// Works on a copy, so the clip can be damaged again for later files. Adding, removing or
// reordering draws from rng changes the bytes a given seed produces; index matters only to
// truncation.
std::string Mutate(const std::string& clip, Damage kind, int index, Rng& rng) {
  std::string b = clip;
  size_t n = b.size();
  switch (kind) {
    case dmBitFlips:
      // One to sixteen flips. Two may land on the same bit and cancel each other out.
      for (int i = 0, count = 1 + int(rng.Below(16)); i < count; ++i) b[rng.Below(n)] ^= char(1 << rng.Below(8));
      break;
    case dmByteRun: {
      static const char fills[] = {'\0', '\xFF', '\x7F', '\x80'};
      // The run is 1 to 256 bytes, cut off at the end of the clip so that the size stays as it
      // was. With n = 1000 and at = 900, at most 100 bytes are filled.
      size_t at = rng.Below(n), len = std::min(n - at, size_t(1 + rng.Below(256)));
      b.replace(at, len, len, fills[rng.Below(4)]);
      break;
    }
    case dmTruncate: {
      // Every sixteenth of the file in turn, so each region of the file ends a file somewhere.
      size_t region = size_t(index / dmCount) % 16;
      // File 28 is a truncation (28 / 14 = 2), and its region is 28 / 5 = 5. A clip of 1600 bytes
      // is then cut to 500 plus 0 to 100 bytes. The min keeps resize from ever growing the clip.
      b.resize(std::min(n, region * n / 16 + rng.Below(n / 16 + 1)));
      break;
    }
    case dmHeaderSmash: {
      // 32-bit fields of the first kilobyte (sizes, counts, dimensions) set to extremes.
      static const uint32_t values[] = {0, 0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 1, 0x10000};
      for (int i = 0, count = 1 + int(rng.Below(4)); i < count; ++i) {
        // Offsets are multiples of 4, from 0 up to 1020 for a clip of a kilobyte or more.
        size_t at = rng.Below(std::min(n, size_t(1024)) / 4) * 4;
        uint32_t v = values[rng.Below(6)];
        // The value is stored in the host's byte order. On a little-endian machine 1 becomes 01 00
        // 00 00, which a big-endian field reads as 16777216. The check keeps the write inside a
        // clip shorter than four bytes.
        if (at + 4 <= n) std::memcpy(&b[at], &v, 4);
      }
      break;
    }
    case dmChunkSwap: {
      // At most a quarter of the clip, so n - len stays positive and both chunks fit.
      size_t len = std::min(n / 4, size_t(16 + rng.Below(1024)));
      size_t a = rng.Below(n - len), c = rng.Below(n - len);
      // The first chunk is saved before it is overwritten. Both replacements are of equal length,
      // so the size holds; where the chunks overlap, the second replacement wins in the shared
      // bytes.
      std::string first = b.substr(a, len);
      b.replace(a, len, b.substr(c, len));
      b.replace(c, len, first);
      break;
    }
    default:
      break;
  }
  return b;
}

// In the child: the probe's questions, then a short conversion polled to its end.
[[noreturn]] void ProbeAndConvert(const std::string& input, const std::string& outDir, const Output& out) {
  // A file the probe refuses still goes on to the conversion below, so both paths meet the damage.
  if (MediaInfo_OpenFile(input.c_str()) == 0) {
    int64_t duration = 0;
    int32_t count = 0;
    MediaInfo_GetDur(&duration);
    MediaInfo_GetStreamCount(&count);
    for (int32_t i = 0; i < count; ++i) {
      int32_t block[11];
      MediaInfo_GetInfo(i, block);
    }
  }
  MediaInfo_Close();
  std::string output = outDir + "/out." + out.Ext;
  // From here the first nonzero code skips the remaining steps and becomes the exit status.
  uint8_t code = MediaConv_AddInputFile(input.c_str());
  if (!code) code = MediaConv_CreateOutput(output.c_str(), out.OutFormat);
  if (!code && out.VCodec) code = MediaConv_SetVideo(out.VCodec, 64, 48, 1000000, 200000);
  if (!code) code = MediaConv_SetAudio(out.ACodec, 1, out.SampleRate, out.ABitRate);
  if (!code) code = MediaConv_SetRange(0, 5000000);
  if (!code) code = MediaConv_Run();
  uint8_t finished = 0, status = code;
  // There is no time limit here: a conversion that never finishes is ended by the parent's
  // deadline.
  while (!code && !finished) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    MediaConv_WaitFor(&finished, &status);
  }
  // _Exit runs no static destructors or atexit handlers, which the child inherited from the
  // parent. A failure maps to 10 to 109, never 0, so the parent can't take it for success: status
  // 3 exits with 13.
  std::_Exit(status == 0 ? 0 : 10 + (status % 100));
}

struct Options {
  int Files = 2000;
  uint64_t Seed = 1;
  // Kept at 1 or more when parsed; with 0 the main loop would never start a child and never end.
  int Jobs = 2;
  // Measured for each child from just after its fork, covering probe and conversion together.
  int DeadlineMs = 30000;
  std::string Findings;
  bool Verbose = false;
};

struct Running {
  pid_t Pid;
  int Index;
  std::string Input;
  std::string OutDir;
  // A steady clock, so that setting the system time neither triggers nor delays a deadline.
  std::chrono::steady_clock::time_point Start;
};

struct Counts {
  // Converted, Refused, Crashes and Hangs add up to Files. Leftovers are counted among the Refused
  // as well, once per file however many entries remain.
  int Files = 0, Converted = 0, Refused = 0, Crashes = 0, Hangs = 0, Leftovers = 0;
};

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // A missing value reads as an empty string: a trailing --files means 0 files, and a trailing
    // --findings means the default folder.
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--files") o.Files = std::atoi(next().c_str());
    else if (a == "--seed") o.Seed = std::strtoull(next().c_str(), nullptr, 10);
    else if (a == "--jobs") o.Jobs = std::max(1, std::atoi(next().c_str()));
    else if (a == "--deadline-ms") o.DeadlineMs = std::atoi(next().c_str());
    else if (a == "--findings") o.Findings = next();
    else if (a == "--verbose") o.Verbose = true;
    else {
      std::fprintf(stderr, "usage: %s [--files N] [--seed S] [--jobs J] [--deadline-ms MS] [--findings DIR] [--verbose]\n",
                   argv[0]);
      return 2;
    }
  }
  // Kept in the order of kSources and complete, since a missing clip ends the program with 2. The
  // same index therefore serves both.
  std::vector<std::string> clips;
  for (const Source& s : kSources) {
    std::string path = MakeClip(s.Name, s.Args);
    if (!Exists(path)) {
      std::fprintf(stderr, "media_mutator: cannot make %s\n", s.Name);
      return 2;
    }
    clips.push_back(ReadFile(path));
  }
  std::string work = FreshDir("mutated");
  if (o.Findings.empty()) o.Findings = work + "/findings";
  Shell("mkdir -p " + Quote(o.Findings));

  Counts counts;
  std::map<std::string, int> byDamage;
  std::vector<Running> running;
  // Sorts one ended child into the counts, keeps its input if it is a finding, and deletes its
  // files. Clip, damage and output are worked out again from the index, so these formulas must
  // match those of the launch below. File 45 is mut.flv (45 % 14 = 3) with a header smash (45 / 14
  // = 3), into mp4 (45 % 3 = 0).
  auto finish = [&](const Running& r, int status, bool hung) {
    ++counts.Files;
    std::string what;
    // Tested first, because a hung child was ended by SIGKILL and would otherwise count as a
    // crash.
    if (hung) {
      ++counts.Hangs;
      what = "hang";
    } else if (WIFSIGNALED(status)) {
      ++counts.Crashes;
      what = std::string("crash (") + strsignal(WTERMSIG(status)) + ")";
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      ++counts.Converted;
    } else {
      ++counts.Refused;
      // A failed conversion leaves nothing behind: no output, no temporary file.
      if (!ListDir(r.OutDir).empty()) {
        ++counts.Leftovers;
        what = "left " + ListDir(r.OutDir).front();
      }
    }
    if (!what.empty()) {
      size_t ext = std::string(kSources[r.Index % std::size(kSources)].Name).rfind('.');
      std::string name = "finding-" + std::to_string(r.Index) + std::string(kSources[r.Index % std::size(kSources)].Name).substr(ext);
      Shell("cp " + Quote(r.Input) + " " + Quote(o.Findings + "/" + name));
      std::printf("file %d (%s, %s, into %s): %s -> %s/%s\n", r.Index, kSources[r.Index % std::size(kSources)].Name,
                  kDamageNames[(r.Index / std::size(kSources)) % dmCount],
                  kOutputs[r.Index % std::size(kOutputs)].Ext, what.c_str(), o.Findings.c_str(), name.c_str());
      ++byDamage[kDamageNames[(r.Index / std::size(kSources)) % dmCount]];
    } else if (o.Verbose) {
      std::printf("file %d: %s\n", r.Index, WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "converted" : "refused");
    }
    // Comes after the copy above, which needs the input. Clearing up per file keeps the work
    // folder small over thousands of runs.
    Shell("rm -rf " + Quote(r.OutDir) + " " + Quote(r.Input));
  };

  // Fills the free job slots first, then polls the children. It ends once the last file has been
  // started and the last child collected.
  for (int index = 0; index < o.Files || !running.empty();) {
    if (index < o.Files && int(running.size()) < o.Jobs) {
      size_t clip = size_t(index) % clips.size();
      // The kind changes after each full round of clips, so 14 clips and 5 kinds give 70 pairs.
      // With the 3 outputs, all combinations come up within 210 files.
      Damage kind = Damage((size_t(index) / clips.size()) % dmCount);
      Rng rng{o.Seed * 0x9E3779B97F4A7C15ull + uint64_t(index) * 0xD1B54A32D192ED2Dull};
      // Dropping this discarded draw would shift the later ones and change the files a seed stands
      // for.
      rng.Next();
      std::string name = kSources[clip].Name;
      std::string input = work + "/in-" + std::to_string(index) + name.substr(name.rfind('.'));
      WriteFile(input, Mutate(clips[clip], kind, index, rng));
      std::string outDir = work + "/out-" + std::to_string(index);
      Shell("mkdir -p " + Quote(outDir));
      // fork copies unwritten stdio output, so it is flushed first; otherwise a child could print
      // the parent's lines again.
      std::fflush(stdout);
      pid_t pid = fork();
      // The child never returns from this call, so only the parent records the process and goes on
      // with the loop.
      if (pid == 0) ProbeAndConvert(input, outDir, kOutputs[size_t(index) % std::size(kOutputs)]);
      running.push_back({pid, index, input, outDir, std::chrono::steady_clock::now()});
      ++index;
      continue;
    }
    bool reaped = false;
    for (size_t i = 0; i < running.size(); ++i) {
      int status = 0;
      // WNOHANG gives 0 while the child still runs, so one slow child does not hold up the others.
      pid_t got = waitpid(running[i].Pid, &status, WNOHANG);
      bool late = std::chrono::steady_clock::now() - running[i].Start > std::chrono::milliseconds(o.DeadlineMs);
      if (got == 0 && late) {
        kill(running[i].Pid, SIGKILL);
        // Waits for the kill to take effect, so no zombie remains and the child writes nothing
        // more while its folder is being removed.
        waitpid(running[i].Pid, &status, 0);
      }
      if (got == running[i].Pid || late) {
        finish(running[i], status, got == 0 && late);
        // Only after finish, which holds a reference to this element. The erase shifts the later
        // ones, so the scan stops and starts afresh.
        running.erase(running.begin() + long(i));
        reaped = true;
        break;
      }
    }
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  std::printf("mutated media: %d files from %zu clips, seed %llu: %d converted, %d refused, %d crashes, %d hangs, "
              "%d leftovers\n",
              counts.Files, clips.size(), static_cast<unsigned long long>(o.Seed), counts.Converted, counts.Refused,
              counts.Crashes, counts.Hangs, counts.Leftovers);
  for (const auto& [damage, n] : byDamage) std::printf("  findings from %s: %d\n", damage.c_str(), n);
  // Refused files are an expected result and do not affect the exit code.
  return counts.Crashes + counts.Hangs + counts.Leftovers ? 1 : 0;
}
