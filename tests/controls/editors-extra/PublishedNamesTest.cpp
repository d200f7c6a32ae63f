// The names every editor offers to stored layouts: each is in the class's table, and a layout that
// names all of them at once loads into a new editor.
#include "Streaming.h"
#include "controls/editors/EditorsTestUtil.h"
#include "cxBlobEdit.h"
#include "cxButtonEdit.h"
#include "cxCalc.h"
#include "cxCalendar.h"
#include "cxCheckBox.h"
#include "cxCurrencyEdit.h"
#include "cxDateEdit.h"
#include "cxDropDownEdit.h"
#include "cxEdit.h"
#include "cxGroupBox.h"
#include "cxFilterControlUtils.h"
#include "cxHyperLinkEdit.h"
#include "cxImage.h"
#include "cxImageComboBox.h"
#include "cxLabel.h"
#include "cxListView.h"
#include "cxMRUEdit.h"
#include "cxMaskEdit.h"
#include "cxMemo.h"
#include "cxProgressBar.h"
#include "cxButtons.h"
#include "cxRadioGroup.h"
#include "cxSpinEdit.h"
#include "cxTextEdit.h"
#include "cxTimeEdit.h"
#include "dxSkinsUnits.h"

#include <functional>
#include <sstream>

// Checks which property and event names the edit controls offer to stored layouts, and what
// survives when a layout is written and read back. The first test is driven by a table: a row
// gives a class, an object inside it and a list of names, which are looked up and turned into
// layout text that is then loaded. The later tests check defaults, refused names, written and
// re-read values, and where an editor's colour comes from. They share the global
// DefaultStyleController, which set-up drops before it starts the skin units and then the edit
// unit. Tear-down deletes the forms first and stops the units in reverse order.
class PublishedNamesTest : public TEditorsTest {
public:
  // The order matters: the base fixture comes first, the old controller goes before the units
  // start, and the form is made last, so that it and its editors meet units that are already
  // running. The colour test uses DefaultStyleController right after this, so it relies on the
  // initialisation to put a new one in place.
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    // Cleared because the pointer is global: left as it was, the initialisers that follow would
    // find the address of a deleted object.
    DefaultStyleController = nullptr;
    InitializeSkinUnits();
    InitializecxEdit();
    Form = NewForm(500, 400, false);
  }
  // Runs SetUp backwards. The forms own the editors made in the tests, so they are deleted while
  // the edit and skin units are still up; stopping the units first would leave the editors'
  // destructors running without them.
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    // The list is emptied before the base TearDown runs, so the deleted forms cannot be reached
    // through it a second time.
    FForms.clear();
    FinalizecxEdit();
    FinalizeSkinUnits();
    TEditorsTest::TearDown();
  }
  // The default owner for components made in a test. It is made afresh for each test and has no
  // delete of its own here; forms are deleted through FForms.
  TForm* Form = nullptr;
};

