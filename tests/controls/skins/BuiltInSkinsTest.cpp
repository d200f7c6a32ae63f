// The program's 21 generated skins, as embedded: each reads to its exact end and carries every
// group, element, colour and property that the painter looks up by name.
#include "SkinFixtures.h"
#include "Resources.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <span>

using namespace skinfixtures;

namespace {

// The spelling matters as well as the name. The tests upper-case an entry to find its resource,
// compare it as written with the name stored in the skin, and use it as the file name of the
// generator's output. The array's size is also the number of distinct looks expected in
// SkinsDifferVisibly, so an entry added here needs a matching resource, a generator file and a
// look of its own.
const char* const kSkinNames[] = {"Black", "Blue", "Caramel", "Coffee", "GlassOceans", "iMaginary", "Lilian",
                                  "LiquidSky", "LondonLiquidSky", "McSkin", "MoneyTwins", "Office2007Black",
                                  "Office2007Blue", "Office2007Green", "Office2007Pink", "Office2007Silver", "Silver",
                                  "Stardust", "Valentine", "Xmas2008Blue", "DefaultUserSkinData"};

// Every element the painter binds with a placeholder when it is missing.
const std::map<std::string, std::vector<std::string>> kBoundElements = {
    {"Bars",
     {"Bar", "BarCustomize", "BarCustomizeVertical", "BarDragGrip", "BarDragGripVertical", "BarSeparator", "BarVertical",
      "BarSeparatorVertical", "Dock", "FloatBar", "LinkStatic", "LinkSelected", "MainMenu", "MainMenuLinkSelected",
      "MainMenuVertical", "PopupMenu", "PopupMenuCheck", "PopupMenuExpandButton", "PopupMenuLinkSelected",
      "PopupMenuSeparator", "PopupMenuSideStrip", "PopupMenuSideStripNonRecent", "PopupMenuDropDownButtonLabel",
      "PopupMenuDropDownButtonArrow", "StatusBar", "ScreenTipWindow", "ScreenTipSeparator"}},
    {"Common",
     {"Button", "Header", "HeaderSpecial", "GroupPanel", "GroupPanelNoBorder", "GroupPanelTop", "GroupPanelBottom",
      "GroupPanelLeft", "GroupPanelRight", "GroupPanelCaptionTop", "GroupPanelCaptionBottom", "GroupPanelCaptionLeft",
      "GroupPanelCaptionRight", "ScrollButton", "ScrollThumbVert", "ScrollThumbHorz", "ScrollContentVert",
      "ScrollContentHorz", "SizeGrip", "Splitter", "SplitterHorz"}},
    {"Docking",
     {"TabHeaderBackground", "TabHeaderLine", "TabHeaderAutoHideBar", "DockWindowButton", "DockWindowButtonGlyphs",
      "TabHeader", "AutoHideBar", "AutoHideBarLeft", "AutoHideBarRight", "AutoHideBarBottom", "DockWindowCaption",
      "DockWindowBorder"}},
    {"Editors",
     {"EditorButton", "CloseButton", "ComboButtonGlyph", "SpinUpGlyph", "SpinDownGlyph", "SpinLeftGlyph", "SpinRightGlyph",
      "Checkbox", "RadioButton", "ClockFace", "ClockGlass", "Navigator", "NavigatorVert", "ProgressBorder",
      "ProgressBorderVert", "ProgressChunk", "ProgressChunkVert", "TrackBarTrack", "TrackBarTrackVert",
      "TrackBarThumbVertUp", "TrackBarThumbVert", "TrackBarThumbVertBoth", "TrackBarThumbUp", "TrackBarThumb",
      "TrackBarThumbBoth"}},
    {"Form",
     {"FormContent", "SmallFormButtonClose", "FormButtonHelp", "FormButtonMinimize", "FormButtonMaximize",
      "FormButtonRestore", "FormButtonClose", "FormFrameLeft", "SmallFormCaption", "FormFrameRight", "FormFrameBottom",
      "FormCaption"}},
    {"Grid",
     {"PlusMinus", "FooterCell", "FooterPanel", "FilterButton", "FilterButtonActive", "GridFilterPanel", "GridFixedLine",
      "GridLine", "CardSeparator", "GroupRow", "GridGroupPanel", "IndicatorImages"}},
    {"VerticalGrid", {"Category", "GridLine", "BandBorder"}},
    {"NavBar", {"Background", "GroupClient", "Item", "GroupHeader", "GroupCloseButton", "GroupOpenButton"}},
    {"NavPane",
     {"CollapseButton", "CollapsedGroupClient", "ExpandButton", "PopupBorder", "PopupSizeGrip", "GroupButton",
      "GroupButtonSelected", "Caption", "Splitter", "ScrollUpButton", "ScrollDownButton", "OverflowPanel",
      "OverflowPanelItem", "OverflowPanelExpandItem", "GroupClient", "Item", "ItemSelected"}},
    {"PageControl", {"TabHeader", "TabButtonHorz", "TabButtonVert", "TabPane"}},
    {"Scheduler",
     {"TimeGridHeader", "TimeGridHeaderSelected", "DefaultTimeLine", "Ruler", "MoreButton", "AppointmentRightBorder",
      "Appointment", "AllDayArea", "AllDayAreaSelected", "CurrentTimeIndicator", "AppointmentBottomShadow",
      "AppointmentRightShadow", "AppointmentMask", "NavButtonPrev", "NavButtonNext", "NavButtonPrevArrow",
      "NavButtonNextArrow"}},
    {"Ribbon",
     {"FormAppButton", "AppMenuBackground", "AppMenuBackgroundBottom", "TabGroupCollapsed", "TabGroupCollapsedBox",
      "FormCaption", "FormFrameBottom", "DialogFrameBottom", "FormFrameLeft", "DialogFrameLeft", "FormFrameRight",
      "DialogFrameRight", "Tab", "TabPanel", "TabGroupButton", "TabGroup", "TabGroupCaption", "DropDownGalleryBackground",
      "InRibbonGalleryButtonDown", "InRibbonGalleryButtonDropDown", "InRibbonGalleryButtonUp",
      "DropDownGalleryGroupHeader", "InRibbonGalleryPane", "DropDownGallerySizePanel", "DropDownGallerySizeGrip",
      "TabBackground", "Button", "SplitButtonLeft", "SplitButtonRight", "LargeButton", "LargeSplitButtonTop",
      "LargeSplitButtonBottom", "ButtonArrow", "ButtonGroup", "StatusBarBackground", "StatusBarButton",
      "StatusBarSeparator", "QATInRibbonBackground", "QATAboveBackground", "QATBelowBackground", "QATButtonGlyph",
      "QATOverflow", "QATCustomizeButton", "ButtonGroupButton", "ButtonGroupSeparator"}},
};

// Properties the painter reads: group, element ("" for the group itself), name, class.
struct BoundProperty {
  const char* group;
  const char* element;
  const char* name;
  // Holds the address of the class's ClassInfo function, not its result, so the class is asked for
  // only while a test runs and not while this table is being initialised at program start.
  TdxSkinPropertyClass (*cls)();
};
// A row must name a group and, where given, an element that exists in all the skins, because the
// test follows the names to the property's holder before it checks the property itself.
const BoundProperty kBoundProperties[] = {
    {"Bars", "ScreenTipWindow", "ScreenTipItem", TdxSkinColor::ClassInfo},
    {"Bars", "ScreenTipWindow", "ScreenTipTitleItem", TdxSkinColor::ClassInfo},
    {"Bars", "", "DisabledTextColor", TdxSkinColor::ClassInfo},
    {"Common", "Button", "DisabledText", TdxSkinColor::ClassInfo},
    {"Docking", "DockWindowCaption", "InactiveCaptionTextColor", TdxSkinColor::ClassInfo},
    {"Docking", "", "TabHeaderTextColor", TdxSkinColor::ClassInfo},
    {"Docking", "", "TabHeaderTextColorActive", TdxSkinColor::ClassInfo},
    {"Docking", "", "ActiveTabHeaderDownGrow", TdxSkinIntegerProperty::ClassInfo},
    {"Docking", "", "ActiveTabHeaderHGrow", TdxSkinIntegerProperty::ClassInfo},
    {"Docking", "", "ActiveTabHeaderUpGrow", TdxSkinIntegerProperty::ClassInfo},
    {"Editors", "", "BackgroundColor", TdxSkinColor::ClassInfo},
    {"Editors", "", "BackgroundDisabledColor", TdxSkinColor::ClassInfo},
    {"Editors", "", "TextColor", TdxSkinColor::ClassInfo},
    {"Editors", "", "TextDisabledColor", TdxSkinColor::ClassInfo},
    {"Form", "", "TextColorInactive", TdxSkinColor::ClassInfo},
    {"Form", "", "TextShadowColor", TdxSkinColor::ClassInfo},
    {"Form", "FormCaption", "FontDelta", TdxSkinIntegerProperty::ClassInfo},
    {"NavPane", "Caption", "Height", TdxSkinIntegerProperty::ClassInfo},
    {"NavPane", "Caption", "FontSize", TdxSkinIntegerProperty::ClassInfo},
    {"PageControl", "TabHeader", "TextColor", TdxSkinColor::ClassInfo},
    {"PageControl", "TabHeader", "TextColorSelected", TdxSkinColor::ClassInfo},
    {"PageControl", "TabHeader", "TextColorDisabled", TdxSkinColor::ClassInfo},
    {"PageControl", "TabHeader", "TextColorHot", TdxSkinColor::ClassInfo},
    {"PageControl", "", "RowIndentFar", TdxSkinIntegerProperty::ClassInfo},
    {"PageControl", "", "RowIndentNear", TdxSkinIntegerProperty::ClassInfo},
    {"PageControl", "", "SelectedHeaderDownGrow", TdxSkinIntegerProperty::ClassInfo},
    {"PageControl", "", "SelectedHeaderHGrow", TdxSkinIntegerProperty::ClassInfo},
    {"PageControl", "", "SelectedHeaderUpGrow", TdxSkinIntegerProperty::ClassInfo},
    {"PageControl", "", "HeaderDownGrow", TdxSkinIntegerProperty::ClassInfo},
    {"Scheduler", "Appointment", "BorderSize", TdxSkinIntegerProperty::ClassInfo},
    {"Scheduler", "Appointment", "SeparatorColor", TdxSkinColor::ClassInfo},
    {"Scheduler", "", "NavigatorColor", TdxSkinColor::ClassInfo},
    {"Ribbon", "QATAboveBackground", "DisplayCustomizeButtonOutsideQAT", TdxSkinBooleanProperty::ClassInfo},
    {"Ribbon", "QATInRibbonBackground", "DisplayCustomizeButtonOutsideQAT", TdxSkinBooleanProperty::ClassInfo},
    {"Ribbon", "QATAboveBackground", "IndentBeforeCustomizeButton", TdxSkinIntegerProperty::ClassInfo},
    {"Ribbon", "QATInRibbonBackground", "IndentBeforeCustomizeButton", TdxSkinIntegerProperty::ClassInfo},
    {"Ribbon", "FormCaption", "FontDelta", TdxSkinIntegerProperty::ClassInfo},
    {"Ribbon", "FormCaption", "TextColorInactive", TdxSkinColor::ClassInfo},
    {"Ribbon", "FormCaption", "DocumentNameTextColor", TdxSkinColor::ClassInfo},
    {"Ribbon", "FormAppButton", "RightIndent", TdxSkinIntegerProperty::ClassInfo},
    {"Ribbon", "QATInRibbonBackground", "Offset", TdxSkinIntegerProperty::ClassInfo},
    {"Ribbon", "", "TabHeaderDownGrow", TdxSkinIntegerProperty::ClassInfo},
    {"Ribbon", "", "AppMenuExtraPaneColor", TdxSkinColor::ClassInfo},
    {"Ribbon", "", "ButtonDisabled", TdxSkinColor::ClassInfo},
    {"Ribbon", "Tab", "TextColorSelected", TdxSkinColor::ClassInfo},
    {"Ribbon", "StatusBarButton", "TextColor", TdxSkinColor::ClassInfo},
    {"Ribbon", "StatusBarButton", "TextColorHot", TdxSkinColor::ClassInfo},
    {"Ribbon", "StatusBarButton", "TextColorDisabled", TdxSkinColor::ClassInfo},
};

// These eleven names go with the exact ColorCount of 11 in EverySkinCarriesWhatThePainterBinds:
// the names show that none is missing, the count that nothing was added. A new skin colour needs
// both changed.
const char* const kSkinColors[] = {"ContainerBorderColor", "ContainerHighlightBorderColor", "ContentColor", "ContentEvenColor",
                                   "ContentOddColor", "DockControlHiddenBarTextColor", "HeaderBackgroundColor",
                                   "HeaderBackgroundTextColor", "LayoutControlColor", "SelectionColor", "SelectionTextColor"};
// Goes with the exact GroupCount of 13. "Reports" has no entry in kBoundElements, so for that
// group only its presence is tested by name.
const char* const kGroups[] = {"Bars", "Common", "Docking", "Editors", "Form", "Grid", "NavBar", "NavPane", "PageControl",
                               "Reports", "Ribbon", "Scheduler", "VerticalGrid"};

// Works on its own copy of the string. The cast to unsigned char is needed because toupper is
// undefined for negative values, which a plain char can hold for bytes above 127.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper((unsigned char)c));
  return s;
}

