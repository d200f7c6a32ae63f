/*
 * Lets the user adjust one clip while it plays: its effects, trim range and crop rectangle.
 * OpenClip keeps the player and context it is given and fills the controls from the task; the
 * handlers then work on the controls and the player, and only ButtonOKClick writes to the task.
 * Times in the task, context and player count 10000 units to the millisecond and include
 * TimeOffset, while the edits and the slider count milliseconds from the clip's start. FSelWindow
 * and FScale tell whether cropping is possible and how frame pixels map to panel pixels.
 */
#include "VideoEdit.h"

#include "GlobalFun.h"
#include "SelRectLibrary.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

TFormVideoEdit* FormVideoEdit = nullptr;

namespace {

// Nearest integer, halves to the even neighbour.
Int64 RoundToInt64(double Value) { return static_cast<Int64>(std::nearbyint(Value)); }

// a / b rounded to the nearest integer, halves to even, in whole numbers (b > 0).
Int64 RoundDiv(Int64 a, Int64 b) {
  Int64 q = a / b, r = a % b;
  // Division truncates towards zero, so a negative remainder is first moved to the floor: -25000 /
  // 10000 gives q -2 and r -5000, which become -3 and 5000.
  if (r < 0) {
    --q;
    r += b;
  }
  // An exact half moves up only from an odd quotient: 15000 / 10000 becomes 2, 25000 / 10000 stays
  // 2, and the -3 above becomes -2.
  if (2 * r > b || (2 * r == b && (q & 1))) ++q;
  return q;
}

String MsText(Int64 Ms) { return MsToTimeText(Ms, true); }

}  // namespace

// Publishes the components and handlers under the names by which the layout finds them. A name
// changed here has to change in the layout too.
VC_IMPLEMENT_CLASS(TFormVideoEdit) {
  using T = TFormVideoEdit;
  c.Field("PanelPlay", &T::PanelPlay);
  c.Field("PanelCrop", &T::PanelCrop);
  c.Field("PanelPlayPause", &T::PanelPlayPause);
  c.Field("ImagePause", &T::ImagePause);
  c.Field("ImagePlay", &T::ImagePlay);
  c.Field("RangeSlider", &T::RangeSlider);
  c.Field("ButtonOK", &T::ButtonOK);
  c.Field("ButtonCancel", &T::ButtonCancel);
  c.Field("TimerUpdatePos", &T::TimerUpdatePos);
  c.Field("tmrUpdateCrop", &T::tmrUpdateCrop);
  c.Field("pgcClip", &T::pgcClip);
  c.Field("tshVideo", &T::tshVideo);
  c.Field("tshTrim", &T::tshTrim);
  c.Field("tshCrop", &T::tshCrop);
  c.Field("RzGroupBox1", &T::RzGroupBox1);
  c.Field("RzGroupBox2", &T::RzGroupBox2);
  c.Field("lblBrightness", &T::lblBrightness);
  c.Field("lblContrast", &T::lblContrast);
  c.Field("lblVolume", &T::lblVolume);
  c.Field("trbBrightness", &T::trbBrightness);
  c.Field("trbContrast", &T::trbContrast);
  c.Field("trbVolume", &T::trbVolume);
  c.Field("btnResetEffect", &T::btnResetEffect);
  c.Field("chkFlip", &T::chkFlip);
  c.Field("chkApplyChapterEffect", &T::chkApplyChapterEffect);
  c.Field("edtStart", &T::edtStart);
  c.Field("edtEnd", &T::edtEnd);
  c.Field("edtLength", &T::edtLength);
  c.Field("btnStartApply", &T::btnStartApply);
  c.Field("btnEndApply", &T::btnEndApply);
  c.Field("btnResetTrim", &T::btnResetTrim);
  c.Field("cbLetterBox", &T::cbLetterBox);
  c.Field("speTop", &T::speTop);
  c.Field("speLeft", &T::speLeft);
  c.Field("speRight", &T::speRight);
  c.Field("speBottom", &T::speBottom);
  c.Field("btnCropReset", &T::btnCropReset);
  c.Field("chkApplyChapterCrop", &T::chkApplyChapterCrop);
  c.Field("gbxCropInfo", &T::gbxCropInfo);
  c.Method("FormCreate", &T::FormCreate);
  c.Method("FormDestroy", &T::FormDestroy);
  c.Method("FormClose", &T::FormClose);
  c.Method("TimerUpdatePosTimer", &T::TimerUpdatePosTimer);
  c.Method("btnStartEndApplyClick", &T::btnStartEndApplyClick);
  c.Method("btnResetTrimClick", &T::btnResetTrimClick);
  c.Method("btnResetEffectClick", &T::btnResetEffectClick);
  c.Method("trbVolumeChange", &T::trbVolumeChange);
  c.Method("trbBrightnessChange", &T::trbBrightnessChange);
  c.Method("trbContrastChange", &T::trbContrastChange);
  c.Method("edtStartValidateError", &T::edtStartValidateError);
  c.Method("ButtonOKClick", &T::ButtonOKClick);
  c.Method("ImagePlayClick", &T::ImagePlayClick);
  c.Method("ImagePauseClick", &T::ImagePauseClick);
  c.Method("PanelPlayPauseEnter", &T::PanelPlayPauseEnter);
  c.Method("PanelPlayPauseExit", &T::PanelPlayPauseExit);
  c.Method("PanelPlayPauseKeyDown", &T::PanelPlayPauseKeyDown);
  c.Method("CropChange", &T::CropChange);
  c.Method("btnCropResetClick", &T::btnCropResetClick);
  c.Method("tmrUpdateCropTimer", &T::tmrUpdateCropTimer);
  c.Method("pgcClipChanging", &T::pgcClipChanging);
}

