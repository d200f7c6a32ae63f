#include "EngineCodes.h"
#include "MediaInput.h"
#include "MediaTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

using namespace mediatest;

namespace {

// One packet as the demuxer gives it, bytes included.
struct Read {
  int Stream;
  int64_t Pts, Dts;
  int Flags;
  std::string Bytes;
  bool operator==(const Read& o) const {
    return Stream == o.Stream && Pts == o.Pts && Dts == o.Dts && Flags == o.Flags && Bytes == o.Bytes;
  }
};

// The next `count` packets after a seek to `seconds` (backward, to a key frame).
std::vector<Read> ReadAfterSeek(engine::MediaInput& input, double seconds, int count) {
  std::vector<Read> reads;
  AVFormatContext* ctx = input.Context();
  const int64_t ts = int64_t(seconds * AV_TIME_BASE) + (ctx->start_time != AV_NOPTS_VALUE ? ctx->start_time : 0);
  if (avformat_seek_file(ctx, -1, INT64_MIN, ts, ts, 0) < 0) return reads;
  AVPacket* pkt = av_packet_alloc();
  while (int(reads.size()) < count && av_read_frame(ctx, pkt) >= 0) {
    reads.push_back({pkt->stream_index, pkt->pts, pkt->dts, pkt->flags,
                     std::string(reinterpret_cast<const char*>(pkt->data), size_t(pkt->size))});
    av_packet_unref(pkt);
  }
  av_packet_free(&pkt);
  return reads;
}

std::string Params(const AVStream* st) {
  const AVCodecParameters* p = st->codecpar;
  return std::string(avcodec_get_name(p->codec_id)) + " " + std::to_string(p->width) + "x" + std::to_string(p->height) +
         " format " + std::to_string(p->format) + " delay " + std::to_string(p->video_delay) + " rate " +
         std::to_string(p->sample_rate) + " extradata " +
         std::string(reinterpret_cast<const char*>(p->extradata), size_t(p->extradata_size)) + " fps " +
         std::to_string(st->avg_frame_rate.num) + "/" + std::to_string(st->avg_frame_rate.den) + " " +
         std::to_string(st->r_frame_rate.num) + "/" + std::to_string(st->r_frame_rate.den);
}

// A reader opened on what another found out about the file reads it as one that found out for
// itself: the same streams, stream choice and length, and after seeks the same packets, byte for
// byte. Containers that cannot name their streams up front still read ahead.
TEST(MediaInputTest, ReadersOfAProbedFileReadWhatAProbingReaderReads) {
  const std::string motion = "-f lavfi -i testsrc2=size=320x240:rate=25:duration=4 "
                             "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=4 -ac 2 ";
  const std::string h264 = "-c:v libx264 -preset ultrafast -bf 2 -g 25 -pix_fmt yuv420p -c:a aac -b:a 96k -shortest";
  const std::vector<std::string> inputs = {
      MakeClip("probed-bframes.mp4", motion + h264),
      MakeClip("probed-part2.mov", motion + "-c:v mpeg4 -q:v 3 -g 25 -c:a aac -shortest"),
      // The demuxer runs these packets through a parser.
      MakeClip("probed-vp9.mp4", motion + "-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -g 25 -c:a aac -shortest"),
      MakeClip("probed-bframes.mkv", motion + h264),
      MakeClip("probed-two-videos.mp4",
               "-f lavfi -i testsrc2=size=160x120:rate=25:duration=3 -f lavfi -i testsrc=size=320x240:rate=30:duration=3 "
               "-map 0 -map 1 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -b:v:1 900k"),
      MakeClip("probed-stream.ts", motion + h264),
  };
  for (const std::string& path : inputs) {
    SCOPED_TRACE(path);
    engine::MediaInput probing, probed;
    ASSERT_EQ(probing.Open(path.c_str(), 20000), engine::erOK);
    engine::ProbedStreams found;
    probing.TakeProbe(&found);
    ASSERT_EQ(probed.OpenProbed(path.c_str(), 20000, found), engine::erOK);
    EXPECT_EQ(probed.VideoIndex(), probing.VideoIndex());
    EXPECT_EQ(probed.AudioIndex(), probing.AudioIndex());
    EXPECT_EQ(probed.Duration(), probing.Duration());
    ASSERT_EQ(probed.Context()->nb_streams, probing.Context()->nb_streams);
    for (unsigned i = 0; i < probing.Context()->nb_streams; ++i)
      EXPECT_EQ(Params(probed.Context()->streams[i]), Params(probing.Context()->streams[i])) << "stream " << i;
    for (double at : {0.0, 1.5, 2.9}) {
      const std::vector<Read> mine = ReadAfterSeek(probed, at, 40), theirs = ReadAfterSeek(probing, at, 40);
      EXPECT_FALSE(theirs.empty()) << at << " s";
      EXPECT_TRUE(mine == theirs) << "packets after a seek to " << at << " s";
    }
  }
}

// A reader told to stop before it opens (a conversion cancelled while its workers start) opens
// nothing and reads nothing: the stop is not lost to the open.
TEST(MediaInputTest, AnAbortBeforeTheOpenHolds) {
  const std::string path = MakeClip("abort-first.mp4", "-f lavfi -i testsrc=size=160x120:rate=25:duration=1 -c:v mpeg4");
  engine::MediaInput input;
  input.Abort();
  EXPECT_NE(input.Open(path.c_str(), 20000), engine::erOK);
  EXPECT_EQ(input.Context(), nullptr);
  engine::ProbedStreams none;
  EXPECT_NE(input.OpenProbed(path.c_str(), 20000, none), engine::erOK);
  EXPECT_EQ(input.Context(), nullptr);
}

}  // namespace