// Copies the whole resource, so the result can be compared and kept freely. A name that is not
// found gives an empty vector rather than an error, which is why the first test asserts that the
// bytes are not empty before it uses them.
std::vector<uint8_t> ResourceBytes(const char* name) {
  HRSRC res = FindResource(Upper(name), "DXSKINS");
  if (!res) return {};
  return std::vector<uint8_t>(LoadResource(res), LoadResource(res) + SizeofResource(res));
}

// The defaults describe a picture whose header could not be read. Size, depth and colour type are
// to be relied on only when ok is true.
struct Decoded {
  bool ok = false;
  png_uint_32 width = 0, height = 0;
  int bitDepth = 0, colorType = 0;
};

// Decodes the whole picture with libpng's simplified API, so damage in the pixel data is noticed
// and not just a bad header. Depth and colour type come from the raw bytes because the API
// converts to the format asked for. They sit at offsets 24 and 25: 8 bytes of signature, 8 of
// chunk length and type, then 4 each of width and height. A header accepted by the first call
// guarantees that those bytes exist.
Decoded DecodePng(const std::vector<uint8_t>& data) {
  Decoded d;
  png_image image{};
  // libpng refuses the structure unless the version is set before the first call.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size())) return d;
  // Must come after the header is read, which fills in the file's own format, and before
  // PNG_IMAGE_SIZE, which works out the buffer from it. With four bytes a pixel, a 10 by 4 picture
  // needs 10 * 4 * 4 = 160 bytes.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // The row stride of 0 asks for tightly packed rows, which matches the size of the buffer above.
  // libpng releases its own read state here, whether or not the read succeeds.
  d.ok = png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
  d.width = image.width, d.height = image.height;
  // Bit depth and colour type as stored, from the IHDR chunk.
  d.bitDepth = data[24], d.colorType = data[25];
  return d;
}