namespace {

// Splits on whitespace of any length, so leading, trailing and doubled spaces yield no empty words
// and an empty text yields an empty list. The name lists depend on this: they are joined from
// pieces that carry spaces at both ends.
std::vector<String> Words(const String& Text) {
  std::vector<String> out;
  std::istringstream in(Text);
  for (String w; in >> w;) out.push_back(w);
  return out;
}

// A layout line that sets the property to the value it has now (an event: to none).
String LayoutLine(TPersistent* Owner, const String& Path, PPropInfo Prop) {
  // The line is built from the kind in the property table, with the value read from the owner, so
  // loading it should not change the object. An empty result means that there is nothing to write
  // for this property, and the caller then leaves the line out.
  switch (Prop->Kind) {
    case tkInteger:
    case tkInt64:
    // Character properties share the integer branch, so they are written as their ordinal number
    // and not as a quoted character.
    case tkChar: return Path + " = " + std::to_string(Prop->GetOrd(Owner));
    // An enumeration is written by name: the ordinal is looked up in the element type, not in the
    // property itself.
    case tkEnumeration: return Path + " = " + GetEnumName(Prop->ElemType, int(Prop->GetOrd(Owner)));
    case tkSet: return Path + " = " + SetToString(Prop, Prop->GetOrd(Owner));
    case tkFloat: return Path + " = " + FloatToStr(double(Prop->GetFloat(Owner)));
    case tkString: return Path + " = " + QuotedStr(Prop->GetStr(Owner));
    case tkVariant: {
      // Null has to be the bare word, because in quotes it would be read as a text of four
      // letters. Other values go through their string form, so a variant holding 5 is written as
      // '5'.
      const Variant V = Prop->GetVar(Owner);
      return Path + " = " + (VarIsNull(V) ? String("Null") : QuotedStr(VarToStr(V)));
    }
    // The current handler is not looked at, since a handler is stored by name and the test has no
    // named methods to offer. Writing nil still makes the reader look up the event.
    case tkMethod: return Path + " = nil";
    case tkClass: {
      // A class property may come without an object getter, so that is tested before the call; a
      // missing getter and a null object both end as nil.
      TObject* Obj = Prop->GetObj ? Prop->GetObj(Owner) : nullptr;
      if (!Obj) return Path + " = nil";
      // Collections and string lists are persistent objects too, so they must be picked out before
      // the general case below, which would write one of their simple properties in place of their
      // contents. An empty pair of brackets stands for a collection without items.
      if (dynamic_cast<TCollection*>(Obj)) return Path + " = <>";
      // A string list gets one fixed item and not its present contents, so this is a case where
      // loading the line can change the object.
      if (dynamic_cast<TStrings*>(Obj)) return Path + ".Strings = ('a')";
      auto* Sub = dynamic_cast<TPersistent*>(Obj);
      // An owned object has no value of its own to write, so its first simple, writable property
      // stands in for it: the name Style becomes a line that starts with "Style." and goes on with
      // that property. Class properties are skipped, so the recursion goes one level deep and
      // stops; events and read-only properties are skipped as well.
      if (TClass Cls = ClassTypeOf(Obj); Sub && Cls)
        for (PPropInfo P : Cls->AllProps())
          if (P->Kind != tkClass && P->Kind != tkMethod && !P->ReadOnly) return LayoutLine(Sub, Path + "." + P->Name, P);
      // Reached when the object is not persistent, has no class information or has no simple
      // writable property. Its name is still checked in the table, but the layout does not mention
      // it.
      return String();
    }
    default: return String();
  }
}

// One row of the names test. The same class may appear in several rows with different prefixes,
// and each row is run on a component of its own.
struct TPublishedCase {
  TClass Editor;       // the component a layout holds
  // Dots separate the steps for deeper objects, as in "Properties.AssignedValues", which is
  // reached through two properties in turn.
  const char* Prefix;  // the published object inside it ("" for the editor itself)
  // The names are separated by spaces, so a value written after the equals sign cannot contain
  // one. It is copied into the layout as it stands, and text therefore needs its own quotes, as in
  // ValueChecked='Y'.
  String Names;        // "Name" or "Name=value" where the value cannot be taken from the editor
};

// The names the text-like editors publish around their own.
const String kUsualNames =
    " Anchors AutoSize BeepOnEnter Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName ParentColor"
    " ParentFont ParentShowHint PopupMenu ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder TabStop Visible"
    " OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag OnEnter OnExit OnKeyDown"
    " OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp OnStartDock OnStartDrag ";
// The space at each end keeps names apart when a row adds its own: without the last one,
// "OnValidate" and "AlwaysShowBlanksAndLiterals" would run together into one unknown name.
const String kTextProperties =
    " Alignment AssignedValues AutoSelect BeepOnError CharCase ClearKey EchoMode HideSelection ImeMode ImeName"
    " IncrementalSearch LookupItems LookupItemsSorted MaxLength OEMConvert PasswordChar ReadOnly"
    " UseLeftAlignmentOnEditing ValidateOnEnter OnChange OnEditValueChanged OnNewLookupDisplayText OnValidate ";
// The list properties are left out because the rows that use this differ there: the combo box adds
// Items and Sorted, while the MRU editor adds LookupItems and its own names.
const String kComboPropertiesButLists =
    " Alignment AssignedValues AutoSelect BeepOnError ButtonGlyph CaseInsensitive CharCase ClearKey DropDownAutoWidth"
    " DropDownListStyle DropDownRows DropDownSizeable DropDownWidth HideSelection IgnoreMaskBlank ImeMode ImeName"
    " ImmediateDropDown ImmediatePost ImmediateUpdateText IncrementalSearch ItemHeight MaskKind EditMask MaxLength"
    " OEMConvert PopupAlignment PostPopupValueOnTab ReadOnly Revertable UseLeftAlignmentOnEditing ValidateOnEnter"
    " OnChange OnCloseUp OnDrawItem OnEditValueChanged OnInitPopup OnMeasureItem OnNewLookupDisplayText OnPopup"
    " OnValidate ";

// Builds the rows anew on each call, asking each class for its StaticClass at that moment and not
// during static initialisation. To cover a new published object, add a row with its path as the
// prefix; a name whose present value cannot be read back from a new editor needs the "Name=value"
// form.
std::vector<TPublishedCase> PublishedCases() {
  return {
      {TcxTextEdit::StaticClass(), "", kUsualNames + "Properties Text"},
      {TcxTextEdit::StaticClass(), "Properties", kTextProperties},
      {TcxTextEdit::StaticClass(), "Properties.AssignedValues", "MaxValue MinValue DisplayFormat EditFormat MaxLength"},
      {TcxMaskEdit::StaticClass(), "", kUsualNames + "Properties Text"},
      {TcxMaskEdit::StaticClass(), "Properties",
       kTextProperties + "AlwaysShowBlanksAndLiterals CaseInsensitive EditMask IgnoreMaskBlank MaskKind"},
      {TcxMemo::StaticClass(), "",
       "Lines Properties Align Anchors Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName ParentColor"
       " ParentFont ParentShowHint PopupMenu ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder TabStop"
       " Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag OnEnter OnExit"
       " OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp OnStartDock"
       " OnStartDrag"},
      {TcxMemo::StaticClass(), "Properties",
       "Alignment AssignedValues AutoSelect CharCase ClearKey HideSelection ImeMode ImeName MaxLength OEMConvert"
       " ReadOnly ScrollBars VisibleLineCount WantReturns WantTabs WordWrap OnChange OnEditValueChanged OnValidate"},
      {TcxComboBox::StaticClass(), "", kUsualNames + "Properties ItemIndex Text"},
      {TcxButton::StaticClass(), "",
       "Colors DropDownMenu Kind LookAndFeel PopupAlignment PopupMenu UseSystemPaint AllowAllUp CanBeFocused Down"
       " GroupIndex Layout Margin Spacing Glyph NumGlyphs OnDropDownMenuPopup OnGetDrawParams Action Anchors BiDiMode"
       " Cancel Caption Constraints Default Enabled ModalResult ParentBiDiMode ParentShowHint ShowHint TabOrder TabStop"
       " Visible OnClick OnEnter OnExit"},
      {TcxComboBox::StaticClass(), "Properties", kComboPropertiesButLists + "Items Sorted"},
      {TcxPopupEdit::StaticClass(), "", kUsualNames + "Properties Text"},
      {TcxPopupEdit::StaticClass(), "Properties",
       "Alignment AssignedValues AutoSelect BeepOnError ButtonGlyph CaseInsensitive CharCase ClearKey EchoMode"
       " HideSelection IgnoreMaskBlank ImeMode ImeName ImmediateDropDown ImmediatePopup IncrementalSearch LookupItems"
       " LookupItemsSorted MaskKind EditMask MaxLength OEMConvert PasswordChar PopupAlignment PopupAutoSize"
       " PopupClientEdge PopupControl PopupHeight PopupMinHeight PopupMinWidth PopupSizeable PopupSysPanelStyle"
       " PopupWidth ReadOnly UseLeftAlignmentOnEditing ValidateOnEnter OnChange OnCloseQuery OnCloseUp"
       " OnEditValueChanged OnInitPopup OnPopup OnValidate"},
      {TcxCheckBox::StaticClass(), "",
       "Action Align Anchors AutoSize Caption Checked Constraints DragCursor DragKind DragMode Enabled ParentBackground"
       " ParentColor ParentFont ParentShowHint PopupMenu Properties ShowHint State Style StyleDisabled StyleFocused"
       " StyleHot TabOrder TabStop Transparent Visible OnClick OnContextPopup OnDragDrop OnDragOver OnEditing"
       " OnEndDock OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave"
       " OnMouseMove OnMouseUp OnStartDock OnStartDrag"},
      {TcxCheckBox::StaticClass(), "Properties",
       "Alignment AllowGrayed AssignedValues Caption ClearKey DisplayChecked DisplayUnchecked DisplayGrayed"
       " FullFocusRect Glyph GlyphCount ImmediatePost MultiLine NullStyle ReadOnly UseAlignmentWhenInplace"
       " ValueChecked='Y' ValueGrayed='?' ValueUnchecked='N' OnChange OnEditValueChanged OnValidate"},
      {TcxTextEdit::StaticClass(), "Style",
       "AssignedValues BorderColor BorderStyle ButtonStyle ButtonTransparency Color Edges Font Gradient"
       " GradientDirection HotTrack LookAndFeel PopupBorderStyle Shadow StyleController TextColor TextStyle"
       " TransparentBorder"},
      {TcxButtonEdit::StaticClass(), "", kUsualNames + "Properties Text"},
      {TcxButtonEdit::StaticClass(), "Properties",
       "Alignment AssignedValues AutoSelect BeepOnError Buttons CaseInsensitive CharCase ClearKey ClickKey EchoMode"
       " HideCursor HideSelection IgnoreMaskBlank ImeMode ImeName IncrementalSearch LookupItems LookupItemsSorted"
       " MaskKind EditMask MaxLength OEMConvert PasswordChar ReadOnly UseLeftAlignmentOnEditing ValidateOnEnter"
       " ViewStyle OnButtonClick OnChange OnEditValueChanged OnNewLookupDisplayText OnValidate"},
      {TcxSpinEdit::StaticClass(), "", kUsualNames + "Properties Value"},
      {TcxSpinEdit::StaticClass(), "Properties",
       "CanEdit Circular ExceptionOnInvalidInput Increment LargeIncrement SpinButtons UseCtrlIncrement ValueType"
       " AssignedValues OnGetValue MinValue MaxValue DisplayFormat EditFormat UseDisplayFormatWhenEditing"},
      {TcxSpinEdit::StaticClass(), "Properties.SpinButtons", "Position ShowFastButtons Visible"},
      {TcxSpinEdit::StaticClass(), "Properties.AssignedValues", "ValueType"},
      {TcxTimeEdit::StaticClass(), "", kUsualNames + "Properties Time"},
      {TcxTimeEdit::StaticClass(), "Properties",
       "AutoCorrectHours Circular ShowDate TimeFormat Use24HourFormat UseTimeFormatWhenUnfocused UseCtrlIncrement"
       " AssignedValues"},
      {TcxCurrencyEdit::StaticClass(), "", kUsualNames + "Properties Value"},
      {TcxCurrencyEdit::StaticClass(), "Properties",
       "AssignedValues DecimalPlaces Nullable NullString UseThousandSeparator Alignment AutoSelect ClearKey"
       " DisplayFormat EchoMode EditFormat HideSelection ImeMode ImeName MaxLength MaxValue MinValue PasswordChar"
       " ReadOnly UseDisplayFormatWhenEditing UseLeftAlignmentOnEditing ValidateOnEnter OnChange OnEditValueChanged"
       " OnValidate"},
      {TcxCurrencyEdit::StaticClass(), "Properties.AssignedValues", "DecimalPlaces"},
      {TcxCalcEdit::StaticClass(), "", kUsualNames + "Properties Value"},
      {TcxCalcEdit::StaticClass(), "Properties",
       "AssignedValues BeepOnError Precision QuickClose ScientificFormat UseThousandSeparator Alignment AutoSelect"
       " ButtonGlyph ClearKey DisplayFormat ImeMode ImeName ImmediatePost ReadOnly UseLeftAlignmentOnEditing"
       " ValidateOnEnter OnChange OnCloseUp OnEditValueChanged OnInitPopup OnPopup OnValidate"},
      {TcxCalcEdit::StaticClass(), "Properties.AssignedValues", "Precision"},
      {TcxImageComboBox::StaticClass(), "", kUsualNames + "Properties ItemIndex"},
      {TcxImageComboBox::StaticClass(), "Properties",
       "DropDownRows ImmediateDropDown Revertable PostPopupValueOnTab PopupAlignment ButtonGlyph DefaultDescription"
       " DefaultImageIndex ImageAlign Images Items LargeImages MultiLineText ShowDescriptions Alignment AssignedValues"
       " AutoSelect BeepOnError CaseInsensitive CharCase ClearKey DropDownAutoWidth DropDownListStyle DropDownSizeable"
       " DropDownWidth HideSelection IgnoreMaskBlank ImeMode ImeName ImmediatePost ImmediateUpdateText"
       " IncrementalSearch ItemHeight MaskKind EditMask MaxLength OEMConvert ReadOnly UseLeftAlignmentOnEditing"
       " ValidateOnEnter OnChange OnCloseUp OnDrawItem OnEditValueChanged OnInitPopup OnMeasureItem"
       " OnNewLookupDisplayText OnPopup OnValidate"},
      {TcxDateEdit::StaticClass(), "",
       "Date EditValue=40000 Properties Style StyleDisabled StyleFocused StyleHot Anchors AutoSize BeepOnEnter"
       " BiDiMode Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName ParentBiDiMode ParentColor"
       " ParentFont ParentShowHint PopupMenu ShowHint TabOrder TabStop Visible OnClick OnContextPopup OnDblClick"
       " OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp"
       " OnMouseDown OnMouseMove OnMouseUp OnStartDock OnStartDrag"},
      {TcxDateEdit::StaticClass(), "Properties",
       "Alignment AssignedValues AutoSelect ButtonGlyph ClearKey ImeMode ImeName ImmediatePost PostPopupValueOnTab"
       " ReadOnly UseLeftAlignmentOnEditing ValidateOnEnter OnChange OnCloseUp OnEditValueChanged OnInitPopup"
       " OnPopup OnValidate ArrowsForYear DateButtons DateOnError InputKind Kind MaxDate MinDate SaveTime ShowTime"
       " WeekNumbers YearsInMonthList"},
      {TcxDateEdit::StaticClass(), "Properties.AssignedValues", "DateButtons InputKind MaxDate MinDate"},
      {TcxHyperLinkEdit::StaticClass(), "",
       "Anchors AutoSize BeepOnEnter BiDiMode Constraints DragCursor DragKind DragMode Enabled ImeMode ImeName"
       " ParentBiDiMode ParentColor ParentFont ParentShowHint PopupMenu Properties ShowHint Style StyleDisabled"
       " StyleFocused StyleHot TabOrder TabStop Text Visible OnClick OnContextPopup OnDblClick OnEditing OnEndDock"
       " OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDock"},
      {TcxHyperLinkEdit::StaticClass(), "Properties",
       "Alignment AssignedValues AutoComplete AutoSelect ClearKey ImeMode ImeName IncrementalSearch LinkColor"
       " LookupItems LookupItemsSorted Prefix ReadOnly StartKey SingleClick UseLeftAlignmentOnEditing UsePrefix"
       " ValidateOnEnter OnChange OnEditValueChanged OnStartClick OnValidate"},
      {TcxLabel::StaticClass(), "",
       "Align Anchors AutoSize Caption Constraints DragCursor DragKind DragMode Enabled FocusControl ParentColor"
       " ParentFont ParentShowHint PopupMenu Properties ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder"
       " Transparent Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter"
       " OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp"
       " OnStartDock OnStartDrag"},
      {TcxLabel::StaticClass(), "Properties",
       "Alignment Angle Depth Glyph LabelEffect LabelStyle Orientation PenWidth ShadowedColor ShowAccelChar"
       " ShowEndEllipsis Transparent WordWrap"},
      {TcxProgressBar::StaticClass(), "",
       "Properties Position Align Anchors AutoSize Constraints DragCursor DragKind DragMode Enabled ParentColor"
       " ParentFont ParentShowHint PopupMenu ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder TabStop"
       " Transparent Visible OnContextPopup OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter OnExit OnKeyDown"
       " OnKeyPress OnKeyUp OnMouseDown OnMouseEnter OnMouseLeave OnMouseMove OnMouseUp OnStartDock OnStartDrag"},
      {TcxProgressBar::StaticClass(), "Properties",
       "AnimationPath AnimationRestartDelay AnimationSpeed AssignedValues BarBevelOuter BarStyle BeginColor"
       " BorderWidth EndColor ForegroundImage Marquee Max Min Orientation OverloadBeginColor OverloadEndColor"
       " OverloadValue PeakColor PeakSize PeakValue ShowOverload ShowPeak ShowText ShowTextStyle SolidTextColor Text"
       " TextOrientation Transparent TransparentImage"},
      {TcxProgressBar::StaticClass(), "Properties.AssignedValues", "Max Min"},
      {TcxRadioGroup::StaticClass(), "",
       "Align Alignment Anchors BiDiMode Caption Constraints Ctl3D DragCursor DragKind DragMode Enabled"
       " ParentBackground ParentBiDiMode ParentColor ParentCtl3D ParentFont ParentShowHint PopupMenu Properties"
       " ItemIndex ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder TabStop Transparent Visible OnClick"
       " OnContextPopup OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag OnEnter OnExit OnStartDock OnStartDrag"
       " Height Width PropertiesEvents RepositoryItem OnFocusChanged"},
      {TcxRadioGroup::StaticClass(), "Properties",
       "AssignedValues ClearKey Columns DefaultCaption DefaultValue ImmediatePost Items ReadOnly WordWrap OnChange"
       " OnEditValueChanged"},
      {TcxRadioButton::StaticClass(), "", "LookAndFeel PopupMenu ParentBackground Transparent"},
      {TcxImage::StaticClass(), "",
       "Picture Properties Transparent OnGetGraphicClass Style StyleDisabled StyleFocused StyleHot Align Anchors"
       " AutoSize Constraints DragCursor DragKind DragMode Enabled ParentColor ParentShowHint PopupMenu TabOrder"
       " TabStop Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEditing OnEndDock OnEndDrag"
       " OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDock OnStartDrag"},
      {TcxImage::StaticClass(), "Properties",
       "AssignedValues Caption Center ClearKey CustomFilter GraphicClassName GraphicTransparency ImmediatePost"
       " PopupMenuLayout Proportional ReadOnly ShowFocusRect Stretch OnAssignPicture OnChange OnCustomClick"
       " OnEditValueChanged OnGetGraphicClass"},
      {TcxImage::StaticClass(), "Properties.PopupMenuLayout", "CustomMenuItemCaption CustomMenuItemGlyph MenuItems"},
      {TcxBlobEdit::StaticClass(), "",
       "Properties Style StyleDisabled StyleFocused StyleHot Anchors AutoSize BeepOnEnter BiDiMode Constraints"
       " DragCursor DragKind DragMode Enabled ImeMode ImeName ParentBiDiMode ParentColor ParentFont ParentShowHint"
       " PopupMenu ShowHint TabOrder TabStop Text Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver"
       " OnEditing OnEndDock OnEndDrag OnEnter OnExit OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove"
       " OnMouseUp OnStartDock OnStartDrag"},
      {TcxBlobEdit::StaticClass(), "Properties",
       "AlwaysSaveData AssignedValues BlobEditKind BlobPaintStyle ClearKey ImeMode ImeName ImmediatePopup"
       " ImmediatePost MemoAutoReplace MemoCharCase MemoMaxLength MemoOEMConvert MemoScrollBars MemoWantReturns"
       " MemoWantTabs MemoWordWrap PictureAutoSize PictureFilter PictureGraphicClassName PictureTransparency"
       " PopupHeight PopupWidth ReadOnly ShowExPopupItems ShowPicturePopup OnAssignPicture OnButtonClick OnChange"
       " OnCloseQuery OnCloseUp OnEditValueChanged OnGetGraphicClass OnInitPopup OnPopup OnValidate"},
      {TcxClock::StaticClass(), "", "Color MinuteDotColor Time"},
      {TcxMRUEdit::StaticClass(), "", kUsualNames + "Properties Text"},
      {TcxMRUEdit::StaticClass(), "Properties",
       kComboPropertiesButLists + "LookupItems ClickKey MaxItemCount ShowEllipsis OnButtonClick OnDeleteLookupItem"},
      {TcxListView::StaticClass(), "",
       "AllocBy Checkboxes ColumnClick Columns HideSelection HotTrack HoverTime IconOptions ItemIndex Items"
       " LargeImages SmallImages StateImages MultiSelect OwnerData OwnerDraw ReadOnly RowSelect ShowColumnHeaders"
       " ShowWorkAreas SortType ViewStyle OnAdvancedCustomDraw OnAdvancedCustomDrawItem OnAdvancedCustomDrawSubItem"
       " OnChange OnChanging OnColumnClick OnColumnDragged OnColumnRightClick OnCompare OnCreateItemClass"
       " OnCustomDraw OnCustomDrawItem OnCustomDrawSubItem OnData OnDataFind OnDataHint OnDataStateChange OnDeletion"
       " OnDrawItem OnEdited OnEditing OnGetImageIndex OnGetSubItemImage OnInfoTip OnInsert OnSelectItem"
       " OnCancelEdit Align Anchors BiDiMode Constraints DragCursor DragKind DragMode Enabled ParentBiDiMode"
       " ParentColor ParentFont ParentShowHint PopupMenu ShowHint Style StyleDisabled StyleFocused StyleHot TabOrder"
       " TabStop Visible OnClick OnContextPopup OnDblClick OnDragDrop OnDragOver OnEndDock OnEndDrag OnEnter OnExit"
       " OnKeyDown OnKeyPress OnKeyUp OnMouseDown OnMouseMove OnMouseUp OnStartDock OnStartDrag"},
      {TcxListView::StaticClass(), "IconOptions", "Arrangement AutoArrange WrapText"},
      {TcxEditStyleController::StaticClass(), "", "Style StyleDisabled StyleFocused StyleHot OnStyleChanged"},
      {TcxEditRepositoryItem::StaticClass(), "", "Properties PropertiesEvents"},
  };
}

}  // namespace

