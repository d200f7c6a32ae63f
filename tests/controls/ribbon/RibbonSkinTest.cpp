// Colour schemes cut from sheets whose every pixel tells where it came from: the sheet order, the
// state tables (with "no part" distinct from the first part), images shared between states,
// elements taken from two sheets, and the cutting primitive itself.
#include "controls/bars/BarsTestUtil.h"
#include "cxFoundationUnits.h"
#include "dxGDIPlusAPI.h"
#include "dxRibbonSkinElements.h"
#include "dxRibbonSkins.h"
#include "MarkedSheets.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class RibbonSkinTest : public TBarsTest {
public:
  void SetUp() override {
    TBarsTest::SetUp();
    InitializeFoundationUnits();
    ASSERT_TRUE(GdiPlusLoaded());
  }
  void TearDown() override {
    FinalizeFoundationUnits();
    TBarsTest::TearDown();
  }
  static TdxSkinnedRect* ByID(TdxCustomBarSkin& Skin, Integer ID) {
    for (Integer i = 0; i < Skin.Count(); ++i)
      if (Skin.Parts(i)->ID() == ID) return Skin.Parts(i);
    return nullptr;
  }
};

TEST_F(RibbonSkinTest, PartsComeFromTheirSheetPositionsInFormCommonSchemeOrder) {
  TMarkedScheme scheme;
  scheme.Build();
  EXPECT_EQ((std::vector<char>{'F', 'C', 'R'}), scheme.Loaded);
  EXPECT_EQ(10000, scheme.Parts(0)->ID());
  struct TCase {
    Integer ID;
    TOrigin From;
    TSize Size;
    TRect Margins;
  } cases[] = {
      {10000, {'F', 0, 37}, {14, 31}, {6, 10, 6, 5}},
      {10001, {'F', 0, 68}, {14, 31}, {6, 10, 6, 5}},      // one step down
      {10069, {'F', 0, 250}, {42, 42}, {0, 0, 0, 0}},      // 10067's third image
      {10256, {'C', 86, 310}, {6, 12}, {2, 2, 2, 2}},      // 10254's states 2 and 4 from the common sheet
      {10258, {'C', 86, 322}, {6, 12}, {2, 2, 2, 2}},
      {10254, {'R', 20, 237}, {4, 12}, {1, 1, 1, 1}},      // and state 0 from the scheme's
      {10307, {'C', 86, 132}, {29, 22}, {2, 2, 2, 2}},     // 2-8 at positions 0-6
      {10334, {'C', 43, 0}, {42, 39}, {2, 2, 2, 2}},       // state 8 back at position 0
      {10373, {'R', 74, 350}, {8, 68}, {3, 14, 3, 0}},     // laid out to the right
      {10224, {'R', 0, 237}, {5, 4}, {0, 0, 0, 0}},
      {10308 + 8, {'C', 86, 287}, {12, 22}, {2, 2, 2, 2}},
  };
  for (const TCase& c : cases) {
    TdxSkinnedRect* p = ByID(scheme, c.ID);
    ASSERT_NE(nullptr, p) << c.ID;
    EXPECT_EQ(c.From, OriginOf(p)) << c.ID;
    UINT w = 0, h = 0;
    GdipGetImageWidth(p->Image(), &w);
    GdipGetImageHeight(p->Image(), &h);
    EXPECT_EQ(c.Size.cx, Integer(w)) << c.ID;
    EXPECT_EQ(c.Size.cy, Integer(h)) << c.ID;
    EXPECT_EQ(c.Margins, p->Margins()) << c.ID;
  }
  EXPECT_EQ(ByID(scheme, 10073)->InterpolationMode(), InterpolationModeDefault);
  EXPECT_EQ(ByID(scheme, 10067)->InterpolationMode(), InterpolationModeHighQualityBicubic);
  EXPECT_EQ(ByID(scheme, 10012)->InterpolationMode(), InterpolationModeNearestNeighbor);
}