class BuiltInSkinsTest : public ::testing::Test {
protected:
  // Runs before each test, because googletest builds a new fixture for every one. The call
  // therefore has to bear being repeated within one process.
  void SetUp() override { dxSkinsCoreLoad(); }
};

// A round trip: the embedded bytes are read into a skin, and the skin is written out again.
// Comparing the bytes also catches what single checks would miss, such as a field that is read but
// dropped or written in another order.
TEST_F(BuiltInSkinsTest, EverySkinReadsToItsEndAndWritesBackTheSameBytes) {
  for (const char* name : kSkinNames) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = ResourceBytes(name);
    ASSERT_FALSE(bytes.empty());
    TResourceStream stream(nullptr, Upper(name), "DXSKINS");
    // The placeholder name must be replaced by the one in the stream, which the name check below
    // proves.
    TdxSkin skin("Unnamed");
    skin.ReadFromStream(stream);
    // A reader that stops early or leaves trailing data unread would end short of the size.
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(skin.Name(), name);
    EXPECT_DOUBLE_EQ(skin.Version(), 1.02);
    EXPECT_EQ(WriteSkin(skin), bytes);
  }
}

// An embedded skin keeps its pictures in the program's resource bytes; a skin read from any other
// stream owns its bytes; a copied picture stays whole after its source skin is gone.
TEST_F(BuiltInSkinsTest, EmbeddedPicturesStayInTheResourceAndCopiesOutliveTheirSkin) {
  HRSRC res = FindResource("BLUE", "DXSKINS");
  ASSERT_NE(res, nullptr);
  const uint8_t* begin = LoadResource(res);
  const uint8_t* end = begin + SizeofResource(res);
  // True only if the whole span lies within the resource, from its first byte to its last. A
  // picture held in its own heap block gives false even when its bytes are equal.
  auto inResource = [&](std::span<const Byte> data) { return data.data() >= begin && data.data() + data.size() <= end; };
  auto button = [](TdxSkin& skin) { return skin.GetGroupByName("Common")->GetElementByName("Button")->Image(); };
  // Returns a copy and not a view, so the expected bytes can still be compared once the skins are
  // gone.
  auto bytes = [](TdxSkinImage* image) {
    return std::vector<uint8_t>(image->Picture().Data().begin(), image->Picture().Data().end());
  };
  // Declared outside the block below, so that both elements outlive the skins they copy from. They
  // have no owner and belong to no skin.
  TdxSkinElement fromResource(nullptr, "FromResource"), fromMemory(nullptr, "FromMemory");
  std::vector<uint8_t> expected;
  {
    TdxSkin embedded("Blue", nullptr, true);
    ASSERT_FALSE(button(embedded)->Empty());
    EXPECT_TRUE(inResource(button(embedded)->Picture().Data()));
    expected = bytes(button(embedded));

    auto stream = std::make_unique<TMemoryStream>();
    stream->WriteBuffer(begin, static_cast<Integer>(end - begin));
    // Writing leaves the position at the end, so without this the skin would be read from an empty
    // remainder.
    stream->SetPosition(0);
    TdxSkin read("Unnamed");
    read.ReadFromStream(*stream);
    stream.reset();  // the picture must not lean on the stream it was read from
    EXPECT_FALSE(inResource(button(read)->Picture().Data()));
    // Different storage, same content: the embedded picture and the one read from memory must
    // match byte for byte.
    EXPECT_EQ(bytes(button(read)), expected);

    fromResource.Image()->Assign(button(embedded));
    fromMemory.Image()->Assign(button(read));
    // Assigning an embedded picture shares the resource bytes instead of duplicating them. That
    // holds after the skin is destroyed because the bytes belong to the program and not to the
    // skin.
    EXPECT_TRUE(inResource(fromResource.Image()->Picture().Data()));
  }
  // Freed memory handed out again and overwritten: a copy pointing into it would show.
  std::vector<std::vector<uint8_t>> scribble;
  // Blocks of exactly the picture's size are the likeliest to be given the memory the skins have
  // just released. The vector keeps all 64 alive, so each one takes a different block.
  for (int i = 0; i < 64; ++i) scribble.emplace_back(expected.size(), uint8_t(0xA5));
  EXPECT_EQ(bytes(fromResource.Image()), expected);
  EXPECT_EQ(bytes(fromMemory.Image()), expected);
  // Compares pictures held in different places, one in the resource and one on the heap, so
  // equality has to go by content and not by address.
  EXPECT_TRUE(fromResource.Image()->Picture() == fromMemory.Image()->Picture());
  Decoded d = DecodePng(bytes(fromMemory.Image()));
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(int(d.width), fromMemory.Image()->Picture().Width());
}

