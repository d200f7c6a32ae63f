// The name dialog of toolbars and categories and the dialog that adds an item.
#include "dxBarCustDialogs.h"

#include "StdCtl.h"
#include "StdCtrls.h"
#include "dxBarCustForm.h"
#include "dxBarCustParts.h"
#include "dxBarItem.h"
#include "dxBarRoutines.h"
#include "dxBarStrs.h"
#include "dxOffice11.h"

#include <memory>

const TResStringRec dxSBAR_ADDTOOLBAR{"dxSBAR_ADDTOOLBAR", "Add Toolbar"};
const TResStringRec dxSBAR_RENAMETOOLBAR{"dxSBAR_RENAMETOOLBAR", "Rename Toolbar"};
const TResStringRec dxSBAR_ADDCATEGORY{"dxSBAR_ADDCATEGORY", "Add Category"};
const TResStringRec dxSBAR_INSERTCATEGORY{"dxSBAR_INSERTCATEGORY", "Insert Category"};
const TResStringRec dxSBAR_RENAMECATEGORY{"dxSBAR_RENAMECATEGORY", "Rename Category"};
// The ampersand marks the access key: with this text Alt+T moves to the edit box, because the
// constructor of the name dialog ties the label to it through SetFocusControl.
const TResStringRec dxSBAR_TOOLBARNAME{"dxSBAR_TOOLBARNAME", "&Toolbar name:"};
const TResStringRec dxSBAR_CATEGORYNAME{"dxSBAR_CATEGORYNAME", "&Category name:"};
const TResStringRec dxSBAR_TOOLBAREXISTS{"dxSBAR_TOOLBAREXISTS",
                                         "A toolbar named '%s' already exists. Type another name."};
const TResStringRec dxSBAR_OK{"dxSBAR_OK", "OK"};
const TResStringRec dxSBAR_CANCEL{"dxSBAR_CANCEL", "Cancel"};
const TResStringRec dxSBAR_ADDITEM_TYPE{"dxSBAR_ADDITEM_TYPE", "Type:"};
const TResStringRec dxSBAR_ADDITEM_CATEGORY{"dxSBAR_ADDITEM_CATEGORY", "Category:"};
const TResStringRec dxSBAR_ADDITEM_NAME{"dxSBAR_ADDITEM_NAME", "Name:"};
const TResStringRec dxSBAR_ADDITEM_CAPTION{"dxSBAR_ADDITEM_CAPTION", "Caption:"};

namespace dxbar_custdialogs_detail {

using namespace dxBarCustParts;



// The 60 by 13 size is only a starting value, since the label sizes itself to its caption once
// auto-size is on.
TLabel* PlaceLabel(TForm* Form, Integer X, Integer Y, const String& Caption) {
  auto* l = Place<TLabel>(Form, Form, X, Y, 60, 13);
  l->SetAutoSize(true);
  l->SetCaption(Caption);
  return l;
}

// The buttons are 75 wide with a gap of 6, so the pair spans 156 from X. In the name dialog X is
// 102, so Cancel ends at 258 and leaves a margin of 8 in the client width of 266. The modal
// results let a click end ShowModal without a handler of its own.
void PlaceOkCancel(TForm* Form, Integer X, Integer Y, TButton*& Ok, TButton*& Cancel) {
  Ok = Place<TButton>(Form, Form, X, Y, 75, 23);
  Ok->SetCaption(R(dxSBAR_OK));
  Ok->SetDefault(true);
  Ok->SetModalResult(mrOk);
  Cancel = Place<TButton>(Form, Form, X + 81, Y, 75, 23);
  Cancel->SetCaption(R(dxSBAR_CANCEL));
  Cancel->SetCancel(true);
  Cancel->SetModalResult(mrCancel);
}

// Makes the dialog form and lets it run its creation.
template <class T, class... A>
std::unique_ptr<T> MakeDialog(A&&... Args) {
  auto f = std::make_unique<T>(std::forward<A>(Args)...);
  // This has to wait until the whole constructor of T has run, so that creation code finds the
  // controls in place. The returned pointer owns the form, so callers must read their results from
  // it before it goes out of scope.
  f->AfterConstruction();
  return f;
}

}  // namespace dxbar_custdialogs_detail

using namespace dxbar_custdialogs_detail;
using namespace dxBarCustParts;

// ---------------------------------------------------------------------------------------------
// Name dialog

