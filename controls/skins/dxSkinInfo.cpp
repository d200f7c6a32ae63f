/*
 * Looks up a skin's groups, elements, colours and numbers by name and keeps them in fields and in
 * arrays indexed by constants. The work is one pass, BindSkinElements, run at construction, when
 * the skin is replaced and when the skin reports a change. The pass may itself change the skin by
 * adding groups or placeholders or by setting colours, so FBinding and FRebindPending turn such
 * notices into a later rebind. A descendant's override of the pass cannot run from the base
 * constructor, so the TSkinGiven argument runs it from its own destructor. The info deletes the
 * skin it still holds when it is destroyed.
 */
#include "dxSkinInfo.h"

#include "Graphics.h"
#include "dxGDIPlusClasses.h"

#include <algorithm>
#include <utility>

// Entry G is the name bound into FGroups[G], which is later read through the sbg constants, so the
// order here must follow those constants.
const char* const dxSkinGroupNames[dxSkinBoundGroupCount] = {
    "Bars", "Common", "Docking", "Editors", "Ribbon", "Form", "Grid", "PageControl", "Scheduler", "VerticalGrid",
    "NavBar", "NavPane"};

const TdxSkinBoundElementName dxSkinBoundElementNames[sbeCount] = {
#define VC_DX_NAME(Id, Group, Name, Placeholder) {Group, Name, Placeholder},
    DX_SKIN_BOUND_ELEMENTS(VC_DX_NAME)
#undef VC_DX_NAME
};

const char* const dxSkinBoundColorNames[sbcCount] = {
    "ContainerBorderColor", "ContainerHighlightBorderColor", "ContentColor", "ContentEvenColor", "ContentOddColor",
    "ContentTextColor", "DockControlHiddenBarTextColor", "HeaderBackgroundColor", "HeaderBackgroundTextColor",
    "LayoutControlColor", "SelectionColor", "SelectionTextColor"};

// A missing element gives clDefault, the same answer ColorValue gives for a missing colour.
TColor ElementTextColorOrDefault(TdxSkinElement* AElement) { return AElement ? AElement->TextColor() : clDefault; }

namespace {

// Sets an element's colour only when it differs, so that a binding pass that changes nothing
// announces nothing.
void SetElementColor(TdxSkinElement* AElement, TColor AColor) {
  if (AElement && AElement->Color() != AColor) AElement->SetColor(AColor);
}

}  // namespace

// Runs at the end of the full expression that made the info, when the temporary argument dies. By
// then the descendant's constructor has finished, so a virtual call reaches its override. FInfo is
// null if no info took the argument or if the info has already been destroyed.
TdxSkinInfo::TSkinGiven::~TSkinGiven() {
  if (!FInfo) return;
  TdxSkinInfo* Info = std::exchange(FInfo, nullptr);
  Info->FGiven = nullptr;
  // A destructor is noexcept by default, so an exception leaving it would end the program.
  try {
    Info->FinishConstruction();
  } catch (...) {
    // Not thrown from here: the first use of the info finishes it again and reports the failure.
    Info->FFinishedAs = nullptr;
  }
}

// The qualified call binds the base part only, since a descendant's fields do not exist yet. The
// info and the argument then point at each other, so that whichever goes first can clear the
// other's pointer.
TdxSkinInfo::TdxSkinInfo(const TSkinGiven& ASkin) : FSkin(ASkin.FSkin) {
  if (FSkin) FSkin->AddListener(this);
  TdxSkinInfo::BindSkinElements();
  ASkin.FInfo = this;
  FGiven = &ASkin;
}

