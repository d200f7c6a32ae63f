// The binding of one skin to the parts the skin painter and skinned forms draw with: every group,
// element, colour and value looked up once by name, with visible placeholders for missing elements.
#pragma once

#include "cxClasses.h"
#include "dxSkinsCore.h"

#include <array>
#include <memory>
#include <new>
#include <typeinfo>

// Turns one skin's names into direct pointers and values, so drawing code reads them by enum index
// or field instead of searching by text. One macro list generates the element ids and describes
// each element's group, name and placeholder flag, which keeps ids and array sizes in step. An
// info binds its own part while it is constructed; a descendant's part is completed when the
// creating statement ends or at the first accessor call, because base constructors cannot reach
// overrides. Later skin changes arrive through the listener interface and call for a new binding
// pass. Bindings have to be dropped before the skin they point into is freed.
class TdxSkinInfo;

// The control groups, in binding order.
enum TdxSkinBoundGroup {
  // The values run from 0 to 11 and index both dxSkinGroupNames and the info's FGroups, so a new
  // group needs its name at the same position in that table.
  sbgBars, sbgCommon, sbgDocking, sbgEditors, sbgRibbon, sbgForm, sbgGrid, sbgPageControl, sbgScheduler,
  sbgVerticalGrid, sbgNavBar, sbgNavPane
};
// Kept by hand, as the enum has no closing count member. With 12, sbgNavPane (11) is the last
// valid index; a thirteenth group added without raising this would make Group() read past FGroups.
inline constexpr int dxSkinBoundGroupCount = 12;
// Indexed by TdxSkinBoundGroup. The fixed bound makes the compiler reject extra names, but a list
// that is too short compiles and leaves null pointers at the end.
extern const char* const dxSkinGroupNames[dxSkinBoundGroupCount];

