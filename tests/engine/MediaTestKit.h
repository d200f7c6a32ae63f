// Small media files made by the ffmpeg tool for the engine tests, and ffprobe as the independent
// judge of what the engines wrote.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace mediatest {

// Runs a shell command; its standard output, or the exit status through *status.
std::string Shell(const std::string& command, int* status = nullptr);
std::string Quote(const std::string& text);

// Folder shared by the test processes; clips are generated once (under a lock) and reused.
std::string ClipDir();
// 2 s, 160x120 at 25 fps (test pattern), stereo 44.1 kHz tone; MPEG-4 video, AAC audio, MP4.
std::string AvClip();
// 2 s stereo 44.1 kHz tone, MP3.
std::string AudioClip();
// 2 s, 160x120, upper half white and lower half black, no audio.
std::string SplitClip();
// Makes (once) a clip from an ffmpeg argument list. The file in ClipDir() is named after `name`
// and the recipe, so changing the arguments makes a fresh clip.
std::string MakeClip(const std::string& name, const std::string& ffmpegArgs);

// A 4 s MPEG transport stream of one colour with a tone, its time stamps beginning at `offset`
// seconds: parts to join end to end, as broadcast recordings are.
std::string JoinablePart(const std::string& name, const char* colour, double offset);

// Seeded damage to a file's bytes: overwritten bytes, and every seventh seed also cut short.
std::string Damaged(const std::string& bytes, int seed);

// A fresh empty folder for one test's outputs.
std::string FreshDir(const std::string& name);
std::vector<std::string> ListDir(const std::string& dir);
bool Exists(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

struct Probe {
  std::map<std::string, std::string> Format;
  std::vector<std::map<std::string, std::string>> Streams;
  const std::map<std::string, std::string>* Stream(const std::string& type) const;
  double Duration() const;
};
// ffprobe's view of a file; Format is empty when it cannot read it.
Probe ProbeFile(const std::string& path);
// Average luma (0-255) of the first frames, and the spread between its 10th and 90th percentile.
void LumaStats(const std::string& path, double* average, double* spread);
// Mean volume in dB.
double MeanVolume(const std::string& path);
// Video frames ffprobe decodes in the file (-1 when it cannot read it).
int CountFrames(const std::string& path);
// What ffprobe reports while decoding every stream of the file; empty for a clean file.
std::string DecodeErrors(const std::string& path);
// Per frame of the file's video, its PSNR in dB against the reference's frames (same size and rate).
std::vector<double> FramePsnr(const std::string& path, const std::string& reference);

}  // namespace mediatest
