#include "ConvTask.h"
#include "ConversionJob.h"
#include "MediaConv.h"
#include "MediaInput.h"
#include "MediaTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <map>
#include <mutex>
#include <numeric>
#include <sched.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

extern "C" {
#include <libavutil/cpu.h>
}

using namespace mediatest;
using engine::conv::LastOwnWarmUps;
using engine::conv::LastSegmentCount;
using engine::conv::LeadInFilter;
using engine::conv::SegmentTuning;
using engine::conv::SetSegmentTuning;

namespace {

// Short clips split into segments of the given length; the machine's choice again afterwards.
struct Segmenting {
  explicit Segmenting(double seconds, int workers = 4, bool off = false, int threads = 0, int decoderThreads = 0,
                      bool leadIn = false, int64_t frameMemory = 0) {
    SegmentTuning tuning;
    tuning.FrameMemory = frameMemory;
    tuning.LeadIn = leadIn;
    tuning.DecoderThreads = decoderThreads;
    tuning.SegmentSeconds = seconds;
    tuning.Workers = workers;
    tuning.Off = off;
    tuning.Threads = threads;
    SetSegmentTuning(tuning);
  }
  ~Segmenting() { SetSegmentTuning(SegmentTuning{}); }
};

// 8 s of moving picture and a tone: H.264 with a key frame each second, AAC, MP4.
std::string MotionClip() {
  return MakeClip("motion.mp4",
                  "-f lavfi -i testsrc2=size=320x240:rate=25:duration=8 "
                  "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=8 "
                  "-ac 2 -c:v libx264 -preset ultrafast -g 25 -pix_fmt yuv420p -c:a aac -b:a 96k -shortest");
}

// 8 s whose brightness rises with time, so a frame tells when it was taken.
std::string RampClip() {
  return MakeClip("ramp.mp4",
                  "-f lavfi -i color=c=black:size=160x120:rate=25:duration=8,geq=lum='16+25*T':cb=128:cr=128 "
                  "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=8 "
                  "-ac 2 -c:v mpeg4 -q:v 2 -g 25 -c:a aac -shortest");
}

struct Family {
  const char* Name;
  const char* OutFormat;
  const char* Ext;
  int VCodec, Width, Height, FpsDen, FpsNum, VBitRate;
  int ACodec, SampleRate, Channels, ABitRate;
};

const Family kVideoFamilies[] = {
    {"mp4", "mp4", "mp4", 13, 0, 0, 25, 1, 600000, 86018, 44100, 2, 96000},
    {"msmpeg4", "avi", "avi", 17, 0, 0, 25, 1, 600000, 86017, 44100, 2, 128000},
    {"dvd", "dvd", "vob", 2, 720, 480, 30000, 1001, 6000000, 86020, 48000, 2, 448000},
    {"vcd", "vcd", "mpg", 1, 352, 240, 25, 1, 1150000, 86016, 44100, 2, 224000},
    {"mpeg2", "vob", "mpg", 2, 0, 0, 30000, 1001, 1000000, 86016, 48000, 2, 160000},
    {"wmv", "asf", "wmv", 74, 0, 0, 24000, 1001, 600000, 1, 44100, 2, 128000},
    {"flv", "flv", "flv", 22, 0, 0, 15, 1, 600000, 86017, 44100, 2, 96000},
    {"3gp", "3gp", "3gp", 5, 176, 144, 15, 1, 100000, 86018, 8000, 1, 48000},
};

Task FamilyTask(const Family& f, const std::string& input, const std::string& output) {
  Task t;
  t.Input = input;
  t.Output = output;
  t.OutFormat = f.OutFormat;
  t.VCodec = f.VCodec, t.Width = f.Width, t.Height = f.Height, t.FpsDen = f.FpsDen, t.FpsNum = f.FpsNum;
  t.VBitRate = f.VBitRate;
  t.ACodec = f.ACodec, t.SampleRate = f.SampleRate, t.Channels = f.Channels, t.ABitRate = f.ABitRate;
  t.Crop[2] = 320, t.Crop[3] = 240;
  t.Length = 0;
  return t;
}

long long FileSize(const std::string& path) { return (long long)ReadFile(path).size(); }

// Where the video's intra frames are, as ffprobe reads them in display order.
std::vector<int> IntraFrames(const std::string& path) {
  std::string types = Shell("ffprobe -v error -select_streams v:0 -show_entries frame=pict_type -of csv=p=0 " + Quote(path));
  std::vector<int> intra;
  int n = 0;
  for (char c : types) {
    if (c == 'I') intra.push_back(n);
    if (c == '\n') ++n;
  }
  return intra;
}

// Every video family: the segmented output (its segments warmed up on their own first frames) has
// the single pipeline's frames, intra frames, length and (within 5 %) size, and decodes without an
// error; the position only grows and reaches the end.
TEST(SegmentedConvTest, AgreesWithTheSinglePipelineForEveryVideoFamily) {
  std::string dir = FreshDir("segments");
  for (const Family& f : kVideoFamilies) {
    Task single = FamilyTask(f, MotionClip(), dir + "/single-" + f.Name + "." + f.Ext);
    {
      Segmenting off(0, 0, true);
      ASSERT_EQ(Convert(single), 0) << f.Name;
      EXPECT_EQ(LastSegmentCount(), 0) << f.Name;
    }
    Task split = FamilyTask(f, MotionClip(), dir + "/split-" + f.Name + "." + f.Ext);
    std::vector<int64_t> positions;
    {
      Segmenting on(2.0);
      ASSERT_EQ(Convert(split, &positions), 0) << f.Name;
      EXPECT_GE(LastSegmentCount(), 3) << f.Name;
      EXPECT_GE(LastOwnWarmUps(), 1) << f.Name << ": the segments warmed up on lead-ins";
    }
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << f.Name << ": the position went back";
    EXPECT_EQ(positions.back(), 80000000) << f.Name;
    EXPECT_EQ(DecodeErrors(split.Output), "") << f.Name;
    int frames = CountFrames(single.Output);
    EXPECT_GT(frames, 0) << f.Name;
    EXPECT_EQ(CountFrames(split.Output), frames) << f.Name;
    EXPECT_EQ(IntraFrames(split.Output), IntraFrames(single.Output)) << f.Name;
    EXPECT_NEAR(ProbeFile(split.Output).Duration(), ProbeFile(single.Output).Duration(), 0.07) << f.Name;
    double ratio = double(FileSize(split.Output)) / double(FileSize(single.Output));
    EXPECT_NEAR(ratio, 1.0, 0.05) << f.Name << ": segmented " << FileSize(split.Output) << " bytes, single "
                                  << FileSize(single.Output);
  }
}

// Large frames at a bit rate their encoder has to work for, in six segments of 2 s: a fresh
// MPEG-2 encoder overspends most there, and a warm-up too short to settle it leaves each segment
// paying that back. The segmented output still has the single pipeline's size (within 5 %), also
// where the memory holds only a second of each segment's own frames (played back and forth for
// the rest of the warm-up) or too few (the segments warm up on lead-ins).
TEST(SegmentedConvTest, LargeFramesKeepTheSinglePipelinesSize) {
  std::string dir = FreshDir("large-frames");
  constexpr int64_t kFrame = 1280 * 720 * 3 / 2, kMB = 1 << 20;
  struct Case {
    const char* family;
    const char* size;
    int bitRate;
    int64_t memory;  // for the frames of six workers
    int ownWarmUps;  // -1: any but none
  } cases[] = {{"mpeg2", "1280x720", 1200000, 0, -1},
               {"dvd", "1280x720", 6000000, 0, -1},
               {"mpeg2", "1280x720", 1200000, 6 * 60 * kFrame, -1},
               {"mpeg2", "1280x720", 1200000, 300 * kMB, 0}};
  for (const Case& c : cases) {
    const Family& f = *std::find_if(std::begin(kVideoFamilies), std::end(kVideoFamilies),
                                    [&](const Family& x) { return std::string(x.Name) == c.family; });
    const std::string what = std::string(c.family) + " at " + c.size + " in " + std::to_string(c.memory / kMB) + " MB";
    std::string clip = MakeClip(std::string("large-") + c.size + ".mp4",
                                std::string("-f lavfi -i testsrc2=size=") + c.size +
                                    ":rate=30:duration=12 -c:v libx264 -preset ultrafast -g 60 -pix_fmt yuv420p");
    Task single = FamilyTask(f, clip, dir + "/single-" + c.family + "-" + c.size + "." + f.Ext);
    single.VBitRate = c.bitRate;
    single.Crop[2] = 0, single.Crop[3] = 0;
    {
      Segmenting off(0, 0, true);
      ASSERT_EQ(Convert(single), 0) << what;
    }
    Task split = single;
    split.Output = dir + "/split-" + c.family + "-" + c.size + "." + f.Ext;
    {
      Segmenting on(2.0, 6, false, 0, 0, false, c.memory);
      ASSERT_EQ(Convert(split), 0) << what;
      EXPECT_GE(LastSegmentCount(), 3) << what;
      if (c.ownWarmUps < 0)
        EXPECT_GE(LastOwnWarmUps(), 2) << what;
      else
        EXPECT_EQ(LastOwnWarmUps(), c.ownWarmUps) << what;
    }
    double ratio = double(FileSize(split.Output)) / double(FileSize(single.Output));
    EXPECT_NEAR(ratio, 1.0, 0.05) << what << ": segmented " << FileSize(split.Output) << " bytes, single "
                                  << FileSize(single.Output);
  }
}

// MPEG-2 group time codes as ffprobe reads them, one per group.
std::string GroupTimeCodes(const std::string& path) {
  return Shell("ffprobe -v error -select_streams v:0 -show_entries frame_side_data=timecode -of csv=p=0 " + Quote(path));
}

// A bit rate far too low for the picture keeps an encoder at its coarsest quantizer, where rate
// control has nothing left to settle: the segments' warm-ups end early, and the output keeps the
// single pipeline's frames, intra frames, group time codes and (within 5 %) size. At a bit rate
// the encoder can keep, every warm-up runs its whole length, also where a fresh encoder sits at
// its coarsest quantizer only while it pays back what its first frames overspent.
TEST(SegmentedConvTest, WarmUpsOfStarvedEncodersEndEarly) {
  std::string dir = FreshDir("starved");
  std::string clip = MakeClip("starved-640x360.mp4",
                              "-f lavfi -i testsrc2=size=640x360:rate=30:duration=12 -c:v libx264 -preset ultrafast "
                              "-g 60 -pix_fmt yuv420p");
  enum Feed { kStarved, kRepaying, kFed };
  struct Case {
    const char* family;
    Feed feed;
    int64_t bitRate;
  } cases[] = {{"mp4", kStarved, 60000},    {"mp4", kFed, 4000000},     {"mpeg2", kStarved, 60000},
               {"mpeg2", kRepaying, 320000}, {"mpeg2", kFed, 4000000},   {"msmpeg4", kStarved, 60000},
               {"msmpeg4", kFed, 4000000}};
  std::map<std::string, double> fedWarmUp;  // frames per warm-up at a rate the encoder keeps
  std::vector<std::pair<const Case*, double>> measured;
  for (const Case& c : cases) {
    const Family& f = *std::find_if(std::begin(kVideoFamilies), std::end(kVideoFamilies),
                                    [&](const Family& x) { return std::string(x.Name) == c.family; });
    const std::string what = std::string(c.family) + " at " + std::to_string(c.bitRate) + " bit/s";
    Task single = FamilyTask(f, clip, dir + "/single-" + std::to_string(c.bitRate) + "." + f.Ext);
    single.VBitRate = c.bitRate;
    single.Crop[2] = 0, single.Crop[3] = 0;
    {
      Segmenting off(0, 0, true);
      ASSERT_EQ(Convert(single), 0) << what;
    }
    Task split = single;
    split.Output = dir + "/split-" + std::to_string(c.bitRate) + "." + f.Ext;
    {
      Segmenting on(2.5, 4);
      ASSERT_EQ(Convert(split), 0) << what;
      ASSERT_GE(LastOwnWarmUps(), 2) << what;
      measured.emplace_back(&c, double(engine::conv::LastWarmUpFrames()) / LastOwnWarmUps());
      if (c.feed == kFed) fedWarmUp[c.family] = measured.back().second;
    }
    EXPECT_EQ(CountFrames(split.Output), CountFrames(single.Output)) << what;
    EXPECT_EQ(IntraFrames(split.Output), IntraFrames(single.Output)) << what;
    EXPECT_EQ(GroupTimeCodes(split.Output), GroupTimeCodes(single.Output)) << what;
    double ratio = double(FileSize(split.Output)) / double(FileSize(single.Output));
    EXPECT_NEAR(ratio, 1.0, 0.05) << what << ": segmented " << FileSize(split.Output) << " bytes, single "
                                  << FileSize(single.Output);
  }
  for (const auto& [c, perWarmUp] : measured) {
    const double full = fedWarmUp[c->family];
    const std::string what = std::string(c->family) + " at " + std::to_string(c->bitRate) + " bit/s: " +
                             std::to_string(perWarmUp) + " frames per warm-up, fed " + std::to_string(full);
    if (c->feed == kStarved)
      EXPECT_LT(perWarmUp, 0.8 * full) << what;
    else
      EXPECT_EQ(perWarmUp, full) << what;
  }
}

// Cores the process may use, as the encoders count them, while it lives.
struct ForcedCores {
  explicit ForcedCores(int count) { av_cpu_force_count(count); }
  ~ForcedCores() { av_cpu_force_count(0); }
};

// A task gives the same file however many cores the process may use, in one pipeline and in
// segments: the encoders cut as many slices on one core as on eight, for encoders with slices.
TEST(SegmentedConvTest, OutputsDoNotDependOnTheNumberOfCores) {
  std::string dir = FreshDir("cores");
  for (const char* name : {"mp4", "dvd"}) {
    const Family& f = *std::find_if(std::begin(kVideoFamilies), std::end(kVideoFamilies),
                                    [&](const Family& x) { return std::string(x.Name) == name; });
    for (bool segmented : {false, true}) {
      std::string first;
      for (int cores : {1, 3, 5, 8}) {
        const std::string what = std::string(name) + (segmented ? " in segments" : " in one pipeline") + " on " +
                                 std::to_string(cores) + " cores";
        Task t = FamilyTask(f, MotionClip(), dir + "/" + std::to_string(cores) + (segmented ? "-split-" : "-single-") +
                                                 f.Name + "." + f.Ext);
        ForcedCores forced(cores);
        Segmenting mode(2.0, segmented ? 4 : 0, !segmented);
        ASSERT_EQ(Convert(t), 0) << what;
        EXPECT_EQ(LastSegmentCount() > 0, segmented) << what;
        std::string bytes = ReadFile(t.Output);
        ASSERT_FALSE(bytes.empty()) << what;
        if (first.empty())
          first = bytes;
        else
          EXPECT_TRUE(bytes == first) << what << ": " << bytes.size() << " bytes, on one core " << first.size();
      }
    }
  }
}

// Segment encoders on several threads (where the encoder cuts slices) and workers decoding on
// several threads write the very stream of one encoder and one decoder thread, for encoders with
// slices and without.
TEST(SegmentedConvTest, ThreadedSegmentEncodersWriteTheSameStream) {
  std::string dir = FreshDir("segment-threads");
  for (const char* name : {"mp4", "dvd", "mpeg2", "msmpeg4"}) {
    const Family& f = *std::find_if(std::begin(kVideoFamilies), std::end(kVideoFamilies),
                                    [&](const Family& x) { return std::string(x.Name) == name; });
    struct Threads {
      int encoder, decoder;
    } runs[] = {{1, 1}, {3, 1}, {1, 2}};
    std::string outputs[3];
    for (int r = 0; r < 3; ++r) {
      Task t = FamilyTask(f, MotionClip(), dir + "/" + std::to_string(r) + "-" + f.Name + "." + f.Ext);
      Segmenting on(2.0, 4, false, runs[r].encoder, runs[r].decoder);
      ASSERT_EQ(Convert(t), 0) << f.Name;
      EXPECT_GE(LastSegmentCount(), 3) << f.Name;
      outputs[r] = ReadFile(t.Output);
    }
    EXPECT_FALSE(outputs[0].empty()) << f.Name;
    for (int r = 1; r < 3; ++r)
      EXPECT_TRUE(outputs[0] == outputs[r]) << f.Name << " on " << runs[r].encoder << " encoder and "
                                            << runs[r].decoder << " decoder threads: " << outputs[0].size()
                                            << " and " << outputs[r].size() << " bytes";
  }
}

// At the source's size and rate, frame for frame as good as the single pipeline's, around the
// boundaries too (no seams), and every intra frame, which sets the quality of its group: a range
// inside an H.264 input, and whole inputs, one whose first key frame comes after its start;
// segments warmed up on lead-ins and on their own first frames.
TEST(SegmentedConvTest, SegmentsHaveNoSeams) {
  std::string dir = FreshDir("seams");
  std::string flv = MakeClip("motion.flv", "-i " + Quote(MotionClip()) + " -c:v flv -q:v 3 -c:a libmp3lame -ar 44100");
  // Key frames 4 s apart with frames no other refers to: a segment's worker decodes seconds of
  // frames before its segment only as references, and skips the others.
  std::string longGroups = MakeClip("motion-long-groups.mp4", "-i " + Quote(MotionClip()) +
                                                                  " -c:v libx264 -preset veryfast -bf 3 -g 100 -c:a copy");
  struct Case {
    const char* name;
    std::string input;
    int64_t start, length;
    double seconds;
    bool leadIn;  // or warmed up on the segments' own first frames
  } cases[] = {{"range", MotionClip(), 5000000, 50000000, 1.0, true},
               {"flv", flv, 0, 0, 1.0, true},
               {"own-frames", MotionClip(), 0, 0, 2.0, false},
               {"flv-own-frames", flv, 0, 0, 2.0, false},
               {"long-groups", longGroups, 0, 0, 2.0, false},
               {"long-groups-lead-in", longGroups, 0, 0, 2.0, true}};
  for (const Case& c : cases) {
    Task single = FamilyTask(kVideoFamilies[0], c.input, dir + "/single-" + c.name + ".mp4");
    single.Start = c.start, single.Length = c.length;
    {
      Segmenting off(0, 0, true);
      ASSERT_EQ(Convert(single), 0) << c.name;
    }
    std::string reference = dir + "/reference-" + c.name + ".mp4";
    double seconds = (c.length ? c.length : 80000000) / 1e7;
    Shell("ffmpeg -nostdin -v error -ss " + std::to_string(c.start / 1e7) + " -i " + Quote(MotionClip()) + " -t " +
          std::to_string(seconds) + " -an -c:v libx264 -qp 0 -preset ultrafast " + Quote(reference));
    std::vector<double> a = FramePsnr(single.Output, reference);
    ASSERT_GE(a.size(), size_t(seconds * 25) - 1) << c.name;
    Task split = single;
    split.Output = dir + "/split-" + c.name + ".mp4";
    {
      Segmenting on(c.seconds, 4, false, 0, 0, c.leadIn);
      ASSERT_EQ(Convert(split), 0) << c.name;
      EXPECT_GE(LastSegmentCount(), 3) << c.name;
      if (c.leadIn)
        EXPECT_EQ(LastOwnWarmUps(), 0) << c.name;
      else
        EXPECT_GE(LastOwnWarmUps(), 2) << c.name;
    }
    std::vector<double> b = FramePsnr(split.Output, reference);
    ASSERT_EQ(b.size(), a.size()) << c.name;
    for (size_t i = 0; i + 5 <= a.size(); ++i) {
      double sa = 0, sb = 0;
      for (size_t j = i; j < i + 5; ++j) sa += a[j], sb += b[j];
      EXPECT_GT(sb / 5, sa / 5 - 1.0) << c.name << ": frames " << i << " to " << i + 4;
    }
    for (int i : IntraFrames(single.Output)) {
      ASSERT_LT(size_t(i), a.size()) << c.name;
      EXPECT_GT(b[i], a[i] - 1.0) << c.name << ": intra frame " << i;
    }
  }
}

// Segments share the range about evenly, also where the demuxer reads its index of key frames
// only on the first seek (Matroska with its cues at the end) and where the index is known from
// the start; the output has every frame either way.
TEST(SegmentedConvTest, SegmentsShareTheRangeWhereverTheIndexComesFrom) {
  std::string dir = FreshDir("segment-index");
  std::string cuesLast = MakeClip("motion-cues-last.mkv", "-i " + Quote(MotionClip()) + " -c copy");
  std::string cuesFirst =
      MakeClip("motion-cues-first.mkv", "-i " + Quote(MotionClip()) + " -c copy -reserve_index_space 20000");
  for (const std::string& input : {MotionClip(), cuesLast, cuesFirst}) {
    Task single = FamilyTask(kVideoFamilies[0], input, dir + "/single.mp4");
    {
      Segmenting off(0, 0, true);
      ASSERT_EQ(Convert(single), 0) << input;
    }
    Task t = FamilyTask(kVideoFamilies[0], input, dir + "/split.mp4");
    Segmenting on(1.0);
    ASSERT_EQ(Convert(t), 0) << input;
    std::vector<int64_t> frames = engine::conv::LastSegmentFrames();
    ASSERT_GE(frames.size(), size_t(4)) << input;
    const int64_t all = std::accumulate(frames.begin(), frames.end(), int64_t(0));
    EXPECT_LE(*std::max_element(frames.begin(), frames.end()), 2 * all / int64_t(frames.size()))
        << input << ": " << frames.front() << " of " << all << " frames in the first of " << frames.size()
        << " segments";
    EXPECT_EQ(CountFrames(t.Output), CountFrames(single.Output)) << input;
  }
}

// Encoders that cannot start over on an intra frame, inputs without an index of key frames, and
// ranges of a few segments keep the single pipeline.
TEST(SegmentedConvTest, ShortRangesAndUnsplittableEncodersKeepOnePipeline) {
  std::string dir = FreshDir("one-pipeline");
  Segmenting on(1.0);
  std::string programStream = MakeClip("motion.mpg", "-i " + Quote(MotionClip()) + " -c:v mpeg2video -q:v 4 -c:a mp2");
  struct Case {
    const char* name;
    std::string input;
    const char* format;
    int vcodec, width, height, fpsDen, fpsNum, acodec, rate;
    int64_t length;
    bool split;
  } cases[] = {
      {"whole.mp4", MotionClip(), "mp4", 13, 0, 0, 25, 1, 86018, 44100, 0, true},
      {"short.mp4", MotionClip(), "mp4", 13, 0, 0, 25, 1, 86018, 44100, 25000000, false},
      {"dv.dv", MotionClip(), "dv", 25, 720, 480, 30000, 1001, 65536, 48000, 0, false},
      {"from-ps.mp4", programStream, "mp4", 13, 0, 0, 25, 1, 86018, 44100, 0, false},
  };
  for (const Case& c : cases) {
    Task t;
    t.Input = c.input;
    t.Output = dir + "/" + c.name;
    t.OutFormat = c.format;
    t.VCodec = c.vcodec, t.Width = c.width, t.Height = c.height, t.FpsDen = c.fpsDen, t.FpsNum = c.fpsNum;
    t.VBitRate = 6000000;
    t.ACodec = c.acodec, t.SampleRate = c.rate;
    t.Crop[2] = 320, t.Crop[3] = 240;
    t.Length = c.length;
    ASSERT_EQ(Convert(t), 0) << c.name;
    EXPECT_EQ(LastSegmentCount() > 0, c.split) << c.name;
  }
}

// A range that ends seconds before the input does converts on one core too, where the video
// decoder reaches the end of the range long before the demuxer is through with the audio.
TEST(SegmentedConvTest, AShortRangeConvertsOnOneCore) {
  std::string dir = FreshDir("one-core");
  cpu_set_t all, one;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  Task t = FamilyTask(kVideoFamilies[0], MotionClip(), dir + "/short.mp4");
  t.Start = 10000000, t.Length = 25000000;
  const int code = Convert(t);
  sched_setaffinity(0, sizeof all, &all);
  ASSERT_EQ(code, 0);
  EXPECT_EQ(LastSegmentCount(), 0);
  EXPECT_NEAR(ProbeFile(t.Output).Duration(), 2.5, 0.1);
}

// The pictures of an input's video by presentation time: all of them decoded from the start, or
// (with a lead-in filter for `start`) those decoded after a seek to the key frame before `from`.
std::map<int64_t, std::string> DecodePictures(const std::string& path, int64_t start = -1, int64_t from = 0) {
  std::map<int64_t, std::string> pictures;
  AVFormatContext* in = nullptr;
  if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) return pictures;
  avformat_find_stream_info(in, nullptr);
  int index = av_find_best_stream(in, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  AVStream* st = index >= 0 ? in->streams[index] : nullptr;
  const AVCodec* codec = st ? avcodec_find_decoder(st->codecpar->codec_id) : nullptr;
  AVCodecContext* dec = codec ? avcodec_alloc_context3(codec) : nullptr;
  if (dec && avcodec_parameters_to_context(dec, st->codecpar) >= 0 && avcodec_open2(dec, codec, nullptr) >= 0) {
    LeadInFilter filter;
    if (start >= 0) {
      filter = LeadInFilter(st, start);
      av_seek_frame(in, index, from, AVSEEK_FLAG_BACKWARD);
    }
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    auto drain = [&] {
      while (avcodec_receive_frame(dec, frame) >= 0) {
        std::string& bytes = pictures[frame->best_effort_timestamp];
        for (int plane = 0; plane < 3; ++plane)
          for (int y = 0; y < (plane ? frame->height / 2 : frame->height); ++y)
            bytes.append(reinterpret_cast<const char*>(frame->data[plane] + y * frame->linesize[plane]),
                         plane ? frame->width / 2 : frame->width);
        av_frame_unref(frame);
      }
    };
    while (av_read_frame(in, pkt) >= 0) {
      if (pkt->stream_index == index) {
        filter.Apply(dec, pkt);
        avcodec_send_packet(dec, pkt);
        drain();
      }
      av_packet_unref(pkt);
    }
    avcodec_send_packet(dec, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&pkt);
  }
  avcodec_free_context(&dec);
  avformat_close_input(&in);
  return pictures;
}

// A segment's lead-in is decoded without the loop filter only where no picture of the segment
// refers to it: every picture from the segment's start on is the one a plain decode gives, with
// the start just before a key frame (which B-frames decode before it shows), on it and after it.
TEST(SegmentedConvTest, LeadInDecodingLeavesTheSegmentsPicturesAlone) {
  // H.264 with B-frames, a deblocking loop filter with work to do and a key frame each second.
  std::string clip = MakeClip("deblocked.mp4",
                              "-f lavfi -i testsrc2=size=320x240:rate=25:duration=6 -c:v libx264 -preset veryfast "
                              "-crf 38 -g 25 -keyint_min 25 -sc_threshold 0 -bf 3 -pix_fmt yuv420p -an");
  const std::map<int64_t, std::string> plain = DecodePictures(clip);
  ASSERT_EQ(plain.size(), size_t(150));
  // The clip's time base counts 12800 per second: 512 a frame, a key frame each 12800.
  const int64_t frame = 512, key = 3 * 12800;
  ASSERT_EQ(plain.count(key - frame) + plain.count(key), size_t(2));
  for (int64_t start : {key - frame, key, key + 10 * frame}) {
    const std::map<int64_t, std::string> led = DecodePictures(clip, start, start - 2 * 12800);
    int before = 0, changed = 0;
    for (const auto& [pts, bytes] : led) {
      ASSERT_EQ(plain.count(pts), size_t(1)) << start << ": " << pts;
      if (pts >= start) {
        EXPECT_TRUE(bytes == plain.at(pts)) << "start " << start << ": picture " << pts << " differs";
      } else {
        ++before;
        changed += bytes != plain.at(pts);
      }
    }
    EXPECT_GE(before, 25) << start;
    EXPECT_GT(changed, 0) << start << ": the lead-in was decoded with the loop filter";
  }
}

// Segment boundaries fall on whole groups and leave the costliest segment as cheap as any split
// into that many segments can: segments that pay for a warm-up and for decoding from the key
// frame before them, where a start just after a key frame makes the worker seek further back,
// against every split tried in turn.
TEST(SegmentedConvTest, BalancedSegmentsCostTheLeastTheyCan) {
  using engine::conv::BalanceSegments;
  struct Case {
    const char* name;
    int64_t slots, step, count, key, warmUp;
    double decode;  // per frame decoded, against 1 per frame encoded
  } cases[] = {
      {"key frames every 2 groups", 120, 6, 4, 12, 10, 1.0},
      {"key frames every 2.5 groups", 150, 12, 5, 30, 24, 2.0},
      {"groups longer than key frames", 100, 15, 3, 10, 15, 1.0},
      {"more segments than groups", 40, 12, 8, 25, 12, 1.0},
      {"one segment", 90, 9, 1, 30, 18, 0.5},
      {"a ragged last group", 97, 8, 6, 16, 8, 1.5},
  };
  for (const Case& c : cases) {
    // Where a worker starts decoding for a segment starting at `first`: the key frame before it,
    // or one further back when the key frame is just before the start.
    auto decodeFrom = [&](int64_t first) {
      int64_t key = first / c.key * c.key;
      return first - key < 2 && key > 0 ? std::max<int64_t>(0, key - c.key) : key;
    };
    auto cost = [&](int64_t first, int64_t end) {
      return c.decode * double(end - decodeFrom(first)) + double(end - first + (first > 0 ? c.warmUp : 0));
    };
    std::vector<int64_t> firsts = BalanceSegments(c.slots, c.step, c.count, cost);
    ASSERT_FALSE(firsts.empty()) << c.name;
    EXPECT_EQ(firsts[0], 0) << c.name;
    EXPECT_LE(int64_t(firsts.size()), c.count) << c.name;
    double worst = 0;
    for (size_t k = 0; k < firsts.size(); ++k) {
      const int64_t end = k + 1 < firsts.size() ? firsts[k + 1] : c.slots;
      EXPECT_EQ(firsts[k] % c.step, 0) << c.name << ": " << firsts[k];
      EXPECT_LT(firsts[k], end) << c.name;
      worst = std::max(worst, cost(firsts[k], end));
    }
    // The best split: for each start, the cheapest costliest segment with so many segments left.
    const int64_t places = (c.slots + c.step - 1) / c.step;
    std::vector<std::vector<double>> best(size_t(c.count + 1), std::vector<double>(size_t(places), INFINITY));
    for (int64_t left = 1; left <= c.count; ++left)
      for (int64_t i = places - 1; i >= 0; --i) {
        double& b = best[size_t(left)][size_t(i)];
        b = cost(i * c.step, c.slots);
        for (int64_t j = i + 1; left > 1 && j < places; ++j)
          b = std::min(b, std::max(cost(i * c.step, j * c.step), best[size_t(left - 1)][size_t(j)]));
      }
    EXPECT_NEAR(worst, best[size_t(c.count)][0], 1e-3 * worst) << c.name;
  }
}

// The cores a conversion may split over: those the rest of the machine leaves idle, where the
// conversion's own work while it prepared counts as idle; all of them without readable counters.
TEST(SegmentedConvTest, IdleCoresLeaveOutTheProcessesOwnWork) {
  using engine::conv::CoreSample;
  using engine::conv::IdleCores;
  auto at = [](uint64_t idle, uint64_t total, uint64_t own, bool valid = true) {
    CoreSample s;
    s.Idle = idle, s.Total = total, s.Own = own, s.Valid = valid;
    return s;
  };
  struct Case {
    const char* name;
    CoreSample before, after;
    double idle;
  } cases[] = {
      {"quiet machine", at(1000, 5000, 10), at(1800, 5800, 10), 8},
      {"half busy with others", at(1000, 5000, 10), at(1400, 5800, 10), 4},
      {"busy with this process", at(1000, 5000, 10), at(1400, 5800, 410), 8},
      {"this process and others", at(1000, 5000, 10), at(1200, 5800, 210), 4},
      {"own time rounded up", at(1000, 5000, 10), at(1700, 5800, 150), 8},
      {"counters not read", at(0, 0, 0, false), at(1400, 5800, 10), 8},
      {"counters gone back", at(1000, 5000, 10), at(1000, 4000, 10), 8},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(IdleCores(8, c.before, c.after), c.idle) << c.name;
  // The real counters: no more than the machine has, and some cores when read twice.
  CoreSample first = engine::conv::SampleCores();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  double idle = IdleCores(8, first, engine::conv::SampleCores());
  EXPECT_GE(idle, 0.0);
  EXPECT_LE(idle, 8.0);
}

// The workers a conversion splits over: on an idle machine fewer than its cores (each worker keeps
// more than one busy); on a busy one still about half the cores, where one pipeline's single
// encoder thread would get a share of a core; none where half the cores make too few workers.
TEST(SegmentedConvTest, BusyMachinesStillSplitOverHalfTheirCores) {
  struct Case {
    const char* name;
    int cores;
    double idle;
    int workers;
  } cases[] = {
      {"idle", 8, 8, 5},         {"three quarters idle", 8, 6, 4}, {"half busy", 8, 4, 4},
      {"mostly busy", 8, 1.5, 4}, {"all busy", 8, 0, 4},            {"large machine idle", 16, 16, 10},
      {"large machine busy", 16, 0, 8}, {"four cores idle", 4, 4, 3}, {"four cores busy", 4, 0, 0},
      {"two cores idle", 2, 2, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::conv::SegmentWorkers(c.cores, c.idle), c.workers) << c.name;

  // A conversion on a machine taken as fully busy splits; so does one taken as idle.
  std::string dir = FreshDir("busy-machine");
  const Family& mp4 = kVideoFamilies[0];
  for (double idle : {0.0, 8.0}) {
    SegmentTuning tuning;
    tuning.SegmentSeconds = 2.0;
    tuning.Idle = idle;
    SetSegmentTuning(tuning);
    Task t = FamilyTask(mp4, MotionClip(), dir + "/idle" + std::to_string(int(idle)) + ".mp4");
    const int code = Convert(t);
    SetSegmentTuning(SegmentTuning{});
    ASSERT_EQ(code, 0) << idle << " cores idle";
    EXPECT_GE(LastSegmentCount(), 3) << idle << " cores idle";
  }
}

// Where decoding the input costs far more than encoding the output (a large, fast source for a
// small, slow output), the single pipeline's threaded decoder beats workers decoding one each:
// such a task keeps one pipeline on an idle machine, while the same input at its own size splits.
TEST(SegmentedConvTest, InputsCostlierToDecodeThanToEncodeKeepOnePipeline) {
  struct Case {
    const char* name;
    double decode, encode;
    bool outweighs;
  } rates[] = {
      {"same size and rate", 1920.0 * 1080 * 30, 1920.0 * 1080 * 30, false},
      {"half the rate", 1920.0 * 1080 * 30, 1920.0 * 1080 * 15, false},
      {"1080p to DVD", 1920.0 * 1080 * 30, 720.0 * 480 * 29.97, false},
      {"1080p 60 fps to DVD", 1920.0 * 1080 * 60, 720.0 * 480 * 29.97, true},
      {"4K 60 fps to DVD", 3840.0 * 2160 * 60, 720.0 * 480 * 29.97, true},
      {"upscaled", 720.0 * 480 * 30, 1920.0 * 1080 * 30, false},
      {"nothing encoded", 1920.0 * 1080 * 30, 0, false},
  };
  for (const Case& c : rates) EXPECT_EQ(engine::conv::DecodingOutweighs(c.decode, c.encode), c.outweighs) << c.name;

  std::string dir = FreshDir("decode-heavy");
  const Family& mp4 = kVideoFamilies[0];
  struct Size {
    const char* name;
    int width, height, fpsDen;
    bool split;
  } sizes[] = {{"as it is", 0, 0, 25, true}, {"small and slow", 112, 80, 15, false}};  // of 320x240 at 25 fps
  for (const Size& c : sizes) {
    SegmentTuning tuning;
    tuning.SegmentSeconds = 2.0;
    tuning.Idle = 8;
    SetSegmentTuning(tuning);
    Task t = FamilyTask(mp4, MotionClip(), dir + "/" + std::to_string(c.width) + ".mp4");
    t.Width = c.width, t.Height = c.height, t.FpsDen = c.fpsDen;
    const int code = Convert(t);
    SetSegmentTuning(SegmentTuning{});
    ASSERT_EQ(code, 0) << c.name;
    EXPECT_EQ(LastSegmentCount() > 0, c.split) << c.name;
  }
}

// A worker's decoder and encoder run side by side: where its decoding takes far longer than its
// encoding (the input's key frames lie far apart, so each worker decodes from far before its
// segment), the decoder runs on two threads; with a key frame each second, on one.
TEST(SegmentedConvTest, WorkersDecodingFarLongerThanTheyEncodeDecodeOnTwoThreads) {
  std::string dir = FreshDir("decoder-threads");
  std::string oneKey = MakeClip("motion-one-key-frame.mp4", "-i " + Quote(MotionClip()) +
                                                                " -c:v libx264 -preset veryfast -g 250 -c:a copy");
  struct Case {
    const char* name;
    std::string input;
    const char* family;
    int threads;
  } cases[] = {{"a key frame each second", MotionClip(), "mp4", 1},
               {"one key frame", oneKey, "mp4", 2},
               {"one key frame, to 15 fps", oneKey, "flv", 2}};
  for (const Case& c : cases) {
    const Family& f = *std::find_if(std::begin(kVideoFamilies), std::end(kVideoFamilies),
                                    [&](const Family& x) { return std::string(x.Name) == c.family; });
    SegmentTuning tuning;
    tuning.SegmentSeconds = 2.0;
    tuning.Idle = 8;
    SetSegmentTuning(tuning);
    Task t = FamilyTask(f, c.input, dir + "/" + std::to_string(c.threads) + "-" + f.Name + "." + f.Ext);
    const int code = Convert(t);
    SetSegmentTuning(SegmentTuning{});
    ASSERT_EQ(code, 0) << c.name;
    EXPECT_GE(LastSegmentCount(), 3) << c.name;
    EXPECT_EQ(engine::conv::LastDecoderThreads(), c.threads) << c.name;
    EXPECT_EQ(CountFrames(t.Output), 8 * f.FpsDen / f.FpsNum) << c.name;
  }
}

// Frames the rate leaves out, where no other frame refers to them, go undecoded: a 30 fps input
// with B-frames converted to 25 and 15 fps gives the very file that decoding every frame gives,
// from fewer decoded frames, in segments and in one pipeline, whole and for a range; at 29.97 fps
// the rate leaves none of its 8 s out, and every frame is decoded.
TEST(SegmentedConvTest, FramesTheRateLeavesOutGoUndecoded) {
  std::string dir = FreshDir("rate-drops");
  // B-frames no other frame refers to, as a camera's encoder makes them.
  std::string clip = MakeClip("motion30-bframes.mp4",
                              "-f lavfi -i testsrc2=size=320x240:rate=30:duration=8 "
                              "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=8 "
                              "-ac 2 -c:v libx264 -preset veryfast -g 60 -pix_fmt yuv420p -c:a aac -b:a 96k -shortest");
  struct Case {
    const char* family;
    int64_t start, length;
    bool drops;
  } cases[] = {{"mp4", 0, 0, true}, {"flv", 0, 0, true}, {"flv", 15000000, 50000000, true}, {"mpeg2", 0, 0, false}};
  for (const Case& c : cases) {
    const Family& f = *std::find_if(std::begin(kVideoFamilies), std::end(kVideoFamilies),
                                    [&](const Family& x) { return std::string(x.Name) == c.family; });
    for (bool segmented : {false, true}) {
      const std::string what = std::string(c.family) + " from " + std::to_string(c.start / 10000000.0) + " s" +
                               (segmented ? " in segments" : " in one pipeline");
      std::string outputs[2];
      int64_t decoded[2] = {}, dropped[2] = {};
      for (int all = 0; all < 2; ++all) {
        SegmentTuning tuning;
        tuning.Off = !segmented;
        tuning.SegmentSeconds = segmented ? 1.5 : 0;
        tuning.Workers = segmented ? 3 : 0;
        tuning.DecodeDropped = all == 1;
        SetSegmentTuning(tuning);
        Task t = FamilyTask(f, clip, dir + "/" + std::to_string(all) + (segmented ? "-split." : "-single.") + f.Ext);
        t.Start = c.start, t.Length = c.length;
        const int code = Convert(t);
        SetSegmentTuning(SegmentTuning{});
        ASSERT_EQ(code, 0) << what;
        EXPECT_EQ(LastSegmentCount() >= 3, segmented) << what;
        outputs[all] = ReadFile(t.Output);
        decoded[all] = engine::conv::LastDecodedFrames();
        dropped[all] = engine::conv::LastRateDrops();
      }
      EXPECT_FALSE(outputs[0].empty()) << what;
      EXPECT_TRUE(outputs[0] == outputs[1]) << what << ": " << outputs[0].size() << " bytes, decoding every frame "
                                            << outputs[1].size();
      EXPECT_EQ(dropped[1], 0) << what;
      EXPECT_GT(decoded[1], 0) << what;
      if (c.drops) {
        EXPECT_GT(dropped[0], 0) << what;
        EXPECT_LT(decoded[0], decoded[1]) << what;
      } else {
        EXPECT_EQ(dropped[0], 0) << what;
        EXPECT_EQ(decoded[0], decoded[1]) << what;
      }
    }
  }
}

// The engine at a pause: the position, the size of the partial file in the folder, and the
// processor ticks of every thread but the caller's.
struct PausedState {
  int64_t Position = 0;
  long long PartialSize = -1;
  std::map<std::string, long long> Ticks;
  bool Settled = false;
};

// Threads named in `skip` (those of earlier tasks) are not looked at.
PausedState LookAtPause(const std::string& dir, const std::vector<std::string>& skip) {
  PausedState s;
  MediaConv_GetCurrentPosition(&s.Position);
  for (const std::string& name : ListDir(dir)) {
    struct stat sb {};
    if (name.size() > 5 && name[0] == '.' && name.compare(name.size() - 5, 5, ".part") == 0 &&
        stat((dir + "/" + name).c_str(), &sb) == 0)
      s.PartialSize = sb.st_size;
  }
  const std::string self = std::to_string(gettid());
  for (const std::string& thread : ListDir("/proc/self/task")) {
    if (thread == self || std::count(skip.begin(), skip.end(), thread)) continue;
    std::string line = ReadFile("/proc/self/task/" + thread + "/stat");
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream fields(line.substr(close + 2));
    std::string field;
    long long ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
      if (i >= 14) ticks += std::atoll(field.c_str());  // user and system time
    s.Ticks[thread] = ticks;
  }
  return s;
}

// Looks until two looks a while apart find the same; not settled when that never happens.
PausedState SettledPause(const std::string& dir, const std::vector<std::string>& skip) {
  PausedState last = LookAtPause(dir, skip);
  for (int i = 0; i < 200; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    PausedState now = LookAtPause(dir, skip);
    if (now.Position == last.Position && now.PartialSize == last.PartialSize && now.Ticks == last.Ticks) {
      now.Settled = true;
      return now;
    }
    last = now;
  }
  return last;
}

// Pause holds every worker, the snapshot shows a frame near the position, and cancel ends all of
// them and leaves the old file as it was.
// Reads like read(2), but finds the end of the file over a stretch of it in the middle: as a file
// cut short while a conversion read it, whose later parts some readers had taken already.
struct GivingOutReader {
  static inline std::string Path;
  static inline long From = LONG_MAX, To = LONG_MAX;
  static long Read(int fd, void* buffer, unsigned long size) {
    char link[4096] = {};
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (n > 0 && Path == link && at >= 0) {
      if (at >= From && at < To) return 0;
      if (at < From && at + long(size) > From) size = (unsigned long)(From - at);
    }
    return long(read(fd, buffer, size));
  }
};

// Holds every read of one file that would reach past a point until let go: the task can get no
// further into the file, however slow the test's own thread is, while the test acts on it.
struct HeldReader {
  static inline std::string Path;
  static inline long At = LONG_MAX;
  static inline std::mutex Lock;
  static inline std::condition_variable Changed;
  static inline bool Released = false;
  static long Read(int fd, void* buffer, unsigned long size) {
    char link[4096] = {};
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1);
    const off_t at = lseek(fd, 0, SEEK_CUR);
    if (n > 0 && Path == link && at >= 0 && at + long(size) > At) {
      std::unique_lock<std::mutex> hold(Lock);
      Changed.wait(hold, [] { return Released; });
    }
    return long(read(fd, buffer, size));
  }
  static void Release() {
    std::lock_guard<std::mutex> g(Lock);
    Released = true;
    Changed.notify_all();
  }
  // Put in place for one scope; whatever happens the reads go on and read(2) comes back.
  struct Scope {
    Scope(const std::string& path, long at) {
      Path = path, At = at, Released = false;
      engine::SetInputRead(&HeldReader::Read);
    }
    ~Scope() {
      Release();
      engine::SetInputRead(nullptr);
    }
  };
};

// An input that gives out in the middle fails the task and keeps the older file, in either
// pipeline, also when the picture goes on after the gap or the sound alone stops; a real cut made
// while the task is paused fails it too.
TEST(SegmentedConvTest, AnInputGivingOutMidWayFailsTheTask) {
  const std::string clip = MakeClip("give-out.mp4",
                                    "-f lavfi -i testsrc2=size=320x240:rate=25:duration=8 "
                                    "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=8 "
                                    "-ac 2 -c:v mpeg4 -q:v 3 -g 25 -c:a aac -shortest -movflags +faststart");
  const long size = long(FileSize(clip));
  std::string dir = FreshDir("give-out");
  struct Case {
    const char* name;
    bool segments;
    double from, to;  // of the file's bytes: the stretch that reads as its end
    int code;
  } cases[] = {
      {"one pipeline", false, 0.4, 0.6, 9},
      {"segments, picture on after the gap", true, 0.4, 0.6, 9},
      {"segments, cut at the end", true, 0.5, 2.0, 9},
      {"segments, whole", true, 2.0, 2.0, 0},
  };
  engine::SetInputRead(&GivingOutReader::Read);
  GivingOutReader::Path = clip;
  for (const Case& c : cases) {
    Segmenting split(1.0, 4, !c.segments);
    GivingOutReader::From = long(size * c.from), GivingOutReader::To = long(size * c.to);
    Task t = FamilyTask(kVideoFamilies[0], clip, dir + "/out.mp4");
    WriteFile(t.Output, "an older file");
    EXPECT_EQ(Convert(t), c.code) << c.name;
    EXPECT_EQ(LastSegmentCount() > 0, c.segments) << c.name;
    if (c.code != 0)
      EXPECT_TRUE(ReadFile(t.Output) == "an older file") << c.name << ": the old file changed";
    else
      EXPECT_NEAR(ProbeFile(t.Output).Duration(), 8.0, 0.2) << c.name;
  }
  engine::SetInputRead(nullptr);

  // The file itself cut in half while the task holds, half a second in. No reading gets past the
  // first quarter before the cut, so neither pipeline can have read the lost half beforehand.
  const std::string copy = dir + "/copy.mp4";
  WriteFile(copy, ReadFile(clip));
  for (bool segments : {false, true}) {
    Segmenting split(1.0, 4, !segments);
    WriteFile(copy, ReadFile(clip));
    HeldReader::Scope held(copy, size / 4);
    Task t = FamilyTask(kVideoFamilies[0], copy, dir + "/out.mp4");
    WriteFile(t.Output, "an older file");
    ASSERT_EQ(StartTask(t), 0);
    int64_t position = 0;
    uint8_t finished = 0, status = 0;
    // a bound only against hanging: the task cannot finish while the rest of the file is held
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (position < 5000000 && !finished && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      MediaConv_GetCurrentPosition(&position);
      MediaConv_WaitFor(&finished, &status);
    }
    ASSERT_EQ(MediaConv_Pause(), 0);
    ASSERT_FALSE(finished) << "the task was over before it could be cut";
    ASSERT_GE(position, 5000000) << "the task did not get half a second in";
    ASSERT_EQ(truncate(copy.c_str(), size / 2), 0);
    HeldReader::Release();
    ASSERT_EQ(MediaConv_Continue(), 0);
    EXPECT_EQ(WaitDone(), 9) << (segments ? "segments" : "one pipeline");
    EXPECT_TRUE(ReadFile(t.Output) == "an older file") << (segments ? "segments" : "one pipeline");
  }
  EXPECT_EQ(ListDir(dir).size(), 2u) << "no partial files";
}

TEST(SegmentedConvTest, PauseSnapshotsAndCancelDuringASegmentedConversion) {
  std::string dir = FreshDir("segments-pause");
  Segmenting on(1.0);
  Task t = FamilyTask(kVideoFamilies[0], RampClip(), dir + "/ramp.mp4");
  t.Crop[2] = 160, t.Crop[3] = 120;
  WriteFile(t.Output, "old destination");
  const std::vector<std::string> earlier = ListDir("/proc/self/task");  // threads of earlier tasks
  ASSERT_EQ(StartTask(t), 0);
  ASSERT_EQ(MediaConv_Pause(), 0);
  EXPECT_GE(LastSegmentCount(), 4);
  // What was under way when the pause came ends; from then on nothing moves: no thread of the
  // engine gets a tick of processor time, the position and the partial file stand still.
  PausedState before = SettledPause(dir, earlier);
  ASSERT_TRUE(before.Settled) << "a worker went on while paused";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  PausedState after = LookAtPause(dir, earlier);
  EXPECT_EQ(after.Position, before.Position);
  EXPECT_EQ(after.PartialSize, before.PartialSize);
  EXPECT_GT(before.PartialSize, 0) << "the partial file was looked at";
  for (const auto& [thread, ticks] : before.Ticks) {
    if (!after.Ticks.count(thread)) continue;
    EXPECT_EQ(after.Ticks.at(thread), ticks) << "thread " << thread << " ran while paused";
  }
  EXPECT_TRUE(ReadFile(t.Output) == "old destination") << "the task finished while paused";
  uint8_t finished = 1, status = 0;
  MediaConv_WaitFor(&finished, &status);
  ASSERT_EQ(finished, 0);

  // Runs on until the position is a few segments in, then pauses again and looks.
  ASSERT_EQ(MediaConv_Continue(), 0);
  int64_t position = 0;
  for (int i = 0; i < 500 && position < 30000000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    MediaConv_GetCurrentPosition(&position);
  }
  ASSERT_EQ(MediaConv_Pause(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  MediaConv_GetCurrentPosition(&position);
  void* buffer = nullptr;
  int32_t size = 0, w = 0, h = 0;
  ASSERT_EQ(MediaConv_GetSnap(&buffer, &size, &w, &h), 0);
  MediaConv_WaitFor(&finished, &status);
  if (finished == 0) {
    ASSERT_GT(size, 0);
    ASSERT_EQ(w, 160);
    const uint8_t* px = static_cast<const uint8_t*>(buffer) + (60 * w + 80) * 4;
    // The clip's luma is 16 + 25 t (limited range); the snapshot shows it in full range.
    double shown = px[1] * 219.0 / 255.0 + 16;
    double seconds = (shown - 16) / 25;
    EXPECT_NEAR(seconds, position / 1e7, 1.5) << "the snapshot is far from the position";
  }

  ASSERT_EQ(MediaConv_Cancel(), 0);
  MediaConv_WaitFor(&finished, &status);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(t.Output), "old destination");
  EXPECT_EQ(ListDir(dir).size(), 1u) << "nothing of the cancelled task is left";
}

}  // namespace
