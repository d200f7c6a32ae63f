/*
 * Shows the task list as rows and lets the destination name be retyped in the fourth column.
 * ObserverUpdate rebuilds the rows from VideoList, one per entry in the same order, so a row index
 * also serves as an entry index. A press on the name cell puts Edit over it and stores the row in
 * FEditIndex; EditChange then writes what is typed into both the entry and the cell.
 * FKnownSelection and FLastSelected carry the selection from a press on empty space to the
 * release, which restores it.
 */
#include "FileList.h"

#include "Global.h"
#include "GlobalFun.h"

#include "cxListView.h"
#include "cxTextEdit.h"

namespace {
// The length cells of an entry: while its length is measured, how far the measure got.
String LengthText(const TVideoInfo* Info) {
  // A ScanProgress of 450 shows as "Measuring 45%": it counts in thousandths.
  return Info->Scan ? "Measuring " + IntToStr(Info->ScanProgress / 10) + "%" : RefTimeToText(Info->Duration, true);
}
String TrimmedText(const TVideoInfo* Info) {
  return Info->Scan ? String() : RefTimeToText(Info->TaskInfo->GetTrimLength(), true);
}
}  // namespace

VC_IMPLEMENT_CLASS(TFrameFileList) {
  c.Field("FileList", &TFrameFileList::FileList);
  c.Field("Edit", &TFrameFileList::Edit);
  c.Method("FileListMouseDown", &TFrameFileList::FileListMouseDown);
  c.Method("FileListMouseUp", &TFrameFileList::FileListMouseUp);
  c.Method("EditChange", &TFrameFileList::EditChange);
}

TFrameFileList::TFrameFileList(TComponent* AOwner) : TFrame(AOwner) {}

void TFrameFileList::AfterConstruction() {
  TFrame::AfterConstruction();
  if (FileList) {
    FileList->SetGridLines(true);
    FileList->SetRowSelect(true);
    FileList->InnerListView()->SetOnSelectItem(TLVSelectItemEvent(this, &TFrameFileList::FileListSelectItem));
  }
  if (Edit) Edit->SetOnKeyDown(TKeyEvent(this, &TFrameFileList::EditKeyDown));
}

void TFrameFileList::ObserverUpdate() {
  if (!FileList || !VideoList) return;
  // The edit remembers its row by index only: after any change of the list that row may be
  // another entry's or gone.
  if (Edit) Edit->SetVisible(false);
  TListItems* items = FileList->Items();
  items->BeginUpdate();
  // Reset with the rows, as an old index would point at another entry; FileListSelectItem sets it
  // again when a row gets selected.
  FKnownSelection = -1;
  try {
    items->Clear();
    for (Integer i = 0; i < VideoList->GetCount(); ++i) {
      TVideoInfo* info = VideoList->GetVideoInfo(i);
      TListItem* row = items->Add();
      row->SetCaption(ExtractFileName(VideoList->GetFileName(i)));
      // The order fixes the sub-item indexes used by the other methods: 0 length, 1 trimmed
      // length, 2 destination name.
      row->SubItems()->Add(LengthText(info));
      row->SubItems()->Add(TrimmedText(info));
      row->SubItems()->Add(info->TaskInfo->DestName);
    }
  } catch (...) {
    // BeginUpdate must be matched on this path too, or the list would stay frozen.
    items->EndUpdate();
    throw;
  }
  items->EndUpdate();
  if (items->Count() > 0) {
    TListItem* last = items->Item(items->Count() - 1);
    last->SetSelected(true);
    last->SetFocused(true);
  }
}

Integer TFrameFileList::SelectedIndex() const {
  TListItem* s = FileList ? FileList->Selected() : nullptr;
  return s ? s->Index() : -1;
}

String TFrameFileList::CellText(Integer Row, Integer Column) const {
  if (!FileList || Row < 0 || Row >= FileList->Items()->Count()) return String();
  TListItem* item = FileList->Items()->Item(Row);
  if (Column == 0) return item->Caption();
  return Column - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(Column - 1) : String();
}

void TFrameFileList::SetTrimmedText(Integer Row, const String& Text) {
  if (!FileList || Row < 0 || Row >= FileList->Items()->Count()) return;
  TListItem* item = FileList->Items()->Item(Row);
  while (item->SubItems()->Count() < 2) item->SubItems()->Add(String());
  item->SubItems()->SetStrings(1, Text);
}