// For each row the test finds the target object, checks the names against its class and gathers a
// layout, then loads that layout into the same editor. Lookup and loading are judged separately,
// so a missing name does not hide a layout that fails to load.
TEST_F(PublishedNamesTest, EveryEditorPublishesItsNamesAndALayoutNamingThemLoads) {
  for (const TPublishedCase& C : PublishedCases()) {
    SCOPED_TRACE(C.Editor->ClassName + " " + C.Prefix);
    // Each row gets a new component, so values loaded for one row cannot affect the next. The form
    // owns it and it goes when the form is deleted.
    TComponent* Editor = C.Editor->NewComponent(Form);
    TPersistent* Target = Editor;
    String Path = C.Prefix;
    // Turning the dots into spaces lets Words split the path. "Properties.SpinButtons" becomes two
    // words, and the loop below goes from the editor to its Properties and from there to
    // SpinButtons; an empty prefix gives no words and leaves the editor itself as the target.
    for (char& Ch : Path)
      if (Ch == '.') Ch = ' ';
    for (const String& Part : Words(Path)) Target = dynamic_cast<TPersistent*>(GetObjectProp(Target, Part));
    // A step that yields no persistent object leaves null here, and nothing further can be checked
    // without a target.
    ASSERT_TRUE(Target);
    // Names in a layout are relative to the component and not to the target, so the path is put
    // back in front: prefix "Style" and name "Color" give "Style.Color". For the editor itself
    // there must be no leading dot.
    const String Prefix = String(C.Prefix).empty() ? String() : String(C.Prefix) + ".";
    // Missing names are collected and reported together, so one run shows the whole gap for the
    // row.
    String Missing;
    String Layout = "object Published: " + C.Editor->ClassName + "\n";
    for (const String& Entry : Words(C.Names)) {
      const size_t Eq = Entry.find('=');
      // Without an equals sign Eq is npos, and substr then returns the whole entry, so the same
      // line serves both forms.
      const String Name = Entry.substr(0, Eq);
      // An entry with its own value skips the table lookup and goes straight into the layout,
      // where loading puts it to the test. For example, ValueGrayed='?' under Properties becomes
      // the line "Properties.ValueGrayed = '?'".
      if (Eq != String::npos) {
        Layout += "  " + Prefix + Entry.substr(0, Eq) + " = " + Entry.substr(Eq + 1) + "\n";
        continue;
      }
      // A name that is not published is kept out of the layout, since it would stop the load and
      // hide the result for the names after it.
      if (!IsPublishedProp(ClassTypeOf(Target), Name)) {
        Missing += " " + Name;
        continue;
      }
      // The property is looked up on the target's own class and its value is read from the target,
      // while the text carries the full path from the editor.
      const String Line = LayoutLine(Target, Prefix + Name, GetPropInfo(ClassTypeOf(Target), Name));
      if (!Line.empty()) Layout += "  " + Line + "\n";
    }
    Layout += "end\n";
    EXPECT_EQ(Missing, "");
    // All lines are loaded in one go, so the values must also be acceptable together and in the
    // order of the row. The layout is printed on failure because the exception alone may not show
    // which line caused it.
    EXPECT_NO_THROW(ReadComponentFromText(Layout, Editor)) << Layout;
  }
}