// Runs the descendant's part of the first pass once the object is whole. The inherited part was
// bound in the constructor and is skipped here.
void TdxSkinInfo::FinishConstruction() {
  if (FinishedWhole()) return;
  // Set here because the inherited pass returns on FSkipOwnPass before it reaches its own
  // assignment of FFinishedAs.
  FFinishedAs = &typeid(*this);
  {
    // The info's own bindings are in place: a descendant's pass finds its inherited part done,
    // and what its own part adds to the skin is bound after it, as in any pass.
    struct TScope {
      TdxSkinInfo& Info;
      // Clears both flags even when the pass throws or when an override never calls the inherited
      // one. A FSkipOwnPass left set would make the next real pass return without binding
      // anything, and a FBinding left set would hold back later change notices.
      ~TScope() {
        Info.FSkipOwnPass = false;
        Info.FBinding = false;
      }
    } Scope{*this};
    FRebindPending = false;
    FSkipOwnPass = true;
    FBinding = true;
    BindSkinElements();
  }
  // This time FSkipOwnPass is off, so the inherited part and the descendant's part are both bound
  // again. The flag is cleared first, so this counts as a fresh pass that may still be followed by
  // a rebind of its own.
  if (std::exchange(FRebindPending, false)) RebindSkinElements();
}

TdxSkinInfo::~TdxSkinInfo() {
  // One whose making threw goes before the statement ends.
  if (FGiven) FGiven->FInfo = nullptr;
  // The pointer is kept aside because SetSkin clears FSkin and does not delete the skin it lets
  // go. After the destroying delete below, FSkin is already null here and the delete does nothing.
  TdxSkin* Skin = FSkin;
  SetSkin(nullptr);
  delete Skin;
}

// A destroying delete gets the object before any destructor has run. SetSkin(nullptr) therefore
// still reaches a descendant's override, which can drop its bindings while the skin exists; from
// the base destructor only the base pass would run.
void TdxSkinInfo::operator delete(TdxSkinInfo* AInfo, std::destroying_delete_t) {
  // The start of the most derived object, which is what must be freed. It is taken now because the
  // cast needs a living object.
  void* Whole = dynamic_cast<void*>(AInfo);
  TdxSkin* Skin = AInfo->FSkin;
  AInfo->SetSkin(nullptr);
  AInfo->~TdxSkinInfo();
  delete Skin;
  ::operator delete(Whole);
}

// Moves the info to another skin, or to none with null. The old skin is not deleted here, so it is
// the caller's from then on. Setting the same skin again does nothing.
void TdxSkinInfo::SetSkin(TdxSkin* ASkin) {
  if (ASkin == FSkin) return;
  if (FSkin) {
    // The scroll bar infos are built on the old skin's elements, so they go before the info lets
    // go of that skin.
    ReleaseSkinBindings();
    FSkin->RemoveListener(this);
  }
  FSkin = ASkin;
  if (FSkin) FSkin->AddListener(this);
  BindSkinElements();
}

void TdxSkinInfo::SkinChanged(TdxSkin*) {
  // A change the binding pass makes itself (a placeholder, a group) is bound after the pass.
  if (FBinding) {
    // Rebinding at once would start a second pass inside the first and replace bindings that it is
    // still filling.
    FRebindPending = true;
    return;
  }
  RebindSkinElements();
}

// Only the scroll bar infos are owned objects. The other bindings are plain pointers and values
// that the next pass overwrites.
void TdxSkinInfo::ReleaseSkinBindings() {
  for (auto& Row : FScrollBarElements)
    for (auto& Info : Row) Info.reset();
}

void TdxSkinInfo::RebindSkinElements() {
  ReleaseSkinBindings();
  BindSkinElements();
}

// Adds a group the skin lacks, so null comes back only when there is no skin. The addition changes
// the skin and can cause the trailing rebind.
TdxSkinControlGroup* TdxSkinInfo::BindGroup(const String& AName) {
  if (!FSkin) return nullptr;
  TdxSkinControlGroup* Result = FSkin->GetGroupByName(AName);
  return Result ? Result : FSkin->AddGroup(AName);
}