TdxBarNameEd::TdxBarNameEd(Integer AKind, Integer AMode, TdxBar* AToolbar, TdxBarManager* ABarManager)
    : TForm(nullptr), FKind(AKind), FToolbar(AToolbar), FBarManager(ABarManager) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{});
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(266);
  SetClientHeight(87);
  CopyManagerFont(this, ABarManager);
  static const TResStringRec* const kCategory[] = {&dxSBAR_ADDCATEGORY, &dxSBAR_INSERTCATEGORY, &dxSBAR_RENAMECATEGORY};
  static const TResStringRec* const kToolbar[] = {&dxSBAR_ADDTOOLBAR, &dxSBAR_RENAMETOOLBAR};
  // AKind 1 stands for a category, and other values get the toolbar texts. AMode picks the
  // caption: for categories 0 adds, 1 inserts and 2 renames, and a value outside that range falls
  // back to adding. For toolbars 1 renames and any other value adds.
  if (AKind == 1)
    SetCaption(R(*kCategory[AMode >= 0 && AMode < 3 ? AMode : 0]));
  else
    SetCaption(R(*kToolbar[AMode == 1 ? 1 : 0]));
  LName = PlaceLabel(this, 8, 10, R(AKind == 1 ? dxSBAR_CATEGORYNAME : dxSBAR_TOOLBARNAME));
  EName = Place<TEdit>(this, this, 8, 27, 250, 21);
  LName->SetFocusControl(EName);
  PlaceOkCancel(this, 102, 56, BOK, BCancel);
  // The edit box starts empty, and an empty name must not be confirmed. From here on the change
  // handler keeps the button in step with the text.
  BOK->SetEnabled(false);
  EName->SetOnChange([this](TObject*) { BOK->SetEnabled(!EName->Text().empty()); });
  SetOnShow([this](TObject*) {
    if (EName->CanFocus()) EName->SetFocus();
  });
  // The name is checked only when the dialog closes with OK, so Cancel gets out whatever was
  // typed. A refused name keeps the dialog open with its text intact.
  SetOnCloseQuery([this](TObject*, bool& CanClose) {
    if (ModalResult() == mrOk) CanClose = NameAccepted();
  });
}

// FOwnerWindow is read while the window is being created, and IsWindow covers a handle whose
// window has since been destroyed. The inherited call goes first so that it cannot overwrite the
// parent chosen here.
void TdxBarNameEd::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  // Whatever window was active, a form or not, stays behind the dialog while it asks.
  if (FOwnerWindow && IsWindow(FOwnerWindow)) Params.WndParent = FOwnerWindow;
}

// Only kind 0, a toolbar, is checked for duplicates; categories pass, as does everything when
// there is no manager. Finding FToolbar itself is no clash, so a toolbar can be confirmed under
// its present name.
bool TdxBarNameEd::NameAccepted() {
  if (FKind != 0 || !FBarManager) return true;
  TdxBar* same = FBarManager->FindBarByCaption(EName->Text());
  if (!same || same == FToolbar) return true;
  String t = R(dxSBAR_TOOLBAREXISTS);
  size_t p = t.find("%s");
  // Puts the name in place of the first %s and skips its two characters. With the default text and
  // the name Main, p is 17 and the message begins "A toolbar named 'Main' already exists". A
  // translation without the marker is shown as it stands.
  if (p != String::npos) t = t.substr(0, p) + EName->Text() + t.substr(p + 2);
  ShowBarMessageBox(t, MB_ICONERROR);
  return false;
}

// AText goes in as the initial text and comes back changed only on OK; after Cancel it keeps its
// old value.
bool ExecuteBarNameDialog(String& AText, Integer AKind, Integer AMode, TdxBar* AToolbar, TdxBarManager* ABarManager) {
  auto dialog = MakeDialog<TdxBarNameEd>(AKind, AMode, AToolbar, ABarManager);
  // The active window is taken before the dialog shows, while it is still the one the user was
  // working in.
  dialog->SetOwnerWindow(GetActiveWindow());
  dialog->EName->SetText(AText);
  // Sets the button directly for the initial text, so its state doesn't depend on SetText raising
  // the change event.
  dialog->BOK->SetEnabled(!AText.empty());
  if (dialog->ShowModal() != mrOk) return false;
  AText = dialog->EName->Text();
  return true;
}

