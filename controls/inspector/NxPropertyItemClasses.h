// The kinds of rows: text, popup, combo box and toolbar.
#pragma once

#include "NxPropertyItems.h"
#include "NxStdCtrls.h"

// Base of the rows whose value is edited in place as text. Saying yes to CanShowPreview is not
// enough for a preview to appear: the painters also ask for ShowPreview, which the program turns
// on for each row.
class TNxCustomTextualItem : public TNxPropertyItem {
  VC_DECLARE_CLASS(TNxCustomTextualItem, TNxPropertyItem)
public:
  explicit TNxCustomTextualItem(TComponent* AOwner) : TNxPropertyItem(AOwner) {}
  TEditorClass EditorClass() const override;
  bool CanEdit() const override { return true; }
  bool CanShowPreview() const override { return true; }
  void PrepareEditor() override;
};

class TNxTextItem : public TNxCustomTextualItem {
  VC_DECLARE_CLASS(TNxTextItem, TNxCustomTextualItem)
public:
  explicit TNxTextItem(TComponent* AOwner) : TNxCustomTextualItem(AOwner) {}
  const String& Text() const { return FText; }
  // Goes through the virtual SetAsString, so a descendant that overrides it also sees values set
  // through Text.
  void SetText(const String& Value) { SetAsString(Value); }
  char PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char Value);

  String GetAsString() override { return FText; }
  double GetAsFloat() override;
  Integer GetAsInteger() override;
  void SetAsString(const String& Value) override;
  void SetAsFloat(double Value) override;
  void SetAsInteger(Integer Value) override;
  TDisplayClass DisplayClass() const override;

protected:
  String FText;
  // Zero draws the value as it is. Any other character is drawn in place of the value, once for
  // each character of it; FText itself keeps the real text.
  char FPasswordChar = 0;
};

using TNxItemNotifyEvent = Event<void(TObject* Sender)>;

// A text row whose editor opens a popup. The private editor handlers only pass on to the virtual
// DoCloseUp and DoSelect, so a descendant changes the reaction by overriding those and leaves the
// hooks alone.
class TNxPopupItem : public TNxTextItem {
  VC_DECLARE_CLASS(TNxPopupItem, TNxTextItem)
public:
  explicit TNxPopupItem(TComponent* AOwner) : TNxTextItem(AOwner) {}
  const TNxItemNotifyEvent& OnCloseUp() const { return FOnCloseUp; }
  void SetOnCloseUp(const TNxItemNotifyEvent& Value) { FOnCloseUp = Value; }
  const TNxItemNotifyEvent& OnSelect() const { return FOnSelect; }
  void SetOnSelect(const TNxItemNotifyEvent& Value) { FOnSelect = Value; }

protected:
  virtual void DoCloseUp();
  virtual void DoSelect();
  void EditorCreated(TWinControl* AEditor) override;

private:
  void EditorCloseUp(TObject*) { DoCloseUp(); }
  void EditorSelect(TObject*) { DoSelect(); }
  TNxItemNotifyEvent FOnCloseUp, FOnSelect;
};

// The platform's combo box already names TComboBoxStyle: the rows' own style type.
enum TItemComboBoxStyle { cbDropDown, cbDropDownList };
// The names stand in the order of the enum's values; add a new style at the same place in both.
VC_ENUM_NAMES(TItemComboBoxStyle, "cbDropDown", "cbDropDownList")

class TNxComboBoxItem : public TNxPopupItem {
  VC_DECLARE_CLASS(TNxComboBoxItem, TNxPopupItem)
public:
  explicit TNxComboBoxItem(TComponent* AOwner);
  ~TNxComboBoxItem() override;
  TItemsDisplayMode DisplayMode() const { return FDisplayMode; }
  void SetDisplayMode(TItemsDisplayMode Value) { FDisplayMode = Value; }
  Integer DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(Integer Value) { FDropDownCount = Value; }
  Integer ItemIndex() const { return FItemIndex; }
  void SetItemIndex(Integer Value);
  TStrings* Lines() const { return FLines.get(); }
  // Assigns into the list the row already owns instead of replacing it, so a pointer obtained
  // earlier from Lines stays good and the caller keeps its own list.
  void SetLines(TStrings* Value) { FLines->Assign(Value); }
  TItemComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TItemComboBoxStyle Value) { FStyle = Value; }

  TEditorClass EditorClass() const override;
  void PrepareEditor() override;
  void HideEditor() override;

protected:
  void DoCloseUp() override;

private:
  TItemsDisplayMode FDisplayMode = dmDefault;
  Integer FDropDownCount = 8;
  // -1 is the usual list convention for no chosen line.
  Integer FItemIndex = -1;
  std::unique_ptr<TStringList> FLines;
  TItemComboBoxStyle FStyle = cbDropDown;
};

class TNxToolbarItem;

// One slot of the strip. Its checked state is also counted in the collection's FCheckedCount, so
// the two have to change together.
class TNxToolbarItemButton : public TCollectionItem {
  VC_DECLARE_CLASS(TNxToolbarItemButton, TCollectionItem)
public:
  explicit TNxToolbarItemButton(TCollection* ACollection);
  ~TNxToolbarItemButton() override;
  bool Checked() const { return FChecked; }
  void SetChecked(bool Value);
  TBitmap* Glyph() const { return FGlyph.get(); }
  // Assigned into the button's own bitmap; the caller still owns the one passed in.
  void SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }
  const String& Text() const { return FText; }
  void SetText(const String& Value) { FText = Value; }
  bool AutoCheck() const { return FAutoCheck; }
  void SetAutoCheck(bool Value) { FAutoCheck = Value; }
  bool Divider() const { return FDivider; }
  void SetDivider(bool Value);
  void Assign(TPersistent* Source) override;
  void SetCollection(TCollection* Value) override;