// Without APlaceholder a missing element stays null, so users of FElements must be ready for null
// there.
TdxSkinElement* TdxSkinInfo::BindElement(TdxSkinControlGroup* AGroup, const String& AName, bool APlaceholder) {
  if (!AGroup) return nullptr;
  TdxSkinElement* Result = AGroup->GetElementByName(AName);
  if (!Result && APlaceholder) Result = AddPlaceholderElement(AGroup, AName);
  return Result;
}

// A property of that name but of another type also gives null, through the dynamic_cast. The
// integer and boolean versions below work the same way.
TdxSkinColor* TdxSkinInfo::BindColor(TdxSkinPersistent* AHolder, const String& AName) {
  return AHolder ? dynamic_cast<TdxSkinColor*>(AHolder->GetPropertyByName(AName)) : nullptr;
}

TdxSkinIntegerProperty* TdxSkinInfo::BindIntegerProperty(TdxSkinPersistent* AHolder, const String& AName) {
  return AHolder ? dynamic_cast<TdxSkinIntegerProperty*>(AHolder->GetPropertyByName(AName)) : nullptr;
}

TdxSkinBooleanProperty* TdxSkinInfo::BindBooleanProperty(TdxSkinPersistent* AHolder, const String& AName) {
  return AHolder ? dynamic_cast<TdxSkinBooleanProperty*>(AHolder->GetPropertyByName(AName)) : nullptr;
}

// Copies the value, whereas BindColor returns the skin's own object. A copy is only as fresh as
// the last pass.
TColor TdxSkinInfo::ColorValue(TdxSkinPersistent* AHolder, const String& AName) {
  TdxSkinColor* Color = BindColor(AHolder, AName);
  return Color ? Color->Value() : clDefault;
}

Integer TdxSkinInfo::IntegerValue(TdxSkinPersistent* AHolder, const String& AName, Integer ADefault) {
  TdxSkinIntegerProperty* Property = BindIntegerProperty(AHolder, AName);
  return Property ? Property->Value() : ADefault;
}

// Fills a missing element with a 32 by 32 picture of two crossing red lines. The bitmap goes
// through PNG because the element's image takes its picture as encoded bytes.
TdxSkinElement* TdxSkinInfo::AddPlaceholderElement(TdxSkinControlGroup* AGroup, const String& AName) {
  TdxSkinElement* Result = AGroup->AddElement(AName);
  Result->Image()->SetStates(TdxSkinElementStates{esNormal});
  Result->Image()->SetStretch(smStretch);
  TBitmap Bitmap;
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(32, 32);
  Bitmap.Canvas()->Pen()->SetColor(static_cast<TColor>(RGB(255, 0, 0)));
  Bitmap.Canvas()->Pen()->SetWidth(2);
  Bitmap.Canvas()->MoveTo(0, 0);
  Bitmap.Canvas()->LineTo(32, 32);
  Bitmap.Canvas()->MoveTo(0, 32);
  Bitmap.Canvas()->LineTo(32, 0);
  TdxPNGImage Picture;
  Picture.SetFromBitmap(&Bitmap);
  TMemoryStream Data;
  Picture.SaveToStream(&Data);
  const Byte* Bytes = static_cast<const Byte*>(Data.Memory());
  // The vector copies the bytes, since the stream's memory goes when this method returns.
  Result->Image()->SetPictureData(std::vector<Byte>(Bytes, Bytes + Data.Size()));
  return Result;
}

