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

// Engine results whose message tells the user all there is to it: an input without sound taken
// to a sound-only profile, a sound track that holds none, an input that ends before its range,
// an input whose disk does not answer.
// They come of the file, not of a fault of the program.
bool ExplainedMediaError(Integer code);

// "Playback occured exception" CR LF and the inner message.
class EPlayException : public Exception {
public:
  explicit EPlayException(const String& inner);
  // The input file is not there or may not be read: the user's to mend, not a fault.
  bool InputMissing = false;
  // The message says what is wrong with the input (ExplainedMediaError).
  bool Explained = false;
};

// "Converting occured exception" CR LF and the inner message.
class EConvertException : public Exception {
public:
  explicit EConvertException(const String& inner);
  bool InputMissing = false;
  bool Explained = false;
};

// The file cannot be read as an input: it is not there (moved, renamed, deleted), is a folder,
// or may not be opened.
bool InputFileGone(const String& path);
// The input file is there but may not be opened for reading.
bool InputFileUnreadable(const String& path);
// A failure that came of an input file gone (see InputFileGone), not of the engines: it is told
// by name, and the engine log has nothing to add.
bool InputMissingFailure(const Exception& e);
// A failure whose message explains it (an input gone or unreadable, ExplainedMediaError): the
// engine log, there for what nobody expected, has nothing to add.
bool ExplainedFailure(const Exception& e);

// The failure of an engine result as EWrapper (EPlayException or EConvertException). With the
// input path, an engine's "cannot find input file" for a file that is indeed gone or cannot be
// read is marked as such and names the file, in the open dialog's words when it cannot be read.
template <class EWrapper>
EWrapper MediaFailure(Integer code, const String* input = nullptr) {
  if (input && (code & 0xFF) == 1 && InputFileGone(*input)) {
    const String reason = InputFileUnreadable(*input)
                              ? String("The file cannot be read.\r\nCheck that you may open it and try again.")
                              : MediaErrorMessage(code);
    EWrapper missing(ExtractFileName(*input) + ": " + reason);
    missing.InputMissing = true;
    return missing;
  }
  EWrapper failure(MediaErrorMessage(code));
  failure.Explained = ExplainedMediaError(code);
  return failure;
}

// Raises EMediaException when the low byte of an engine result is not 0.
inline void CheckMediaResult(Integer result) {
  if ((result & 0xFF) != 0) throw EMediaException(result);
}

// Runs one engine call (which checks its result) and hands every failure on as EWrapper
// (EPlayException or EConvertException): an engine error with its message, anything else as
// "Unknown exception".
// With an input path, a failure to find or read it is told as MediaFailure says.
template <class EWrapper, class F>
void TranslateMediaErrors(F&& call, const String* input = nullptr) {
  try {
    call();
  } catch (EMediaException& e) {
    throw MediaFailure<EWrapper>(e.Code(), input);
  } catch (...) {
    throw EWrapper("Unknown exception");
  }
}