// Objects an editor owns but does not name itself: each name is in the class's table with the
// default a new owner's object holds, so a layout that leaves it out reads back the same value.
TEST_F(PublishedNamesTest, OwnedObjectsPublishTheirNamesWithTheDefaultsTheyStartWith) {
  auto* Group = static_cast<TcxRadioGroup*>(TcxRadioGroup::StaticClass()->NewComponent(Form));
  // The rows are compared through GetOrd below, so only properties with an ordinal value belong
  // here.
  struct {
    TPersistent* Target;
    const char* Name;
  } cases[] = {{Group->PanelStyle(), "Active"},
               {Group->PanelStyle(), "CaptionIndent"},
               {Group->PanelStyle(), "OfficeBackgroundKind"},
               {Group->PanelStyle(), "WordWrap"},
               {Group, "Alignment"}};
  for (auto& c : cases) {
    // The class is taken from the object at run time, so the lookup covers the actual class of the
    // panel style and not just the declared one.
    TClass Cls = ClassTypeOf(c.Target);
    ASSERT_TRUE(Cls);
    PPropInfo P = Cls->FindProp(c.Name);
    ASSERT_TRUE(P) << Cls->ClassName << "." << c.Name;
    // DefaultValue has a meaning only when HasDefault is set, so this is settled before the
    // comparison.
    ASSERT_TRUE(P->HasDefault) << c.Name;
    // If the two differed, a writer that leaves out values equal to the default would drop one
    // value and a new object would come up with another.
    EXPECT_EQ(P->DefaultValue, P->GetOrd(c.Target)) << c.Name;
  }
}