// Every bound element: its id, group, name as the skin data spells it, and whether a missing one
// gets a placeholder. Listed in binding order.
#define DX_SKIN_BOUND_ELEMENTS(X) \
  X(sbeBar, sbgBars, "Bar", true) \
  X(sbeBarCustomize, sbgBars, "BarCustomize", true) \
  X(sbeBarCustomizeVertical, sbgBars, "BarCustomizeVertical", true) \
  X(sbeBarDragGrip, sbgBars, "BarDragGrip", true) \
  X(sbeBarDragGripVertical, sbgBars, "BarDragGripVertical", true) \
  X(sbeBarSeparator, sbgBars, "BarSeparator", true) \
  X(sbeBarVertical, sbgBars, "BarVertical", true) \
  X(sbeBarSeparatorVertical, sbgBars, "BarSeparatorVertical", true) \
  X(sbeDock, sbgBars, "Dock", true) \
  X(sbeFloatBar, sbgBars, "FloatBar", true) \
  X(sbeLinkStatic, sbgBars, "LinkStatic", true) \
  X(sbeLinkSelected, sbgBars, "LinkSelected", true) \
  X(sbeMainMenu, sbgBars, "MainMenu", true) \
  X(sbeMainMenuLinkSelected, sbgBars, "MainMenuLinkSelected", true) \
  X(sbeMainMenuVertical, sbgBars, "MainMenuVertical", true) \
  X(sbePopupMenu, sbgBars, "PopupMenu", true) \
  X(sbePopupMenuCheck, sbgBars, "PopupMenuCheck", true) \
  X(sbePopupMenuExpandButton, sbgBars, "PopupMenuExpandButton", true) \
  X(sbePopupMenuLinkSelected, sbgBars, "PopupMenuLinkSelected", true) \
  X(sbePopupMenuSeparator, sbgBars, "PopupMenuSeparator", true) \
  X(sbePopupMenuSideStrip, sbgBars, "PopupMenuSideStrip", true) \
  X(sbePopupMenuSideStripNonRecent, sbgBars, "PopupMenuSideStripNonRecent", true) \
  X(sbePopupMenuDropDownButtonLabel, sbgBars, "PopupMenuDropDownButtonLabel", true) \
  X(sbePopupMenuDropDownButtonArrow, sbgBars, "PopupMenuDropDownButtonArrow", true) \
  X(sbeMainMenuCustomize, sbgBars, "MainMenuCustomize", false) \
  X(sbeMainMenuDrag, sbgBars, "MainMenuDrag", false) \
  X(sbeFormFormContent, sbgForm, "FormContent", true) \
  X(sbeFormSmallFormButtonClose, sbgForm, "SmallFormButtonClose", true) \
  X(sbeFormFormButtonHelp, sbgForm, "FormButtonHelp", true) \
  X(sbeFormFormButtonMinimize, sbgForm, "FormButtonMinimize", true) \
  X(sbeFormFormButtonMaximize, sbgForm, "FormButtonMaximize", true) \
  X(sbeFormFormButtonRestore, sbgForm, "FormButtonRestore", true) \
  X(sbeFormFormButtonClose, sbgForm, "FormButtonClose", true) \
  X(sbeFormFormFrameLeft, sbgForm, "FormFrameLeft", true) \
  X(sbeFormSmallFormCaption, sbgForm, "SmallFormCaption", true) \
  X(sbeFormFormFrameRight, sbgForm, "FormFrameRight", true) \
  X(sbeFormFormFrameBottom, sbgForm, "FormFrameBottom", true) \
  X(sbeFormFormCaption, sbgForm, "FormCaption", true) \
  X(sbeStatusBar, sbgBars, "StatusBar", true) \
  X(sbeDockTabHeaderBackground, sbgDocking, "TabHeaderBackground", true) \
  X(sbeDockTabHeaderLine, sbgDocking, "TabHeaderLine", true) \
  X(sbeDockTabHeaderAutoHideBar, sbgDocking, "TabHeaderAutoHideBar", true) \
  X(sbeDockDockWindowButton, sbgDocking, "DockWindowButton", true) \
  X(sbeDockDockWindowButtonGlyphs, sbgDocking, "DockWindowButtonGlyphs", true) \
  X(sbeDockTabHeader, sbgDocking, "TabHeader", true) \
  X(sbeDockAutoHideBar, sbgDocking, "AutoHideBar", true) \
  X(sbeDockAutoHideBarLeft, sbgDocking, "AutoHideBarLeft", true) \
  X(sbeDockAutoHideBarRight, sbgDocking, "AutoHideBarRight", true) \
  X(sbeDockAutoHideBarBottom, sbgDocking, "AutoHideBarBottom", true) \
  X(sbeDockDockWindowCaption, sbgDocking, "DockWindowCaption", true) \
  X(sbeDockDockWindowBorder, sbgDocking, "DockWindowBorder", true) \
  X(sbeButton, sbgCommon, "Button", true) \
  X(sbePlusMinus, sbgGrid, "PlusMinus", true) \
  X(sbeFooterCell, sbgGrid, "FooterCell", true) \
  X(sbeFooterPanel, sbgGrid, "FooterPanel", true) \
  X(sbeCheckbox, sbgEditors, "Checkbox", true) \
  X(sbeClockFace, sbgEditors, "ClockFace", true) \
  X(sbeClockGlass, sbgEditors, "ClockGlass", true) \
  X(sbeEditorButton, sbgEditors, "EditorButton", true) \
  X(sbeCloseButton, sbgEditors, "CloseButton", true) \
  X(sbeComboButtonGlyph, sbgEditors, "ComboButtonGlyph", true) \
  X(sbeSpinUpGlyph, sbgEditors, "SpinUpGlyph", true) \
  X(sbeSpinDownGlyph, sbgEditors, "SpinDownGlyph", true) \
  X(sbeSpinLeftGlyph, sbgEditors, "SpinLeftGlyph", true) \
  X(sbeSpinRightGlyph, sbgEditors, "SpinRightGlyph", true) \
  X(sbeGroupPanel, sbgCommon, "GroupPanel", true) \
  X(sbeGroupPanelNoBorder, sbgCommon, "GroupPanelNoBorder", true) \
  X(sbeGroupPanelTop, sbgCommon, "GroupPanelTop", true) \
  X(sbeGroupPanelBottom, sbgCommon, "GroupPanelBottom", true) \
  X(sbeGroupPanelLeft, sbgCommon, "GroupPanelLeft", true) \
  X(sbeGroupPanelRight, sbgCommon, "GroupPanelRight", true) \
  X(sbeGroupPanelCaptionTop, sbgCommon, "GroupPanelCaptionTop", true) \
  X(sbeGroupPanelCaptionBottom, sbgCommon, "GroupPanelCaptionBottom", true) \
  X(sbeGroupPanelCaptionLeft, sbgCommon, "GroupPanelCaptionLeft", true) \
  X(sbeGroupPanelCaptionRight, sbgCommon, "GroupPanelCaptionRight", true) \
  X(sbeGridGridFixedLine, sbgGrid, "GridFixedLine", true) \
  X(sbeGridGridLine, sbgGrid, "GridLine", true) \
  X(sbeGridCardSeparator, sbgGrid, "CardSeparator", true) \
  X(sbeGridGroupRow, sbgGrid, "GroupRow", true) \
  X(sbeGridGridGroupPanel, sbgGrid, "GridGroupPanel", true) \
  X(sbeVGridCategory, sbgVerticalGrid, "Category", true) \
  X(sbeVGridGridLine, sbgVerticalGrid, "GridLine", true) \
  X(sbeVGridBandBorder, sbgVerticalGrid, "BandBorder", true) \
  X(sbeIndicatorImages, sbgGrid, "IndicatorImages", true) \
  X(sbeNavBarBackground, sbgNavBar, "Background", true) \
  X(sbeNavBarGroupClient, sbgNavBar, "GroupClient", true) \
  X(sbeNavBarItem, sbgNavBar, "Item", true) \
  X(sbeNavBarGroupHeader, sbgNavBar, "GroupHeader", true) \
  X(sbeNavBarGroupCloseButton, sbgNavBar, "GroupCloseButton", true) \
  X(sbeNavBarGroupOpenButton, sbgNavBar, "GroupOpenButton", true) \
  X(sbeNavPaneCollapseButton, sbgNavPane, "CollapseButton", true) \
  X(sbeNavPaneCollapsedGroupClient, sbgNavPane, "CollapsedGroupClient", true) \
  X(sbeNavPaneExpandButton, sbgNavPane, "ExpandButton", true) \
  X(sbeNavPanePopupBorder, sbgNavPane, "PopupBorder", true) \
  X(sbeNavPanePopupSizeGrip, sbgNavPane, "PopupSizeGrip", true) \
  X(sbeNavPaneGroupButton, sbgNavPane, "GroupButton", true) \
  X(sbeNavPaneGroupButtonSelected, sbgNavPane, "GroupButtonSelected", true) \
  X(sbeNavPaneCaption, sbgNavPane, "Caption", true) \
  X(sbeNavPaneSplitter, sbgNavPane, "Splitter", true) \
  X(sbeNavPaneScrollUpButton, sbgNavPane, "ScrollUpButton", true) \
  X(sbeNavPaneScrollDownButton, sbgNavPane, "ScrollDownButton", true) \
  X(sbeNavPaneOverflowPanel, sbgNavPane, "OverflowPanel", true) \
  X(sbeNavPaneOverflowPanelItem, sbgNavPane, "OverflowPanelItem", true) \
  X(sbeNavPaneOverflowPanelExpandItem, sbgNavPane, "OverflowPanelExpandItem", true) \
  X(sbeNavPaneGroupClient, sbgNavPane, "GroupClient", true) \
  X(sbeNavPaneItem, sbgNavPane, "Item", true) \
  X(sbeNavPaneItemSelected, sbgNavPane, "ItemSelected", true) \
  X(sbeNavigator, sbgEditors, "Navigator", true) \
  X(sbeNavigatorVert, sbgEditors, "NavigatorVert", true) \
  X(sbeTimeGridHeader, sbgScheduler, "TimeGridHeader", true) \
  X(sbeTimeGridHeaderSelected, sbgScheduler, "TimeGridHeaderSelected", true) \
  X(sbeDefaultTimeLine, sbgScheduler, "DefaultTimeLine", true) \
  X(sbeRuler, sbgScheduler, "Ruler", true) \
  X(sbeMoreButton, sbgScheduler, "MoreButton", true) \
  X(sbeAppointmentRightBorder, sbgScheduler, "AppointmentRightBorder", true) \
  X(sbeAppointment, sbgScheduler, "Appointment", true) \
  X(sbeAllDayArea, sbgScheduler, "AllDayArea", true) \
  X(sbeAllDayAreaSelected, sbgScheduler, "AllDayAreaSelected", true) \
  X(sbeCurrentTimeIndicator, sbgScheduler, "CurrentTimeIndicator", true) \
  X(sbeAppointmentBottomShadow, sbgScheduler, "AppointmentBottomShadow", true) \
  X(sbeAppointmentRightShadow, sbgScheduler, "AppointmentRightShadow", true) \
  X(sbeAppointmentMask, sbgScheduler, "AppointmentMask", true) \
  X(sbeTimeGridCurrentTimeIndicator, sbgScheduler, "TimeGridCurrentTimeIndicator", false) \
  X(sbeNavButtonPrev, sbgScheduler, "NavButtonPrev", true) \
  X(sbeNavButtonNext, sbgScheduler, "NavButtonNext", true) \
  X(sbeNavButtonPrevArrow, sbgScheduler, "NavButtonPrevArrow", true) \
  X(sbeNavButtonNextArrow, sbgScheduler, "NavButtonNextArrow", true) \
  X(sbeHeader, sbgCommon, "Header", true) \
  X(sbeHeaderSpecial, sbgCommon, "HeaderSpecial", true) \
  X(sbeFilterButton, sbgGrid, "FilterButton", true) \
  X(sbeFilterButtonActive, sbgGrid, "FilterButtonActive", true) \
  X(sbeGridFilterPanel, sbgGrid, "GridFilterPanel", true) \
  X(sbePageTabHeader, sbgPageControl, "TabHeader", true) \
  X(sbePageTabButtonHorz, sbgPageControl, "TabButtonHorz", true) \
  X(sbePageTabButtonVert, sbgPageControl, "TabButtonVert", true) \
  X(sbePageTabPane, sbgPageControl, "TabPane", true) \
  X(sbeProgressBorder, sbgEditors, "ProgressBorder", true) \
  X(sbeProgressBorderVert, sbgEditors, "ProgressBorderVert", true) \
  X(sbeProgressChunk, sbgEditors, "ProgressChunk", true) \
  X(sbeProgressChunkVert, sbgEditors, "ProgressChunkVert", true) \
  X(sbeRadioButton, sbgEditors, "RadioButton", true) \
  X(sbeScrollButton, sbgCommon, "ScrollButton", true) \
  X(sbeScrollThumbVert, sbgCommon, "ScrollThumbVert", true) \
  X(sbeScrollThumbHorz, sbgCommon, "ScrollThumbHorz", true) \
  X(sbeScrollContentVert, sbgCommon, "ScrollContentVert", true) \
  X(sbeScrollContentHorz, sbgCommon, "ScrollContentHorz", true) \
  X(sbeRibbonFormAppButton, sbgRibbon, "FormAppButton", true) \
  X(sbeRibbonAppMenuBackground, sbgRibbon, "AppMenuBackground", true) \
  X(sbeRibbonAppMenuBackgroundBottom, sbgRibbon, "AppMenuBackgroundBottom", true) \
  X(sbeRibbonTabGroupCollapsed, sbgRibbon, "TabGroupCollapsed", true) \
  X(sbeRibbonTabGroupCollapsedBox, sbgRibbon, "TabGroupCollapsedBox", true) \
  X(sbeRibbonFormCaption, sbgRibbon, "FormCaption", true) \
  X(sbeRibbonFormFrameBottom, sbgRibbon, "FormFrameBottom", true) \
  X(sbeRibbonDialogFrameBottom, sbgRibbon, "DialogFrameBottom", true) \
  X(sbeRibbonFormFrameLeft, sbgRibbon, "FormFrameLeft", true) \
  X(sbeRibbonDialogFrameLeft, sbgRibbon, "DialogFrameLeft", true) \
  X(sbeRibbonFormFrameRight, sbgRibbon, "FormFrameRight", true) \
  X(sbeRibbonDialogFrameRight, sbgRibbon, "DialogFrameRight", true) \
  X(sbeRibbonTab, sbgRibbon, "Tab", true) \
  X(sbeRibbonTabPanel, sbgRibbon, "TabPanel", true) \
  X(sbeRibbonTabGroupButton, sbgRibbon, "TabGroupButton", true) \
  X(sbeRibbonTabGroup, sbgRibbon, "TabGroup", true) \
  X(sbeRibbonTabGroupCaption, sbgRibbon, "TabGroupCaption", true) \
  X(sbeRibbonDropDownGalleryBackground, sbgRibbon, "DropDownGalleryBackground", true) \
  X(sbeRibbonInRibbonGalleryButtonDown, sbgRibbon, "InRibbonGalleryButtonDown", true) \
  X(sbeRibbonInRibbonGalleryButtonDropDown, sbgRibbon, "InRibbonGalleryButtonDropDown", true) \
  X(sbeRibbonInRibbonGalleryButtonUp, sbgRibbon, "InRibbonGalleryButtonUp", true) \
  X(sbeRibbonDropDownGalleryGroupHeader, sbgRibbon, "DropDownGalleryGroupHeader", true) \
  X(sbeRibbonInRibbonGalleryPane, sbgRibbon, "InRibbonGalleryPane", true) \
  X(sbeRibbonDropDownGallerySizePanel, sbgRibbon, "DropDownGallerySizePanel", true) \
  X(sbeRibbonDropDownGallerySizeGrip, sbgRibbon, "DropDownGallerySizeGrip", true) \
  X(sbeRibbonTabBackground, sbgRibbon, "TabBackground", true) \
  X(sbeRibbonButton, sbgRibbon, "Button", true) \
  X(sbeRibbonSplitButtonLeft, sbgRibbon, "SplitButtonLeft", true) \
  X(sbeRibbonSplitButtonRight, sbgRibbon, "SplitButtonRight", true) \
  X(sbeRibbonLargeButton, sbgRibbon, "LargeButton", true) \
  X(sbeRibbonLargeSplitButtonTop, sbgRibbon, "LargeSplitButtonTop", true) \
  X(sbeRibbonLargeSplitButtonBottom, sbgRibbon, "LargeSplitButtonBottom", true) \
  X(sbeRibbonButtonArrow, sbgRibbon, "ButtonArrow", true) \
  X(sbeRibbonButtonGroup, sbgRibbon, "ButtonGroup", true) \
  X(sbeRibbonStatusBarBackground, sbgRibbon, "StatusBarBackground", true) \
  X(sbeRibbonStatusBarButton, sbgRibbon, "StatusBarButton", true) \
  X(sbeRibbonStatusBarSeparator, sbgRibbon, "StatusBarSeparator", true) \
  X(sbeRibbonQATInRibbonBackground, sbgRibbon, "QATInRibbonBackground", true) \
  X(sbeRibbonQATAboveBackground, sbgRibbon, "QATAboveBackground", true) \
  X(sbeRibbonQATBelowBackground, sbgRibbon, "QATBelowBackground", true) \
  X(sbeRibbonQATButtonGlyph, sbgRibbon, "QATButtonGlyph", true) \
  X(sbeRibbonQATOverflow, sbgRibbon, "QATOverflow", true) \
  X(sbeRibbonQATCustomizeButton, sbgRibbon, "QATCustomizeButton", true) \
  X(sbeRibbonButtonGroupButton, sbgRibbon, "ButtonGroupButton", true) \
  X(sbeRibbonButtonGroupSeparator, sbgRibbon, "ButtonGroupSeparator", true) \
  X(sbeSizeGrip, sbgCommon, "SizeGrip", true) \
  X(sbeSplitter, sbgCommon, "Splitter", true) \
  X(sbeSplitterHorz, sbgCommon, "SplitterHorz", true) \
  X(sbeTrackBarTrack, sbgEditors, "TrackBarTrack", true) \
  X(sbeTrackBarTrackVert, sbgEditors, "TrackBarTrackVert", true) \
  X(sbeTrackBarThumbVertUp, sbgEditors, "TrackBarThumbVertUp", true) \
  X(sbeTrackBarThumbVert, sbgEditors, "TrackBarThumbVert", true) \
  X(sbeTrackBarThumbVertBoth, sbgEditors, "TrackBarThumbVertBoth", true) \
  X(sbeTrackBarThumbUp, sbgEditors, "TrackBarThumbUp", true) \
  X(sbeTrackBarThumb, sbgEditors, "TrackBarThumb", true) \
  X(sbeTrackBarThumbBoth, sbgEditors, "TrackBarThumbBoth", true) \
  X(sbeScreenTipWindow, sbgBars, "ScreenTipWindow", true) \
  X(sbeScreenTipSeparator, sbgBars, "ScreenTipSeparator", true)

