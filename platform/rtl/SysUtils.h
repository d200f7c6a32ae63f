// Exceptions and the basic string, number and file routines of the run-time library.
#pragma once

#include "System.h"

#include <exception>

// Base of every exception the system raises; carries a message text.
class Exception : public std::exception, public TObject {
public:
  Exception() = default;
  explicit Exception(String message) : FMessage(std::move(message)) {}
  const String& Message() const { return FMessage; }
  void SetMessage(const String& value) { FMessage = value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  String FMessage;
  int FHelpContext = 0;
};

#define VC_DECLARE_EXCEPTION(Name, Base) \
  class Name : public Base {             \
  public:                                \
    using Base::Base;                    \
  };

// The silent exception: the application's handler shows nothing for it.
VC_DECLARE_EXCEPTION(EAbort, Exception)
VC_DECLARE_EXCEPTION(EConvertError, Exception)
VC_DECLARE_EXCEPTION(EListError, Exception)
VC_DECLARE_EXCEPTION(EInvalidOperation, Exception)
VC_DECLARE_EXCEPTION(EInvalidCast, Exception)
VC_DECLARE_EXCEPTION(EOutOfMemory, Exception)
VC_DECLARE_EXCEPTION(EOutOfResources, Exception)
VC_DECLARE_EXCEPTION(EAssertionFailed, Exception)
VC_DECLARE_EXCEPTION(EExternal, Exception)
VC_DECLARE_EXCEPTION(EExternalException, EExternal)
VC_DECLARE_EXCEPTION(EOSError, Exception)
VC_DECLARE_EXCEPTION(EStreamError, Exception)
VC_DECLARE_EXCEPTION(EFCreateError, EStreamError)
VC_DECLARE_EXCEPTION(EFOpenError, EStreamError)
VC_DECLARE_EXCEPTION(EReadError, EStreamError)
VC_DECLARE_EXCEPTION(EWriteError, EStreamError)
VC_DECLARE_EXCEPTION(EResNotFound, Exception)
VC_DECLARE_EXCEPTION(EClassNotFound, Exception)
VC_DECLARE_EXCEPTION(EVariantError, Exception)
VC_DECLARE_EXCEPTION(EIntError, Exception)
VC_DECLARE_EXCEPTION(EDivByZero, EIntError)
VC_DECLARE_EXCEPTION(ERangeError, EIntError)
VC_DECLARE_EXCEPTION(EMathError, Exception)