// The classes the editor's layout names beyond the control families'.
void RegisterVideoEditClasses() {
  for (TClass c : {TframSeekBar::StaticClass(), TPanel::StaticClass(), TImage::StaticClass(), TTimer::StaticClass(),
                   TButton::StaticClass(), TLabel::StaticClass(), TComboBox::StaticClass()})
    if (!GetClass(c->ClassName)) RegisterClass(c);
}

// The classes are registered here, ahead of FormCreate, which already uses the components made
// from the layout.
TFormVideoEdit::TFormVideoEdit(TComponent* AOwner) : TForm(AOwner) { RegisterVideoEditClasses(); }

TFormVideoEdit::~TFormVideoEdit() {
  // FormDestroy may have freed the buffer already; it leaves a null pointer, and freeing null does
  // nothing.
  std::free(FSnapBuffer);
  FSnapBuffer = nullptr;
  FSnapCapacity = 0;
  // The snapshot file is ours alone: nobody reads it once the editor is gone.
  if (!FSnapFileName.empty()) ::unlink(FSnapFileName.c_str());
}

// ---- life -------------------------------------------------------------------------------------

void TFormVideoEdit::FormCreate(TObject*) {
  // One file name serves the window's whole life: each crop tick overwrites the file, and the
  // destructor removes it.
  FSnapFileName = GetTempFileNameByPrefix("snap");
  FSnapBuffer = nullptr;
  FSnapCapacity = 0;
  cbLetterBox->SetItemIndex(0);
  RangeSlider->SetDoubleBuffered(true);
  RangeSlider->OnPositionDown = TSeekPositionEvent(this, &TFormVideoEdit::PositionPressed);
  RangeSlider->OnPositionUp = TSeekPositionEvent(this, &TFormVideoEdit::PositionReleased);
  RangeSlider->OnSelectionDown = TSeekSelectionEvent(this, &TFormVideoEdit::SelectionPressed);
  RangeSlider->OnSelectionMove = TSeekSelectionEvent(this, &TFormVideoEdit::SelectionMoved);
  RangeSlider->OnSelectionUp = TSeekSelectionEvent(this, &TFormVideoEdit::SelectionReleased);
  RangeSlider->OnHandleDown = TSeekHandleEvent(this, &TFormVideoEdit::HandlePressed);
  RangeSlider->OnHandleMove = TSeekHandleEvent(this, &TFormVideoEdit::HandleMoved);
  RangeSlider->OnHandleUp = TSeekHandleEvent(this, &TFormVideoEdit::HandleReleased);
  // A neutral range until OpenClip sets the clip's own. The arguments are minimum, maximum,
  // selection start, selection end and position, in milliseconds.
  RangeSlider->Setup(0, 1000, 0, 1000, 0);
  RangeSlider->SetPartsEnabled(true);
  RangeSlider->SetActive(true);
}

void TFormVideoEdit::FormDestroy(TObject*) {
  std::free(FSnapBuffer);
  FSnapBuffer = nullptr;
  FSnapCapacity = 0;
}

void TFormVideoEdit::FormClose(TObject*, TCloseAction&) {
  // The timers stop before the player, so no later tick seeks in it or asks it for a picture.
  TimerUpdatePos->SetEnabled(false);
  tmrUpdateCrop->SetEnabled(false);
  if (FPlayer) FPlayer->Stop();
  if (FSelWindow) {
    SelRectLibrary().SCDestroySelrectWnd();
    // Cleared along with the window, so that it is destroyed once and the next opening makes a new
    // one.
    FSelWindow = false;
  }
}