TEST_F(RibbonSkinTest, StateTablesMarkMissingStatesApartFromTheFirstPart) {
  TMarkedScheme scheme;
  scheme.Build();
  EXPECT_EQ(0, scheme.StatePart(10000, 0));  // the first part is a real entry
  const auto full = scheme.StateTable(10218);
  for (Integer s = 0; s < 9; ++s) EXPECT_NE(dxRibbonNoPart, full[s]) << s;
  const auto gaps = scheme.StateTable(10290);
  EXPECT_EQ(dxRibbonNoPart, gaps[0]);
  EXPECT_EQ(dxRibbonNoPart, gaps[1]);
  EXPECT_EQ(nullptr, ByID(scheme, 10290));
  EXPECT_EQ(nullptr, ByID(scheme, 10291));
  // States sharing an image show the same pixels.
  EXPECT_EQ(OriginOf(ByID(scheme, 10292)), OriginOf(ByID(scheme, 10293)));
  EXPECT_EQ(10293, scheme.Parts(gaps[3])->ID());
  // Two sheets feed one table.
  const auto mixed = scheme.StateTable(10254);
  EXPECT_EQ((std::vector<Integer>{10254, 10256, 10258}),
            (std::vector<Integer>{scheme.Parts(mixed[0])->ID(), scheme.Parts(mixed[2])->ID(), scheme.Parts(mixed[4])->ID()}));
  EXPECT_EQ(dxRibbonNoPart, mixed[1]);
  struct TLookup {
    Integer Element, State;
  } none[] = {{10999, 0}, {10000, 2}, {10000, -1}, {10218, 9}};
  for (const TLookup& l : none) EXPECT_EQ(dxRibbonNoPart, scheme.StatePart(l.Element, l.State)) << l.Element;
  EXPECT_FALSE(scheme.LowColor());
}

TEST_F(RibbonSkinTest, CuttingFollowsStatesAndPositions) {
  std::unique_ptr<GpBitmap, GpStatus (*)(GpImage*)> sheet(MarkedSheet('R', 60, 60), &GdipDisposeImage);
  TMarkedScheme scheme;
  struct TCase {
    std::vector<Integer> States, Positions;
    bool Down;
    std::vector<Integer> ExpectedOffsets;  // per state, -1 = not loaded
  } cases[] = {
      {{}, {}, true, {0, 1, 2, 3, 4, 5, 6, 7, 8}},              // no states: all nine
      {{1, 4}, {}, false, {-1, 0, -1, -1, 1, -1, -1, -1, -1}},
      {{0, 3, 5}, {2}, true, {2, -1, -1, 0, -1, 0, -1, -1, -1}},  // positions run short: 0
  };
  Integer base = 20000;
  for (const TCase& c : cases) {
    TdxCustomRibbonSkin::TStateTable table;
    table.fill(dxRibbonNoPart);
    scheme.AddElementStates(sheet.get(), table, 0, c.Down, c.States, c.Positions, TRect{0, 0, 0, 0}, base,
                            TRect{1, 2, 6, 6});
    for (Integer s = 0; s < 9; ++s) {
      const Integer step = c.ExpectedOffsets[s];
      if (step < 0) {
        EXPECT_EQ(dxRibbonNoPart, table[s]) << base << " state " << s;
        continue;
      }
      ASSERT_NE(dxRibbonNoPart, table[s]) << base << " state " << s;
      TdxSkinnedRect* p = scheme.Parts(table[s]);
      EXPECT_EQ(base + s, p->ID());
      const TOrigin expected = c.Down ? TOrigin{'R', 1, 2 + 4 * step} : TOrigin{'R', 1 + 5 * step, 2};
      EXPECT_EQ(expected, OriginOf(p)) << base << " state " << s;
    }
    base += 100;
  }
  TdxCustomRibbonSkin::TStateTable table;
  try {
    scheme.AddElementStates(sheet.get(), table, 0, true, {3}, {}, TRect{}, 20000, TRect{0, 0, 2, 2});
    ADD_FAILURE() << "duplicate accepted";
  } catch (const Exception& e) {
    EXPECT_EQ("ERROR: Duplicate part's ID = 20003", e.Message());
  }
}

}  // namespace