// Expanding the list with a macro that keeps just the id numbers the rows from 0: sbeBar is 0,
// sbeBarCustomize 1, and sbeCount ends up equal to the number of rows. Moving a row therefore
// renumbers the ones after it, which is harmless only while code uses the ids and not raw numbers.
enum TdxSkinBoundElement {
// Takes all four columns although it uses one, because each row passes four arguments. The
// trailing comma lets sbeCount follow the last row, and the #undef frees the helper name for
// another expansion.
#define VC_DX_ID(Id, Group, Name, Placeholder) Id,
  DX_SKIN_BOUND_ELEMENTS(VC_DX_ID)
#undef VC_DX_ID
  sbeCount
};

// One row of the list as data. The group is part of the key, since names repeat between groups:
// "Item" occurs under both sbgNavBar and sbgNavPane, and "FormCaption" under both sbgForm and
// sbgRibbon.
struct TdxSkinBoundElementName {
  TdxSkinBoundGroup Group;
  const char* Name;
  // False for MainMenuCustomize, MainMenuDrag and TimeGridCurrentTimeIndicator. Nothing stands in
  // for these when a skin lacks them, so code that draws them has to check for null first.
  bool Placeholder;
};
// Has to stay in the order of TdxSkinBoundElement, because a row's position is the id it
// describes. Building it from the same macro list keeps that true.
extern const TdxSkinBoundElementName dxSkinBoundElementNames[sbeCount];