// ---- opening ----------------------------------------------------------------------------------

void TFormVideoEdit::LoadClip(TMediaPlayer* Player, TPlayContext* Context) {
  // A DvdNumber1 of 0 or more marks a clip that is played from a DVD.
  OpenClip(Player, Context, Context->Task->DvdNumber1 >= 0);
}

void TFormVideoEdit::OpenClip(TMediaPlayer* Player, TPlayContext* Context, bool FromDVD) {
  // Both pointers are kept for the handlers and are not freed here, so they must stay valid as
  // long as the window works on this clip.
  FPlayer = Player;
  FContext = Context;
  TTaskInfo* task = Context->Task;
  // A window left on the Crop page by the last opening goes back to the picture first.
  if (pgcClip->ActivePageIndex() == 2) pgcClip->SetActivePageIndex(1);
  PanelPlay->SetVisible(true);
  PanelCrop->SetVisible(false);
  if (FSelWindow) {
    SelRectLibrary().SCDestroySelrectWnd();
    FSelWindow = false;
  }
  // Zero means that no frame is mapped to the panel: SendCropRect and HandleSelRectChanged do
  // nothing until SetupCrop finds a scale.
  FScale = 0;

  TMediaStateEvent onState(this, &TFormVideoEdit::PlayerStateChanged);
  if (FromDVD)
    Player->PlayDVD(Context->FileName, PanelPlay->Handle(), task->DvdNumber1, task->DvdNumber2, task->DvdNumber3, onState);
  else
    Player->Play(Context->FileName, PanelPlay->Handle(), onState);
  // Seek takes a start and a length, not an end. The task's times already include TimeOffset and
  // go to the player unchanged.
  Player->Seek(task->TrimStart, task->TrimEnd - task->TrimStart);

  // The bars may already show these values from the last opening, and then would tell the player
  // nothing: set them quietly and hand all three to the player once.
  TNotifyEvent volume = trbVolume->OnChange(), brightness = trbBrightness->OnChange(), contrast = trbContrast->OnChange();
  trbVolume->SetOnChange(nullptr);
  trbBrightness->SetOnChange(nullptr);
  trbContrast->SetOnChange(nullptr);
  trbVolume->SetPosition(task->Volume);
  trbBrightness->SetPosition(task->Brightness);
  trbContrast->SetPosition(task->Contrast);
  trbVolume->SetOnChange(volume);
  trbBrightness->SetOnChange(brightness);
  trbContrast->SetOnChange(contrast);
  // Called by hand, each handler refreshes its caption and passes its value to the player.
  trbVolumeChange(trbVolume);
  trbBrightnessChange(trbBrightness);
  trbContrastChange(trbContrast);

  // The offset is taken off so that the clip starts at zero in the edits. The length needs no such
  // step, as both ends contain the offset.
  edtStart->SetText(RefTimeToText(task->TrimStart - Context->TimeOffset, true));
  edtEnd->SetText(RefTimeToText(task->TrimEnd - Context->TimeOffset, true));
  edtLength->SetText(RefTimeToText(task->TrimEnd - task->TrimStart, true));

  // Converted to whole milliseconds: with a TimeOffset of 5000000, a TrimStart of 35000000 becomes
  // 3000. The marker starts at the selection's start.
  RangeSlider->Setup(0, RoundDiv(Context->Duration - Context->TimeOffset, 10000),
                     RoundDiv(task->TrimStart - Context->TimeOffset, 10000),
                     RoundDiv(task->TrimEnd - Context->TimeOffset, 10000),
                     RoundDiv(task->TrimStart - Context->TimeOffset, 10000));

  if (Context->HasVideo) {
    SetupCrop();
    tshVideo->SetTabEnabled(true);
    tshTrim->SetTabEnabled(true);
    // Without a frame size there is nothing to place a rectangle on.
    tshCrop->SetTabEnabled(FSelWindow);
  } else {
    // Without a picture there is nothing to brighten or crop, and the Trim page alone stays open
    // to the user.
    tshVideo->SetTabEnabled(false);
    tshCrop->SetTabEnabled(false);
    tshTrim->SetTabEnabled(true);
  }
}

