// The profile families the engine benchmark compares, with the same settings for our engine
// (the core's calls) and for the ffmpeg tool (its options).
#pragma once

#include <cstring>
#include <string>

namespace bench {

struct Family {
  const char* Key;        // for the command lines
  const char* Name;       // as the table prints it
  const char* OutFormat;  // the catalog's out-format
  const char* Muxer;      // the tool's -f
  const char* Ext;
  int VCodec;             // catalog codec ID; 0: audio only
  const char* Encoder;    // the tool's video encoder
  int Width, Height;      // 0: the source's size
  int FpsNum, FpsDen;     // rate = Num / Den
  int VBitRate;
  int AspectX, AspectY;   // display aspect the profile means; 0: the source's
  const char* ExtraVideo;  // further tool options that the engine applies for this out-format
  int ACodec;
  const char* AEncoder;
  int SampleRate, Channels, ABitRate;
};

inline const Family kFamilies[] = {
    {"msmpeg4", "AVI/MS-MPEG4", "avi", "avi", "avi", 17, "msmpeg4", 0, 0, 25, 1, 800000, 0, 0, "", 86017, "libmp3lame",
     44100, 2, 128000},
    {"mpeg4avi", "AVI/MPEG-4", "avi", "avi", "avi", 13, "mpeg4", 0, 0, 25, 1, 800000, 0, 0, "", 86017, "libmp3lame", 44100,
     2, 128000},
    {"mp4", "MP4/MPEG-4", "mp4", "mp4", "mp4", 13, "mpeg4", 0, 0, 25, 1, 1500000, 0, 0, "", 86018, "aac", 44100, 2,
     128000},
    {"dvd", "DVD/MPEG-2", "dvd", "dvd", "vob", 2, "mpeg2video", 720, 480, 30000, 1001, 6000000, 16, 9,
     "-maxrate 9000000 -bufsize 1835008 -g 15", 86020, "ac3", 48000, 2, 448000},
    {"mpeg2", "MPEG-2", "vob", "vob", "mpg", 2, "mpeg2video", 0, 0, 30000, 1001, 2300000, 0, 0,
     "-maxrate 9000000 -bufsize 1835008 -g 15", 86016, "mp2", 48000, 2, 160000},
    {"wmv", "WMV", "asf", "asf", "wmv", 19, "wmv2", 0, 0, 24000, 1001, 800000, 0, 0, "", 1, "wmav2", 44100, 2, 128000},
    {"flv", "FLV", "flv", "flv", "flv", 22, "flv", 0, 0, 15, 1, 800000, 0, 0, "", 86017, "libmp3lame", 44100, 2, 96000},
    {"mp3", "MP3 audio", "mp3", "mp3", "mp3", 0, nullptr, 0, 0, 0, 0, 0, 0, 0, "", 86017, "libmp3lame", 44100, 2, 128000},
    {"aac", "AAC audio", "adts", "adts", "aac", 0, nullptr, 0, 0, 0, 0, 0, 0, 0, "", 86018, "aac", 44100, 2, 128000},
};

inline const Family* FindFamily(const std::string& key) {
  for (const Family& f : kFamilies)
    if (key == f.Key) return &f;
  return nullptr;
}

}  // namespace bench