TEST_F(BuiltInSkinsTest, ResourceNamesMatchWithoutRegardToCase) {
  TdxSkin skin("office2007BLUE", nullptr, true);
  // The name comes from the skin's stored data, so it has the stored spelling and not the one used
  // in the request.
  EXPECT_EQ(skin.Name(), "Office2007Blue");
  EXPECT_THROW(MakeSkin("NoSuchSkin", nullptr, true), EResNotFound);
}

TEST_F(BuiltInSkinsTest, EverySkinCarriesWhatThePainterBinds) {
  for (const char* name : kSkinNames) {
    SCOPED_TRACE(name);
    TdxSkin skin(name, nullptr, true);
    ASSERT_EQ(skin.ColorCount(), 11);
    for (const char* colour : kSkinColors) EXPECT_TRUE(skin.GetColorByName(colour)) << colour;
    // A colour the skin does not carry is answered with null, not with some default colour, so
    // callers can tell the two apart.
    EXPECT_EQ(skin.GetColorByName("ContentTextColor"), nullptr);
    // Properties hang on groups and elements; the skin itself has none.
    EXPECT_EQ(skin.PropertyCount(), 0);
    ASSERT_EQ(skin.GroupCount(), 13);
    for (const char* group : kGroups) EXPECT_TRUE(skin.GetGroupByName(group)) << group;
    for (const auto& [group, elements] : kBoundElements)
      for (const std::string& element : elements)
        EXPECT_TRUE(skin.GetGroupByName(group)->GetElementByName(element)) << group << "/" << element;
    // These elements are not in kBoundElements, which lists those replaced by a placeholder when
    // missing, so they are tested on their own. The same goes for the Scheduler element below.
    for (const char* optional : {"MainMenuCustomize", "MainMenuDrag"}) EXPECT_TRUE(skin.GetGroupByName("Bars")->GetElementByName(optional));
    EXPECT_TRUE(skin.GetGroupByName("Scheduler")->GetElementByName("TimeGridCurrentTimeIndicator"));
    for (const BoundProperty& p : kBoundProperties) {
      // Held by the base type because a property can sit on a group or on an element, and both are
      // searched through the same GetPropertyByName.
      TdxSkinPersistent* holder = skin.GetGroupByName(p.group);
      // The cast back is valid because the holder was fetched as a group just above. After this
      // line it may be an element, so it must not be cast this way again.
      if (*p.element) holder = static_cast<TdxSkinControlGroup*>(holder)->GetElementByName(p.element);
      TdxSkinProperty* prop = holder->GetPropertyByName(p.name);
      // This has to be an ASSERT, since the next check dereferences the property.
      ASSERT_TRUE(prop) << p.group << "/" << p.element << "/" << p.name;
      EXPECT_EQ(prop->PropertyClass(), p.cls()) << p.name;
    }
    // The cast relies on the FontDelta row of kBoundProperties, which has just been checked for
    // the integer class.
    auto* fontDelta = static_cast<TdxSkinIntegerProperty*>(
        skin.GetGroupByName("Form")->GetElementByName("FormCaption")->GetPropertyByName("FontDelta"));
    EXPECT_GE(fontDelta->Value(), 1);
    // Group and element properties are of colour, integer and Boolean kind only.
    for (int g = 0; g < skin.GroupCount(); ++g) {
      TdxSkinControlGroup* group = skin.Groups(g);
      // The group comes first and its elements after it, so one loop covers the properties of
      // both. Unlike the table above, this sweep also reaches properties that no test names.
      std::vector<TdxSkinPersistent*> holders{group};
      for (int e = 0; e < group->ElementCount(); ++e) holders.push_back(group->Elements(e));
      for (TdxSkinPersistent* h : holders)
        for (int i = 0; i < h->PropertyCount(); ++i) {
          TdxSkinPropertyClass cls = h->Properties(i)->PropertyClass();
          EXPECT_TRUE(cls == TdxSkinColor::ClassInfo() || cls == TdxSkinIntegerProperty::ClassInfo() ||
                      cls == TdxSkinBooleanProperty::ClassInfo());
        }
    }
  }
}