// The skin's own colours.
enum TdxSkinBoundColor {
  // Indexes dxSkinBoundColorNames and the info's FSkinColors. sbcCount follows the last colour and
  // so is 12 here; it is a size and not a valid argument for SkinColor(). Add new colours before
  // it, with the name at the same position in the table.
  sbcContainerBorderColor, sbcContainerHighlightBorderColor, sbcContentColor, sbcContentEvenColor, sbcContentOddColor,
  sbcContentTextColor, sbcDockControlHiddenBarTextColor, sbcHeaderBackgroundColor, sbcHeaderBackgroundTextColor,
  sbcLayoutControlColor, sbcSelectionColor, sbcSelectionTextColor, sbcCount
};
extern const char* const dxSkinBoundColorNames[sbcCount];

// One scroll-bar part: the element and the image index that draw it.
class TdxSkinScrollInfo : public TObject {
public:
  // Keeps the element as a plain pointer and does not own it, so the object must not outlive the
  // element. A rebind that finds other elements needs new objects.
  TdxSkinScrollInfo(TdxSkinElement* AElement, Integer AImageIndex) : Element(AElement), ImageIndex(AImageIndex) {}
  TdxSkinElement* Element;
  Integer ImageIndex;
};

// The narrow view of an info, for code that needs the skin and nothing of the bindings.
class IdxSkinInfo {
public:
  // Virtual so that deleting through this interface reaches the real class, including the operator
  // delete that TdxSkinInfo declares to unbind first.
  virtual ~IdxSkinInfo() = default;
  virtual TdxSkin* GetSkin() = 0;
};