// ---------------------------------------------------------------------------------------------
// Add-item dialog

TdxBarItemAddEditor::TdxBarItemAddEditor(TdxBarManager* ABarManager, Integer ACategory)
    : TForm(nullptr), FBarManager(ABarManager) {
  SetBorderStyle(bsDialog);
  SetFormStyle(fsStayOnTop);
  SetPosition(poScreenCenter);
  SetClientWidth(263);
  SetClientHeight(150);
  if (TdxBarCustomizingForm* f = CurrentCustomizingForm()) Font()->Assign(f->Font());
  PlaceLabel(this, 8, 12, R(dxSBAR_ADDITEM_TYPE));
  PlaceLabel(this, 8, 40, R(dxSBAR_ADDITEM_CATEGORY));
  PlaceLabel(this, 8, 68, R(dxSBAR_ADDITEM_NAME));
  PlaceLabel(this, 8, 96, R(dxSBAR_ADDITEM_CAPTION));
  ComboBox1 = Place<TComboBox>(this, this, 72, 8, 183, 21);
  ComboBox1->SetDropDownCount(100);
  ComboBox2 = Place<TComboBox>(this, this, 72, 36, 183, 21);
  Edit1 = Place<TEdit>(this, this, 72, 64, 183, 21);
  Edit2 = Place<TEdit>(this, this, 72, 92, 183, 21);
  Edit2->SetText(ResolveResString(dxSBAR_NEWITEM));
  PlaceOkCancel(this, 99, 121, BOk, BCancel);
  TdxBarManagerCategories* cats = ABarManager->Categories();
  for (Integer i = 0; i < cats->Count(); ++i) ComboBox2->Items()->Add(cats->Strings(i));
  // A category index outside the list selects the first category instead.
  ComboBox2->SetItemIndex(ACategory >= 0 && ACategory < cats->Count() ? ACategory : 0);
  // Each entry carries its class pointer in the object slot. It is not a real TObject:
  // ComboBox1Click and CreateItem cast it back to a class, and nothing may use it as an object.
  if (TdxBarItemList* kinds = GetBarItemList())
    for (Integer i = 0; i < kinds->VisibleItemCount(); ++i)
      ComboBox1->Items()->AddObject(kinds->VisibleItemClasses(i)->ClassName,
                                    reinterpret_cast<TObject*>(const_cast<TClassInfo*>(kinds->VisibleItemClasses(i))));
  ComboBox1->SetItemIndex(0);
  // Called by hand so that the first type already has a proposed name when the dialog opens.
  ComboBox1Click();
  ComboBox1->SetOnChange([this](TObject*) { ComboBox1Click(); });
  // The button has already set mrOk when this handler runs. Resetting it to mrNone after a failed
  // creation keeps the dialog open for another try.
  BOk->SetOnClick([this](TObject*) {
    if (!CreateItem()) SetModalResult(mrNone);
  });
  SetOnShow([this](TObject*) {
    if (Edit1->CanFocus()) Edit1->SetFocus();
  });
}

TdxBarItemAddEditor::~TdxBarItemAddEditor() = default;

// Proposes a fresh unique name for the chosen type, replacing whatever the name box held, typed
// text included. With no type selected the box is left alone.
void TdxBarItemAddEditor::ComboBox1Click() {
  Integer i = ComboBox1->ItemIndex();
  if (i < 0) return;
  auto cls = reinterpret_cast<TClass>(ComboBox1->Items()->Objects(i));
  Edit1->SetText(FBarManager->MakeUniqueItemName(cls));
}

// Creates the item through the manager and then applies name, category and caption. FItem is set
// only after all of these succeed, so CreatedItem never hands out a half-configured item.
bool TdxBarItemAddEditor::CreateItem() {
  Integer i = ComboBox1->ItemIndex();
  if (i < 0) return false;
  auto cls = reinterpret_cast<TClass>(ComboBox1->Items()->Objects(i));
  // Declared outside the try block and set to null so that the handler can delete it even when
  // AddItem itself throws; deleting null does nothing.
  TdxBarItem* item = nullptr;
  try {
    item = FBarManager->AddItem(cls);
    if (!item) return false;
    item->SetName(Edit1->Text());
    item->SetCategory(ComboBox2->ItemIndex());
    item->SetCaption(Edit2->Text());
  } catch (const Exception& e) {
    // The user learns what was wrong and corrects what was typed.
    delete item;
    ShowBarMessageBox(e.Message(), MB_ICONERROR);
    if (Edit1->CanFocus()) Edit1->SetFocus();
    return false;
  }
  FItem = item;
  return true;
}