// Walks through every element of every group, not just those listed in kBoundElements, so a
// picture added to a skin is checked without any change here.
TEST_F(BuiltInSkinsTest, PicturesAreWholePngFramesInTheConventionsOfThePainter) {
  for (const char* name : kSkinNames) {
    SCOPED_TRACE(name);
    TdxSkin skin(name, nullptr, true);
    for (int g = 0; g < skin.GroupCount(); ++g)
      for (int e = 0; e < skin.Groups(g)->ElementCount(); ++e) {
        TdxSkinElement* element = skin.Groups(g)->Elements(e);
        for (TdxSkinImage* image : {element->Image(), element->Glyph()}) {
          // An element may lack an image or a glyph; only pictures that exist are measured.
          if (image->Empty()) continue;
          SCOPED_TRACE(skin.Groups(g)->Name() + "/" + element->Name());
          Decoded d = DecodePng({image->Picture().Data().begin(), image->Picture().Data().end()});
          ASSERT_TRUE(d.ok);
          EXPECT_EQ(d.bitDepth, 8);
          EXPECT_TRUE(d.colorType == PNG_COLOR_TYPE_RGB || d.colorType == PNG_COLOR_TYPE_RGBA);
          EXPECT_EQ(int(d.width), image->Picture().Width());
          // The frames fill the picture exactly.
          int frames = image->StateCount() * (image == element->Image() ? element->ImageCount() : 1);
          // An image holds one frame for each state of each of its pictures, while a glyph has
          // frames for its states only. Four states and three pictures make 12 frames, so an
          // extent of 156 gives 13 pixels each, while 160 would leave 4 over. Zero frames must
          // stop the test here, before the division by that number.
          ASSERT_GT(frames, 0);
          // Frames are stacked downwards in the vertical layout and otherwise stand side by side,
          // so the height or the width is the side they share out.
          int extent = image->ImageLayout() == ilVertical ? int(d.height) : int(d.width);
          EXPECT_EQ(extent % frames, 0);
          EXPECT_GE(image->FrameSize().cx, 1);
          EXPECT_GE(image->FrameSize().cy, 1);
          TRect m = image->Margins()->Rect();
          // Opposite margins may meet but not overlap. In a frame 10 wide, 4 and 5 leave a middle
          // of 1, while 6 and 5 would claim 11.
          EXPECT_LE(m.left + m.right, image->FrameSize().cx);
          EXPECT_LE(m.top + m.bottom, image->FrameSize().cy);
        }
      }
  }
}

