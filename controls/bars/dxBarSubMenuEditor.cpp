// The sub-menu editor: a caption bar under which the edited links hang as an open sub-menu.
#include "dxBarCustDialogs.h"

#include "dxBarControls.h"
#include "dxBarCustForm.h"
#include "dxBarCustParts.h"

const TResStringRec dxSBAR_SUBMENUEDITORCAPTION{"dxSBAR_SUBMENUEDITORCAPTION", "Tessaro SubMenu Editor"};

namespace dxbar_submenued_detail {
// The constructor sets this and the destructor clears it, so null means that no editor exists.
TdxBarSubMenuEditor* GCurrentSubMenuEditor = nullptr;
}  // namespace dxbar_submenued_detail

using namespace dxbar_submenued_detail;

TdxBarSubMenuEditor* CurrentSubMenuEditor() { return GCurrentSubMenuEditor; }

TdxBarSubMenuEditor::TdxBarSubMenuEditor() : TForm(nullptr) {
  SetBorderStyle(bsDialog);
  SetBorderIcons(TBorderIcons{biSystemMenu});
  SetTag(100);
  SetCaption(dxBarCustParts::R(dxSBAR_SUBMENUEDITORCAPTION));
  SetClientWidth(196);
  // No client area is wanted: the form is just a caption, and the links appear in a separate
  // window placed right below it.
  SetClientHeight(0);
  SetOnActivate([this](TObject*) { FormActivate(); });
  SetOnClose([](TObject*, TCloseAction& Action) { Action = caFree; });
  GCurrentSubMenuEditor = this;
}

TdxBarSubMenuEditor::~TdxBarSubMenuEditor() {
  // Set before anything else goes, so that a call to CloseEditor during teardown returns instead
  // of deleting the form a second time.
  FDestroying = true;
  FreeSubMenu();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  if (GCurrentSubMenuEditor == this) GCurrentSubMenuEditor = nullptr;
}

void TdxBarSubMenuEditor::FreeSubMenu() {
  TdxBarSubMenuControl* w = FSubMenu;
  // The field is cleared before the delete, so code that runs while the control is going away
  // finds no sub-menu to place or measure.
  FSubMenu = nullptr;
  delete w;
}

void TdxBarSubMenuEditor::CreateParams(TCreateParams& Params) {
  TForm::CreateParams(Params);
  Params.Style = WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU;
  Params.ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
  Params.WindowClass.style = CS_OWNDC | CS_SAVEBITS;
  // A class of its own: the forms' shared class would keep its own style and ignore this one, or,
  // registered here first, hand this one to every form.
  Params.WinClassName = "TdxBarSubMenuEditor";
  TdxBarCustomizingForm* f = CurrentCustomizingForm();
  Params.WndParent = f && f->HandleAllocated() ? GetWindow(f->Handle(), GW_OWNER) : nullptr;
}

// Drops the sub-menu built for the old links and moves the free notification to the new owner.
// Null closes the editor, which may delete this object at once, so nothing may touch it after
// CloseEditor.
void TdxBarSubMenuEditor::SetItemLinks(TdxBarItemLinks* Value) {
  if (FItemLinks == Value) return;
  FreeSubMenu();
  if (FLinksOwner) FLinksOwner->RemoveFreeNotification(this);
  FLinksOwner = nullptr;
  FItemLinks = Value;
  if (!Value) {
    CloseEditor();
    return;
  }
  FLinksOwner = Value->GetOwnerComponent();
  if (FLinksOwner) FLinksOwner->FreeNotification(this);
}

void TdxBarSubMenuEditor::CloseEditor() {
  if (FDestroying) return;
  // With a window, Release postpones the deletion until the current message handlers have
  // returned. Without one the form is deleted on the spot.
  if (HandleAllocated())
    Release();
  else
    delete this;
}

void TdxBarSubMenuEditor::Notification(TComponent* AComponent, TOperation Operation) {
  TForm::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FLinksOwner) {
    // Cleared first so that SetItemLinks does not call back into a component that is already being
    // destroyed.
    FLinksOwner = nullptr;
    SetItemLinks(nullptr);
  }
}

void TdxBarSubMenuEditor::FormActivate() {
  if (!FItemLinks) return;
  TdxBarManager* m = FItemLinks->BarManager();
  if (!m) return;
  String error;
  // During an item drag the sub-menu opens only for links that can take the dragged item.
  if (m->IsDragging() && !FItemLinks->CanContainItem(m->GetDraggingItem(), error)) return;
  if (!FSubMenu) {
    FSubMenu = new TdxBarSubMenuControl(m);
    FSubMenu->AssignItemLinks(FItemLinks);
  }
  if (!FSubMenu->HandleAllocated() || !IsWindowVisible(FSubMenu->Handle())) {
    FSubMenu->SetOwnerSpanY(Height());
    FSubMenu->ShowWithAnimation(TPoint{Left(), Top() + Height()});
  }
  FSubMenuWidth = FSubMenu->Width();
  if (Width() != FSubMenuWidth) SetWidth(FSubMenuWidth);
}

void TdxBarSubMenuEditor::PlaceSubMenu() {
  if (!FSubMenu || !FSubMenu->HandleAllocated()) return;
  SetWindowPos(FSubMenu->Handle(), nullptr, Left(), Top() + Height(), 0, 0,
               SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
}

void TdxBarSubMenuEditor::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOVE:
      TForm::Dispatch(Message);
      PlaceSubMenu();
      return;
    case WM_GETMINMAXINFO: {
      TForm::Dispatch(Message);
      auto* mmi = reinterpret_cast<MINMAXINFO*>(Message.LParam);
      if (FSubMenu && FSubMenu->HandleAllocated()) FSubMenuWidth = FSubMenu->Width();
      Integer w = FSubMenuWidth > 0 ? FSubMenuWidth : Width();
      // Equal minimum and maximum sizes stop the user from resizing the caption: with a sub-menu
      // 150 wide, each of the three widths is 150.
      mmi->ptMaxSize = POINT{w, Height()};
      mmi->ptMinTrackSize = POINT{w, Height()};
      mmi->ptMaxTrackSize = POINT{w, Height()};
      return;
    }
    case WM_NCLBUTTONDOWN:
      TForm::Dispatch(Message);
      // A press on the close button hides the sub-menu at once; a press elsewhere on the frame
      // opens it again if it was hidden.
      if (Message.WParam != HTCLOSE)
        FormActivate();
      else if (FSubMenu && FSubMenu->HandleAllocated())
        ShowWindow(FSubMenu->Handle(), SW_HIDE);
      return;
    case 0xB000:  // the item drag is over the editor
      FormActivate();
      return;
    default: TForm::Dispatch(Message);
  }
}

void OpenSubMenuEditor(TdxBarItemLinks* AItemLinks) {
  if (!AItemLinks) return;
  TdxBarManager* m = AItemLinks->BarManager();
  if (!m) return;
  m->SwitchCustomizing(true);
  if (m->IsCustomizingOrDesigning())
    if (TdxBarCustomizingForm* f = CurrentCustomizingForm()) f->ShowCommandsPage();
  TdxBarSubMenuEditor* e = GCurrentSubMenuEditor;
  if (!e) {
    e = new TdxBarSubMenuEditor;
    e->AfterConstruction();
  }
  e->SetClientHeight(0);
  e->SetItemLinks(AItemLinks);
  Application->ProcessMessages();
  // The messages just processed may have freed the editor, so the local pointer is used only if
  // the global one still equals it.
  if (GCurrentSubMenuEditor == e) e->Show();
}

void FreeSubMenuEditor() { delete GCurrentSubMenuEditor; }
