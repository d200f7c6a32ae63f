// Failures of the media engines as the conversion core reports them.
#pragma once

#include "SysUtils.h"

// A non-zero engine result; only the low byte of the code counts.
class EMediaException : public Exception {
public:
  explicit EMediaException(Integer code);
  Integer Code() const { return FCode; }

private:
  Integer FCode;
};

// The message of an engine result code.
String MediaErrorMessage(Integer code);

// "Playback occured exception" CR LF and the inner message.
class EPlayException : public Exception {
public:
  explicit EPlayException(const String& inner);
  // The input file is not there or may not be read: the user's to mend, not a fault.
  bool InputMissing = false;
};

// "Converting occured exception" CR LF and the inner message.
class EConvertException : public Exception {
public:
  explicit EConvertException(const String& inner);
  bool InputMissing = false;
};

// The file cannot be read as an input: it is not there (moved, renamed, deleted), is a folder,
// or may not be opened.
bool InputFileGone(const String& path);
// A failure that came of an input file gone (see InputFileGone), not of the engines: it is told
// by name, and the engine log has nothing to add.
bool InputMissingFailure(const Exception& e);

// Raises EMediaException when the low byte of an engine result is not 0.
inline void CheckMediaResult(Integer result) {
  if ((result & 0xFF) != 0) throw EMediaException(result);
}

// Runs one engine call (which checks its result) and hands every failure on as EWrapper
// (EPlayException or EConvertException): an engine error with its message, anything else as
// "Unknown exception".
// With an input path, an engine's "cannot find input file" for a file that is indeed gone is
// marked as such, and names the file.
template <class EWrapper, class F>
void TranslateMediaErrors(F&& call, const String* input = nullptr) {
  try {
    call();
  } catch (EMediaException& e) {
    if (input && (e.Code() & 0xFF) == 1 && InputFileGone(*input)) {
      EWrapper missing(ExtractFileName(*input) + ": " + e.Message());
      missing.InputMissing = true;
      throw missing;
    }
    throw EWrapper(e.Message());
  } catch (...) {
    throw EWrapper("Unknown exception");
  }
}
