/*
 * Turns the class library's stream calls, which count in signed integers and report trouble by
 * throwing, into HRESULTs and unsigned counts. Read and Write both loop until the request is met
 * or a call moves nothing.
 */
#include "StreamAdapter.h"

#include "SysUtils.h"

#include <climits>

HRESULT TStreamAdapter::Read(void* data, ULONG count, ULONG* read) {
  if (read) *read = 0;
  if (!FStream || (count && !data)) return E_INVALIDARG;
  ULONG done = 0;
  try {
    while (done < count) {
      // One call can ask for at most INT_MAX bytes, so a count of 3000000000 goes as 2147483647
      // and then 852516353.
      Integer part = FStream->Read(static_cast<char*>(data) + done, Integer(std::min<ULONG>(count - done, INT_MAX)));
      if (part <= 0) break;
      done += ULONG(part);
    }
  } catch (const Exception&) {
    return E_FAIL;
  }
  if (read) *read = done;
  // Running out of data is still a success code here, whereas Write reports a short count as
  // E_FAIL.
  return done == count ? S_OK : S_FALSE;
}

HRESULT TStreamAdapter::Write(const void* data, ULONG count, ULONG* written) {
  if (written) *written = 0;
  if (!FStream || (count && !data)) return E_INVALIDARG;
  ULONG done = 0;
  try {
    while (done < count) {
      Integer part =
          FStream->Write(static_cast<const char*>(data) + done, Integer(std::min<ULONG>(count - done, INT_MAX)));
      if (part <= 0) break;
      done += ULONG(part);
    }
  } catch (const Exception&) {
    return E_FAIL;
  }
  if (written) *written = done;
  return done == count ? S_OK : E_FAIL;
}

HRESULT TStreamAdapter::Seek(LONGLONG move, DWORD origin, ULONGLONG* newPosition) {
  if (!FStream || origin > STREAM_SEEK_END) return E_INVALIDARG;
  TSeekOrigin o = origin == STREAM_SEEK_SET ? soBeginning : origin == STREAM_SEEK_CUR ? soCurrent : soEnd;
  try {
    Int64 base = o == soBeginning ? 0 : o == soCurrent ? FStream->Position() : FStream->Size();
    // Checked before seeking: at position 10 a move of -11 would land on -1.
    if (base + move < 0) return E_INVALIDARG;
    Int64 at = FStream->Seek(move, o);
    if (newPosition) *newPosition = ULONGLONG(at);
  } catch (const Exception&) {
    return E_FAIL;
  }
  return S_OK;
}

ULONG TStreamAdapter::Release() {
  ULONG r = --FRefs;
  if (!r) delete this;
  // The local copy is returned because FRefs may already be gone.
  return r;
}