// The clock keeps the dial colour and only the time of day in a stored layout.
TEST_F(PublishedNamesTest, AClockLayoutKeepsTheDialColourAndTheTimeOfDay) {
  RegisterClass(TcxClock::StaticClass());
  auto* Clock = new TcxClock(Form);
  Clock->SetName("Clock");
  Clock->SetMinuteDotColor(clRed);
  // The whole part counts days and the fraction is the time of day: 2.25 is two days and six
  // hours, so 0.25 should come back below.
  Clock->SetTime(2.25);
  const String Text = WriteComponentToText(Clock);
  EXPECT_NE(Text.find("MinuteDotColor = clRed"), String::npos) << Text;
  // The two leading spaces are part of the search: they match only a property called Color at the
  // start of an indented line, while the "Color =" inside "MinuteDotColor =" does not count.
  EXPECT_EQ(Text.find("  Color ="), String::npos) << Text;
  auto* Copy = new TcxClock(Form);
  ReadComponentFromText(Text, Copy);
  EXPECT_EQ(Copy->MinuteDotColor(), clRed);
  EXPECT_DOUBLE_EQ(Copy->Time(), 0.25);
  // A second layout is read over the first, which shows that loading replaces values already set
  // and not just those of a new clock. 0.5 is noon.
  ReadComponentFromText("object Clock: TcxClock\n  MinuteDotColor = clWindow\n  Time = 0.5\nend\n", Copy);
  EXPECT_EQ(Copy->MinuteDotColor(), clWindow);
  EXPECT_DOUBLE_EQ(Copy->Time(), 0.5);
}