TEST_F(BuiltInSkinsTest, FormAndControlPicturesFollowThePainterConventions) {
  // The sets are compared whole further down, so an extra state fails just as a missing one does.
  const TdxSkinElementStates frameStates{esActive, esActiveDisabled};
  const TdxSkinElementStates buttonStates{esNormal, esHot, esPressed, esActiveDisabled};
  const TdxSkinElementStates faceStates{esNormal, esHot, esPressed, esDisabled};
  for (const char* name : kSkinNames) {
    SCOPED_TRACE(name);
    TdxSkin skin(name, nullptr, true);
    TdxSkinControlGroup* form = skin.GetGroupByName("Form");
    // What the binder would rewrite is already so: frame states, forced margins.
    for (const char* frame : {"FormCaption", "SmallFormCaption", "FormFrameLeft", "FormFrameRight", "FormFrameBottom"}) {
      TdxSkinImage* image = form->GetElementByName(frame)->Image();
      EXPECT_EQ(image->States(), frameStates) << frame;
      // Two frames stacked downwards, one for each of the two frame states: a picture 60 high has
      // frames of 30. The division rounds down; that the frames fill the picture exactly is left
      // to the test before this one.
      EXPECT_EQ(image->Picture().Height() / image->FrameSize().cy, 2) << frame;
    }
    // Each border picture keeps a margin of one pixel on its outer side and none towards the
    // window's content: left for the left frame, right for the right and bottom for the bottom.
    TRect m = form->GetElementByName("FormFrameLeft")->Image()->Margins()->Rect();
    EXPECT_EQ(m.left, 1);
    EXPECT_EQ(m.right, 0);
    m = form->GetElementByName("FormFrameRight")->Image()->Margins()->Rect();
    EXPECT_EQ(m.left, 0);
    EXPECT_EQ(m.right, 1);
    m = form->GetElementByName("FormFrameBottom")->Image()->Margins()->Rect();
    EXPECT_EQ(m.top, 0);
    EXPECT_EQ(m.bottom, 1);
    // Both side borders must be equally wide, whichever skin is chosen.
    EXPECT_EQ(form->GetElementByName("FormFrameLeft")->ImageFrameSize().cx,
              form->GetElementByName("FormFrameRight")->ImageFrameSize().cx);
    for (const char* button : {"FormButtonHelp", "FormButtonMinimize", "FormButtonMaximize", "FormButtonRestore",
                               "FormButtonClose", "SmallFormButtonClose"}) {
      TdxSkinImage* image = form->GetElementByName(button)->Image();
      EXPECT_EQ(image->States(), buttonStates) << button;
      EXPECT_EQ(image->Stretch(), smStretch) << button;
    }
    TdxSkinElement* caption = form->GetElementByName("FormCaption");
    EXPECT_GT(caption->ContentOffset()->Top(), 0);
    // clDefault would mean that the skin leaves the colour open, so the caption text and the
    // form's background must each have a real one.
    EXPECT_NE(caption->TextColor(), clDefault);
    EXPECT_NE(form->GetElementByName("FormContent")->Color(), clDefault);

    // Expected number of pictures per element, apart from its states. Checkbox has 3 pictures and
    // the four states of faceStates, which makes 12 frames in all.
    struct Counted {
      const char* group;
      const char* element;
      int imageCount;
    };
    const Counted counted[] = {{"Editors", "Checkbox", 3},       {"Editors", "RadioButton", 2},   {"Grid", "PlusMinus", 2},
                               {"Grid", "IndicatorImages", 3},   {"Common", "ScrollButton", 4},   {"Common", "Splitter", 2},
                               {"Common", "SplitterHorz", 2},    {"Editors", "TrackBarTrack", 4}, {"Editors", "TrackBarTrackVert", 4}};
    for (const Counted& c : counted)
      EXPECT_EQ(skin.GetGroupByName(c.group)->GetElementByName(c.element)->ImageCount(), c.imageCount) << c.element;
    for (const char* face : {"Button"})
      EXPECT_EQ(skin.GetGroupByName("Common")->GetElementByName(face)->Image()->States(), faceStates);
    TdxSkinControlGroup* editors = skin.GetGroupByName("Editors");
    EXPECT_EQ(editors->GetElementByName("EditorButton")->Image()->States(), faceStates);
    EXPECT_EQ(editors->GetElementByName("Checkbox")->Image()->States(), faceStates);
    for (const char* glyph : {"ComboButtonGlyph", "SpinUpGlyph", "SpinDownGlyph", "SpinLeftGlyph", "SpinRightGlyph"}) {
      TdxSkinElement* e = editors->GetElementByName(glyph);
      EXPECT_FALSE(e->Glyph()->Empty()) << glyph;
      // Only the normal state is required of the glyphs. They may carry further states, unlike the
      // faces above, whose sets must match exactly.
      EXPECT_TRUE(e->Glyph()->States().Contains(esNormal)) << glyph;
    }
    // The grid's group panel is drawn by its colour: the binder would clear the colour of a picture.
    EXPECT_TRUE(skin.GetGroupByName("Grid")->GetElementByName("GridGroupPanel")->Image()->Empty());
  }
}

