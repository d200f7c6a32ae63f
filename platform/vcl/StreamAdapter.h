// A class-library stream seen as the image module's byte stream, for loading and saving images
// through streams the caller owns.
#pragma once

#include "Classes.h"
#include "GdiPlus.h"

// Reads, writes and seeks the given stream at its current position; never frees it. The adapter
// starts with one reference and frees itself on the last Release.
class TStreamAdapter : public IStream {
public:
  explicit TStreamAdapter(TStream* Stream) : FStream(Stream) {}
  TStream* Stream() const { return FStream; }

  HRESULT Read(void* data, ULONG count, ULONG* read) override;
  HRESULT Write(const void* data, ULONG count, ULONG* written) override;
  HRESULT Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) override;
  ULONG AddRef() override { return ++FRefs; }
  ULONG Release() override;

private:
  ~TStreamAdapter() override = default;
  TStream* FStream;
  ULONG FRefs = 1;
};
