// The main window: the ribbon's file, edit and help commands, the file list, the preview, the
// output folder and the profile.
#pragma once

#include "Forms.h"
#include "ObserverWindow.h"

class TImage;
class TPanel;
class TLabel;
class TTimer;
class TcxTextEdit;
class TcxComboBox;
class TcxButton;
class TFrameFileList;
class TFormOSetting;
class TPlayContext;
class TVideoInfo;

class TFormMain : public TForm, public TObserverWindow {
  VC_DECLARE_CLASS(TFormMain, TForm)
public:
  explicit TFormMain(TComponent* AOwner);
  ~TFormMain() override;

  // The output folder of the task list into the output edit.
  void ObserverUpdate() override;

  // Layout handlers.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void BrowseOutDir(TObject* Sender);
  void HelpClick(TObject* Sender);
  void ShowAdvance(TObject* Sender);
  void ShowAbout(TObject* Sender);
  void ConvertVideo(TObject* Sender);
  void cbProfileChange(TObject* Sender);
  // File commands and the preview.
  void AddVideo(TObject* Sender);
  void DeleteVideo(TObject* Sender);
  void ClearVideo(TObject* Sender);
  void FrameFileListFileListDblClick(TObject* Sender);
  void TimerUpdatePosTimer(TObject* Sender);
  // Fills in the lengths measured since the last look, and how far the others got.
  void ScanTimerTimer(TObject* Sender);
  void ImagePosMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ImagePosMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void ImagePosMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // A press on the position bar puts the marker there and drags it from there.
  void ImageBarMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ImageBarMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void ImageBarMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ImagePlayClick(TObject* Sender);
  void ImagePauseClick(TObject* Sender);
  // The clip editor's openers.
  void ShowEffectEdit(TObject* Sender);
  void ShowTrimEdit(TObject* Sender);
  void ShowCropEdit(TObject* Sender);

  // The preview's state: 0 playing, 1 paused, 2 idle.
  void PlayerStateChanged(Integer State);
  void MovePosMarker(Integer X);
  // Fills the profile combo from the catalog.
  void FillProfiles();
  // Starts the updater through the shell (once, from FormCreate), with these arguments.
  void LaunchUpdater();
  String UpdaterParameters();
  // The editor's hand-over of the selected entry.
  void FillPlayContext(TPlayContext* Context);

  // Components.
  TImage* ImagePlayerBG = nullptr;
  TPanel* PanelPlay = nullptr;
  TImage* ImageBar = nullptr;
  TImage* ImagePos = nullptr;
  TImage* ImagePlay = nullptr;
  TImage* ImagePause = nullptr;
  TLabel* lblName = nullptr;
  TLabel* lblLength = nullptr;
  TLabel* lblSize = nullptr;
  TTimer* TimerUpdatePos = nullptr;
  TcxTextEdit* edtOutDir = nullptr;
  TcxComboBox* cbProfile = nullptr;
  TcxButton* Browse = nullptr;
  TcxButton* Advance = nullptr;
  TcxButton* Convert = nullptr;
  TFrameFileList* FrameFileList = nullptr;

  Int64 PreviewDuration() const { return FPreviewDuration; }
  // Looks at the lengths being measured while any is.
  TTimer* ScanTimer() const { return FScanTimer; }
  bool DraggingPos() const { return FDraggingPos; }

protected:
  void Dispatch(TMessage& Message) override;

private:
  // The selected entry of the file list, -1 when none.
  Integer SelectedIndex() const;
  void OpenEditor(Integer Page);
  // Stops the player and leaves the preview idle.
  void StopPreview();
  // False, after telling the user, while the length of the entry (of any entry for -1) is still
  // being measured: a conversion or a trim needs it.
  bool LengthKnown(Integer Index);
  TTimer* FScanTimer = nullptr;

  Int64 FPreviewDuration = 0;
  // The entry being previewed, until the preview goes idle.
  const TVideoInfo* FPreviewInfo = nullptr;
  bool FDraggingPos = false;
  // The end of the preview stops the player once; the preview then goes idle.
  bool FPreviewEnded = false;
  // The profile combo is being filled: its change is not the user's choice.
  bool FFillingProfiles = false;
  bool FAttached = false;
  // The desktop asked to close the window while a batch converted.
  bool FCloseAsked = false;
};

// The settings dialog, created by the main window.
extern TFormOSetting* FormOSetting;
extern TFormMain* FormMain;

// Where the program looks for what it ships beside itself ("update.exe", "unins000.exe",
// "help.chm"): the executable's folder by default; tests put it elsewhere.
String AppFolder();
void SetAppFolder(const String& Folder);
