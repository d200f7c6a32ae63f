/*
 * Answers questions about one open media file and measures true lengths in background threads. A
 * successful MediaInfo_OpenFile leaves gInfoInput open, and the queries read it under gInfoLock
 * until the next open or MediaInfo_Close. MediaInfo_ScanDur starts a detached thread with an input
 * of its own, which runs RunScan; the caller polls it by number and drops it with
 * MediaInfo_EndScan. The scan table and its counters belong to gScanLock, which is taken after
 * gInfoLock where both are held.
 */
#include "MediaInfo.h"

#include "EngineCodes.h"
#include "LibUtil.h"
#include "MediaInput.h"
#include "MediaLibraries.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

using namespace engine;

namespace engine::info {

std::mutex gInfoLock;
// Made at the first open and reused by later ones; null, or without a context, means no file is
// open and the queries answer erInputFile.
MediaInput* gInfoInput = nullptr;
int64_t gInfoDuration = 0;  // of the file opened last, as its header gives it
// Kept so that a scan can open the file again by itself.
std::string gInfoPath;

// One reading of a whole file for its length. The thread that reads holds it as long as it runs,
// so forgetting it never waits for the disk.
struct LengthScan {
  std::string Path;
  ProbedStreams Probe;
  MediaInput Input;
  // Atomic because the scan's thread writes these three without gScanLock while MediaInfo_GetScan
  // reads them.
  std::atomic<int> Progress{0};
  std::atomic<bool> Finished{false};
  std::atomic<int64_t> Duration{0};
};

constexpr int kScansReading = 2;  // at a time: files added together are not all read at once

std::mutex gScanLock;
// Notified when a reading ends and when scans are aborted, as either can let a waiting thread go
// on.
std::condition_variable gScanChange;
// Shared with the scan's thread: erasing an entry here leaves the scan alive until that thread
// returns.
std::map<int32_t, std::shared_ptr<LengthScan>> gScans;
int32_t gLastScan = 0;
int gScansAlive = 0;    // threads not yet ended
int gScansReading = 0;  // of those, reading

void RunScan(const std::shared_ptr<LengthScan>& scan) {
  {
    std::unique_lock<std::mutex> lock(gScanLock);
    // An abort also ends the wait, so a dropped scan need not wait for its turn.
    gScanChange.wait(lock, [&] { return gScansReading < kScansReading || scan->Input.Aborted(); });
    // Counted even after an abort, because the end of the function takes one off on every path;
    // the count may pass kScansReading for a moment.
    ++gScansReading;
  }
  // If the open fails, Duration keeps the header's length that MediaInfo_ScanDur put there.
  if (!scan->Input.Aborted() && scan->Input.OpenProbed(scan->Path.c_str(), 10000, scan->Probe) == erOK)
    scan->Duration = ConvertedDuration(scan->Input, &scan->Progress);
  scan->Input.Close();
  scan->Progress = 1000;
  // Set after Duration, so whoever sees the scan finished also reads its final length.
  scan->Finished = true;
  std::lock_guard<std::mutex> guard(gScanLock);
  --gScansReading;
  --gScansAlive;
  gScanChange.notify_all();
}

// Stops every scan; waits a little for their threads to end (a read stuck on a disk is left).
void EndAllScans() {
  std::unique_lock<std::mutex> lock(gScanLock);
  // Aborted before the table is cleared, since the table is the only way to reach the scans from
  // here.
  for (auto& [id, scan] : gScans) scan->Input.Abort();
  gScans.clear();
  gScanChange.notify_all();
  // The wait releases gScanLock, which the threads need to count themselves out in RunScan.
  gScanChange.wait_for(lock, std::chrono::seconds(2), [] { return gScansAlive == 0; });
}

// Streams outside the engine's limits count as 0, like cover pictures, so a caller never takes
// them for convertible ones.
int32_t StreamType(const AVStream* st) {
  if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) return MediaInput::UsableVideo(st) ? 1 : 0;
  if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) return MediaInput::UsableAudio(st) ? 2 : 0;
  return 0;
}

// Needs gInfoLock held. The test for a negative index comes before the cast, which would turn -1
// into a huge number.
bool ValidIndex(int32_t index) {
  return gInfoInput && gInfoInput->Context() && index >= 0 && unsigned(index) < gInfoInput->Context()->nb_streams;
}

}  // namespace engine::info

using namespace engine::info;

uint8_t MediaInfo_OpenFile(const char* path) {
  InstallLibraryLogHook();
  CLocaleScope numbers;
  std::lock_guard<std::mutex> guard(gInfoLock);
  if (!gInfoInput) gInfoInput = new MediaInput;
  // Open closes the previous file first, so after a failure the queries answer erInputFile and not
  // the old file's data.
  uint8_t code = gInfoInput->Open(path, 10000);
  if (code != erOK) return code;
  AVFormatContext* ctx = gInfoInput->Context();
  // A stream the engines are to read must have a decoder.
  bool decodable = false;
  // One decodable stream is enough: a file with an unknown video codec but readable audio still
  // opens.
  for (int index : {gInfoInput->VideoIndex(), gInfoInput->AudioIndex()})
    if (index >= 0 && avcodec_find_decoder(ctx->streams[index]->codecpar->codec_id)) decodable = true;
  if (!decodable) {
    Log(LogError, "no decoder for the streams of %s", path);
    gInfoInput->Close();
    return erDecoder;
  }
  Log(LogInfo, "probed %s: format %s, duration %.3f s, %u streams", path, ctx->iformat->name,
      gInfoInput->Duration() / 1e7, ctx->nb_streams);
  gInfoDuration = gInfoInput->Duration();
  gInfoPath = path;
  return erOK;
}