void TFormVideoEdit::SetupCrop() {
  Integer w = FContext->Width, h = FContext->Height;
  // FSelWindow stays false here, and OpenClip then keeps the Crop tab disabled.
  if (w <= 0 || h <= 0) return;
  const TSelRectLibrary& sel = SelRectLibrary();
  double pw = PanelPlay->Width(), ph = PanelPlay->Height();
  double rw = pw / w, rh = ph / h;
  HINSTANCE instance = GetModuleHandle(nullptr);
  // The frame is fitted into the panel with its proportions kept, and the smaller ratio decides.
  // Here the height fills the panel and the margins lie left and right: a panel of 400x300 and a
  // frame of 800x1200 give ratios 0.5 and 0.25, a margin of 100 and a window 200 wide.
  if (rw > rh) {
    Integer m = static_cast<Integer>(std::llabs(RoundToInt64((pw - w * rh) / 2)));
    sel.SCCreateSelrectWnd(PanelCrop->Handle(), instance, m, 0, Integer(pw) - 2 * m, Integer(ph));
    FScale = rh;
  } else {
    // The width fills the panel and the margins lie above and below: a frame of 1600x800 in a
    // panel of 400x300 has the scale 0.25, a margin of 50 and a window 200 high.
    Integer m = static_cast<Integer>(std::llabs(RoundToInt64((ph - h * rw) / 2)));
    sel.SCCreateSelrectWnd(PanelCrop->Handle(), instance, 0, m, Integer(pw), Integer(ph) - 2 * m);
    FScale = rw;
  }
  FSelWindow = true;
  // Changes the user makes in the selection window come back to this form as WM_SELRECT_CHANGED,
  // which Dispatch picks out.
  sel.SCSetMSGWnd(Handle());
  sel.SCSetMSGRectID(WM_SELRECT_CHANGED);
  // The limits come before the values, because a value above the limit of the last clip would be
  // clamped to it.
  speLeft->SetMax(w);
  speRight->SetMax(w);
  speTop->SetMax(h);
  speBottom->SetMax(h);
  const TRect& crop = FContext->Task->CropRect;
  speTop->SetValue(crop.top);
  speLeft->SetValue(crop.left);
  speRight->SetValue(crop.right);
  speBottom->SetValue(crop.bottom);
  // With the form as sender the check of a single side is skipped, and the whole rectangle is sent
  // even if none of the four values changed.
  CropChange(this);
  // The combo is OK's source of the task's choice: it shows this task's, not the last opening's.
  const Integer zoom = FContext->Task->AspectChoice;
  // A stored choice outside the list shows the first entry.
  cbLetterBox->SetItemIndex(zoom >= 0 && zoom < cbLetterBox->Items()->Count() ? zoom : 0);
}

// Page 0 holds the effects, 1 the trim range and 2 the crop view. A clip without video, or no clip
// at all, opens on the Trim page.
void TFormVideoEdit::ShowEffectPage() {
  pgcClip->SetActivePageIndex(FContext && FContext->HasVideo ? 0 : 1);
}

void TFormVideoEdit::ShowTrimPage() { pgcClip->SetActivePageIndex(1); }

// Falls back to the Trim page when the clip has no selection window.
void TFormVideoEdit::ShowCropPage() {
  if (FSelWindow) {
    pgcClip->SetActivePageIndex(2);
    tmrUpdateCrop->SetEnabled(true);
  } else {
    pgcClip->SetActivePageIndex(1);
  }
}

// Swaps the playing picture for the crop view and back, and lets the snapshot timer run only while
// the crop view is shown. It is called before the page changes, so ActivePageIndex still names the
// page being left.
void TFormVideoEdit::pgcClipChanging(TObject*, Integer NewIndex, bool& AllowChange) {
  AllowChange = true;
  if (NewIndex == 2) {
    if (!FSelWindow) return;
    PanelPlay->SetVisible(false);
    PanelCrop->SetVisible(true);
    tmrUpdateCrop->SetEnabled(true);
  } else if (pgcClip->ActivePageIndex() == 2) {
    PanelPlay->SetVisible(true);
    PanelCrop->SetVisible(false);
    tmrUpdateCrop->SetEnabled(false);
  }
}

// ---- playback ---------------------------------------------------------------------------------

void TFormVideoEdit::PlayerStateChanged(Integer State) {
  // State 0 means playing and 1 means halted; other values change nothing. The visible picture is
  // the action on offer, and PanelPlayPauseKeyDown relies on it to choose between pause and play.
  if (State == 0) {
    TimerUpdatePos->SetEnabled(true);
    ImagePlay->SetVisible(false);
    ImagePause->SetVisible(true);
  } else if (State == 1) {
    TimerUpdatePos->SetEnabled(false);
    ImagePlay->SetVisible(true);
    ImagePause->SetVisible(false);
  }
}

// Both clicks need the player that OpenClip has set.
void TFormVideoEdit::ImagePlayClick(TObject*) { FPlayer->Continue(); }
void TFormVideoEdit::ImagePauseClick(TObject*) { FPlayer->Pause(); }