// To add bindings, a descendant overrides BindSkinElements and ReleaseSkinBindings as a pair. The
// constructor of this class cannot call those overrides, since virtual calls made there stop at
// TdxSkinInfo; that is why binding is completed in a second step.
class TdxSkinInfo : public TcxIUnknownObject, public IdxSkinChangeListener, public IdxSkinInfo {
public:
  // The skin given to the constructor. It lives to the end of the statement that makes the info,
  // when the info is whole, and then finishes it: a descendant's own bindings are made before the
  // program reads them.
  class TSkinGiven {
  public:
    // Not explicit, so a plain TdxSkin* argument converts to a temporary. In "new
    // TdxSkinInfo(Skin)" that temporary is destroyed at the end of the full expression, after
    // every constructor of the new object has returned.
    TSkinGiven(TdxSkin* ASkin) : FSkin(ASkin) {}
    // A copy would carry the same FInfo and its destructor would act on that info a second time,
    // possibly after the info is gone.
    TSkinGiven(const TSkinGiven&) = delete;
    TSkinGiven& operator=(const TSkinGiven&) = delete;
    // Runs when the most derived constructor is done, so virtual calls on the info now reach a
    // descendant's overrides. FInfo is null if no info was linked to this object.
    ~TSkinGiven();

  private:
    // Lets the info's constructor read FSkin and enter itself in FInfo without making either
    // public.
    friend class TdxSkinInfo;
    TdxSkin* FSkin;
    // Mutable because the info receives this object by const reference, the form that can bind to
    // a temporary, and still has to record itself here.
    mutable TdxSkinInfo* FInfo = nullptr;
  };