TEST_F(BuiltInSkinsTest, SkinsDifferVisibly) {
  // A set keeps equal values once, so its size reaches the number of skins only if no two skins
  // share the value. Two skins with the same button would leave 20 entries instead of 21.
  std::set<std::vector<uint8_t>> buttons, captions;
  std::set<TColor> forms;
  for (const char* name : kSkinNames) {
    TdxSkin skin(name, nullptr, true);
    // Copies the bytes out, since the skin and its pictures are gone at the end of each pass while
    // the sets live on.
    auto bytes = [](TdxSkinElement* element) {
      std::span<const Byte> data = element->Image()->Picture().Data();
      return std::vector<uint8_t>(data.begin(), data.end());
    };
    buttons.insert(bytes(skin.GetGroupByName("Common")->GetElementByName("Button")));
    captions.insert(bytes(skin.GetGroupByName("Form")->GetElementByName("FormCaption")));
    forms.insert(skin.GetGroupByName("Form")->GetElementByName("FormContent")->Color());
  }
  EXPECT_EQ(buttons.size(), std::size(kSkinNames));
  EXPECT_EQ(captions.size(), std::size(kSkinNames));
  EXPECT_EQ(forms.size(), std::size(kSkinNames));
}

// Runs the generator again and compares its files with the embedded skins. Anything that varies
// between runs, or a generator changed without embedding its new output, shows up as a difference.
TEST_F(BuiltInSkinsTest, GeneratorOutputIsDeterministic) {
  // A folder of this run's own: other checkouts may run the same test at the same time.
  std::string pattern = ::testing::TempDir() + "skingen_XXXXXX";
  // mkdtemp creates the folder and writes the chosen name over the X characters in place, so the
  // string must be writable and may be used as a path only after this call.
  ASSERT_TRUE(mkdtemp(pattern.data()));
  std::string dir = pattern;
  // The single quotes keep paths with spaces together as one shell argument.
  std::string command = std::string("'") + SKINGEN_PATH + "' --out '" + dir + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const char* name : kSkinNames) {
    std::ifstream file(dir + "/" + name + ".skin", std::ios::binary);
    // The extra parentheses around the first argument keep the line from being parsed as a
    // function declaration. A file the generator did not write reads as empty and so differs from
    // the embedded skin.
    std::vector<uint8_t> again((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(again, ResourceBytes(name)) << name;
  }
  // Reached even when some skins differ, because the EXPECT in the loop records a failure without
  // ending the test.
  std::system(("rm -rf '" + dir + "'").c_str());
}

} // namespace