void TFrameFileList::ShowLength(Integer Row) {
  if (!FileList || !VideoList || Row < 0 || Row >= FileList->Items()->Count() || Row >= VideoList->GetCount()) return;
  const TVideoInfo* info = VideoList->GetVideoInfo(Row);
  TListItem* item = FileList->Items()->Item(Row);
  while (item->SubItems()->Count() < 2) item->SubItems()->Add(String());
  item->SubItems()->SetStrings(0, LengthText(info));
  item->SubItems()->SetStrings(1, TrimmedText(info));
}

void TFrameFileList::FileListMouseDown(TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
  TListItem* item = FileList->ItemAtPos(X, Y);
  if (!item) {
    Edit->SetVisible(false);
    TListItem* s = FileList->Selected();
    // If the press has already dropped the selection, the row remembered by FileListSelectItem
    // stands in for it; FileListMouseUp selects it again.
    FLastSelected = s ? s->Index() : FKnownSelection;
    return;
  }
  // The item rectangles are the inner list's; the mouse and the edit use the container's.
  const Integer dx = FileList->InnerListView()->Left(), dy = FileList->InnerListView()->Top();
  const TRect bounds = item->DisplayRect(drBounds);
  // With dx 2, bounds.left 0 and columns of 200, 80 and 80, x4 is 362; a name column 150 wide then
  // takes X from 363 to 511.
  const Integer x4 = dx + bounds.left + FileList->Column(0)->Width() + FileList->Column(1)->Width() +
                     FileList->Column(2)->Width();
  const Integer w3 = FileList->Column(3)->Width();
  if (!(x4 < X && X < x4 + w3)) return;
  FEditIndex = item->Index();
  const TRect sel = item->DisplayRect(drSelectBounds);
  Edit->SetBounds(FileList->Left() + x4, FileList->Top() + dy + sel.top, w3 + 1, sel.bottom - sel.top + 2);
  FOpenedText = item->SubItems()->Count() > 2 ? item->SubItems()->Strings(2) : String();
  // While the edit is hidden, EditChange ignores this text. An edit still open from another row
  // does not, but FEditIndex is already the new row, which just gets its own name back.
  Edit->SetText(FOpenedText);
  Edit->SetVisible(true);
  Edit->BringToFront();
  if (Edit->CanFocus()) Edit->SetFocus();
}

void TFrameFileList::FileListSelectItem(TObject*, TListItem* Item, bool Selected) {
  // Deselections are ignored, which is what keeps the last row known after a press has dropped it.
  if (Selected && Item) FKnownSelection = Item->Index();
}

void TFrameFileList::FileListMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  if (FileList->Selected()) return;
  if (FLastSelected >= 0 && FLastSelected < FileList->Items()->Count())
    FileList->Items()->Item(FLastSelected)->SetSelected(true);
}

void TFrameFileList::EditKeyDown(TObject*, Word& Key, TShiftState) {
  if ((Key != VK_RETURN && Key != VK_ESCAPE) || !FileList || !FileList->CanFocus()) return;
  const bool cancel = Key == VK_ESCAPE;
  Key = 0;
  // Escape takes back what was typed (the entry and its cell learn it as the edit changes), then
  // the cell closes.
  if (cancel) Edit->SetText(FOpenedText);
  FileList->SetFocus();
  // Hidden only after the old name is set: EditChange skips a hidden edit, so the entry would
  // otherwise keep what was typed.
  if (cancel) Edit->SetVisible(false);
}

void TFrameFileList::EditChange(TObject*) {
  if (!Edit->Visible()) return;  // the text set when the edit opens
  const String text = Edit->Text();
  // The index still fits the entry because ObserverUpdate hides the edit when it rebuilds the
  // rows.
  VideoList->GetVideoInfo(FEditIndex)->TaskInfo->DestName = text;
  if (FEditIndex < FileList->Items()->Count()) {
    TListItem* item = FileList->Items()->Item(FEditIndex);
    while (item->SubItems()->Count() < 3) item->SubItems()->Add(String());
    item->SubItems()->SetStrings(2, text);
  }
}