// The order of the steps matters: elements are found through FGroups, and the form, scroll bar,
// ribbon and colour steps read FElements or arrays built from it.
void TdxSkinInfo::BindSkinElements() {
  // Marks the pass as running and measures nesting, and undoes both if a step throws. The trailing
  // rebind starts after this scope ends, so it does not add to the depth.
  struct TPassScope {
    TdxSkinInfo& Info;
    explicit TPassScope(TdxSkinInfo& AInfo) : Info(AInfo) {
      Info.FBinding = true;
      Info.FMaxBindDepth = std::max(Info.FMaxBindDepth, ++Info.FBindDepth);
    }
    ~TPassScope() {
      Info.FBinding = false;
      --Info.FBindDepth;
    }
  };
  // Taken and cleared in one step, so that only the one inherited call made from
  // FinishConstruction is skipped.
  if (std::exchange(FSkipOwnPass, false)) return;
  FFinishedAs = &typeid(*this);
  // A rebind started at the end of this method leaves FRebindPending set, so the pass it runs sees
  // Trailing as true and starts no further one. For example, a pass that adds a group is followed
  // by a second pass, and there the chain stops even if the second pass reports a change.
  bool Trailing = FRebindPending;
  FRebindPending = false;
  {
    TPassScope Scope(*this);
    ++FBindCount;
    for (int G = 0; G < dxSkinBoundGroupCount; ++G) FGroups[G] = BindGroup(dxSkinGroupNames[G]);
    BindElements();
    AdjustFormElements();
    BindScrollBars();
    BindRibbon();
    BindColors();
  }
  // One rebind picks up what the pass itself changed; the pass after it changes nothing more.
  if (FRebindPending && !Trailing) RebindSkinElements();
  FRebindPending = false;
}

