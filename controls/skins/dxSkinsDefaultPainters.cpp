#include "dxSkinsDefaultPainters.h"

#include "Resources.h"
#include "dxGDIPlusAPI.h"

#include <algorithm>
#include <iterator>

namespace {

// The info each painter answers with, stored when its skin is registered.
TdxSkinLookAndFeelPainterInfo* GInfos[dxBuiltInSkinCount] = {};

// Empties a slot once the registry no longer holds its info under the skin's name: whoever
// unregistered the name freed the info with the entry, and a later owner of the name is not ours.
class TStoredInfoWatch : public IcxPainterChangeListener {
public:
  void PainterChanged(TcxCustomLookAndFeelPainterClass APainter) override;
};
TStoredInfoWatch GStoredInfoWatch;

int IndexOfPainter(TdxSkinLookAndFeelPainter* APainter) {
  for (int I = 0; I < dxBuiltInSkinCount; ++I)
    if (dxBuiltInSkins[I].Painter() == APainter) return I;
  return -1;
}

void TStoredInfoWatch::PainterChanged(TcxCustomLookAndFeelPainterClass APainter) {
  TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
  for (int I = 0; I < dxBuiltInSkinCount; ++I) {
    if (!GInfos[I] || dxBuiltInSkins[I].Painter() != APainter) continue;
    TcxExtendedStylePainterInfo* Entry = nullptr;
    if (!Registry || Registry->IndexOfName(dxBuiltInSkins[I].SkinName, Entry) < 0 || Entry->PainterInfo() != GInfos[I])
      GInfos[I] = nullptr;
  }
}

}  // namespace

#define VC_DX_DEFINE_SKIN_PAINTER(Name)                                              \
  Name* Name::Instance() {                                                           \
    static Name Painter;                                                             \
    return &Painter;                                                                 \
  }                                                                                  \
  TdxSkinLookAndFeelPainterInfo* Name::PainterSkinInfo() { return GInfos[IndexOfPainter(this)]; } \
  String Name::SourceUnitName() { return dxBuiltInSkins[IndexOfPainter(this)].UnitName; }
VC_DX_SKIN_PAINTERS(VC_DX_DEFINE_SKIN_PAINTER)
#undef VC_DX_DEFINE_SKIN_PAINTER

#define VC_DX_SKIN(Skin, Resource, Painter, Unit) \
  {Skin, Resource, []() -> TdxSkinLookAndFeelPainter* { return Painter::Instance(); }, Unit}
const TdxBuiltInSkin dxBuiltInSkins[dxBuiltInSkinCount] = {
    VC_DX_SKIN("UserSkin", "DEFAULTUSERSKINDATA", TdxSkinsUserSkinPainter, "dxSkinsDefaultPainters"),
    VC_DX_SKIN("Black", "BLACK", TdxBlackPainter, "dxSkinBlack"),
    VC_DX_SKIN("Blue", "BLUE", TdxBluePainter, "dxSkinBlue"),
    VC_DX_SKIN("Caramel", "CARAMEL", TdxCaramelPainter, "dxSkinCaramel"),
    VC_DX_SKIN("Coffee", "COFFEE", TdxCoffeePainter, "dxSkinCoffee"),
    VC_DX_SKIN("GlassOceans", "GLASSOCEANS", TdxGlassOceansPainter, "dxSkinGlassOceans"),
    VC_DX_SKIN("iMaginary", "IMAGINARY", TdxiMaginaryPainter, "dxSkiniMaginary"),
    VC_DX_SKIN("Lilian", "LILIAN", TdxLilianPainter, "dxSkinLilian"),
    VC_DX_SKIN("LiquidSky", "LIQUIDSKY", TdxLiquidSkyPainter, "dxSkinLiquidSky"),
    VC_DX_SKIN("LondonLiquidSky", "LONDONLIQUIDSKY", TdxLondonLiquidSkyPainter, "dxSkinLondonLiquidSky"),
    VC_DX_SKIN("McSkin", "MCSKIN", TdxMcSkinPainter, "dxSkinMcSkin"),
    VC_DX_SKIN("MoneyTwins", "MONEYTWINS", TdxMoneyTwinsPainter, "dxSkinMoneyTwins"),
    VC_DX_SKIN("Office2007Black", "OFFICE2007BLACK", TdxOffice2007BlackPainter, "dxSkinOffice2007Black"),
    VC_DX_SKIN("Office2007Blue", "OFFICE2007BLUE", TdxOffice2007BluePainter, "dxSkinOffice2007Blue"),
    VC_DX_SKIN("Office2007Green", "OFFICE2007GREEN", TdxOffice2007GreenPainter, "dxSkinOffice2007Green"),
    VC_DX_SKIN("Office2007Pink", "OFFICE2007PINK", TdxOffice2007PinkPainter, "dxSkinOffice2007Pink"),
    VC_DX_SKIN("Office2007Silver", "OFFICE2007SILVER", TdxOffice2007SilverPainter, "dxSkinOffice2007Silver"),
    VC_DX_SKIN("Silver", "SILVER", TdxSilverPainter, "dxSkinSilver"),
    VC_DX_SKIN("Stardust", "STARDUST", TdxStardustPainter, "dxSkinStardust"),
    VC_DX_SKIN("Valentine", "VALENTINE", TdxValentinePainter, "dxSkinValentine"),
    VC_DX_SKIN("Xmas2008Blue", "XMAS2008BLUE", TdxXmas2008BluePainter, "dxSkinXmas2008Blue"),
};
#undef VC_DX_SKIN

