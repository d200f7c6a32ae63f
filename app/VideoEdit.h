// The clip editor: one entry's effects, trim range and crop rectangle, edited while the clip plays
// in the editor's own video panel. OK writes the edits into the entry's task; Cancel leaves it.
#pragma once

#include "Convert.h"
#include "ExtCtrls.h"
#include "Forms.h"
#include "RzBmpBtn.h"
#include "RzEdit.h"
#include "RzPanel.h"
#include "RzRadChk.h"
#include "RzSpnEdt.h"
#include "RzTabs.h"
#include "RzTrkBar.h"
#include "SeekBar.h"
#include "StdCtrls.h"

// What the opener hands the editor for one opening; created and freed by the opener.
class TPlayContext : public TObject {
public:
  String FileName;
  bool HasVideo = false;
  Integer Width = 0, Height = 0;  // source frame size
  Int64 TimeOffset = 0;           // clip start inside its source (100-ns)
  Int64 Duration = 0;             // source duration (100-ns)
  TTaskInfo* Task = nullptr;      // edited in place, not owned
};

// The selection window reports the user's rectangle with this message; wParam points to four
// int32 values left, top, right, bottom in the window's pixels.
constexpr UINT WM_SELRECT_CHANGED = 1124;

class TFormVideoEdit : public TForm {
  VC_DECLARE_CLASS(TFormVideoEdit, TForm)
public:
  explicit TFormVideoEdit(TComponent* AOwner);
  ~TFormVideoEdit() override;

  TPanel* PanelPlay = nullptr;
  TPanel* PanelCrop = nullptr;
  // holds the pause and play pictures for the keyboard: Space clicks the one shown
  TPanel* PanelPlayPause = nullptr;
  TImage* ImagePause = nullptr;
  TImage* ImagePlay = nullptr;
  TframSeekBar* RangeSlider = nullptr;
  TButton* ButtonOK = nullptr;
  TButton* ButtonCancel = nullptr;
  TTimer* TimerUpdatePos = nullptr;
  TTimer* tmrUpdateCrop = nullptr;
  TRzPageControl* pgcClip = nullptr;
  TRzTabSheet* tshVideo = nullptr;
  TRzTabSheet* tshTrim = nullptr;
  TRzTabSheet* tshCrop = nullptr;
  TRzGroupBox* RzGroupBox1 = nullptr;
  TRzGroupBox* RzGroupBox2 = nullptr;
  TLabel* lblBrightness = nullptr;
  TLabel* lblContrast = nullptr;
  TLabel* lblVolume = nullptr;
  TRzTrackBar* trbBrightness = nullptr;
  TRzTrackBar* trbContrast = nullptr;
  TRzTrackBar* trbVolume = nullptr;
  TRzBmpButton* btnResetEffect = nullptr;
  TRzCheckBox* chkFlip = nullptr;
  TRzCheckBox* chkApplyChapterEffect = nullptr;
  TRzMaskEdit* edtStart = nullptr;
  TRzMaskEdit* edtEnd = nullptr;
  TRzMaskEdit* edtLength = nullptr;
  TRzBmpButton* btnStartApply = nullptr;
  TRzBmpButton* btnEndApply = nullptr;
  TRzBmpButton* btnResetTrim = nullptr;
  TComboBox* cbLetterBox = nullptr;
  TRzSpinEdit* speTop = nullptr;
  TRzSpinEdit* speLeft = nullptr;
  TRzSpinEdit* speRight = nullptr;
  TRzSpinEdit* speBottom = nullptr;
  TRzBmpButton* btnCropReset = nullptr;
  TRzCheckBox* chkApplyChapterCrop = nullptr;
  TRzGroupBox* gbxCropInfo = nullptr;

  // Plays the context's clip (its disc title when the task names one) into PanelPlay and fills
  // every page from its task.
  void LoadClip(TMediaPlayer* Player, TPlayContext* Context);
  void OpenClip(TMediaPlayer* Player, TPlayContext* Context, bool FromDVD);
  void ShowEffectPage();
  void ShowTrimPage();
  void ShowCropPage();
  // The player's state callback: 0 playing, 1 paused.
  void PlayerStateChanged(Integer State);

  // Range slider handlers (milliseconds).
  void PositionPressed(TObject* Sender, double Position);
  void PositionReleased(TObject* Sender, double Position);
  void SelectionPressed(TObject* Sender, double SelStart, double SelEnd, double Position);
  void SelectionMoved(TObject* Sender, double SelStart, double SelEnd, double Position);
  void SelectionReleased(TObject* Sender, double SelStart, double SelEnd, double Position);
  void HandlePressed(TObject* Sender, Integer Handle, double SelStart, double SelEnd);
  void HandleMoved(TObject* Sender, Integer Handle, double SelStart, double SelEnd);
  void HandleReleased(TObject* Sender, Integer Handle, double SelStart, double SelEnd);

  // Layout handlers.
  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void TimerUpdatePosTimer(TObject* Sender);
  void btnStartEndApplyClick(TObject* Sender);
  void btnResetTrimClick(TObject* Sender);
  void btnResetEffectClick(TObject* Sender);
  void trbVolumeChange(TObject* Sender);
  void trbBrightnessChange(TObject* Sender);
  void trbContrastChange(TObject* Sender);
  void edtStartValidateError(TObject* Sender, String& Error);
  void ButtonOKClick(TObject* Sender);
  void ImagePlayClick(TObject* Sender);
  void ImagePauseClick(TObject* Sender);
  void PanelPlayPauseEnter(TObject* Sender);
  void PanelPlayPauseExit(TObject* Sender);
  void PanelPlayPauseKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  // Crop view.
  void CropChange(TObject* Sender);
  void HandleSelRectChanged(TMessage& Message);
  void btnCropResetClick(TObject* Sender);
  void tmrUpdateCropTimer(TObject* Sender);
  void pgcClipChanging(TObject* Sender, Integer NewIndex, bool& AllowChange);

  // Display pixels per source pixel of the crop view; 0 while no selection window is made.
  double Scale() const { return FScale; }
  const String& SnapFileName() const { return FSnapFileName; }
  Integer SnapCapacity() const { return FSnapCapacity; }
  bool HasSelectionWindow() const { return FSelWindow; }

protected:
  void Dispatch(TMessage& Message) override;

private:
  void SetupCrop();
  void SetTimeEdits(Int64 StartMs, Int64 EndMs);
  void SeekSelection(double SelStart, double SelEnd);
  // The trim range in the time edits, in milliseconds; false (and the reason shown) for a time
  // that is not one or a range that is empty or not within the clip.
  bool TrimRange(Int64& Start, Int64& End);
  // Shows and plays Start .. End (milliseconds).
  void ApplyTrim(Int64 Start, Int64 End);
  // The crop rectangle of the spin edits in the selection window's pixels.
  void SendCropRect();
  bool ClipHasVideo() const { return FContext && FContext->HasVideo && FSelWindow; }

  double FScale = 0;
  void* FSnapBuffer = nullptr;
  Integer FSnapCapacity = 0;
  String FSnapFileName;
  TMediaPlayer* FPlayer = nullptr;
  TPlayContext* FContext = nullptr;
  bool FSelWindow = false;  // the selection window of this opening exists
};

extern TFormVideoEdit* FormVideoEdit;