// Names the edit framework publishes that the label and the progress bar do not offer a layout.
TEST_F(PublishedNamesTest, TheLabelAndTheProgressBarWithholdWhatTheyDoNotOffer) {
  const struct {
    TClass Editor;
    const char* Names;
  } cases[] = {
      {TcxLabel::StaticClass(), "OnEditing OnFocusChanged PropertiesEvents RepositoryItem TabStop"},
      {TcxProgressBar::StaticClass(),
       "Caption OnClick OnDblClick OnEditing OnFocusChanged PropertiesEvents RepositoryItem"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Editor->ClassName);
    for (const String& Name : Words(c.Names)) {
      // Asked of the class alone. The read below then checks that the reader refuses the name as
      // well.
      EXPECT_FALSE(IsPublishedProp(c.Editor, Name)) << Name;
      const String Layout = "object Published: " + c.Editor->ClassName + "\n  " + Name + " = nil\nend\n";
      // A marker for the case where the read goes through without an exception: it cannot contain
      // the expected message, so the check fails and the output shows that the layout was
      // accepted.
      String Text = "<read>";
      try {
        // Each name is tried on a new component, so a read that stopped half-way leaves no trace
        // for the next one. The value nil is used even for names such as Caption or TabStop, since
        // the unknown name must be reported before its value matters.
        ReadComponentFromText(Layout, c.Editor->NewComponent(Form));
      } catch (const Exception& E) {
        Text = E.Message();
      }
      // The message has to name the property; some other exception, such as one about the value,
      // does not satisfy the test.
      EXPECT_NE(Text.find("Property " + Name + " does not exist"), String::npos) << Text;
    }
  }
}

