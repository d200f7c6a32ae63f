/*
 * Makes small media files with ffmpeg and measures media with ffmpeg and ffprobe, by running shell
 * commands and parsing the text they print. The clip makers hand a recipe to MakeClip, which
 * caches its result in a per-user folder that test processes share under a file lock. The
 * measuring functions get their text through Shell, with paths passed through Quote, and read
 * decimal values with Number, which ignores the locale. Test outputs go to folders from FreshDir,
 * which are removed at process exit while the cached clips stay.
 */
#include "MediaTestKit.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace mediatest {

namespace {
// ffprobe and ffmpeg write numbers with a point; tests may run under a decimal-comma locale.
double Number(const char* text) {
  while (*text == ' ' || *text == '\t') ++text;
  // from_chars takes neither leading blanks nor a plus sign, so both are stepped over first.
  if (*text == '+') ++text;
  // Text that is no number, such as "N/A", leaves this 0 in place.
  double v = 0;
  std::from_chars(text, text + std::char_traits<char>::length(text), v);
  return v;
}
}  // namespace

// Only standard output is captured; a command that wants its error text adds a redirection itself.
// The status is -1 when the pipe cannot be opened or the command did not exit normally.
std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return out;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  // The output has been read to its end by now, so the command cannot block on a full pipe while
  // pclose waits for it.
  int rc = pclose(pipe);
  if (status) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// Nothing is special to the shell inside single quotes except the quote itself, which closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string q = "'";
  for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ClipDir() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vc-engine-clips-" + std::to_string(getuid());
  // The result is ignored because the folder normally exists already.
  mkdir(dir.c_str(), 0755);
  return dir;
}

// The cached file's name carries a hash of its recipe, so a changed recipe makes a new clip
// instead of reusing one made by an older recipe under the same name.
static std::string RecipeName(const std::string& name, const std::string& ffmpegArgs) {
  uint64_t h = 1469598103934665603ull;
  // The cast keeps a char above 127 from being sign-extended into the upper bits of the hash.
  for (char c : ffmpegArgs) h = (h ^ uint8_t(c)) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) dot = name.size();
  // The hash goes before the extension, as in av-<16 hex digits>.mp4, because ffmpeg picks the
  // container by the extension.
  return name.substr(0, dot) + "-" + hex + name.substr(dot);
}

// Returns the path even when ffmpeg failed, in which case no file is there.
std::string MakeClip(const std::string& name, const std::string& ffmpegArgs) {
  std::string dir = ClipDir();
  std::string path = dir + "/" + RecipeName(name, ffmpegArgs);
  int lock = open((dir + "/.lock").c_str(), O_CREAT | O_RDWR, 0644);
  flock(lock, LOCK_EX);
  // Checked only once the lock is held: a process that waited here finds the clip another one has
  // just made.
  if (!Exists(path)) {
    size_t dot = name.rfind('.');
    // Written in the same folder, so that the rename puts a complete file in place in one step.
    // The extension is kept for ffmpeg.
    std::string temp = dir + "/.tmp-" + std::to_string(getpid()) + name.substr(dot == std::string::npos ? 0 : dot);
    int status = 0;
    Shell("ffmpeg -nostdin -v error -y " + ffmpegArgs + " " + Quote(temp), &status);
    // A failed recipe is not cached: the next run tries again rather than reusing half a file.
    if (status == 0) std::rename(temp.c_str(), path.c_str());
    else std::remove(temp.c_str());
  }
  flock(lock, LOCK_UN);
  close(lock);
  return path;
}

std::string AvClip() {
  return MakeClip("av.mp4",
                  "-f lavfi -i testsrc2=size=160x120:rate=25:duration=2 "
                  "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=2 "
                  "-ac 2 -c:v mpeg4 -q:v 4 -g 12 -c:a aac -b:a 96k -shortest");
}

std::string AudioClip() {
  return MakeClip("tone.mp3", "-f lavfi -i sine=frequency=660:sample_rate=44100:duration=2 -ac 2 -c:a libmp3lame");
}

// The box covers rows 60 to 119, so a test can tell from a row near the top and one near the
// bottom whether a picture is upright.
std::string SplitClip() {
  return MakeClip("split.avi",
                  "-f lavfi -i color=c=white:size=160x120:rate=25:duration=2,"
                  "drawbox=x=0:y=60:w=160:h=60:color=black:t=fill -c:v mpeg4 -q:v 2");
}

// The same bytes and seed give the same damage, so a failing seed can be repeated. The clip must
// not be empty, since its size is used as a divisor. Seed 3 overwrites 4 bytes; seed 7 overwrites
// 8 and then cuts the file.
std::string Damaged(const std::string& clip, int seed) {
  std::string bytes = clip;
  uint32_t x = uint32_t(seed) * 2654435761u;
  for (int i = 0, flips = 1 + seed % 40; i < flips; ++i) {
    x = x * 1664525u + 1013904223u;
    size_t at = x % bytes.size();
    x = x * 1664525u + 1013904223u;
    // One step of the generator chose the place, the next gives the value. The top byte is taken
    // because the low bits of such a generator repeat in short cycles.
    bytes[at] = char(x >> 24);
  }
  if (seed % 7 == 0) bytes.resize(x % bytes.size());
  return bytes;
}

// Output folders of this process, removed when it ends; test runs of other checkouts share
// the clip folder, so every folder name is unique.
struct OutputFolders {
  std::vector<std::string> Dirs;
  ~OutputFolders() {
    for (const auto& d : Dirs) Shell("rm -rf " + Quote(d));
  }
};

