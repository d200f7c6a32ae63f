// A libavfilter graph from one buffer source through a chain description to one sink.
#pragma once

#include <string>

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

namespace engine {

class FilterChain {
public:
  FilterChain() = default;
  ~FilterChain() { Reset(); }
  FilterChain(const FilterChain&) = delete;
  FilterChain& operator=(const FilterChain&) = delete;

  // Negative media-library error on failure. An empty description passes frames through.
  // threads: for the filters that split their work (0 = as many as the machine has).
  int BuildVideo(int width, int height, int pixFmt, AVRational timeBase, AVRational sar, const std::string& chain,
                 int threads = 1);
  int BuildAudio(int sampleRate, int sampleFmt, const AVChannelLayout& layout, AVRational timeBase,
                 const std::string& chain);
  void Reset();
  bool Built() const { return FGraph != nullptr; }

  int Push(AVFrame* frame);  // null frame = end of input; the frame is left untouched
  // The end of the input at pts (the end of its last frame, in the input's time base): a rate
  // filter then knows how long the last frame lasts.
  int Close(int64_t pts);
  int Pull(AVFrame* frame);  // 0, AVERROR(EAGAIN) or AVERROR_EOF
  AVFilterContext* Sink() const { return FSink; }
  AVFilterGraph* Graph() const { return FGraph; }
  AVRational SinkTimeBase() const;

  // The parameters the source was built for, to notice frames that differ.
  int Width = 0, Height = 0, Format = -1, SampleRate = 0;
  AVChannelLayout Layout{};

private:
  int Link(const std::string& chain, const char* sinkName);
  AVFilterGraph* FGraph = nullptr;
  AVFilterContext* FSrc = nullptr;
  AVFilterContext* FSink = nullptr;
};

// Brightness and contrast levels (-127..127) as the eq filter takes them.
double EqBrightness(int level);
double EqContrast(int level);

}  // namespace engine
