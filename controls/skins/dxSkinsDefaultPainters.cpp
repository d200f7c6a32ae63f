#include "dxSkinsDefaultPainters.h"

#include "Resources.h"
#include "dxGDIPlusAPI.h"
#include "dxSkinsCore.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// The skins of the table from AFirst up to, not including, ALast, read on worker threads while
// the window thread goes on; registration takes them in table order. Reading a skin touches only
// its own objects, the resource table (read-only) and the skin property classes (registered
// before the workers start), so the workers share nothing but the slots below.
class TSkinReading {
public:
  TSkinReading(int AFirst, int ALast) : FFirst(AFirst), FLast(ALast), FSlots(static_cast<size_t>(ALast - AFirst)) {
    dxSkinsCoreLoad();
    const int Count = ALast - AFirst;
    // One skin is read by its taker; a worker that cannot be started leaves its share to the others
    // and to the taker, which reads any skin nobody has started.
    const int Workers = Count > 1 ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, Count) : 0;
    for (int W = 0; W < Workers; ++W) {
      try {
        FWorkers.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }

  ~TSkinReading() {
    {
      std::lock_guard<std::mutex> Lock(FMutex);
      FStopping = true;
    }
    for (std::thread& W : FWorkers) W.join();
  }

  bool Holds(int I) {
    std::lock_guard<std::mutex> Lock(FMutex);
    return I >= FFirst && I < FLast && FSlots[I - FFirst].State != sTaken;
  }

  bool AllTaken() {
    std::lock_guard<std::mutex> Lock(FMutex);
    return std::all_of(FSlots.begin(), FSlots.end(), [](const TSlot& S) { return S.State == sTaken; });
  }

  // The skin of table entry I once read; what its reading raised is raised here.
  std::unique_ptr<TdxSkin> Take(int I) {
    TSlot& Slot = FSlots[I - FFirst];
    std::unique_lock<std::mutex> Lock(FMutex);
    if (Slot.State == sWaiting) {
      Slot.State = sReading;
      Lock.unlock();
      Read(I, Slot);
      Lock.lock();
    }
    FDone.wait(Lock, [&] { return Slot.State == sRead; });
    Slot.State = sTaken;
    if (Slot.Error) std::rethrow_exception(std::exchange(Slot.Error, nullptr));
    return std::move(Slot.Skin);
  }

private:
  enum TState { sWaiting, sReading, sRead, sTaken };
  struct TSlot {
    TState State = sWaiting;
    std::unique_ptr<TdxSkin> Skin;
    std::exception_ptr Error;
  };

  void Work() {
    for (;;) {
      int I = -1;
      {
        std::lock_guard<std::mutex> Lock(FMutex);
        if (FStopping) return;
        for (size_t K = 0; K < FSlots.size() && I < 0; ++K)
          if (FSlots[K].State == sWaiting) {
            FSlots[K].State = sReading;
            I = FFirst + static_cast<int>(K);
          }
      }
      if (I < 0) return;
      Read(I, FSlots[I - FFirst]);
    }
  }

  // Reads into a slot the reader alone holds while it is sReading, then hands it over.
  void Read(int I, TSlot& Slot) {
    std::unique_ptr<TdxSkin> Skin;
    std::exception_ptr Error;
    try {
      // The stream carries the skin's own name; the user skin's is "DefaultUserSkinData".
      String StreamName = I == 0 ? "DefaultUserSkinData" : dxBuiltInSkins[I].SkinName;
      Skin = std::make_unique<TdxSkin>(StreamName);
      Skin->ReadResourceContents(StreamName);
    } catch (...) {
      Error = std::current_exception();
      Skin.reset();
    }
    {
      std::lock_guard<std::mutex> Lock(FMutex);
      Slot.Skin = std::move(Skin);
      Slot.Error = Error;
      Slot.State = sRead;
    }
    FDone.notify_all();
  }

  const int FFirst, FLast;
  std::vector<TSlot> FSlots;
  std::mutex FMutex;
  std::condition_variable FDone;
  bool FStopping = false;
  std::vector<std::thread> FWorkers;
};

// The reading started ahead of the skin units, while the program does other start-up work.
std::unique_ptr<TSkinReading>& ReadingAhead() {
  static std::unique_ptr<TSkinReading> Reading;
  return Reading;
}

// Reads and registers the skins of the table from AFirst up to, not including, ALast.
void RegisterSkins(int AFirst, int ALast) {
  if (!GdiPlusLoaded()) return;
  TcxExtendedStylePainters* Registry = ExtendedStylePainterRegistry();
  if (!Registry) return;
  Registry->AttachListener(&GStoredInfoWatch);
  std::unique_ptr<TSkinReading>& Ahead = ReadingAhead();
  std::unique_ptr<TSkinReading> Own;
  bool FromAhead = Ahead != nullptr;
  for (int I = AFirst; I < ALast && FromAhead; ++I) FromAhead = Ahead->Holds(I);
  if (!FromAhead) Own = std::make_unique<TSkinReading>(AFirst, ALast);
  TSkinReading& Reading = FromAhead ? *Ahead : *Own;
  for (int I = AFirst; I < ALast; ++I) {
    const TdxBuiltInSkin& Entry = dxBuiltInSkins[I];
    // Owned by its info from here on; a skin whose reading failed stops the registration here.
    std::unique_ptr<TdxSkinLookAndFeelPainterInfo> Info = BindBuiltInSkin(I, Reading.Take(I).release());
    TdxSkinLookAndFeelPainterInfo* Stored = Info.get();
    std::unique_ptr<TObject> Owned(Info.release());
    if (Registry->RegisterPainter(Entry.SkinName, Entry.Painter(), std::move(Owned))) GInfos[I] = Stored;
  }
  if (FromAhead && Ahead->AllTaken()) Ahead.reset();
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

std::unique_ptr<TdxSkinLookAndFeelPainterInfo> BindBuiltInSkin(int I, TdxSkin* ASkin) {
  std::unique_ptr<TdxSkinLookAndFeelPainterInfo> Info;
  if (I == 0)
    Info = std::make_unique<TdxSkinUserLookAndFeelPainterInfo>(ASkin);
  else
    Info = std::make_unique<TdxSkinLookAndFeelPainterInfo>(ASkin);
  Info->FinishConstruction();
  return Info;
}

void BeginReadingBuiltInSkins() {
  if (!ReadingAhead()) ReadingAhead() = std::make_unique<TSkinReading>(0, dxBuiltInSkinCount);
}

void InitializedxSkinsDefaultPainters() {
  InitializedxSkinsLookAndFeelPainter();
  SharedUnitsLoader()->RegisterUnit(&RegisterUserSkin, &UnregisterUserSkin);
  SharedUnitsLoader()->RegisterUnit(&RegisterBuiltInSkins, &UnregisterBuiltInSkins);
}

void FinalizedxSkinsDefaultPainters() {
  SharedUnitsLoader()->UnregisterUnit(&UnregisterBuiltInSkins);
  SharedUnitsLoader()->UnregisterUnit(&UnregisterUserSkin);
  ReadingAhead().reset();
  FinalizedxSkinsLookAndFeelPainter();
}