private:
  friend class TNxToolbarItemButtons;
  void GlyphChanged(TObject*);
  // Keeps the strip's count of buttons down when a button comes or goes already down.
  void Count(Integer Delta);
  bool FChecked = false;
  std::unique_ptr<TBitmap> FGlyph;
  String FText;
  // When true, a mouse click toggles the checked state through the strip's SetButtonChecked; when
  // false, the click goes to ButtonClick and the state is left alone.
  bool FAutoCheck = true;
  // A divider is drawn as a line and takes no clicks, yet it fills a whole ButtonWidth slot and
  // has an index like the buttons around it.
  bool FDivider = false;
};

class TNxToolbarItemButtons : public TOwnedCollection {
  VC_DECLARE_CLASS(TNxToolbarItemButtons, TOwnedCollection)
public:
  explicit TNxToolbarItemButtons(TNxToolbarItem* AOwner);
  Integer CheckedCount() const { return FCheckedCount; }
  TNxToolbarItemButton* Buttons(Integer Index) const;
  // The cast relies on the collection creating its items as TNxToolbarItemButton.
  TNxToolbarItemButton* Add() { return static_cast<TNxToolbarItemButton*>(TCollection::Add()); }
  TNxToolbarItem* Toolbar() const { return FToolbar; }
  // The check rule: the last checked button stays down unless all may be up; a grouped strip
  // keeps one button down.
  void CheckButton(TNxToolbarItemButton* Button, bool Value);

private:
  friend class TNxToolbarItemButton;
  Integer FCheckedCount = 0;
  TNxToolbarItem* FToolbar;
};

// The side of the value column the strip is packed against. The row's text, if shown, gets the
// space on the other side.
enum TButtonsAlignment { baLeftJustify, baRightJustify };
VC_ENUM_NAMES(TButtonsAlignment, "baLeftJustify", "baRightJustify")
using TNxToolButtonClickEvent = Event<void(TObject* Sender, Integer ButtonIndex)>;

// A row that shows a strip of buttons in its value column. The row owns the button collection, and
// each button's index in it is also its place in the strip.
class TNxToolbarItem : public TNxPropertyItem {
  VC_DECLARE_CLASS(TNxToolbarItem, TNxPropertyItem)
public:
  explicit TNxToolbarItem(TComponent* AOwner);
  ~TNxToolbarItem() override;
  // Every member finishes the strip first: one made with plain new is, to the program, the strip
  // its class makes, whose own first buttons come before anything the program sets.
  bool AllowAllUp() const { return Whole()->FAllowAllUp; }
  void SetAllowAllUp(bool Value) { Whole()->FAllowAllUp = Value; }
  TNxToolbarItemButtons* Buttons() const { return Whole()->FButtons.get(); }
  void SetButtons(TNxToolbarItemButtons* Value) { Buttons()->Assign(Value); }
  bool Grouped() const { return Whole()->FGrouped; }
  void SetGrouped(bool Value) { Whole()->FGrouped = Value; }
  bool ShowText() const { return Whole()->FShowText; }
  void SetShowText(bool Value);
  TButtonsAlignment Alignment() const { return Whole()->FAlignment; }
  void SetAlignment(TButtonsAlignment Value);
  Integer ButtonWidth() const { return Whole()->FButtonWidth; }
  void SetButtonWidth(Integer Value);
  bool DrawBackground() const { return Whole()->FDrawBackground; }
  void SetDrawBackground(bool Value);
  const TNxToolButtonClickEvent& OnToolButtonClick() const { return Whole()->FOnToolButtonClick; }
  void SetOnToolButtonClick(const TNxToolButtonClickEvent& Value) { Whole()->FOnToolButtonClick = Value; }
  Integer ButtonCount() const { return Buttons()->Count(); }

  void AfterConstruction() override;
  // A descendant's first buttons: run once the item is whole (made through its class), or, for
  // one made with plain new, before the program's first use of the strip or its joining a list.
  virtual void InitializeButtons() {}
  virtual void SetButtonChecked(Integer Index, bool Checked);
  String GetAsString() override;
  void SetAsString(const String& Value) override;
  TDisplayClass DisplayClass() const override;
  void ButtonClick(Integer Index);
  // Sends the index along with the notice, so the receiver can tell which button has changed.
  void InvalidateButton(Integer Index) { NotifyChange(ickButton, Index); }

protected:
  // AddItem calls this before it links the row to its list, so the first buttons exist by the time
  // the list announces the row.
  void FinishConstruction() override { EnsureButtonsInitialized(); }

private:
  // Const because the getters come through here too, which is also why FButtonsInitialized is
  // mutable.
  void EnsureButtonsInitialized() const;
  // Casts const away so that getters and setters share one way in. New accessors should use it as
  // well, instead of reading the fields directly.
  TNxToolbarItem* Whole() const {
    EnsureButtonsInitialized();
    return const_cast<TNxToolbarItem*>(this);
  }

  bool FAllowAllUp = false;
  std::unique_ptr<TNxToolbarItemButtons> FButtons;
  mutable bool FButtonsInitialized = false;
  bool FGrouped = false;
  bool FShowText = false;
  TButtonsAlignment FAlignment = baLeftJustify;
  // Pixels per slot, the same for buttons and dividers; painting and hit testing both multiply or
  // divide by it.
  Integer FButtonWidth = 17;
  bool FDrawBackground = false;
  TNxToolButtonClickEvent FOnToolButtonClick;
};

void InitializeNxPropertyItemClasses();