void TdxSkinInfo::BindElements() {
  for (int I = 0; I < sbeCount; ++I) {
    const TdxSkinBoundElementName& Name = dxSkinBoundElementNames[I];
    FElements[I] = BindElement(FGroups[Name.Group], Name.Name, Name.Placeholder);
  }
  // The arrays from here on are read by position, so the order of the entries carries meaning. The
  // plain editor button fills places 2 and 3.
  EditorButtonElements = {FElements[sbeCloseButton],   FElements[sbeComboButtonGlyph], FElements[sbeEditorButton],
                          FElements[sbeEditorButton],  FElements[sbeSpinUpGlyph],      FElements[sbeSpinDownGlyph],
                          FElements[sbeSpinLeftGlyph], FElements[sbeSpinRightGlyph]};
  TdxSkinElement* Thumbs[2][3] = {
      {FElements[sbeTrackBarThumbVertUp], FElements[sbeTrackBarThumbVert], FElements[sbeTrackBarThumbVertBoth]},
      {FElements[sbeTrackBarThumbUp], FElements[sbeTrackBarThumb], FElements[sbeTrackBarThumbBoth]}};
  for (int O = 0; O < 2; ++O)
    for (int T = 0; T < 3; ++T) TrackBarThumb[O][T] = Thumbs[O][T];
  GroupBoxElements = {FElements[sbeGroupPanelTop], FElements[sbeGroupPanelBottom], FElements[sbeGroupPanelLeft],
                      FElements[sbeGroupPanelRight], FElements[sbeGroupPanel]};
  GroupBoxCaptionElements = {FElements[sbeGroupPanelCaptionTop], FElements[sbeGroupPanelCaptionBottom],
                             FElements[sbeGroupPanelCaptionLeft], FElements[sbeGroupPanelCaptionRight], nullptr};
  // Row 0 is the small form and row 1 the normal one, with the places left, caption, right and
  // bottom. Both rows share the side and bottom elements, so AdjustFormElements handles those
  // twice; its changes give the same result the second time.
  TdxSkinElement* Frames[2][4] = {
      {FElements[sbeFormFormFrameLeft], FElements[sbeFormSmallFormCaption], FElements[sbeFormFormFrameRight],
       FElements[sbeFormFormFrameBottom]},
      {FElements[sbeFormFormFrameLeft], FElements[sbeFormFormCaption], FElements[sbeFormFormFrameRight],
       FElements[sbeFormFormFrameBottom]}};
  TdxSkinElement* Buttons[2][6] = {
      {nullptr, nullptr, nullptr, nullptr, nullptr, FElements[sbeFormSmallFormButtonClose]},
      {nullptr, FElements[sbeFormFormButtonHelp], FElements[sbeFormFormButtonMinimize],
       FElements[sbeFormFormButtonMaximize], FElements[sbeFormFormButtonRestore], FElements[sbeFormFormButtonClose]}};
  for (int K = 0; K < 2; ++K) {
    for (int S = 0; S < 4; ++S) FormFrames[K][S] = Frames[K][S];
    for (int B = 0; B < 6; ++B) FormCaptionButtons[K][B] = Buttons[K][B];
  }

  TdxSkinControlGroup* Bars = FGroups[sbgBars];
  BarDisabledTextColor = BindColor(Bars, "DisabledTextColor");
  ScreenTipItemColor = BindColor(FElements[sbeScreenTipWindow], "ScreenTipItem");
  ScreenTipTitleItemColor = BindColor(FElements[sbeScreenTipWindow], "ScreenTipTitleItem");
  TdxSkinControlGroup* Form = FGroups[sbgForm];
  FormTextColorInactive = BindColor(Form, "TextColorInactive");
  FormTextShadowColor = BindColor(Form, "TextShadowColor");
  TdxSkinControlGroup* Docking = FGroups[sbgDocking];
  DockInactiveCaptionTextColor = ColorValue(FElements[sbeDockDockWindowCaption], "InactiveCaptionTextColor");
  DockTabHeaderTextColor = BindColor(Docking, "TabHeaderTextColor");
  DockTabHeaderTextColorActive = BindColor(Docking, "TabHeaderTextColorActive");
  DockActiveTabHeaderDownGrow = IntegerValue(Docking, "ActiveTabHeaderDownGrow");
  DockActiveTabHeaderHGrow = IntegerValue(Docking, "ActiveTabHeaderHGrow");
  DockActiveTabHeaderUpGrow = IntegerValue(Docking, "ActiveTabHeaderUpGrow");
  ButtonDisabledTextColor = FElements[sbeButton] ? BindColor(FElements[sbeButton], "DisabledText") : nullptr;
  TdxSkinElement* GroupPanel = FElements[sbeGridGridGroupPanel];
  // A group panel with a picture gets no fill colour, while one without a picture keeps its own.
  if (GroupPanel && !GroupPanel->Image()->Empty()) SetElementColor(GroupPanel, clNone);
  NavPaneCaptionHeight = BindIntegerProperty(FElements[sbeNavPaneCaption], "Height");
  NavPaneCaptionFontSize = BindIntegerProperty(FElements[sbeNavPaneCaption], "FontSize");
  SchedulerAppointmentBorderSize = BindIntegerProperty(FElements[sbeAppointment], "BorderSize");
  SchedulerAppointmentSeparatorColor = BindColor(FElements[sbeAppointment], "SeparatorColor");
  // The page tab buttons take the form content's colour. The first pass may change them and so ask
  // for a rebind, whose pass finds the colours equal and leaves them alone.
  if (TdxSkinElement* Content = FElements[sbeFormFormContent]) {
    SetElementColor(FElements[sbePageTabButtonHorz], Content->Color());
    SetElementColor(FElements[sbePageTabButtonVert], Content->Color());
  }
  TdxSkinControlGroup* Page = FGroups[sbgPageControl];
  PageRowIndentFar = IntegerValue(Page, "RowIndentFar");
  PageRowIndentNear = IntegerValue(Page, "RowIndentNear");
  PageSelectedHeaderDownGrow = IntegerValue(Page, "SelectedHeaderDownGrow");
  PageSelectedHeaderHGrow = IntegerValue(Page, "SelectedHeaderHGrow");
  PageSelectedHeaderUpGrow = IntegerValue(Page, "SelectedHeaderUpGrow");
  PageHeaderDownGrow = IntegerValue(Page, "HeaderDownGrow");
}

