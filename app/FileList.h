// The file list frame: one row per entry of the task list, with the destination name retyped in
// place.
#pragma once

#include "Forms.h"
#include "ObserverWindow.h"

class TcxListView;
class TcxTextEdit;
class TListItem;

class TFrameFileList : public TFrame, public TObserverWindow {
  VC_DECLARE_CLASS(TFrameFileList, TFrame)
public:
  explicit TFrameFileList(TComponent* AOwner);
  void AfterConstruction() override;

  // Rebuilds the rows from the task list and selects the last one; the in-place edit is hidden,
  // as the row it edits may be gone.
  void ObserverUpdate() override;

  void FileListMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void FileListMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void EditChange(TObject* Sender);
  // Enter ends the typing: the name is the entry's already, and the keyboard goes back to the list.
  // Escape gives the entry back the name it had when the edit opened and closes the edit.
  void EditKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

  // The selected row, -1 when none.
  Integer SelectedIndex() const;
  // The text of a row's cell: column 0 the caption, 1 to 3 the sub-items; empty outside the rows.
  String CellText(Integer Row, Integer Column) const;
  // Shows a trimmed length in a row (the task list is not told).
  void SetTrimmedText(Integer Row, const String& Text);
  // Shows the entry's length and trimmed length in its row again: how far the measure got while
  // the length is being measured, the lengths once known.
  void ShowLength(Integer Row);

  TcxListView* FileList = nullptr;
  TcxTextEdit* Edit = nullptr;

  Integer EditIndex() const { return FEditIndex; }
  Integer LastSelected() const { return FLastSelected; }

private:
  // The inner list deselects on a press before the press reaches the frame: the row selected
  // last is kept here as rows get selected.
  void FileListSelectItem(TObject* Sender, TListItem* Item, bool Selected);

  Integer FEditIndex = -1;
  String FOpenedText;
  Integer FKnownSelection = -1;
  Integer FLastSelected = -1;
};