// A layout keeps an editor's TabStop turned from the value a new one starts with: the published
// default is that value, so the turned one is written. A label offers no TabStop.
TEST_F(PublishedNamesTest, ALayoutKeepsATurnedTabStop) {
  // The list mixes editors with plain containers, so the loop below treats them as TWinControl and
  // uses nothing more specific.
  const TClass Classes[] = {
      TcxTextEdit::StaticClass(),       TcxMaskEdit::StaticClass(),      TcxMemo::StaticClass(),
      TcxComboBox::StaticClass(),       TcxPopupEdit::StaticClass(),     TcxCheckBox::StaticClass(),
      TcxButtonEdit::StaticClass(),     TcxSpinEdit::StaticClass(),      TcxTimeEdit::StaticClass(),
      TcxCurrencyEdit::StaticClass(),   TcxCalcEdit::StaticClass(),      TcxImageComboBox::StaticClass(),
      TcxDateEdit::StaticClass(),       TcxHyperLinkEdit::StaticClass(), TcxProgressBar::StaticClass(),
      TcxRadioGroup::StaticClass(),     TcxImage::StaticClass(),
      TcxBlobEdit::StaticClass(),       TcxMRUEdit::StaticClass(),       TcxListView::StaticClass(),
      TcxCustomGroupBox::StaticClass(), TcxContainer::StaticClass(),
  };
  for (TClass Cls : Classes) {
    SCOPED_TRACE(Cls->ClassName);
    // The reader creates the stored component from the class name in the text, so the class must
    // be registered before the layout is read.
    RegisterClass(Cls);
    TForm* Host = NewForm(300, 200, false);
    Host->SetName("Host");
    auto* Source = dynamic_cast<TWinControl*>(Cls->NewComponent(Host));
    ASSERT_TRUE(Source);
    Source->SetName("Stored");
    // The host is both owner and parent: a form stores its controls as children, and the owner is
    // where FindComponent looks for the name.
    Source->SetParent(Host);
    // Taken from the control and not fixed, so the test suits classes that start with either
    // value: one that starts with True is stored with False, and the other way round. Were the
    // value equal to the published default, it would be left out and the test would prove nothing.
    const bool Turned = !Source->TabStop();
    Source->SetTabStop(Turned);
    const String Text = WriteComponentToText(Host);
    TForm* Reader = NewForm(300, 200, false);
    // The second form takes the name the layout gives its root, and it starts without controls, so
    // a component found in it can only have come from the text.
    Reader->SetName("Host");
    ReadComponentFromText(Text, Reader);
    auto* Copy = dynamic_cast<TWinControl*>(Reader->FindComponent("Stored"));
    ASSERT_TRUE(Copy) << Text;
    EXPECT_EQ(Copy->TabStop(), Turned) << Text;
  }
}

// A new editor's layout leaves ReadOnly out, so a read-only answer of its data is not overwritten
// when the layout is read; one set on the editor is written and comes back.
TEST_F(PublishedNamesTest, ALayoutHoldsReadOnlyOnlyWhenItWasSetOnTheEditor) {
  const TClass Classes[] = {
      TcxTextEdit::StaticClass(),     TcxMemo::StaticClass(),          TcxMaskEdit::StaticClass(),
      TcxComboBox::StaticClass(),     TcxPopupEdit::StaticClass(),     TcxTimeEdit::StaticClass(),
      TcxMRUEdit::StaticClass(),      TcxButtonEdit::StaticClass(),    TcxDateEdit::StaticClass(),
      TcxBlobEdit::StaticClass(),     TcxSpinEdit::StaticClass(),      TcxCalcEdit::StaticClass(),
      TcxCurrencyEdit::StaticClass(), TcxHyperLinkEdit::StaticClass(), TcxImageComboBox::StaticClass(),
  };
  for (TClass Cls : Classes) {
    SCOPED_TRACE(Cls->ClassName);
    RegisterClass(Cls);
    TForm* Host = NewForm(300, 200, false);
    Host->SetName("Host");
    // The cast goes to the edit base class because the test needs Properties, which a plain window
    // control does not have.
    auto* Source = dynamic_cast<TcxCustomEdit*>(Cls->NewComponent(Host));
    ASSERT_TRUE(Source);
    Source->SetName("Stored");
    Source->SetParent(Host);
    // The same host is written twice, before and after the change, so the difference between the
    // two texts comes from ReadOnly alone.
    const String Plain = WriteComponentToText(Host);
    EXPECT_EQ(Plain.find("Properties.ReadOnly"), String::npos) << Plain;
    Source->Properties()->SetReadOnly(true);
    const String Set = WriteComponentToText(Host);
    // Looks for the value as well as the name, since a line with False would also contain the
    // name.
    EXPECT_NE(Set.find("Properties.ReadOnly = True"), String::npos) << Set;
    TForm* Reader = NewForm(300, 200, false);
    Reader->SetName("Host");
    ReadComponentFromText(Set, Reader);
    auto* Copy = dynamic_cast<TcxCustomEdit*>(Reader->FindComponent("Stored"));
    ASSERT_TRUE(Copy) << Set;
    EXPECT_TRUE(Copy->Properties()->ReadOnly()) << Set;
  }
}

