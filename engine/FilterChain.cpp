/*
 * Builds a libavfilter graph of one source, the filters a text describes and one sink, and moves
 * frames through it. A build call comes first; then frames are pushed in and pulled out in turn,
 * and the input is ended by a null push or by Close. Building again drops the old graph with the
 * frames inside it. Calls on one object share its graph and take no lock.
 */
#include "FilterChain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "MediaLibraries.h"

namespace engine {

// Maps -127..127 linearly to -0.5..0.5; levels beyond are clamped.
double EqBrightness(int level) { return std::clamp(level, -127, 127) / 254.0; }
// Exponential, so that equal steps either way cancel out: -127 gives 0.5, 0 gives 1 (unchanged),
// 127 gives 2.
double EqContrast(int level) { return std::pow(2.0, std::clamp(level, -127, 127) / 127.0); }

// Freeing the graph frees its filters too, so the source and sink pointers are only cleared.
void FilterChain::Reset() {
  if (FGraph) avfilter_graph_free(&FGraph);
  FSrc = FSink = nullptr;
  av_channel_layout_uninit(&Layout);
  Width = Height = SampleRate = 0;
  Format = -1;
}

// Needs a built chain, as the sink is not checked for null.
AVRational FilterChain::SinkTimeBase() const { return av_buffersink_get_time_base(FSink); }

int FilterChain::Link(const std::string& chain, const char* sinkName) {
  int err = avfilter_graph_create_filter(&FSink, avfilter_get_by_name(sinkName), "out", nullptr, nullptr, FGraph);
  if (err < 0) return err;
  if (chain.empty()) {
    // With no filters to parse, source and sink are joined directly.
    err = avfilter_link(FSrc, 0, FSink, 0);
  } else {
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // The labels are seen from the chain's text: its input "in" is fed by the source's open
    // output, and its "out" leads to the sink's open input.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = FSrc;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = FSink;
    err = avfilter_graph_parse_ptr(FGraph, chain.c_str(), &inputs, &outputs, nullptr);
    // The parser updates both lists to what is still unlinked; that remainder is ours to free,
    // after a failure too.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
  }
  if (err < 0) return err;
  return avfilter_graph_config(FGraph, nullptr);
}

int FilterChain::BuildVideo(int width, int height, int pixFmt, AVRational timeBase, AVRational sar,
                            const std::string& chain, int threads) {
  Reset();
  FGraph = avfilter_graph_alloc();
  if (!FGraph) return AVERROR(ENOMEM);
  FGraph->nb_threads = threads;
  // An unknown aspect, such as 0/1, counts as square pixels.
  if (sar.num <= 0 || sar.den <= 0) sar = AVRational{1, 1};
  char args[256];
  std::snprintf(args, sizeof args, "video_size=%dx%d:pix_fmt=%d:time_base=%d/%d:pixel_aspect=%d/%d", width, height,
                pixFmt, timeBase.num, timeBase.den, sar.num, sar.den);
  int err = avfilter_graph_create_filter(&FSrc, avfilter_get_by_name("buffer"), "in", args, nullptr, FGraph);
  if (err >= 0) err = Link(chain, "buffersink");
  if (err < 0) {
    Reset();
    return err;
  }
  // Recorded only once the graph stands; after a failure Reset leaves them at zero.
  Width = width;
  Height = height;
  Format = pixFmt;
  return 0;
}

int FilterChain::BuildAudio(int sampleRate, int sampleFmt, const AVChannelLayout& layout, AVRational timeBase,
                            const std::string& chain) {
  Reset();
  FGraph = avfilter_graph_alloc();
  if (!FGraph) return AVERROR(ENOMEM);
  FGraph->nb_threads = 1;
  char layoutText[128] = {};
  AVChannelLayout described{};
  // A layout that gives only a channel count gets the library's default for it, such as stereo for
  // 2.
  if (layout.order == AV_CHANNEL_ORDER_UNSPEC)
    av_channel_layout_default(&described, layout.nb_channels);
  else
    av_channel_layout_copy(&described, &layout);
  av_channel_layout_describe(&described, layoutText, sizeof layoutText);
  char args[320];
  std::snprintf(args, sizeof args, "time_base=%d/%d:sample_rate=%d:sample_fmt=%s:channel_layout=%s", timeBase.num,
                timeBase.den, sampleRate, av_get_sample_fmt_name(AVSampleFormat(sampleFmt)), layoutText);
  int err = avfilter_graph_create_filter(&FSrc, avfilter_get_by_name("abuffer"), "in", args, nullptr, FGraph);
  if (err >= 0) err = Link(chain, "abuffersink");
  if (err < 0) {
    av_channel_layout_uninit(&described);
    Reset();
    return err;
  }
  SampleRate = sampleRate;
  Format = sampleFmt;
  // Ownership of the layout passes to the member, which Reset releases.
  Layout = described;
  return 0;
}

int FilterChain::Push(AVFrame* frame) {
  if (!FSrc) return AVERROR(EINVAL);
  // The same default as in BuildAudio, set on the frame itself so that it matches the source's
  // layout.
  if (frame && frame->ch_layout.nb_channels > 0 && frame->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
    int channels = frame->ch_layout.nb_channels;
    av_channel_layout_uninit(&frame->ch_layout);
    av_channel_layout_default(&frame->ch_layout, channels);
  }
  // The flag lets the caller keep its own reference to the frame.
  return av_buffersrc_add_frame_flags(FSrc, frame, frame ? AV_BUFFERSRC_FLAG_KEEP_REF : 0);
}

int FilterChain::Close(int64_t pts) {
  if (!FSrc) return AVERROR(EINVAL);
  return av_buffersrc_close(FSrc, pts, 0);
}

int FilterChain::Pull(AVFrame* frame) {
  if (!FSink) return AVERROR_EOF;
  return av_buffersink_get_frame(FSink, frame);
}

}  // namespace engine