namespace {
// The panel's picture of the focus mark: a dotted frame round the pause and play pictures.
TImage* FocusMarkOf(TPanel* Panel) {
  // The mark is made at the first call and found by its name afterwards. The panel owns it and
  // frees it.
  for (Integer i = 0; i < Panel->ControlCount(); ++i)
    if (auto* image = dynamic_cast<TImage*>(Panel->Controls(i)); image && image->Name() == "ImageFocusMark") return image;
  auto* mark = new TImage(Panel);
  mark->SetName("ImageFocusMark");
  mark->SetParent(Panel);
  mark->SetBounds(0, 0, Panel->ClientWidth(), Panel->ClientHeight());
  // Behind the play and pause pictures, so that it neither covers them nor takes their clicks.
  mark->SendToBack();
  TBitmap picture;
  picture.SetSize(Panel->ClientWidth(), Panel->ClientHeight());
  // The ground is painted in the panel's own colour, so that only the dotted frame stands out.
  picture.Canvas()->Brush()->SetColor(Panel->Color());
  picture.Canvas()->FillRect(TRect{0, 0, Panel->ClientWidth(), Panel->ClientHeight()});
  picture.Canvas()->Font()->SetColor(clWindowText);
  picture.Canvas()->DrawFocusRect(TRect{0, 0, Panel->ClientWidth(), Panel->ClientHeight()});
  mark->Picture()->SetBitmap(&picture);
  return mark;
}
}  // namespace

void TFormVideoEdit::PanelPlayPauseEnter(TObject*) { FocusMarkOf(PanelPlayPause)->SetVisible(true); }

void TFormVideoEdit::PanelPlayPauseExit(TObject*) {
  FocusMarkOf(PanelPlayPause)->SetVisible(false);
  PanelPlayPause->Invalidate();
}

void TFormVideoEdit::PanelPlayPauseKeyDown(TObject*, Word& Key, TShiftState Shift) {
  if (Key != VK_SPACE || !Shift.Empty()) return;
  // A zero key tells the caller that the key press has been used up.
  Key = 0;
  if (ImagePause->Visible())
    ImagePauseClick(ImagePause);
  else if (ImagePlay->Visible())
    ImagePlayClick(ImagePlay);
}

void TFormVideoEdit::TimerUpdatePosTimer(TObject*) {
  if (!FPlayer || !FContext) return;
  // Counted from the clip's start, as the slider is. The division by 10000.0 keeps fractions of a
  // millisecond for the marker.
  Int64 p = FPlayer->GetCurrentPosition() - FContext->TimeOffset;
  RangeSlider->SetPosition(p / 10000.0);
  // An empty or reversed range has no end to loop at: seeking back every tick would hold the
  // preview on its first frame.
  Int64 s = TimeTextToMs(edtStart->Text()), e = TimeTextToMs(edtEnd->Text());
  // The edits round to whole milliseconds: an end rounded up past the clip's last instant is
  // never reached, and the player holds there. The clip's end is the range's end then.
  Int64 end = e * 10000;
  const Int64 clipEnd = FContext->Duration - FContext->TimeOffset;
  // A clip of 100006000 units is 10000.6 ms long and shows as 10001 ms, which gives an end of
  // 100010000. Playback stops short of that, so 100006000 is used. A length of zero or less is
  // unknown and does not limit the end.
  if (clipEnd > 0 && clipEnd < end) end = clipEnd;
  if (e > s && p >= end) ApplyTrim(s, e);
}

// Both edits are read and applied together, since a start can be judged only against its end.
void TFormVideoEdit::btnStartEndApplyClick(TObject*) {
  Int64 s = 0, e = 0;
  if (TrimRange(s, e)) ApplyTrim(s, e);
}

namespace {
// "h:mm:ss" with an optional ".fff": decimal parts only, minutes and seconds below 60.
bool ValidTimeText(const String& Text) {
  String rest = Text, part;
  Int64 values[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // Each pass cuts off the text before the next separator: "0:01:05.250" gives 0, 1 and 5 and
    // leaves "250" in the rest.
    SplitFirst(rest, i < 2 ? ":" : ".", part);
    const String digits = Trim(part);
    // At most nine digits, so the conversion cannot overflow; an empty part fails too.
    if (digits.empty() || digits.find_first_not_of("0123456789") != String::npos || digits.size() > 9) return false;
    values[i] = StrToInt64(digits);
  }
  const String ms = Trim(rest);
  // An empty rest passes, so "0:01:05" is valid. More than three digits fail.
  if (ms.find_first_not_of("0123456789") != String::npos || ms.size() > 3) return false;
  return values[1] < 60 && values[2] < 60;
}
}  // namespace