  // Takes the skin over (null for none) and binds it.
  explicit TdxSkinInfo(const TSkinGiven& ASkin);
  // Once this body runs, a descendant's part is already destroyed and a virtual call reaches only
  // this class's version. Work that needs the descendant belongs in the operator delete below,
  // which runs before any destructor.
  ~TdxSkinInfo() override;
  // Unbinds while the whole info is alive, so a descendant's ReleaseSkinBindings runs, then frees
  // the skin.
  void operator delete(TdxSkinInfo* AInfo, std::destroying_delete_t);

  // Elements, colours and properties fetched earlier were looked up in the former skin, so callers
  // should read them from the info again after this call instead of keeping them.
  void SetSkin(TdxSkin* ASkin);
  // Const for the caller, yet the first call can run a descendant's pending binding pass before it
  // returns.
  TdxSkin* Skin() const {
    FinishConstructionOnce();
    return FSkin;
  }
  // Goes through Skin(), so a caller that holds only the interface also triggers any unfinished
  // binding.
  TdxSkin* GetSkin() override { return Skin(); }
  // The constructor binds with the info's own pass; a descendant's own bindings are made here,
  // once the info is whole. The end of the statement that made the info runs it; a descendant
  // whose own constructor takes a plain skin gets it on first use (its lookups, or a painter or
  // skinned form finding it). Nothing once done for the info's class.
  void FinishConstruction();

  // An override has to call the inherited version to keep the base bindings, then add its own
  // lookups. It can run more than once in an info's life, so it should assign its fields afresh
  // and not rely on their initial values.
  virtual void BindSkinElements();
  // The counterpart of BindSkinElements: an override clears what its own binding set. It is called
  // while the descendant is still whole, so its fields can be used here.
  virtual void ReleaseSkinBindings();
  virtual void RebindSkinElements();
  // How many binding passes ran (for tests of the rebinding rule).
  int BindCount() const { return FBindCount; }
  // The deepest nesting of binding passes seen; 1 when passes never nest.
  int MaxBindDepth() const { return FMaxBindDepth; }

  // IdxSkinChangeListener
  void SkinChanged(TdxSkin* ASkin) override;

  // The index is not checked, so it must be a TdxSkinBoundGroup value. Before a group is bound its
  // slot holds null.
  TdxSkinControlGroup* Group(TdxSkinBoundGroup AGroup) const {
    FinishConstructionOnce();
    return FGroups[AGroup];
  }
  // The index is not checked; sbeCount is one past the end. Rows whose placeholder flag is false
  // can give null.
  TdxSkinElement* Element(TdxSkinBoundElement AElement) const {
    FinishConstructionOnce();
    return FElements[AElement];
  }
  // Returns the colour object and not a TColor. The colour list has no placeholder flag, so allow
  // for null before reading a value.
  TdxSkinColor* SkinColor(TdxSkinBoundColor AColor) const {
    FinishConstructionOnce();
    return FSkinColors[AColor];
  }

