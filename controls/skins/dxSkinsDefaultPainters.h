// The program's 21 skins: each read from its DXSKINS resource at start-up, bound to a painter info
// and registered under its name with a painter class of its own.
#pragma once

#include "dxSkinsLookAndFeelPainter.h"

#include <memory>

// One built-in skin: the name it is registered under, the resource it is read from, its painter
// and the unit that registers it.
struct TdxBuiltInSkin {
  const char* SkinName;
  const char* ResourceName;
  TdxSkinLookAndFeelPainter* (*Painter)();
  const char* UnitName;
};

// The 21 skins in start order: the user skin first, then the others by name.
inline constexpr int dxBuiltInSkinCount = 21;
extern const TdxBuiltInSkin dxBuiltInSkins[dxBuiltInSkinCount];

#define VC_DX_SKIN_PAINTERS(X)                                                                              \
  X(TdxSkinsUserSkinPainter) X(TdxBlackPainter) X(TdxBluePainter) X(TdxCaramelPainter) X(TdxCoffeePainter)   \
  X(TdxGlassOceansPainter) X(TdxiMaginaryPainter) X(TdxLilianPainter) X(TdxLiquidSkyPainter)                \
  X(TdxLondonLiquidSkyPainter) X(TdxMcSkinPainter) X(TdxMoneyTwinsPainter) X(TdxOffice2007BlackPainter)     \
  X(TdxOffice2007BluePainter) X(TdxOffice2007GreenPainter) X(TdxOffice2007PinkPainter)                      \
  X(TdxOffice2007SilverPainter) X(TdxSilverPainter) X(TdxStardustPainter) X(TdxValentinePainter)            \
  X(TdxXmas2008BluePainter)

// A painter of one built-in skin: answers the info its registration stored and its unit's name.
#define VC_DX_DECLARE_SKIN_PAINTER(Name)                                                  \
  class Name : public TdxSkinLookAndFeelPainter {                                         \
  public:                                                                                 \
    static Name* Instance();                                                              \
    TdxSkinLookAndFeelPainterInfo* PainterSkinInfo() override;                            \
    String SourceUnitName() override;                                                     \
                                                                                          \
  protected:                                                                              \
    Name() = default;                                                                     \
  };
VC_DX_SKIN_PAINTERS(VC_DX_DECLARE_SKIN_PAINTER)
#undef VC_DX_DECLARE_SKIN_PAINTER

// Start and end of the skin units: every skin is registered unless the image module is missing.
// The user skin ("UserSkin") starts and ends on its own, before the twenty others.
void RegisterUserSkin();
void UnregisterUserSkin();
void RegisterBuiltInSkins();
void UnregisterBuiltInSkins();
// Starts reading every skin of the table on worker threads, so that the work is done while the
// program starts its display; the skin units' start registers what was read (and reads on its own
// when nothing was started). Called on the window thread before the skin units start.
void BeginReadingBuiltInSkins();
// Entry I's skin bound to the painter info its registration stores (the user skin's has its own
// kind); the info owns the skin.
std::unique_ptr<TdxSkinLookAndFeelPainterInfo> BindBuiltInSkin(int I, TdxSkin* ASkin);
// The units' start through the units loader, in the designed order.
void InitializedxSkinsDefaultPainters();
void FinalizedxSkinsDefaultPainters();
