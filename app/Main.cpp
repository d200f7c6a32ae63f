/*
 * Runs the main window: it fills VideoList from chosen files, previews the selected one through
 * MediaPlayer, and passes the chosen profile and output folder on to Formats and VideoList.
 * FormCreate builds the settings dialog and the scan timer before it attaches the observers, and
 * FormDestroy detaches them before it frees the dialog. PlayerStateChanged switches the play and
 * pause buttons, fed by the player's callback and by direct calls. Two timers drive the rest:
 * TimerUpdatePos moves the marker along the bar during play, and FScanTimer fills in lengths while
 * files are being measured.
 */
#include "Main.h"

#include "FileList.h"
#include "OSetting.h"

#include "Global.h"
#include "GlobalFun.h"

#include "Dialogs.h"
#include "ExtCtrls.h"
#include "ShellAPI.h"
#include "StdCtrls.h"
#include "cxButtons.h"
#include "cxDropDownEdit.h"
#include "cxListView.h"
#include "cxShellBrowserDialog.h"
#include "cxTextEdit.h"

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

TFormMain* FormMain = nullptr;
TFormOSetting* FormOSetting = nullptr;

namespace {

String& AppFolderSetting() {
  static String folder;
  return folder;
}

// Round to the nearest integer, halves to the even neighbour.
Integer RoundEven(double v) { return Integer(std::nearbyint(v)); }

}  // namespace

String AppFolder() {
  // Both branches end in a path delimiter, so callers append a file name directly, as in
  // AppFolder() + "help.chm".
  return AppFolderSetting().empty() ? ExtractFilePath(ParamStr(0)) : IncludeTrailingPathDelimiter(AppFolderSetting());
}

void SetAppFolder(const String& Folder) { AppFolderSetting() = Folder; }

VC_IMPLEMENT_CLASS(TFormMain) {
  using T = TFormMain;
  c.Field("ImagePlayerBG", &T::ImagePlayerBG);
  c.Field("PanelPlay", &T::PanelPlay);
  c.Field("ImageBar", &T::ImageBar);
  c.Field("ImagePos", &T::ImagePos);
  c.Field("ImagePlay", &T::ImagePlay);
  c.Field("ImagePause", &T::ImagePause);
  c.Field("lblName", &T::lblName);
  c.Field("lblLength", &T::lblLength);
  c.Field("lblSize", &T::lblSize);
  c.Field("TimerUpdatePos", &T::TimerUpdatePos);
  c.Field("edtOutDir", &T::edtOutDir);
  c.Field("cbProfile", &T::cbProfile);
  c.Field("Browse", &T::Browse);
  c.Field("Advance", &T::Advance);
  c.Field("Convert", &T::Convert);
  c.Field("FrameFileList", &T::FrameFileList);
  c.Method("FormCreate", &T::FormCreate);
  c.Method("FormDestroy", &T::FormDestroy);
  c.Method("FormShow", &T::FormShow);
  c.Method("FormClose", &T::FormClose);
  c.Method("BrowseOutDir", &T::BrowseOutDir);
  c.Method("HelpClick", &T::HelpClick);
  c.Method("ShowAdvance", &T::ShowAdvance);
  c.Method("ShowAbout", &T::ShowAbout);
  c.Method("ConvertVideo", &T::ConvertVideo);
  c.Method("cbProfileChange", &T::cbProfileChange);
  c.Method("AddVideo", &T::AddVideo);
  c.Method("DeleteVideo", &T::DeleteVideo);
  c.Method("ClearVideo", &T::ClearVideo);
  c.Method("FrameFileListFileListDblClick", &T::FrameFileListFileListDblClick);
  c.Method("TimerUpdatePosTimer", &T::TimerUpdatePosTimer);
  c.Method("ImagePosMouseDown", &T::ImagePosMouseDown);
  c.Method("ImagePosMouseMove", &T::ImagePosMouseMove);
  c.Method("ImagePosMouseUp", &T::ImagePosMouseUp);
  c.Method("ImageBarMouseDown", &T::ImageBarMouseDown);
  c.Method("ImageBarMouseMove", &T::ImageBarMouseMove);
  c.Method("ImageBarMouseUp", &T::ImageBarMouseUp);
  c.Method("ImagePlayClick", &T::ImagePlayClick);
  c.Method("ImagePauseClick", &T::ImagePauseClick);
  c.Method("ShowEffectEdit", &T::ShowEffectEdit);
  c.Method("ShowTrimEdit", &T::ShowTrimEdit);
  c.Method("ShowCropEdit", &T::ShowCropEdit);
}