// The editors that take their parent's colour do so only when no controller gives the style a colour
// and they are not in place; otherwise they keep the style's colour.
TEST_F(PublishedNamesTest, ParentColouredEditorsGiveWayToAControllerColourAndInPlace) {
  const struct {
    const char* Name;
    // A factory is needed because the in-place flag is a constructor argument, which NewComponent,
    // called with just an owner, has no way to pass.
    std::function<TcxCustomEdit*(TComponent*, bool)> Make;
  } Kinds[] = {
      {"label", [](TComponent* O, bool I) -> TcxCustomEdit* { return new TcxLabel(O, I); }},
      {"progress bar", [](TComponent* O, bool I) -> TcxCustomEdit* { return new TcxProgressBar(O, I); }},
      {"group box", [](TComponent* O, bool I) -> TcxCustomEdit* { return new TcxCustomGroupBox(O, I); }},
      {"radio group", [](TComponent* O, bool I) -> TcxCustomEdit* { return new TcxRadioGroup(O, I); }},
  };
  const struct {
    const char* Name;
    // The first two flags set up the case and ParentColour is the expected answer. It is true only
    // when both of the others are false.
    bool ControllerColour, InPlace, ParentColour;
  } Cases[] = {
      {"plain", false, false, true},
      {"controller colour", true, false, false},
      {"in place", false, true, false},
  };
  // Green for the form and yellow for the controller, so that the colour an editor ends up with
  // tells which of them it came from.
  Form->SetColor(clGreen);
  for (const auto& K : Kinds) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(String(K.Name) + ", " + C.Name);
      // The controller is shared by all the passes, so it is set again before each editor is made.
      // The else branch matters: the "in place" case follows "controller colour", and without
      // clearing the assigned values it would still find yellow and pass for the wrong reason.
      if (C.ControllerColour)
        DefaultStyleController->NormalStyle()->SetColor(clYellow);
      else
        DefaultStyleController->NormalStyle()->SetAssignedValues(0);
      TcxCustomEdit* E = K.Make(Form, C.InPlace);
      // Called by hand because the editor comes straight from its constructor, and done before the
      // parent is set, so the editor is complete when it first meets the form's colour.
      E->AfterConstruction();
      E->SetParent(Form);
      EXPECT_EQ(E->ParentColor(), C.ParentColour);
      // The colour is compared only where the case says which one to expect; for an editor in
      // place, the test settles just that it does not follow its parent.
      if (C.ControllerColour) {
        EXPECT_EQ(E->Style()->Color(), clYellow);
      }
      if (C.ParentColour) {
        EXPECT_EQ(E->Style()->Color(), clGreen);
      }
    }
  }
}

// Read from a layout on a coloured form, a parent-coloured editor takes the form's colour without
// counting it as its style's own; a colour given to its style stands.
TEST_F(PublishedNamesTest, AParentColouredEditorReadFromALayoutGainsNoStyleColour) {
  // The check box is included here although the test of controller colours above leaves it out.
  const TClass Classes[] = {
      TcxLabel::StaticClass(),      TcxProgressBar::StaticClass(), TcxCustomGroupBox::StaticClass(),
      TcxRadioGroup::StaticClass(), TcxCheckBox::StaticClass(),
  };
  const struct {
    const char* Name;
    bool StyleColour;
  } Cases[] = {{"parent's colour", false}, {"own style colour", true}};
  for (TClass Cls : Classes) {
    for (const auto& C : Cases) {
      SCOPED_TRACE(Cls->ClassName + ", " + C.Name);
      RegisterClass(Cls);
      TForm* Host = NewForm(300, 200, false);
      Host->SetName("Host");
      // Only the source form is coloured. The reading form gets no colour in code, so a green
      // editor there shows that the form's colour came through the layout and on to its child.
      Host->SetColor(clGreen);
      auto* Source = dynamic_cast<TcxCustomEdit*>(Cls->NewComponent(Host));
      ASSERT_TRUE(Source);
      Source->SetName("Stored");
      Source->SetParent(Host);
      // Set after the parent, so the style's colour has to win over a parent colour the editor may
      // already have taken.
      if (C.StyleColour) Source->Style()->SetColor(clYellow);
      const String Text = WriteComponentToText(Host);
      TForm* Reader = NewForm(300, 200, false);
      Reader->SetName("Host");
      ReadComponentFromText(Text, Reader);
      auto* Copy = dynamic_cast<TcxCustomEdit*>(Reader->FindComponent("Stored"));
      ASSERT_TRUE(Copy) << Text;
      // AssignedValues is a bit mask, and the colour's bit tells a colour given to the style from
      // one merely taken over. Checking the colour alone would miss a parent's green that had been
      // recorded as the style's own.
      EXPECT_EQ((Copy->Style()->AssignedValues() & StyleValueBit(csvColor)) != 0, C.StyleColour) << Text;
      // The two sources exclude each other: with a style colour the bit is set, ParentColor is
      // false and the editor is yellow; without one the bit is clear, ParentColor is true and the
      // editor is green.
      EXPECT_EQ(Copy->ParentColor(), !C.StyleColour) << Text;
      EXPECT_EQ(Copy->Color(), C.StyleColour ? clYellow : clGreen) << Text;
    }
  }
}