// Reads both edits as milliseconds from the clip's start and reports a bad range to the user
// itself. Start and End may already be written when the answer is false, so callers use them only
// after true.
bool TFormVideoEdit::TrimRange(Int64& Start, Int64& End) {
  if (!ValidTimeText(edtStart->Text()) || !ValidTimeText(edtEnd->Text())) {
    ShowError("Invalid input time, xx:xx:xx.xxx");
    return false;
  }
  Start = TimeTextToMs(edtStart->Text());
  End = TimeTextToMs(edtEnd->Text());
  // Rounded just like the slider's range: 100006000 units give 10001, so the end shown for the
  // full clip is accepted although it lies 0.4 ms past the last instant.
  Int64 durationMs = RoundDiv(FContext->Duration - FContext->TimeOffset, 10000);
  // An unknown duration (0) cannot bound the range.
  bool inClip = FContext->Duration <= FContext->TimeOffset || End <= durationMs;
  if (Start < 0 || Start >= End || !inClip) {
    ShowError("The trim range must start before it ends and lie within the clip (" +
              RefTimeToText(FContext->Duration - FContext->TimeOffset, true) + ")");
    return false;
  }
  return true;
}

void TFormVideoEdit::ApplyTrim(Int64 s, Int64 e) {
  edtLength->SetText(MsText(e - s));
  // With an old selection of 0 to 5000 and a new one of 8000 to 9000, this first call is refused;
  // once the end stands at 9000, the repeated call sets the start.
  RangeSlider->SetSelStart(double(s));
  RangeSlider->SetSelEnd(double(e));
  RangeSlider->SetSelStart(double(s));  // refused above when the new start lay past the old end
  // Back to the player's units: 2000 ms with a TimeOffset of 5000000 is 25000000. The length takes
  // no offset.
  FPlayer->Seek(s * 10000 + FContext->TimeOffset, (e - s) * 10000);
}

// Restores the full clip in the edits, the slider and the preview. The task keeps its old range
// until OK.
void TFormVideoEdit::btnResetTrimClick(TObject*) {
  Int64 d = FContext->Duration - FContext->TimeOffset;
  edtStart->SetText(MsText(0));
  edtEnd->SetText(RefTimeToText(d, true));
  edtLength->SetText(RefTimeToText(d, true));
  RangeSlider->SetSelStart(0);
  // In whole milliseconds as the slider's range was set: a duration between two milliseconds
  // would otherwise lie past the range and leave the end handle where it was.
  RangeSlider->SetSelEnd(double(RoundDiv(d, 10000)));
  // The player gets the exact length, not the rounded one the slider needs.
  FPlayer->Seek(FContext->TimeOffset, d);
}

void TFormVideoEdit::edtStartValidateError(TObject*, String& Error) {
  Error = "Invalid input time, xx:xx:xx.xxx";
  edtStart->Reset();
}

// ---- effects ----------------------------------------------------------------------------------

void TFormVideoEdit::trbVolumeChange(TObject*) {
  lblVolume->SetCaption(Format("%d%%", {trbVolume->Position()}));
  // The caption is kept up to date even when no player has been set yet. The other two bars work
  // the same way.
  if (FPlayer) FPlayer->SetVolume(trbVolume->Position());
}

void TFormVideoEdit::trbBrightnessChange(TObject*) {
  lblBrightness->SetCaption(Format("%d%%", {trbBrightness->Position()}));
  if (FPlayer) FPlayer->SetBrightness(trbBrightness->Position());
}

void TFormVideoEdit::trbContrastChange(TObject*) {
  lblContrast->SetCaption(Format("%d%%", {trbContrast->Position()}));
  if (FPlayer) FPlayer->SetContrast(trbContrast->Position());
}

void TFormVideoEdit::btnResetEffectClick(TObject*) {
  // Moving the bars is enough, as their change events refresh the captions and reach the player. A
  // bar already at its value has nothing to pass on.
  trbBrightness->SetPosition(0);
  trbContrast->SetPosition(0);
  trbVolume->SetPosition(100);
}

// ---- range slider -----------------------------------------------------------------------------

void TFormVideoEdit::SetTimeEdits(Int64 StartMs, Int64 EndMs) {
  edtStart->SetText(MsText(StartMs));
  edtEnd->SetText(MsText(EndMs));
  edtLength->SetText(MsText(EndMs - StartMs));
}

// Scales before rounding, so the slider's fractions survive: 1234.5678 ms becomes 12345678 units,
// while the edits show 1234 ms.
void TFormVideoEdit::SeekSelection(double SelStart, double SelEnd) {
  FPlayer->Seek(RoundToInt64(SelStart * 10000) + FContext->TimeOffset, RoundToInt64((SelEnd - SelStart) * 10000));
}