namespace {

// Reads and registers the skins of the table from AFirst up to, not including, ALast.
void RegisterSkins(int AFirst, int ALast) {
  if (!GdiPlusLoaded()) return;
  TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
  if (!Registry) return;
  Registry->AttachListener(&GStoredInfoWatch);
  for (int I = AFirst; I < ALast; ++I) {
    const TdxBuiltInSkin& Entry = dxBuiltInSkins[I];
    // The stream carries the skin's own name; the user skin's is "DefaultUserSkinData".
    String StreamName = I == 0 ? "DefaultUserSkinData" : Entry.SkinName;
    auto* Skin = new TdxSkin(StreamName, nullptr, true);
    std::unique_ptr<TdxSkinLookAndFeelPainterInfo> Info;
    if (I == 0)
      Info = std::make_unique<TdxSkinUserLookAndFeelPainterInfo>(Skin);
    else
      Info = std::make_unique<TdxSkinLookAndFeelPainterInfo>(Skin);
    Info->FinishConstruction();
    TdxSkinLookAndFeelPainterInfo* Stored = Info.get();
    std::unique_ptr<TObject> Owned(Info.release());
    if (Registry->RegisterPainter(Entry.SkinName, Entry.Painter(), std::move(Owned))) GInfos[I] = Stored;
  }
}

void UnregisterSkins(int AFirst, int ALast) {
  TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
  for (int I = ALast - 1; I >= AFirst; --I) {
    if (Registry && GInfos[I]) Registry->UnregisterPainter(dxBuiltInSkins[I].SkinName);
    GInfos[I] = nullptr;
  }
  if (Registry && std::none_of(std::begin(GInfos), std::end(GInfos), [](auto* Info) { return Info != nullptr; }))
    Registry->DetachListener(&GStoredInfoWatch);
}

}  // namespace

void RegisterUserSkin() { RegisterSkins(0, 1); }
void UnregisterUserSkin() { UnregisterSkins(0, 1); }
void RegisterBuiltInSkins() { RegisterSkins(1, dxBuiltInSkinCount); }
void UnregisterBuiltInSkins() { UnregisterSkins(1, dxBuiltInSkinCount); }

void InitializedxSkinsDefaultPainters() {
  InitializedxSkinsLookAndFeelPainter();
  SharedUnitsLoader()->RegisterUnit(&RegisterUserSkin, &UnregisterUserSkin);
  SharedUnitsLoader()->RegisterUnit(&RegisterBuiltInSkins, &UnregisterBuiltInSkins);
}

void FinalizedxSkinsDefaultPainters() {
  SharedUnitsLoader()->UnregisterUnit(&UnregisterBuiltInSkins);
  SharedUnitsLoader()->UnregisterUnit(&UnregisterUserSkin);
  FinalizedxSkinsLookAndFeelPainter();
}