namespace {

// The drawn sheets as the program embeds them.
std::vector<uint32_t> PixelsOf(GpBitmap* Image, const GpRect& R) {
  BitmapData data{};
  CheckGdipStatus(GdipBitmapLockBits(Image, &R, ImageLockModeRead, PixelFormat32bppPARGB, &data));
  std::vector<uint32_t> out;
  for (Integer y = 0; y < R.Height; ++y)
    for (Integer x = 0; x < R.Width; ++x) out.push_back(static_cast<uint32_t*>(data.Scan0)[y * data.Stride / 4 + x]);
  GdipBitmapUnlockBits(Image, &data);
  return out;
}

// A scheme of a class of the program's own that takes one sheet its own way: its loader is the
// one asked, whether the skin manager takes the scheme in or the scheme is simply used.
class TOwnSheetBlue : public TdxBlueRibbonSkin {
public:
  std::vector<std::string> Asked;

protected:
  GpBitmap* LoadRibbonSheet() override {
    Asked.push_back("ribbon");
    return MarkedSheet(S::Ribbon, S::RibbonWidth, S::RibbonHeight);
  }
};

TEST_F(RibbonSkinTest, ADerivedSchemeIsCutThroughItsOwnSheetLoaders) {
  for (bool Managed : {false, true}) {
    auto* scheme = new TOwnSheetBlue;
    std::unique_ptr<TdxBarSkinManager> manager;
    std::unique_ptr<TOwnSheetBlue> owned(scheme);
    if (Managed) {
      manager = std::make_unique<TdxBarSkinManager>();
      ASSERT_GE(manager->AddSkin(scheme), 0);
      owned.release();
      EXPECT_EQ(scheme->Asked, std::vector<std::string>{"ribbon"}) << "cut when taken in";
    }
    const Integer index = scheme->StatePart(10048, 0);
    ASSERT_NE(dxRibbonNoPart, index) << Managed;
    EXPECT_EQ(scheme->Asked, std::vector<std::string>{"ribbon"}) << Managed;
    // the groups popup frame comes from the sheet the loader gave, where the sheet has it
    EXPECT_EQ(OriginOf(scheme->Parts(index)), (TOrigin{'R', 13, 116})) << Managed;
    EXPECT_EQ(scheme->Name(), "Blue");
  }
}

TEST_F(RibbonSkinTest, EachSchemeIsCutFromItsOwnSheetsWhenMade) {
  struct TCase {
    const char* Name;
    std::unique_ptr<TdxCustomRibbonSkin> (*Make)();
  } cases[] = {
      {"Blue", [] { return std::unique_ptr<TdxCustomRibbonSkin>(new TdxBlueRibbonSkin); }},
      {"Black", [] { return std::unique_ptr<TdxCustomRibbonSkin>(new TdxBlackRibbonSkin); }},
      {"Silver", [] { return std::unique_ptr<TdxCustomRibbonSkin>(new TdxSilverRibbonSkin); }},
  };
  // One part of each scheme sheet: the form caption and the groups popup frame.
  struct TProbe {
    const char* Sheet;
    Integer ID;
    GpRect From;
  } probes[] = {{"FORM", 10000, {0, 37, 14, 31}}, {"RIBBON", 10048, {13, 116, 11, 92}}};
  std::vector<std::vector<uint32_t>> seen;
  for (const TCase& c : cases) {
    std::unique_ptr<TdxCustomRibbonSkin> scheme = c.Make();
    EXPECT_EQ(c.Name, scheme->Name());
    ASSERT_GT(scheme->Count(), 0) << c.Name;
    for (const TProbe& p : probes) {
      const Integer index = scheme->StatePart(p.ID, 0);
      ASSERT_NE(dxRibbonNoPart, index) << c.Name << " " << p.ID;
      TResourceStream stream(nullptr, String(p.Sheet) + c.Name, "RCDATA");
      std::unique_ptr<GpBitmap, GpStatus (*)(GpImage*)> sheet(LoadGdipImageFromStream(&stream), &GdipDisposeImage);
      const std::vector<uint32_t> part = PixelsOf(scheme->Parts(index)->Image(), GpRect{0, 0, p.From.Width, p.From.Height});
      EXPECT_EQ(PixelsOf(sheet.get(), p.From), part) << c.Name << " " << p.ID;
      seen.push_back(part);
    }
  }
  // The three schemes' sheets differ, so each scheme above was cut from its own.
  for (size_t i = 0; i < seen.size(); ++i)
    for (size_t j = i + 2; j < seen.size(); j += 2) EXPECT_NE(seen[i], seen[j]) << i << " " << j;
}

TEST_F(RibbonSkinTest, StartUpRegistersTheThreeSchemesAndShutdownKeepsForeignSkins) {
  TdxBarSkinManager* m = BarSkinManager();
  auto* foreign = new TdxCustomBarSkin("Office");
  ASSERT_EQ(0, m->AddSkin(foreign));
  InitializeRibbonSchemes();
  ASSERT_EQ(4, m->Count());
  const char* names[] = {"Office", "Blue", "Black", "Silver"};
  for (Integer i = 0; i < 4; ++i) EXPECT_EQ(names[i], m->Skins(i)->Name());
  auto* blue = static_cast<TdxCustomRibbonSkin*>(m->Skins(1));
  EXPECT_EQ(10000, blue->Parts(0)->ID());
  EXPECT_NE(dxRibbonNoPart, blue->StatePart(10048, 0));
  EXPECT_NE(nullptr, dynamic_cast<TdxSilverRibbonSkin*>(m->Skins(3)));
  EXPECT_NE(nullptr, dynamic_cast<TdxBlackRibbonSkin*>(m->Skins(3)));

  RegisterRibbonSchemes();  // a second start: the refused schemes are freed, the list stays
  EXPECT_EQ(4, m->Count());

  SharedUnitsLoader()->UnregisterUnit(&UnregisterRibbonSchemes);
  ASSERT_EQ(1, m->Count());
  EXPECT_EQ(foreign, m->Skins(0));
  FreeBarSkinManager();
}

}  // namespace
