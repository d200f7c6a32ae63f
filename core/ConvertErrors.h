// Failures of the media engines as the conversion core reports them.
#pragma once

#include "SysUtils.h"

// A non-zero engine result; only the low byte of the code counts.
class EMediaException : public Exception {
public:
  explicit EMediaException(Integer code);
};

// The message of an engine result code.
String MediaErrorMessage(Integer code);

// "Playback occured exception" CR LF and the inner message.
class EPlayException : public Exception {
public:
  explicit EPlayException(const String& inner);
};

// "Converting occured exception" CR LF and the inner message.
class EConvertException : public Exception {
public:
  explicit EConvertException(const String& inner);
};

// Raises EMediaException when the low byte of an engine result is not 0.
inline void CheckMediaResult(Integer result) {
  if ((result & 0xFF) != 0) throw EMediaException(result);
}

// Runs one engine call (which checks its result) and hands every failure on as EWrapper
// (EPlayException or EConvertException): an engine error with its message, anything else as
// "Unknown exception".
template <class EWrapper, class F>
void TranslateMediaErrors(F&& call) {
  try {
    call();
  } catch (EMediaException& e) {
    throw EWrapper(e.Message());
  } catch (...) {
    throw EWrapper("Unknown exception");
  }
}