std::string FreshDir(const std::string& name) {
  // Built on the first call and destroyed at normal process exit, which removes the folders listed
  // in it.
  static OutputFolders folders;
  std::string templ = ClipDir() + "/out-" + name + "-XXXXXX";
  // mkdtemp fills in the X's in place. On failure the shared clip folder is returned but not
  // recorded, so the cached clips are not deleted at exit.
  if (!mkdtemp(templ.data())) return ClipDir();
  folders.Dirs.push_back(templ);
  return templ;
}

// Names come in the order the file system gives them, unsorted; a folder that cannot be opened
// gives an empty list.
std::vector<std::string> ListDir(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string n = e->d_name;
      if (n != "." && n != "..") names.push_back(n);
    }
    closedir(d);
  }
  return names;
}

bool Exists(const std::string& path) {
  struct stat sb {};
  return stat(path.c_str(), &sb) == 0;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The temporary stream closes at the end of this statement, so the bytes can be read back once
  // the function returns.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Gives the first stream of that type, or null. The pointer leads into Streams, so the Probe must
// outlive it.
const std::map<std::string, std::string>* Probe::Stream(const std::string& type) const {
  for (const auto& s : Streams)
    if (s.count("codec_type") && s.at("codec_type") == type) return &s;
  return nullptr;
}

double Probe::Duration() const {
  auto it = Format.find("duration");
  return it == Format.end() ? -1 : Number(it->second.c_str());
}

Probe ProbeFile(const std::string& path) {
  Probe probe;
  std::string out = Shell("ffprobe -v error -of compact -show_entries "
                          "format=format_name,duration:stream=codec_type,codec_name,width,height,r_frame_rate,"
                          "sample_rate,channels,display_aspect_ratio " +
                          Quote(path));
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::map<std::string, std::string> fields;
    std::istringstream parts(line);
    std::string part, kind;
    // Each line looks like stream|codec_type=video|width=160: the first part names the section,
    // the others are key and value.
    std::getline(parts, kind, '|');
    while (std::getline(parts, part, '|')) {
      size_t eq = part.find('=');
      if (eq != std::string::npos) fields[part.substr(0, eq)] = part.substr(eq + 1);
    }
    if (kind == "format") probe.Format = fields;
    if (kind == "stream") probe.Streams.push_back(fields);
  }
  return probe;
}

void LumaStats(const std::string& path, double* average, double* spread) {
  std::string out = Shell("ffprobe -v error -f lavfi -i " + Quote("movie=" + path + ",signalstats") +
                          " -read_intervals %+#5 -show_entries frame_tags=lavfi.signalstats.YAVG,"
                          "lavfi.signalstats.YLOW,lavfi.signalstats.YHIGH -of default=nw=1");
  double sum = 0, low = 0, high = 0;
  int n = 0;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    double v = Number(line.c_str() + eq + 1);
    // Each frame prints one YAVG line, so counting these gives the divisor for all three sums.
    // Without a frame both results are -1.
    if (line.find("YAVG") != std::string::npos) sum += v, ++n;
    if (line.find("YLOW") != std::string::npos) low += v;
    if (line.find("YHIGH") != std::string::npos) high += v;
  }
  *average = n ? sum / n : -1;
  *spread = n ? (high - low) / n : -1;
}

double MeanVolume(const std::string& path) {
  // volumedetect reports in the log at info level, on standard error, hence the log level and the
  // redirection.
  std::string out = Shell("ffmpeg -nostdin -v info -i " + Quote(path) + " -af volumedetect -f null - 2>&1");
  size_t at = out.find("mean_volume:");
  // 12 is the length of "mean_volume:". Number skips the blank after it and stops before "dB";
  // -1000 means no volume was reported.
  return at == std::string::npos ? -1000 : Number(out.c_str() + at + 12);
}

int CountFrames(const std::string& path) {
  int status = 0;
  std::string out = Shell("ffprobe -v error -count_frames -select_streams v:0 -show_entries stream=nb_read_frames "
                          "-of csv=p=0 " + Quote(path), &status);
  return status == 0 && !out.empty() ? std::atoi(out.c_str()) : -1;
}

std::string DecodeErrors(const std::string& path) {
  // The order of the redirections matters: errors go to the pipe first, then standard output is
  // dropped. The other way round, both would be dropped.
  return Shell("ffprobe -v error -count_frames -show_entries stream=nb_read_frames " + Quote(path) + " 2>&1 >/dev/null");
}

std::vector<double> FramePsnr(const std::string& path, const std::string& reference) {
  std::string out = Shell("ffmpeg -nostdin -v error -i " + Quote(path) + " -i " + Quote(reference) +
                          " -lavfi '[0:v][1:v]psnr=stats_file=-' -f null - 2>/dev/null");
  std::vector<double> values;
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    size_t at = line.find("psnr_avg:");
    if (at == std::string::npos) continue;
    // 9 is the length of "psnr_avg:". With the label at 10 and the next blank at 24, 24 - 10 - 9
    // leaves the 5 characters of "35.20".
    std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
    // Identical frames have an infinite PSNR; 99 keeps the values finite for averages and
    // comparisons.
    values.push_back(value == "inf" ? 99.0 : Number(value.c_str()));
  }
  return values;
}

std::string JoinablePart(const std::string& name, const char* colour, double offset) {
  // Colour and offset are part of the recipe, so parts that share a name but differ in these get
  // separate cached files.
  return MakeClip(name, std::string("-f lavfi -i color=c=") + colour +
                            ":size=160x120:rate=25:duration=4 "
                            "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 "
                            "-ac 2 -t 4 -c:v mpeg2video -c:a mp2 -output_ts_offset " +
                            std::to_string(offset) + " -f mpegts");
}

}  // namespace mediatest