// Returns null when the user cancels. By the time ShowModal returns mrOk, the click handler has
// already created the item.
TdxBarItem* ExecuteAddItemDialog(TdxBarManager* ABarManager, Integer ACategory) {
  auto dialog = MakeDialog<TdxBarItemAddEditor>(ABarManager, ACategory);
  if (dialog->ShowModal() != mrOk) return nullptr;
  return dialog->CreatedItem();
}

// ---------------------------------------------------------------------------------------------
// Group members picker

const TResStringRec dxSBAR_ADDGROUPITEMS{"dxSBAR_ADDGROUPITEMS", "Add Group Items"};

namespace dxbar_custdialogs_detail {

// The picker's list: it paints every pixel itself, so the background is never erased.
class TGroupItemsList : public TListBox {
public:
  using TListBox::TListBox;

protected:
  void CreateParams(TCreateParams& Params) override {
    TListBox::CreateParams(Params);
    // DrawEntry splits item rows at half the width, so a change of width must repaint whole rows
    // or the old dividing line would stay behind.
    Params.WindowClass.style |= CS_HREDRAW;
  }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_ERASEBKGND) {
      // A nonzero result tells Windows that the background is dealt with, which avoids flicker. In
      // return DrawEntry has to fill the area below the last row.
      Message.Result = 1;
      return;
    }
    TListBox::Dispatch(Message);
  }
};

}  // namespace dxbar_custdialogs_detail

TfrmAddGroupItems::TfrmAddGroupItems() : TForm(nullptr) {
  SetCaption(R(dxSBAR_ADDGROUPITEMS));
  SetPosition(poScreenCenter);
  SetBounds(0, 0, 364, 400);
  TRect c = ClientRect();
  lbGroupItems = Place<TGroupItemsList>(this, this, 5, 5, c.right - 10, c.bottom - 43);
  lbGroupItems->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
  lbGroupItems->SetStyle(lbOwnerDrawVariable);
  lbGroupItems->SetMultiSelect(true);
  // The row height follows the list's font, with one pixel above and one below the text.
  lbGroupItems->SetOnMeasureItem([this](TWinControl*, Integer, Integer& Height) {
    Height = TextHeightIn(lbGroupItems->Font(), "Qq") + 2;
  });
  lbGroupItems->SetOnDrawItem([this](TWinControl*, Integer i, TRect r, TOwnerDrawState s) {
    DrawEntry(i, r, s.Contains(odSelected));
  });
  PlaceOkCancel(this, c.right - 166, c.bottom - 31, btnOk, btnCancel);
  // Takes back the default state that PlaceOkCancel gave the button.
  btnOk->SetDefault(false);
  for (TButton* b : {btnOk, btnCancel}) b->SetAnchors(TAnchors{akRight, akBottom});
}

TfrmAddGroupItems::~TfrmAddGroupItems() = default;

// Fills the list with headings and their entries. A leading tilde marks a heading for DrawEntry;
// entries carry their group or item in the object slot, which CollectSelected later returns.
void TfrmAddGroupItems::FillForGroup(TdxBarGroup* AGroup) {
  FGroup = AGroup;
  TdxBarManager* m = AGroup->GetBarManager();
  if (!m) return;
  // The font comes before the lines because Windows measures variable-height rows as they are
  // added.
  Font()->Assign(m->Font());
  TStrings* s = lbGroupItems->Items();
  s->BeginUpdate();
  // With a count of 1 there is no group besides AGroup to offer, so the heading is left out too.
  if (m->GetGroupCount() > 1) {
    s->Add("~< Groups >");
    for (Integer i = 0; i < m->GetGroupCount(); ++i)
      if (m->GetGroup(i) != AGroup) s->AddObject(m->GetGroup(i)->Name(), m->GetGroup(i));
  }
  for (Integer c = 0; c < m->Categories()->Count(); ++c) {
    std::vector<TdxBarItem*> items;
    m->GetCategoryItemsForCustomizing(c, items);
    // Categories without items for customizing get no heading.
    if (items.empty()) continue;
    s->Add("~" + m->Categories()->Strings(c));
    for (TdxBarItem* i : items) s->AddObject(i->Caption(), i);
  }
  s->EndUpdate();
}

