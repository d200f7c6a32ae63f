// Fading of hot looks: an element is redrawn over several frames as a cross-fade between its
// normal and its hot picture instead of switching at once.
#pragma once

#include "Classes.h"
#include <memory>
#include "ExtCtrls.h"
#include "Graphics.h"

// What fades: bar item controls, ribbon tabs and groups.
class IdxFadingObject : public virtual IInterface {
public:
  virtual bool CanFade() = 0;
  // The object paints itself with this picture.
  virtual void DrawFadeImage(TBitmap* ABitmap) = 0;
  // The object makes both pictures (the fade owns them from then on) and may change the numbers,
  // which arrive set to the defaults.
  virtual void GetFadingParams(TBitmap*& ANormal, TBitmap*& AHot, Integer& AFadeInFrameCount,
                               Integer& AFadeInInterval, Integer& AFadeOutFrameCount, Integer& AFadeOutInterval) = 0;
};

constexpr Integer dxFadingDefaultFrameCount = 12;
constexpr Integer dxFadingDefaultInterval = 20;
constexpr Integer dxFadingMaxFrameCount = 32;
constexpr Integer dxFadingMinInterval = 10;
constexpr Integer dxFadingMaxInterval = 300;
constexpr Integer dxFadingMaxRunning = 6;

enum TdxFadingDirection { fdIn, fdOut };

class TdxFadingList;

// One running fade with its two pictures and its timer.
class TdxFadingElement : public TObject {
public:
  TdxFadingElement(TdxFadingList* AList, TObject* AObject, TdxFadingDirection ADirection);
  ~TdxFadingElement() override;
  TdxFadingElement(const TdxFadingElement&) = delete;
  TdxFadingElement& operator=(const TdxFadingElement&) = delete;

  // Draws the final picture, then frees the element.
  void Finish();
  void Reverse(TdxFadingDirection ADirection);
  // The weight of the hot picture at a frame of a direction.
  Byte AlphaAt(Integer AFrame, TdxFadingDirection ADirection) const;

  TObject* Object() const { return FObject; }
  TdxFadingDirection Direction() const { return FDirection; }
  Integer Frame() const { return FFrame; }
  Integer FrameCount(TdxFadingDirection ADirection) const {
    return ADirection == fdIn ? FFadeInFrameCount : FFadeOutFrameCount;
  }
  Integer Interval(TdxFadingDirection ADirection) const {
    return ADirection == fdIn ? FFadeInInterval : FFadeOutInterval;
  }

private:
  friend class TdxFadingList;
  void Tick(TObject* Sender);

  std::unique_ptr<TTimer> FTimer;
  std::unique_ptr<TBitmap> FNormal, FHot;
  TIntfPtr<IdxFadingObject> FFadingObject;
  TObject* FObject;
  TdxFadingList* FList;
  Integer FFrame = 0;
  Integer FFadeInFrameCount = dxFadingDefaultFrameCount, FFadeInInterval = dxFadingDefaultInterval;
  Integer FFadeOutFrameCount = dxFadingDefaultFrameCount, FFadeOutInterval = dxFadingDefaultInterval;
  TdxFadingDirection FDirection;
};

class TdxFadingList : public TList {
public:
  ~TdxFadingList() override { Clear(); }
  // Frees every element (which then leave the list alone) and empties the list.
  void Clear() override;
  TdxFadingElement* Element(Integer Index) const { return static_cast<TdxFadingElement*>(Items(Index)); }
  bool Clearing() const { return FClearing; }

private:
  bool FClearing = false;
};

// Keeps the running fades, at most six: starting a seventh finishes the oldest.
class TdxFader : public TObject {
public:
  TdxFader() = default;
  ~TdxFader() override;
  void FadeIn(TObject* AObject) { Fade(AObject, fdIn); }
  void FadeOut(TObject* AObject) { Fade(AObject, fdOut); }
  void FinishAll();
  // Frees the object's fade at once when discarding (nothing drawn), else finishes it.
  void EndFadeOf(TObject* AObject, bool ADiscard);
  TdxFadingElement* Find(TObject* AObject) const;
  Integer Count() const { return FList.Count(); }

private:
  void Fade(TObject* AObject, TdxFadingDirection ADirection);
  TdxFadingList FList;
};

// The pictures of one object's running fade as it shows them: the two ends (the fade owns them) and
// the frame handed last.
class TdxFadePictures {
public:
  void Start(TBitmap* ANormal, TBitmap* AHot) {
    FNormal = ANormal;
    FHot = AHot;
    FFrame.reset();
  }
  // Keeps a frame the fader hands; answers True for the last one (an end), after which the object
  // paints its state itself again.
  bool Take(TBitmap* ABitmap);
  bool Running() const { return FNormal || FFrame; }
  // The last frame, or before the first one the end the fade leaves; nil without the object's fade.
  TBitmap* Current(const TdxFadingElement* AElement) const;

private:
  TBitmap* FNormal = nullptr;
  TBitmap* FHot = nullptr;
  std::unique_ptr<TBitmap> FFrame;
};