  // Lookups every binding is made of.
  TdxSkinControlGroup* BindGroup(const String& AName);
  // For bound elements, APlaceholder comes from the row's flag in the list. A descendant chooses
  // it for each lookup: true where its painter needs something to draw, false where it handles
  // null.
  TdxSkinElement* BindElement(TdxSkinControlGroup* AGroup, const String& AName, bool APlaceholder);
  // This and the next two lookups return the property object, so a value changed inside it later
  // is seen through the same pointer. They are static and use no state of the info.
  static TdxSkinColor* BindColor(TdxSkinPersistent* AHolder, const String& AName);
  static TdxSkinIntegerProperty* BindIntegerProperty(TdxSkinPersistent* AHolder, const String& AName);
  static TdxSkinBooleanProperty* BindBooleanProperty(TdxSkinPersistent* AHolder, const String& AName);
  // Returns a plain value, unlike BindColor. A field filled from it keeps the colour as it was at
  // binding time until the next pass reads it again.
  static TColor ColorValue(TdxSkinPersistent* AHolder, const String& AName);
  // Also a snapshot taken at binding time. A caller that leaves out ADefault offers 0 as the
  // fallback; pass one where 0 would be a wrong size or font step.
  static Integer IntegerValue(TdxSkinPersistent* AHolder, const String& AName, Integer ADefault = 0);
  TdxSkinElement* AddPlaceholderElement(TdxSkinControlGroup* AGroup, const String& AName);

  // Arrays of Part bindings.
  std::array<TdxSkinElement*, 8> EditorButtonElements{};
  // The six sbeTrackBarThumb rows stand in the list in the same order as these slots: the flat
  // position is 3 * first index + second, so [1][2] is position 5 and matches
  // sbeTrackBarThumbBoth.
  TdxSkinElement* TrackBarThumb[2][3]{};        // [0 vertical, 1 horizontal][ticks up/top, one side, both]
  std::array<TdxSkinElement*, 5> GroupBoxCaptionElements{};  // by caption position; 4 stays nil
  // Five slots, the same length as GroupBoxCaptionElements, so one position value can index both.
  // The list has only four GroupPanelCaption rows, hence the nil caption slot.
  std::array<TdxSkinElement*, 5> GroupBoxElements{};
  // AHorizontal is 0 or 1 and APart 0 to 5, neither checked. The info keeps ownership, so callers
  // must not delete the result or hold it across a rebind, which may replace the object. An empty
  // slot gives null.
  TdxSkinScrollInfo* ScrollBarElements(int AHorizontal, int APart) const {
    FinishConstructionOnce();
    return FScrollBarElements[AHorizontal][APart].get();
  }
  // Public arrays and fields like this one are read directly and do not finish a pending
  // construction, as the accessors do. Code that may meet a descendant early should call an
  // accessor such as Skin() first.
  TdxSkinElement* FormFrames[2][4]{};            // [0 tool window, 1 normal][left, caption, right, bottom]
  // Uses the same first index as FormFrames: 0 for a tool window, 1 for a normal one. Both
  // rectangles start as zero.
  TRect FormFrameSizes[2]{};
  // Slot 0 stands for no button, so a button code can be the index without an offset: [1][5] is
  // the close button of a normal form. Of the small-form buttons, the list has only a close row.
  TdxSkinElement* FormCaptionButtons[2][6]{};    // [kind][none, help, minimize, maximize, restore, close]
  TdxSkinBooleanProperty* RibbonQATCustomizeButtonOutside[2]{};
  TdxSkinIntegerProperty* RibbonQATIndentBeforeCustomizeButton[2]{};