// Appends in list order and doesn't clear AResult first, so earlier contents stay.
void TfrmAddGroupItems::CollectSelected(std::vector<TObject*>& AResult) {
  for (Integer i = 0; i < lbGroupItems->Count(); ++i)
    if (lbGroupItems->Selected(i)) AResult.push_back(lbGroupItems->Items()->Objects(i));
}

void TfrmAddGroupItems::DrawEntry(Integer Index, TRect Rect, bool Selected) {
  TCanvas* c = lbGroupItems->Canvas();
  HDC dc = c->Handle();
  String text = lbGroupItems->Items()->Strings(Index);
  TObject* o = lbGroupItems->Items()->Objects(Index);
  if (!text.empty() && text[0] == '~') {
    SetTextColor(dc, ColorToRGB(clBtnText));
    SetBkColor(dc, ColorToRGB(clBtnFace));
    RECT r{Rect.left, Rect.top, Rect.right, Rect.bottom};
    String h = text.substr(1);
    ExtTextOut(dc, Rect.left + 2, Rect.top + 1, ETO_OPAQUE, &r, h.c_str(), static_cast<UINT>(h.size()), nullptr);
  } else {
    auto* item = dynamic_cast<TdxBarItem*>(o);
    auto* member = dynamic_cast<TdxBarComponent*>(o);
    // Entries that already belong to the group are greyed and show no highlight even while
    // selected.
    bool greyed = FGroup && member && FGroup->IndexOf(member) >= 0;
    TRect cell = Rect;
    // Item rows have two columns, caption and name. For a row from 0 to 300 the caption cell ends
    // at 150, the line covers 150 to 151 and the name is written from 153. Group rows use the full
    // width.
    if (item) cell.right = (Rect.left + Rect.right) / 2;
    TColor back = greyed ? clWindow : Selected ? clHighlight : clWindow;
    TColor fore = greyed ? clBtnFace : Selected ? clHighlightText : clWindowText;
    FillRectSolid(dc, cell, back);
    RECT t{cell.left, cell.top, cell.right, cell.bottom};
    String s = "   " + text;
    SetTextColor(dc, ColorToRGB(fore));
    // The cell is already filled, so the text is drawn without a background of its own, and the
    // previous mode is restored afterwards. DT_NOPREFIX shows ampersands in captions literally.
    Integer mode = SetBkMode(dc, TRANSPARENT);
    DrawText(dc, s.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SetBkMode(dc, mode);
    if (item) {
      RECT line{cell.right, Rect.top, cell.right + 1, Rect.bottom};
      FillRect(dc, &line, GetSysColorBrush(back == clHighlight ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      // The name column keeps the plain window colours even in a selected row; ETO_OPAQUE fills
      // its background in the same call.
      SetTextColor(dc, ColorToRGB(clWindowText));
      SetBkColor(dc, ColorToRGB(clWindow));
      RECT n{cell.right + 1, Rect.top, Rect.right, Rect.bottom};
      ExtTextOut(dc, cell.right + 3, Rect.top + 1, ETO_OPAQUE, &n, item->Name().c_str(),
                 static_cast<UINT>(item->Name().size()), nullptr);
    }
  }
  // The last row also paints the empty area beneath it, as the background is not erased. If it
  // ends at 60 in a list 355 high, 60 to 355 is filled; when the rows reach the bottom there is
  // nothing to fill.
  if (Index == lbGroupItems->Count() - 1) {
    TRect rest{Rect.left, Rect.bottom, Rect.right, lbGroupItems->ClientHeight()};
    if (rest.bottom > rest.top) FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
  }
}

bool ExecuteAddGroupItemsDialog(TdxBarGroup* AGroup, std::vector<TObject*>& AResult) {
  auto dialog = MakeDialog<TfrmAddGroupItems>();
  dialog->FillForGroup(AGroup);
  // The selection is read while the dialog is closing, when the list still has its window and its
  // state. Cancel leaves AResult untouched. Capturing by reference works because the handler runs
  // inside ShowModal, while the locals still exist.
  dialog->SetOnCloseQuery([&](TObject*, bool&) {
    if (dialog->ModalResult() == mrOk) dialog->CollectSelected(AResult);
  });
  return dialog->ShowModal() == mrOk;
}