uint8_t MediaInfo_ScanDur(int32_t* scan) {
  std::lock_guard<std::mutex> guard(gInfoLock);
  if (!scan) return erParams;
  *scan = 0;
  if (!gInfoInput || !gInfoInput->Context()) return erInputFile;
  // The scan number is still 0 here, which tells the caller that the header's length stands.
  if (!TimeLineMender::MayJump(gInfoInput->Context())) return erOK;
  auto job = std::make_shared<LengthScan>();
  job->Path = gInfoPath;
  // The result to fall back on if the scan cannot open the file.
  job->Duration = gInfoDuration;
  gInfoInput->TakeProbe(&job->Probe);
  std::lock_guard<std::mutex> lock(gScanLock);
  // Wraps from INT32_MAX to 1, never to 0, which means that no scan was started.
  gLastScan = gLastScan == INT32_MAX ? 1 : gLastScan + 1;
  gScans[gLastScan] = job;
  ++gScansAlive;
  try {
    // The lambda holds its own reference to the job, so the detached thread does not depend on
    // gScans.
    std::thread([job] {
      CLocaleScope numbers;
      RunScan(job);
    }).detach();
  } catch (...) {
    // No thread could be started, so RunScan will not count this one out; gScanLock is still held,
    // so nobody has seen the entry.
    --gScansAlive;
    gScans.erase(gLastScan);
    return erParams;
  }
  *scan = gLastScan;
  return erOK;
}

// An unknown or already ended number gives erParams. A finished scan stays in the table until
// MediaInfo_EndScan or MediaInfo_Close removes it, so it can be asked again.
uint8_t MediaInfo_GetScan(int32_t scan, uint8_t* finished, int32_t* progress, int64_t* duration) {
  if (!finished || !progress || !duration) return erParams;
  std::lock_guard<std::mutex> lock(gScanLock);
  auto found = gScans.find(scan);
  if (found == gScans.end()) return erParams;
  const LengthScan& job = *found->second;
  *finished = job.Finished ? 1 : 0;
  *progress = job.Progress;
  *duration = job.Finished ? job.Duration.load() : 0;
  return erOK;
}

uint8_t MediaInfo_EndScan(int32_t scan) {
  std::lock_guard<std::mutex> lock(gScanLock);
  auto found = gScans.find(scan);
  if (found == gScans.end()) return erParams;
  // The thread notices the abort at its next check; its own reference keeps the scan valid until
  // then.
  found->second->Input.Abort();
  gScans.erase(found);
  gScanChange.notify_all();  // one waiting for its turn ends without reading
  return erOK;
}

uint8_t MediaInfo_GetDur(int64_t* duration) {
  std::lock_guard<std::mutex> guard(gInfoLock);
  if (!duration) return erParams;
  if (!gInfoInput || !gInfoInput->Context()) return erInputFile;
  *duration = gInfoDuration;
  return erOK;
}

uint8_t MediaInfo_GetStreamCount(int32_t* count) {
  std::lock_guard<std::mutex> guard(gInfoLock);
  if (!count) return erParams;
  if (!gInfoInput || !gInfoInput->Context()) return erInputFile;
  *count = int32_t(gInfoInput->Context()->nb_streams);
  return erOK;
}

// Collects the words locally and copies them in one go, so the block is untouched on an error.
// Words that do not apply to the stream's type stay 0.
uint8_t MediaInfo_GetInfo(int32_t index, void* block) {
  std::lock_guard<std::mutex> guard(gInfoLock);
  if (!block) return erParams;
  if (!gInfoInput || !gInfoInput->Context()) return erInputFile;
  if (!ValidIndex(index)) return erParams;
  const AVStream* st = gInfoInput->Context()->streams[index];
  const AVCodecParameters* p = st->codecpar;
  int32_t words[11] = {};
  words[0] = StreamType(st);
  words[1] = int32_t(p->codec_id);
  if (words[0] == 2) {
    words[2] = p->sample_rate;
    words[3] = p->ch_layout.nb_channels;
  }
  if (words[0] == 1) {
    // The size as the pictures are shown: a quarter turn swaps the sides.
    const bool sideways = StreamRotation(st) % 180 != 0;
    // For example, 1920 x 1080 with a rotation of 90 is reported as 1080 x 1920.
    words[4] = sideways ? p->height : p->width;
    words[5] = sideways ? p->width : p->height;
    // The average rate comes first; the stream's base rate stands in when the average is unknown.
    AVRational rate = st->avg_frame_rate.num > 0 ? st->avg_frame_rate : st->r_frame_rate;
    words[7] = rate.num;
    words[8] = rate.den;
  }
  words[6] = int32_t(std::min<int64_t>(p->bit_rate, INT32_MAX));
  // 100-ns units divided by 10000 give milliseconds: 1.5 s is 15000000 units, so 1500. An unknown
  // duration leaves 0.
  if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
    words[9] = int32_t(std::min<int64_t>(ToRefTime(st->duration, st->time_base) / 10000, INT32_MAX));
  std::memcpy(block, words, sizeof words);
  return erOK;
}

uint8_t MediaInfo_GetType(int32_t index, int32_t* type) {
  std::lock_guard<std::mutex> guard(gInfoLock);
  if (!type) return erParams;
  if (!gInfoInput || !gInfoInput->Context()) return erInputFile;
  if (!ValidIndex(index)) return erParams;
  *type = StreamType(gInfoInput->Context()->streams[index]);
  return erOK;
}

uint8_t MediaInfo_Close() {
  // Done before gInfoLock is taken, so the wait for the threads does not hold up the other
  // queries.
  EndAllScans();
  std::lock_guard<std::mutex> guard(gInfoLock);
  delete gInfoInput;
  gInfoInput = nullptr;
  return erOK;
}