void TdxSkinInfo::AdjustFormElements() {
  // Set before the skin is checked, so that the delta is 1 without a skin too.
  FormCaptionFontDelta = 1;
  if (!FSkin) return;
  // Made inside an update that is cancelled, so the adjustments announce no change.
  FSkin->BeginUpdate();
  try {
    for (int K = 0; K < 2; ++K) {
      // Starts at 1 because place 0 is null in both rows.
      for (int B = 1; B < 6; ++B)
        if (TdxSkinElement* Button = FormCaptionButtons[K][B]) {
          TdxSkinImage* Image = Button->Image();
          Image->SetStates((Image->States() + TdxSkinElementStates{esActiveDisabled}) - TdxSkinElementStates{esActive});
          Image->SetStretch(smStretch);
        }
      // Collects the border widths of one form kind. The caption, S = 1, adds nothing, so top
      // stays 0. Frame images 8 wide at the sides and 6 high at the bottom give left 8, right 8
      // and bottom 6.
      TRect Size{};
      for (int S = 0; S < 4; ++S) {
        TdxSkinElement* Frame = FormFrames[K][S];
        if (!Frame) continue;
        TdxSkinImage* Image = Frame->Image();
        Image->SetStates((Image->States() + TdxSkinElementStates{esActive, esActiveDisabled}) -
                         TdxSkinElementStates{esNormal});
        TcxRect* Margins = Image->Margins();
        SIZE FrameSize = Image->FrameSize();
        switch (S) {
          case 0: Margins->SetLeft(1), Margins->SetRight(0), Size.left = FrameSize.cx; break;
          case 2: Margins->SetRight(1), Margins->SetLeft(0), Size.right = FrameSize.cx; break;
          case 3: Margins->SetTop(0), Margins->SetBottom(1), Size.bottom = FrameSize.cy; break;
          default: break;
        }
      }
      FormFrameSizes[K] = Size;
    }
  } catch (...) {
    // Ends the update on the failing path as well, so that BeginUpdate is matched before the
    // exception goes on.
    FSkin->CancelUpdate();
    throw;
  }
  FSkin->CancelUpdate();
  // Read from the normal form's caption and never below 1: a FontDelta of 3 stays 3, while -2 or a
  // missing property gives 1.
  FormCaptionFontDelta = std::max(1, IntegerValue(FormFrames[1][1], "FontDelta", 1));
}

void TdxSkinInfo::BindScrollBars() {
  if (TdxSkinElement* Content = FElements[sbeFormFormContent]) SetElementColor(FElements[sbeScrollButton], Content->Color());
  if (!FSkin) return;
  // One part of a scroll bar: the element that draws it and which of that element's images to use.
  struct TPart {
    TdxSkinBoundElement Element;
    int ImageIndex;
  };
  static const TPart Parts[2][5] = {
      {{sbeScrollButton, 0}, {sbeScrollButton, 1}, {sbeScrollThumbVert, 0}, {sbeScrollContentVert, 0},
       {sbeScrollContentVert, 0}},
      {{sbeScrollButton, 2}, {sbeScrollButton, 3}, {sbeScrollThumbHorz, 0}, {sbeScrollContentHorz, 0},
       {sbeScrollContentHorz, 0}}};
  for (int O = 0; O < 2; ++O) {
    // Place 0 has no part and stays empty, so part P comes from Parts[O][P - 1]. With O = 1 and P
    // = 2 that is the scroll button with image 3. An info is made even when its element is null.
    FScrollBarElements[O][0].reset();
    for (int P = 1; P < 6; ++P)
      FScrollBarElements[O][P] =
          std::make_unique<TdxSkinScrollInfo>(FElements[Parts[O][P - 1].Element], Parts[O][P - 1].ImageIndex);
  }
}

