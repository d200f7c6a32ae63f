// The per-clip conversion options and the wrappers of the probe, player and converter engines:
// one method per engine call, failures turned into the core's exceptions.
#pragma once

#include "ConvertErrors.h"
#include "WinTypes.h"

#include <functional>
#include <memory>

// State callback of the player (0 playing, 1 paused) and the converter (0 paused, 1 running).
using TMediaStateEvent = Event<void(Integer)>;

// One entry's conversion options. A value below 0 in DvdNumber1 marks a file input.
class TTaskInfo : public TObject {
public:
  Integer DvdNumber1 = -1;
  Integer DvdNumber2 = 0;
  Integer DvdNumber3 = -1;
  String DestName;
  Integer Volume = 100;
  Integer Brightness = 0;
  Integer Contrast = 0;
  TRect CropRect{0, 0, 0, 0};
  Integer AspectChoice = 0;  // 0 output size, 1 crop rectangle, 2 16:9, 3 4:3
  Int64 TrimStart = 0;       // 100-ns units
  Int64 TrimEnd = 0;

  // TrimEnd - TrimStart when the range is not empty, else 0.
  Int64 GetTrimLength() const;
};

// Size of the probe's stream-information block.
constexpr int StreamInfoSize = 44;

// A reading of a whole input for the length a conversion makes, in the probing engine's own
// thread; the window asks it how far it got. Freed, it stops the reading (and does not wait for it).
class TDurationScan {
public:
  explicit TDurationScan(Integer id) : FId(id) {}
  // A failure is logged, never raised.
  ~TDurationScan();
  TDurationScan(const TDurationScan&) = delete;
  TDurationScan& operator=(const TDurationScan&) = delete;
  // True once the file is read, with its length (100-ns units) in duration; progress is in per
  // mille of the file. Failures raise EMediaException.
  bool Poll(Integer& progress, Int64& duration);

private:
  Integer FId;
};

// The probing engine; it remembers the file opened last and every query refers to it.
// Failures raise EMediaException.
class TMediaInfo : public TObject {
public:
  // Closes the engine's file; a failure is logged, never raised.
  ~TMediaInfo() override;
  void OpenFile(const String& path);
  Int64 GetDuration();
  Integer GetStreamCount();
  // Fills the caller's block of StreamInfoSize bytes.
  void GetStreamInfo(Integer index, void* block);
  Integer GetStreamType(Integer index);  // 1 video, 2 audio
  // GetDuration gives the length the file's header tells; where the file has to be read whole
  // for the length a conversion makes, this starts reading it. Null when the header's length stands.
  std::unique_ptr<TDurationScan> ScanDuration();
  void Close();
};

// The conversion engine, one task at a time in its own threads; failures raise EConvertException.
class TMediaConverter : public TObject {
public:
  // Cancels a running task; a failure is logged, never raised.
  ~TMediaConverter() override;
  void AddInputFile(const String& path);
  void AddInputDVD(const String& path, Integer number1, Integer number2, Integer number3);
  void CreateOutput(const String& outputPath, const String& outFormat);
  // Lets the task replace the file now at the output path; otherwise none is ever replaced.
  void AllowReplace();
  void SetAspect(Integer x, Integer y);
  void SetVolume(Integer level);
  void SetBrightness(Integer level);
  void SetContrast(Integer level);
  void SetCrop(const TRect& rect);
  void SetVideo(Integer codecId, Integer width, Integer height, Int64 frameDuration, Integer bitRate);
  void SetAudio(Integer codecId, Integer channels, Integer sampleRate, Integer bitRate);
  void SetRange(Int64 start, Int64 length);
  // Stores the callback and starts the task; returns at once.
  void Run(const TMediaStateEvent& onStateChange);
  Int64 GetCurrentPosition();
  // True once the task is over; status gets 0 or the engine code of the failure.
  bool WaitFor(Byte& status);
  // The latest frame (32-bit, rows top-down), owned by the engine until the next call; the byte
  // size, below 1 when there is none.
  Integer GetSnap(void*& buffer, Integer& width, Integer& height);
  // Pauses, then reports 0 to the stored callback.
  void Pause();
  // Resumes, then reports 1 to the stored callback when asked to.
  void Continue(bool notify);
  void Cancel();
  // Where the last finished task's output was put: its output path, or a free "name (n).ext"
  // beside it when another file took that name meanwhile; empty when it failed.
  String GetOutputName();

private:
  TMediaStateEvent FOnStateChange;
  String FInputPath;   // of the task being set up: Run opens it
  String FOutputPath;  // of the task being set up
};

// Folders where runs wrote partial files, kept beside the settings file: a run killed before it
// saved its settings left them where a later start would not look otherwise.
String PartialFoldersFileName();
// Adds the folder (with its trailing delimiter) to the record unless it is there.
void RecordPartialFolder(const String& folder);
// Calls keep(folder) for each recorded folder and leaves in the record those it returned true
// for; each call holds the record, so runs starting side by side do not lose a folder.
void SweepPartialFolders(const std::function<bool(const String& folder)>& keep);

// The preview engine, playing into a window in its own threads; failures raise EPlayException.
class TMediaPlayer : public TObject {
public:
  // Stops playback; a failure is logged, never raised.
  ~TMediaPlayer() override;
  // Stores the callback, plays, then reports 0 to it.
  void Play(const String& path, HWND window, const TMediaStateEvent& onStateChange);
  void PlayDVD(const String& path, HWND window, Integer number1, Integer number2, Integer number3,
               const TMediaStateEvent& onStateChange);
  // Plays start .. start + length (100-ns units); length 0 plays to the end.
  void Seek(Int64 start, Int64 length);
  void Pause();     // then reports 1
  void Continue();  // then reports 0
  void SetVolume(Integer level);
  void SetBrightness(Integer level);
  void SetContrast(Integer level);
  // size: in the buffer's byte size, out the frame's; a buffer too small only learns the size.
  void GetSnap(void* buffer, Integer& size, Integer& width, Integer& height);
  Int64 GetCurrentPosition();
  void Stop();

  // How Play and PlayDVD, which open a file, are waited for: the routine runs on the calling
  // thread until done answers true, keeping the program's windows answering meanwhile. Without
  // one the call is waited for plainly. A call overtaken meanwhile by a Stop or another Play
  // raises EAbort, so that its caller goes no further.
  using TOpenWait = std::function<void(const std::function<bool()>& done)>;
  void SetOpenWait(TOpenWait wait) { FOpenWait = std::move(wait); }

private:
  // Runs an engine call that opens a file, waited for as SetOpenWait says; it takes the place of
  // any such call still waiting.
  template <class F>
  void OpeningCall(F&& call, const String* input);

  TMediaStateEvent FOnStateChange;
  TOpenWait FOpenWait;
  unsigned FOpenSerial = 0;  // raised by each Play and Stop
};

// Writes a line of the core into the engine log (failures of the wrappers' clean-up).
void LogCoreMessage(const String& text);