// While the marker is held, a timer tick would pull it back to the playing position.
// PositionReleased starts the timer again.
void TFormVideoEdit::PositionPressed(TObject*, double) { TimerUpdatePos->SetEnabled(false); }

void TFormVideoEdit::PositionReleased(TObject*, double Position) {
  Int64 s = RoundToInt64(Position);
  // Plays from the marker to the range's end: released at 4000 with an end of 10000, the length is
  // 6000 ms, or 60000000 units.
  FPlayer->Seek(s * 10000 + FContext->TimeOffset, (TimeTextToMs(edtEnd->Text()) - s) * 10000);
  TimerUpdatePos->SetEnabled(true);
}

void TFormVideoEdit::SelectionPressed(TObject*, double, double, double) {
  TimerUpdatePos->SetEnabled(false);
  // The Trim page comes forward so that the user sees the times change during the drag.
  if (pgcClip->ActivePage() != tshTrim) pgcClip->SetActivePage(tshTrim);
}

void TFormVideoEdit::SelectionMoved(TObject*, double SelStart, double SelEnd, double) {
  // While dragging only the texts follow; the player is sent to the new place once, on release.
  SetTimeEdits(Int64(std::trunc(SelStart)), Int64(std::trunc(SelEnd)));
}

void TFormVideoEdit::SelectionReleased(TObject*, double SelStart, double SelEnd, double) {
  SeekSelection(SelStart, SelEnd);
  TimerUpdatePos->SetEnabled(true);
  SetTimeEdits(Int64(std::trunc(SelStart)), Int64(std::trunc(SelEnd)));
}

void TFormVideoEdit::HandlePressed(TObject*, Integer, double, double) {
  // As with the marker, the timer rests until HandleReleased, so no tick seeks on a range that is
  // still being dragged.
  TimerUpdatePos->SetEnabled(false);
  if (pgcClip->ActivePage() != tshTrim) pgcClip->SetActivePage(tshTrim);
}

void TFormVideoEdit::HandleMoved(TObject*, Integer, double SelStart, double SelEnd) {
  SetTimeEdits(Int64(std::trunc(SelStart)), Int64(std::trunc(SelEnd)));
}

// Released, a handle lets the marker follow playback again and the range loop go on.
void TFormVideoEdit::HandleReleased(TObject*, Integer, double SelStart, double SelEnd) {
  SeekSelection(SelStart, SelEnd);
  TimerUpdatePos->SetEnabled(true);
  SetTimeEdits(Int64(std::trunc(SelStart)), Int64(std::trunc(SelEnd)));
}

// ---- OK ---------------------------------------------------------------------------------------

void TFormVideoEdit::ButtonOKClick(TObject*) {
  TTaskInfo* task = FContext->Task;
  Int64 s = 0, e = 0;
  if (!TrimRange(s, e)) {
    // Clearing the modal result keeps the window open for a correction. Both checks come before
    // the first write, so a refused OK leaves the task wholly unchanged.
    SetModalResult(mrNone);
    return;
  }
  // Without a selection window the crop edits do not belong to this clip, and the task keeps its
  // rectangle and aspect choice.
  TRect crop = task->CropRect;
  if (FSelWindow) {
    crop = TRect{Integer(RoundToInt64(speLeft->Value())), Integer(RoundToInt64(speTop->Value())),
                 Integer(RoundToInt64(speRight->Value())), Integer(RoundToInt64(speBottom->Value()))};
    if (crop.left >= crop.right || crop.top >= crop.bottom) {
      SetModalResult(mrNone);
      ShowError("The crop rectangle must have its left side before its right and its top above its bottom");
      return;
    }
  }
  task->Volume = trbVolume->Position();
  task->Brightness = trbBrightness->Position();
  task->Contrast = trbContrast->Position();
  if (FSelWindow) {
    task->CropRect = crop;
    task->AspectChoice = cbLetterBox->ItemIndex();
  }
  // From milliseconds back to the task's units: 1500 ms with a TimeOffset of 20000000 is stored as
  // 35000000.
  task->TrimStart = s * 10000 + FContext->TimeOffset;
  task->TrimEnd = e * 10000 + FContext->TimeOffset;
}

// ---- crop view --------------------------------------------------------------------------------

void TFormVideoEdit::SendCropRect() {
  // The edits hold frame pixels and the selection window takes its own: at a scale of 0.25 a left
  // side of 100 is sent as 25.
  if (!FSelWindow || FScale <= 0) return;
  SelRectLibrary().SCSetRect(Integer(RoundToInt64(speLeft->Value() * FScale)), Integer(RoundToInt64(speTop->Value() * FScale)),
                             Integer(RoundToInt64(speRight->Value() * FScale)),
                             Integer(RoundToInt64(speBottom->Value() * FScale)));
}