void TdxSkinInfo::BindRibbon() {
  TdxSkinElement* Above = FElements[sbeRibbonQATAboveBackground];
  TdxSkinElement* InRibbon = FElements[sbeRibbonQATInRibbonBackground];
  // Index 0 is the toolbar above the ribbon and index 1 the one inside it, for both arrays filled
  // below.
  TdxSkinElement* QAT[2] = {Above, InRibbon};
  for (int I = 0; I < 2; ++I) {
    RibbonQATCustomizeButtonOutside[I] = BindBooleanProperty(QAT[I], "DisplayCustomizeButtonOutsideQAT");
    RibbonQATIndentBeforeCustomizeButton[I] = BindIntegerProperty(QAT[I], "IndentBeforeCustomizeButton");
  }
  TdxSkinElement* Caption = FElements[sbeRibbonFormCaption];
  RibbonCaptionFontDelta = BindIntegerProperty(Caption, "FontDelta");
  TdxSkinControlGroup* Ribbon = FGroups[sbgRibbon];
  // The group is null only without a skin, because BindGroup adds a missing one. These three
  // numbers are then 0.
  RibbonApplicationButtonRightIndent = Ribbon ? IntegerValue(FElements[sbeRibbonFormAppButton], "RightIndent") : 0;
  RibbonQATOffset = Ribbon ? IntegerValue(InRibbon, "Offset") : 0;
  RibbonTabHeaderDownGrow = Ribbon ? IntegerValue(Ribbon, "TabHeaderDownGrow") : 0;
  RibbonAppMenuExtraPaneColor = BindColor(Ribbon, "AppMenuExtraPaneColor");
  RibbonCaptionTextColorInactive = ColorValue(Caption, "TextColorInactive");
  RibbonDocumentNameTextColor = ColorValue(Caption, "DocumentNameTextColor");
  // The inactive document name has no lookup of its own and takes the caption's inactive colour,
  // so that one must be read first.
  RibbonDocumentNameTextColorInactive = RibbonCaptionTextColorInactive;
  RibbonCaptionTextColor = ElementTextColorOrDefault(Caption);
  RibbonTabTextColor = ElementTextColorOrDefault(FElements[sbeRibbonTab]);
  RibbonButtonTextColor = ElementTextColorOrDefault(FElements[sbeRibbonButton]);
  RibbonTabTextColorSelected = ColorValue(FElements[sbeRibbonTab], "TextColorSelected");
  TdxSkinElement* StatusButton = FElements[sbeRibbonStatusBarButton];
  RibbonStatusBarTextColor = ColorValue(StatusButton, "TextColor");
  RibbonStatusBarTextColorHot = ColorValue(StatusButton, "TextColorHot");
  RibbonStatusBarTextColorDisabled = ColorValue(StatusButton, "TextColorDisabled");
  RibbonButtonDisabledTextColor = ColorValue(Ribbon, "ButtonDisabled");
}

void TdxSkinInfo::BindColors() {
  // The colours at the end are asked of FSkin directly, which needs a skin. Without one,
  // everything this step binds is cleared, so that no pointer into a former skin remains.
  if (!FSkin) {
    EditorBackgroundColor = EditorBackgroundDisabledColor = EditorTextColor = EditorTextDisabledColor = nullptr;
    PageTextColor = PageTextColorSelected = PageTextColorDisabled = PageTextColorHot = nullptr;
    SchedulerNavigatorColor = nullptr;
    FSkinColors.fill(nullptr);
    return;
  }
  TdxSkinControlGroup* Editors = FGroups[sbgEditors];
  EditorBackgroundColor = BindColor(Editors, "BackgroundColor");
  EditorBackgroundDisabledColor = BindColor(Editors, "BackgroundDisabledColor");
  EditorTextColor = BindColor(Editors, "TextColor");
  EditorTextDisabledColor = BindColor(Editors, "TextDisabledColor");
  TdxSkinElement* Tab = FElements[sbePageTabHeader];
  PageTextColor = BindColor(Tab, "TextColor");
  PageTextColorSelected = BindColor(Tab, "TextColorSelected");
  PageTextColorDisabled = BindColor(Tab, "TextColorDisabled");
  PageTextColorHot = BindColor(Tab, "TextColorHot");
  SchedulerNavigatorColor = BindColor(FGroups[sbgScheduler], "NavigatorColor");
  for (int I = 0; I < sbcCount; ++I) FSkinColors[I] = FSkin->GetColorByName(dxSkinBoundColorNames[I]);
}
