/*
 * Runs cross-fades between an object's normal and hot picture. TdxFader::Fade turns an object's
 * running fade around or appends a new element to the list; from then on the element's timer
 * drives Tick, which blends a frame and hands it to the object. After the last frame Finish hands
 * over the end picture and the element deletes itself, its destructor taking it off the list.
 * TdxFadePictures keeps what the object was handed and knows an end picture by its address.
 */
#include "dxFading.h"

#include "cxGraphics.h"

#include <algorithm>

namespace {

// Zero is kept and means no blended frames: the first tick goes straight to Finish. -1 becomes 12
// and 50 becomes 32.
Integer BoundFrameCount(Integer Value) {
  if (Value < 0) return dxFadingDefaultFrameCount;
  return std::min(Value, dxFadingMaxFrameCount);
}

Integer BoundInterval(Integer Value) {
  if (Value < dxFadingMinInterval) return dxFadingDefaultInterval;
  return std::min(Value, dxFadingMaxInterval);
}

}  // namespace

TdxFadingElement::TdxFadingElement(TdxFadingList* AList, TObject* AObject, TdxFadingDirection ADirection)
    : FObject(AObject), FList(AList), FDirection(ADirection) {
  FFadingObject = dynamic_cast<IdxFadingObject*>(AObject);
  TBitmap* normal = nullptr;
  TBitmap* hot = nullptr;
  FFadingObject->GetFadingParams(normal, hot, FFadeInFrameCount, FFadeInInterval, FFadeOutFrameCount,
                                 FFadeOutInterval);
  FNormal.reset(normal);
  FHot.reset(hot);
  FFadeInFrameCount = BoundFrameCount(FFadeInFrameCount);
  FFadeOutFrameCount = BoundFrameCount(FFadeOutFrameCount);
  FFadeInInterval = BoundInterval(FFadeInInterval);
  FFadeOutInterval = BoundInterval(FFadeOutInterval);
  FTimer = std::make_unique<TTimer>(nullptr);
  FTimer->SetInterval(static_cast<Cardinal>(Interval(FDirection)));
  FTimer->SetOnTimer(TNotifyEvent(this, &TdxFadingElement::Tick));
}

TdxFadingElement::~TdxFadingElement() {
  FTimer.reset();
  // Clear walks the list by index, so removing an element during it would shift the rest and skip
  // some.
  if (FList && !FList->Clearing()) FList->Remove(this);
}

Byte TdxFadingElement::AlphaAt(Integer AFrame, TdxFadingDirection ADirection) const {
  Integer n = FrameCount(ADirection);
  // Also keeps a count of 0 away from the division below. With 12 frames the step is 21, so frame
  // 6 gives 126 fading in and 129 fading out.
  if (AFrame >= n) return ADirection == fdIn ? 255 : 0;
  Integer step = 256 / n;
  return static_cast<Byte>(ADirection == fdIn ? std::min(255, AFrame * step) : std::max(0, 255 - AFrame * step));
}

void TdxFadingElement::Tick(TObject*) {
  if (FFrame >= FrameCount(FDirection)) {
    Finish();
    // Finish has deleted this element, so no member may be touched after it.
    return;
  }
  ++FFrame;
  TBitmap frame;
  frame.SetPixelFormat(pf32bit);
  frame.SetSize(FNormal->Width(), FNormal->Height());
  CrossFadeBitmaps(&frame, FNormal.get(), FHot.get(), AlphaAt(FFrame, FDirection));
  FFadingObject->DrawFadeImage(&frame);
}

void TdxFadingElement::Reverse(TdxFadingDirection ADirection) {
  if (ADirection == FDirection) return;
  Integer n = FrameCount(ADirection);
  // The frame is found from the weight the picture being faded to already has (the hot one's when
  // fading in, the normal one's when fading out), so turning back carries on from where it was.
  Integer a = AlphaAt(FFrame, FDirection);
  if (ADirection == fdOut) a = 255 - a;
  // A fade-in turned back at frame 6 of 12 has the weight 126, so a becomes 129; 129 / 19 = 6, and
  // frame 6 fading out weighs 129, close to what was last shown. With n = 0 the n + 1 avoids
  // dividing by zero.
  FFrame = std::min(n, a / (256 / (n + 1)));
  FDirection = ADirection;
  FTimer->SetEnabled(false);
  FTimer->SetInterval(static_cast<Cardinal>(Interval(ADirection)));
  FTimer->SetEnabled(true);
}

void TdxFadingElement::Finish() {
  FTimer->SetEnabled(false);
  FFadingObject->DrawFadeImage(FDirection == fdIn ? FHot.get() : FNormal.get());
  delete this;
}

void TdxFadingList::Clear() {
  FClearing = true;
  for (Integer i = 0; i < Count(); ++i) delete Element(i);
  TList::Clear();
  FClearing = false;
}

TdxFader::~TdxFader() { FinishAll(); }

// Ends because Finish deletes element 0, whose destructor removes it from FList.
void TdxFader::FinishAll() {
  while (FList.Count() > 0) FList.Element(0)->Finish();
}

TdxFadingElement* TdxFader::Find(TObject* AObject) const {
  for (Integer i = 0; i < FList.Count(); ++i)
    if (FList.Element(i)->Object() == AObject) return FList.Element(i);
  return nullptr;
}

void TdxFader::EndFadeOf(TObject* AObject, bool ADiscard) {
  TdxFadingElement* e = Find(AObject);
  if (!e) return;
  if (ADiscard)
    delete e;
  else
    e->Finish();
}

void TdxFader::Fade(TObject* AObject, TdxFadingDirection ADirection) {
  auto* fading = dynamic_cast<IdxFadingObject*>(AObject);
  if (!fading || !fading->CanFade()) return;
  if (TdxFadingElement* e = Find(AObject)) {
    e->Reverse(ADirection);
    return;
  }
  FList.Add(new TdxFadingElement(&FList, AObject, ADirection));
  while (FList.Count() > dxFadingMaxRunning) FList.Element(0)->Finish();
}

bool TdxFadePictures::Take(TBitmap* ABitmap) {
  if (ABitmap == FNormal || ABitmap == FHot) {
    FNormal = FHot = nullptr;
    FFrame.reset();
    return true;
  }
  if (!FFrame) FFrame = std::make_unique<TBitmap>();
  // Copied, because the frame Tick hands over is a local bitmap that is gone after the call.
  FFrame->Assign(ABitmap);
  return false;
}

TBitmap* TdxFadePictures::Current(const TdxFadingElement* AElement) const {
  if (FFrame) return FFrame.get();
  if (!AElement) return nullptr;
  return AElement->Direction() == fdIn ? FNormal : FHot;
}