void TFormVideoEdit::CropChange(TObject* Sender) {
  // A side typed past the picture goes back to the picture's edge at once: the rectangle never
  // leaves the frame, and OK never takes a value other than the one shown.
  if (auto* edit = dynamic_cast<TRzSpinEdit*>(Sender); edit && FSelWindow) {
    const double v = edit->Value();
    if (v > edit->Max() || v < edit->Min()) {
      MessageBeep(0);
      edit->SetValue(v);  // clamps; its change comes back here
      return;
    }
  }
  SendCropRect();
}

void TFormVideoEdit::HandleSelRectChanged(TMessage& Message) {
  // WParam points to four 32-bit numbers, left, top, right and bottom, in the selection window's
  // pixels.
  const auto* r = reinterpret_cast<const int32_t*>(Message.WParam);
  if (!r || !FSelWindow || FScale <= 0) return;
  int32_t left = r[0], top = r[1], right = r[2], bottom = r[3];  // the window's values live for this call only
  // They are copied before the first SetValue, because each edit's change can run CropChange and
  // send a rectangle back to the window. At a scale of 0.25 a left side of 25 becomes 100 in the
  // frame.
  speLeft->SetValue(left / FScale);
  speTop->SetValue(top / FScale);
  speRight->SetValue(right / FScale);
  speBottom->SetValue(bottom / FScale);
}

void TFormVideoEdit::btnCropResetClick(TObject*) {
  cbLetterBox->SetItemIndex(0);
  if (!FContext) return;
  speLeft->SetValue(0);
  speTop->SetValue(0);
  speRight->SetValue(FContext->Width);
  speBottom->SetValue(FContext->Height);
  // Sent once more at the end, so that the window shows the full frame even if no edit changed.
  SendCropRect();
}

void TFormVideoEdit::tmrUpdateCropTimer(TObject*) {
  try {
    if (!FPlayer || !FSelWindow) return;
    // The size goes in as the buffer's capacity and comes back as the bytes the frame needs. On
    // the first tick the capacity is 0, so this call only asks for the size.
    Integer size = FSnapCapacity, width = 0, height = 0;
    FPlayer->GetSnap(FSnapBuffer, size, width, height);
    if (FSnapCapacity < size) {
      std::free(FSnapBuffer);
      // Pointer and capacity are reset before the new allocation, so that a failure leaves an
      // empty buffer and not a freed one with its old size.
      FSnapBuffer = nullptr;
      FSnapCapacity = 0;
      FSnapBuffer = std::calloc(size_t(size), 1);
      if (!FSnapBuffer) throw EOutOfMemory("Out of memory");
      FSnapCapacity = size;
      FPlayer->GetSnap(FSnapBuffer, size, width, height);
      // The frame grew again between the two calls and is not in the buffer: the next tick
      // grows it.
      if (FSnapCapacity < size) return;
    }
    // The frame is shrunk to the selection window's size: 1600x800 at a scale of 0.25 gives
    // 400x200.
    Integer shownWidth = Integer(std::trunc(width * FScale)), shownHeight = Integer(std::trunc(height * FScale));
    if (size <= 0 || shownWidth <= 0 || shownHeight <= 0) return;  // no frame yet, or one too small to show
    TBitmap frame;
    if (!BufferToBitmap(&frame, FSnapBuffer, size, width, height, 32)) return;
    TBitmap shown;
    shown.SetPixelFormat(pf32bit);
    shown.SetSize(shownWidth, shownHeight);
    HDC dc = shown.Canvas()->Handle();
    // This mode drops surplus pixels instead of blending them, which is quick enough to repeat on
    // each tick.
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, shown.Width(), shown.Height(), frame.Canvas()->Handle(), 0, 0, width, height, SRCCOPY);
    // The library takes its background as a file name, so the picture travels through the snapshot
    // file, which must be written before the call.
    shown.SaveToFile(FSnapFileName);
    SelRectLibrary().SCDrawBackGround(FSnapFileName.c_str());
  } catch (...) {
    // Stopped before the error goes on, otherwise every further tick could raise it again.
    tmrUpdateCrop->SetEnabled(false);
    throw;
  }
}

void TFormVideoEdit::Dispatch(TMessage& Message) {
  // The selection window's message ends here; everything else goes on to the form's own handling.
  if (Message.Msg == WM_SELRECT_CHANGED) {
    HandleSelRectChanged(Message);
    return;
  }
  TForm::Dispatch(Message);
}