  // Colours and values.
  TdxSkinColor* BarDisabledTextColor = nullptr;
  // The pointer fields in this part start null and follow their property once bound; the Integer
  // and TColor fields hold copies that only a new pass refreshes.
  TdxSkinColor* FormTextColorInactive = nullptr;
  TdxSkinColor* FormTextShadowColor = nullptr;
  // Starts at 1, unlike the other plain Integer fields here, which start at 0.
  Integer FormCaptionFontDelta = 1;
  // clDefault means no colour of the skin's own, so a painter should test for it before using the
  // field as a real colour.
  TColor DockInactiveCaptionTextColor = clDefault;
  TdxSkinColor* DockTabHeaderTextColor = nullptr;
  TdxSkinColor* DockTabHeaderTextColorActive = nullptr;
  Integer DockActiveTabHeaderDownGrow = 0, DockActiveTabHeaderHGrow = 0, DockActiveTabHeaderUpGrow = 0;
  TdxSkinColor* ButtonDisabledTextColor = nullptr;
  TdxSkinColor* EditorBackgroundColor = nullptr;
  TdxSkinColor* EditorBackgroundDisabledColor = nullptr;
  TdxSkinColor* EditorTextColor = nullptr;
  TdxSkinColor* EditorTextDisabledColor = nullptr;
  TdxSkinIntegerProperty* NavPaneCaptionHeight = nullptr;
  TdxSkinIntegerProperty* NavPaneCaptionFontSize = nullptr;
  TdxSkinIntegerProperty* SchedulerAppointmentBorderSize = nullptr;
  TdxSkinColor* SchedulerAppointmentSeparatorColor = nullptr;
  TdxSkinColor* SchedulerNavigatorColor = nullptr;
  TdxSkinColor* PageTextColor = nullptr;
  TdxSkinColor* PageTextColorSelected = nullptr;
  TdxSkinColor* PageTextColorDisabled = nullptr;
  TdxSkinColor* PageTextColorHot = nullptr;
  Integer PageRowIndentFar = 0, PageRowIndentNear = 0, PageSelectedHeaderDownGrow = 0, PageSelectedHeaderHGrow = 0,
          PageSelectedHeaderUpGrow = 0, PageHeaderDownGrow = 0;
  // A property object, whereas FormCaptionFontDelta is a plain number: check this one for null and
  // read its value when drawing.
  TdxSkinIntegerProperty* RibbonCaptionFontDelta = nullptr;
  Integer RibbonApplicationButtonRightIndent = 0, RibbonQATOffset = 0, RibbonTabHeaderDownGrow = 0;
  TdxSkinColor* RibbonAppMenuExtraPaneColor = nullptr;
  // These eleven are values and not colour objects. They share clDefault as the "nothing set" mark
  // with ElementTextColorOrDefault, so one test covers both sources.
  TColor RibbonCaptionTextColorInactive = clDefault, RibbonDocumentNameTextColor = clDefault,
         RibbonDocumentNameTextColorInactive = clDefault, RibbonCaptionTextColor = clDefault,
         RibbonTabTextColor = clDefault, RibbonButtonTextColor = clDefault, RibbonTabTextColorSelected = clDefault,
         RibbonStatusBarTextColor = clDefault, RibbonStatusBarTextColorHot = clDefault,
         RibbonStatusBarTextColorDisabled = clDefault, RibbonButtonDisabledTextColor = clDefault;
  TdxSkinColor* ScreenTipItemColor = nullptr;
  TdxSkinColor* ScreenTipTitleItemColor = nullptr;

private:
  // The const_cast lets const accessors complete the binding on demand. It is valid as long as the
  // info itself was not created as a const object. Once the pass is done, the cost is one type
  // comparison per access.
  void FinishConstructionOnce() const {
    if (!FinishedWhole()) const_cast<TdxSkinInfo*>(this)->FinishConstruction();
  }
  // In the base constructor typeid(*this) is TdxSkinInfo, so the own pass records that class. For
  // a plain info the types match and nothing more is due; for a descendant, typeid later names the
  // descendant, the comparison fails and its bindings are made. The null test comes first so that
  // nothing is dereferenced before any pass. In ~TdxSkinInfo the type is the base again, so use
  // FSkin there and not the accessors.
  bool FinishedWhole() const { return FFinishedAs && *FFinishedAs == typeid(*this); }
  // Each element is looked up inside its group, so FGroups has to be filled before this runs.
  void BindElements();
  void AdjustFormElements();
  // Scroll-bar objects store element pointers, so the elements have to be bound first.
  void BindScrollBars();
  void BindRibbon();
  void BindColors();

  // Owned by the info although it is a plain pointer. Groups, elements and colours below point
  // into it, so they must be released before it is freed.
  TdxSkin* FSkin = nullptr;
  std::array<TdxSkinControlGroup*, dxSkinBoundGroupCount> FGroups{};
  std::array<TdxSkinElement*, sbeCount> FElements{};
  std::array<TdxSkinColor*, sbcCount> FSkinColors{};
  // The info owns these small objects, though not the elements inside them. Assigning a new one to
  // a slot frees the old.
  std::unique_ptr<TdxSkinScrollInfo> FScrollBarElements[2][6];
  // Set while a pass runs, so that a rebind asked for meanwhile can be noted in FRebindPending and
  // made afterwards instead of nesting inside the current pass.
  bool FBinding = false;
  bool FRebindPending = false;
  // The class whose bindings the last whole pass made: the constructor's own pass is the info's
  // class only. FSkipOwnPass keeps that pass from running twice while a descendant binds its own.
  const std::type_info* FFinishedAs = nullptr;
  // Points at an object that usually is a temporary in the creating statement, so it must not be
  // used once that statement has ended.
  const TSkinGiven* FGiven = nullptr;
  bool FSkipOwnPass = false;
  int FBindCount = 0;
  // The current nesting level, back at 0 between passes; FMaxBindDepth keeps the highest level
  // reached.
  int FBindDepth = 0;
  int FMaxBindDepth = 0;
};

// The element's text colour, clDefault for null.
TColor ElementTextColorOrDefault(TdxSkinElement* AElement);