TFormMain::TFormMain(TComponent* AOwner) : TForm(AOwner) {}

TFormMain::~TFormMain() {
  if (FormMain == this) FormMain = nullptr;
}

namespace {

// While the player opens a file its window goes on answering; the engine gives up on a file
// whose disk does not answer.
void AnswerWhileOpening(const std::function<bool()>& done) {
  // The second check comes after the messages, so a file that opened meanwhile costs no further 10
  // ms; the pause keeps the wait from using up a processor.
  while (!done()) {
    Application->ProcessMessages();
    if (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace

void TFormMain::FormCreate(TObject*) {
  Application->SetTitle(ProductTitle);
  if (MediaPlayer) MediaPlayer->SetOpenWait(&AnswerWhileOpening);
  FormOSetting = CreateForm<TFormOSetting>(this);
  FillProfiles();
  // Centres the marker on the bar's height: a bar at top 100 and 11 high gives 6 (5.5 rounded to
  // even), a marker 16 high gives 8, so its top is 98.
  ImagePos->SetTop(RoundEven(ImageBar->Height() / 2.0) + ImageBar->Top() - RoundEven(ImagePos->Height() / 2.0));
  ImagePos->SetLeft(ImageBar->Left());
  FrameFileList->FileList->SetOnDblClick(TNotifyEvent(this, &TFormMain::FrameFileListFileListDblClick));
  FScanTimer = new TTimer(this);
  // Off until ObserverUpdate finds a length being measured; ScanTimerTimer turns it off again
  // after the last one.
  FScanTimer->SetEnabled(false);
  FScanTimer->SetInterval(200);
  FScanTimer->SetOnTimer(TNotifyEvent(this, &TFormMain::ScanTimerTimer));
  VideoList->Attach(FrameFileList);
  VideoList->Attach(this);
  FormOSetting->OFormat->SetFormats(Formats);
  Formats->Attach(FormOSetting->OFormat);
  FAttached = true;
  LaunchUpdater();
}

void TFormMain::FormDestroy(TObject*) {
  // A window freed while the task list and the catalog live on (a second main window in one
  // run) must not stay behind as their observer.
  if (FAttached && VideoList && Formats) {
    VideoList->Detach(FrameFileList);
    VideoList->Detach(this);
    Formats->Detach(FormOSetting->OFormat);
  }
  FAttached = false;
  // Freed only after OFormat is detached, or Formats would keep a pointer to a deleted observer.
  delete FormOSetting;
  FormOSetting = nullptr;
}

void TFormMain::FormShow(TObject*) {
  // Major version 5 and below keep the layout's sizes. Above it the window grows by 18 by 19; the
  // combo and the edit stretch by the same 18, and the three buttons move right by it.
  if (Win32MajorVersion() <= 5) return;
  SetWidth(Width() + 18);
  SetHeight(Height() + 19);
  cbProfile->SetWidth(cbProfile->Width() + 18);
  edtOutDir->SetWidth(edtOutDir->Width() + 18);
  Browse->SetLeft(Browse->Left() + 18);
  Advance->SetLeft(Advance->Left() + 18);
  Convert->SetLeft(Convert->Left() + 18);
}

void TFormMain::FormClose(TObject*, TCloseAction&) {
  if (MediaPlayer) MediaPlayer->Stop();
  TimerUpdatePos->SetEnabled(false);
}

void TFormMain::ObserverUpdate() {
  if (edtOutDir && VideoList) edtOutDir->SetText(VideoList->OutDir());
  if (FScanTimer && VideoList) FScanTimer->SetEnabled(VideoList->Measuring());
}

void TFormMain::ScanTimerTimer(TObject*) {
  // A box the program shows as it ends (the task list freed) runs a loop of its own.
  if (!VideoList) {
    FScanTimer->SetEnabled(false);
    return;
  }
  for (Integer row : VideoList->PollScans()) {
    FrameFileList->ShowLength(row);
    const TVideoInfo* info = VideoList->GetVideoInfo(row);
    // A preview may start before its length is known. Once measured, the length goes into
    // FPreviewDuration, by which TimerUpdatePosTimer and ImagePosMouseUp scale the marker.
    if (info == FPreviewInfo && !info->Scan) {
      FPreviewDuration = info->Duration;
      lblLength->SetCaption(RefTimeToText(info->Duration, true));
    }
  }
  if (!VideoList->Measuring()) FScanTimer->SetEnabled(false);
}

bool TFormMain::LengthKnown(Integer Index) {
  for (Integer i = 0; i < VideoList->GetCount(); ++i) {
    // Index 2 passes over the other rows; Index -1 looks at them all. The first entry still being
    // measured ends the loop, so the user gets one message.
    if ((Index >= 0 && i != Index) || !VideoList->GetVideoInfo(i)->Scan) continue;
    ShowInfo(Format("The length of %s is still being measured. Please wait until it is shown in the list.",
                    {ExtractFileName(VideoList->GetFileName(i))}));
    return false;
  }
  return true;
}

void TFormMain::LaunchUpdater() {
  // A missing updater starts nothing and shows nothing.
  ShellExecute(Handle(), "open", (AppFolder() + "update.exe").c_str(), UpdaterParameters().c_str(), nullptr,
               SW_SHOWNORMAL);
}

String TFormMain::UpdaterParameters() {
  const String folder = AppFolder();
  // quoted("-ver", "1.2") gives -ver "1.2", so a value with spaces stays one argument.
  auto quoted = [](const String& name, const String& value) { return name + " \"" + value + "\""; };
  // The whole handle, in lower case, as the updater reads it back.
  const String window = LowerCase(Format("%x", {Int64(reinterpret_cast<uintptr_t>(Handle()))}));
  // A window handle of 0x1A2B goes out as "$1a2b".
  String params = quoted("-url", UpdateUrl) + " " + quoted("-product", ProductFamily) + " " +
                  quoted("-ver", GetFileVersionText(ParamStr(0))) + " " +
                  quoted("-mainwnd", "$" + window) + " " +
                  quoted("-msg", ProductTitle + " Update Wizard");
  const String uninstaller = folder + "unins000.exe";
  // The silent switches sit inside the same quotes as the path, so they travel as part of the
  // value of -uninstall; without an uninstaller the argument is left out.
  if (FileExists(uninstaller)) params += " " + quoted("-uninstall", uninstaller + "/SILENT /VERYSILENT");
  return params;
}

void TFormMain::BrowseOutDir(TObject*) {
  auto dialog = std::make_unique<TcxShellBrowserDialog>(nullptr);
  if (!dialog->Execute()) return;
  VideoList->SetOutDir(dialog->Path);
  edtOutDir->SetText(dialog->Path);
}

void TFormMain::HelpClick(TObject*) {
  ShellExecute(Handle(), "open", (AppFolder() + "help.chm").c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

void TFormMain::ShowAdvance(TObject*) { FormOSetting->ShowModal(); }

void TFormMain::FillProfiles() {
  // The handler is bound after the index is set: setting it in code fires the change, which
  // would replace the advanced choices read from the settings file by the profile's defaults.
  cbProfile->Properties()->OnChange = TNotifyEvent();
  FFillingProfiles = true;
  TStrings* items = cbProfile->Properties()->Items();
  items->BeginUpdate();
  items->Clear();
  IXMLFormatsType catalog = Formats->Catalog();
  for (Integer i = 0; i < catalog.Count(); ++i) {
    TXMLFormatType f = catalog.Format(i);
    items->Add(f.Name() + " (*." + f.General().FileExt() + ")");
  }
  items->EndUpdate();
  // Items are added in catalog order, so an item's index is also its format index; cbProfileChange
  // relies on the same match.
  cbProfile->SetItemIndex(Formats->GetSelection().Format);
  FFillingProfiles = false;
  cbProfile->Properties()->OnChange = TNotifyEvent(this, &TFormMain::cbProfileChange);
}

void TFormMain::cbProfileChange(TObject*) {
  if (FFillingProfiles) return;
  // The selection is read first, so the record handed over holds defined indexes. Only another
  // profile discards the advanced choices.
  FormatSelection s = Formats->GetSelection();
  const Integer chosen = cbProfile->ItemIndex();
  if (chosen < 0 || chosen == s.Format) return;
  s.Format = chosen;
  // LoadDefaults is not told which profile to use, so the selection has to be set first.
  Formats->SetSelection(s);
  Formats->LoadDefaults();
}

// --- file commands ------------------------------------------------------------------------------

Integer TFormMain::SelectedIndex() const { return FrameFileList->SelectedIndex(); }

void TFormMain::AddVideo(TObject*) {
  auto dialog = std::make_unique<TOpenDialog>(nullptr);
  dialog->SetOptions(TOpenOptions() << ofAllowMultiSelect);
  dialog->SetTitle(Application->Title());
  dialog->SetInitialDir(VideoList->InitDir());
  dialog->SetFilter(
      "All supported media format|*.avi;*.mp4;*.mpg;*.mpeg;*.3gp;*.wmv;*.asf;*.rm;*.rmvb;*.dat;*.mov;*.flv;*.mp3;*.wav;"
      "*.m4a;*.wma|All files|*.*");
  if (!dialog->Execute()) return;
  for (Integer i = 0; i < dialog->Files()->Count(); ++i) {
    const String path = dialog->Files()->Strings(i);
    // The try is inside the loop: a file that fails is reported by name and the remaining ones are
    // still added.
    try {
      VideoList->AddFile(MediaInfo, path);
    } catch (...) {
      ShowInfo(Format("Failed to create decoder, file %s cannot be imported.", {ExtractFileName(path)}));
    }
  }
}

void TFormMain::DeleteVideo(TObject*) {
  const Integer i = SelectedIndex();
  if (i < 0) {
    ShowInfo("Please select a item");
    return;
  }
  // The preview does not outlive its entry.
  if (FPreviewInfo && VideoList->GetVideoInfo(i) == FPreviewInfo) StopPreview();
  VideoList->Delete(i);
}

void TFormMain::ClearVideo(TObject*) {
  // FPreviewInfo points to an entry of the list being cleared. Stopping first resets it, so
  // ScanTimerTimer cannot match it against a later entry at the same address.
  if (FPreviewInfo) StopPreview();
  VideoList->Clear();
}

void TFormMain::StopPreview() {
  MediaPlayer->Stop();
  // Called directly, so the controls are idle and FPreviewInfo is null on return, whether or not
  // the player reports the stop itself.
  PlayerStateChanged(2);
}

// --- preview ------------------------------------------------------------------------------------

void TFormMain::FrameFileListFileListDblClick(TObject*) {
  const Integer i = SelectedIndex();
  if (i < 0) return;
  TVideoInfo* info = VideoList->GetVideoInfo(i);
  const String path = VideoList->GetFileName(i);
  // Play can process window messages through AnswerWhileOpening while the file opens, so the
  // duration, the entry and the end flag that the handlers read are set before it.
  FPreviewDuration = info->Duration;
  FPreviewInfo = info;
  FPreviewEnded = false;
  lblName->SetCaption(ExtractFileName(path));
  lblLength->SetCaption(RefTimeToText(info->Duration, true));
  lblSize->SetCaption(Format("%d x %d", {info->Width, info->Height}));
  // The file played before is over: its position must not stop the new one while it opens.
  TimerUpdatePos->SetEnabled(false);
  MediaPlayer->Play(path, PanelPlay->Handle(), TMediaStateEvent(this, &TFormMain::PlayerStateChanged));
}

void TFormMain::PlayerStateChanged(Integer State) {
  switch (State) {
    case 0:
      PanelPlay->SetVisible(true);
      ImagePlayerBG->SetVisible(false);
      TimerUpdatePos->SetEnabled(true);
      // Also serves as the mark that something is previewed: ImageBarMouseDown tests it. Pausing
      // leaves it on, so the marker can still be dragged then.
      ImagePos->SetEnabled(true);
      ImagePlay->SetVisible(false);
      ImagePlay->SetEnabled(false);
      ImagePause->SetVisible(true);
      ImagePause->SetEnabled(true);
      break;
    case 1:
      TimerUpdatePos->SetEnabled(false);
      ImagePlay->SetVisible(true);
      ImagePlay->SetEnabled(true);
      ImagePause->SetVisible(false);
      ImagePause->SetEnabled(false);
      break;
    case 2:
      ImagePlayerBG->SetVisible(true);
      PanelPlay->SetVisible(false);
      MovePosMarker(ImageBar->Left());
      TimerUpdatePos->SetEnabled(false);
      ImagePos->SetEnabled(false);
      ImagePlay->SetVisible(true);
      ImagePause->SetVisible(false);
      // Play stays visible but disabled, as there is no file to continue; a double click in the
      // file list starts the next preview.
      ImagePlay->SetEnabled(false);
      ImagePause->SetEnabled(false);
      lblName->SetCaption(String());
      lblLength->SetCaption(String());
      lblSize->SetCaption(String());
      FPreviewInfo = nullptr;
      break;
    default: break;
  }
}

void TFormMain::TimerUpdatePosTimer(TObject*) {
  const Int64 pos = MediaPlayer->GetCurrentPosition();
  if (pos >= FPreviewDuration) {
    // The end stops the player once and leaves the preview idle, instead of stopping it again
    // on every tick.
    if (!FPreviewEnded) {
      FPreviewEnded = true;
      MediaPlayer->Stop();
    }
    PlayerStateChanged(2);
    return;
  }
  // Reached with a duration of zero or less only when the position is lower still, that is
  // negative; the division below needs a positive duration.
  if (FPreviewDuration <= 0) return;
  const double span = ImageBar->Width() - ImagePos->Width();
  // With a bar at left 10 and 210 wide and a marker 10 wide, the span is 200; at 30 of 120 seconds
  // the marker goes to 50 + 10 = 60.
  MovePosMarker(RoundEven(double(pos) / double(FPreviewDuration) * span) + ImageBar->Left());
}

void TFormMain::MovePosMarker(Integer X) {
  Integer left = X;
  if (left < ImageBar->Left()) left = ImageBar->Left();
  // The marker's left edge stops its own width short of the bar's end, which keeps the marker
  // inside: in the same measures, 10 + 210 - 10 = 210.
  const Integer right = ImageBar->Left() + ImageBar->Width() - ImagePos->Width();
  if (left > right) left = right;
  ImagePos->SetLeft(left);
}

void TFormMain::ImagePosMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  // A running timer would pull the marker back to the play position during the drag.
  TimerUpdatePos->SetEnabled(false);
  FDraggingPos = true;
}

void TFormMain::ImagePosMouseMove(TObject*, TShiftState, Integer X, Integer) {
  // X counts from the marker's own left edge, so adding it brings that edge to the pointer.
  if (FDraggingPos) MovePosMarker(ImagePos->Left() + X);
}

void TFormMain::ImagePosMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  FDraggingPos = false;
  const double span = ImageBar->Width() - ImagePos->Width();
  // The inverse of TimerUpdatePosTimer: a marker at 60 in the same measures gives 50 / 200 of 120
  // seconds, a start of 30 seconds. A bar no wider than the marker leaves no span to divide by,
  // and the start is 0.
  const Int64 start =
      span > 0 ? Int64(std::nearbyint(double(ImagePos->Left() - ImageBar->Left()) / span * double(FPreviewDuration)))
               : 0;
  // Cleared so that reaching the end after the seek stops the player once more.
  FPreviewEnded = false;
  MediaPlayer->Seek(start, 0);
  TimerUpdatePos->SetEnabled(true);
}

void TFormMain::ImageBarMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (!ImagePos->Enabled()) return;  // nothing is previewed
  ImagePosMouseDown(Sender, Button, Shift, X, Y);
  ImageBarMouseMove(Sender, Shift, X, Y);
}

void TFormMain::ImageBarMouseMove(TObject*, TShiftState, Integer X, Integer) {
  // X counts from the bar's left edge here; taking off half the marker's width centres it on the
  // pointer, as in 10 + 100 - 5 = 105.
  if (FDraggingPos) MovePosMarker(ImageBar->Left() + X - ImagePos->Width() / 2);
}

void TFormMain::ImageBarMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // A press that began no drag, as when nothing is previewed, must not seek on its release.
  if (FDraggingPos) ImagePosMouseUp(Sender, Button, Shift, X, Y);
}

void TFormMain::ImagePlayClick(TObject*) {
  FPreviewEnded = false;
  MediaPlayer->Continue();
}

void TFormMain::ImagePauseClick(TObject*) { MediaPlayer->Pause(); }
