/*
 * Turns engine result codes into messages and builds the exceptions that carry them, then answers
 * questions about failures already caught. MediaFailure in the header joins the two halves: on
 * code 1 it asks the file checks here whether the input is really gone, and sets the flags that
 * the last two functions read back.
 */
#include "ConvertErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

String MediaErrorMessage(Integer code) {
  // Higher bits are dropped first, so 0x0108 reads as 8; a code without a case, such as 7, gives
  // "Unknown media error 7".
  switch (code & 0xFF) {
    case 1:
      return "Cannot find input file";
    case 2:
      return "Cannot create output file";
    case 3:
      return "Cannot support file format";
    case 4:
      return "Cannot find/open decoder";
    case 5:
      return "Cannot find/open encoder";
    case 6:
      return "Cannot support output parameters in this format";
    case 8:
      return "The file has no audio stream to convert";
    case 9:
      return "The file ended before the end of its range";
    case 10:
      return "The file's sound track holds no sound";
    case 11:
      return "The file does not answer: its disk may be slow or out of reach";
    default:
      return "Unknown media error " + IntToStr(code & 0xFF);
  }
}

bool ExplainedMediaError(Integer code) {
  switch (code & 0xFF) {
    case 8:
    case 9:
    case 10:
    case 11:
      return true;
    default:
      return false;
  }
}

EMediaException::EMediaException(Integer code) : Exception(MediaErrorMessage(code)), FCode(code) {}
EPlayException::EPlayException(const String& inner) : Exception("Playback occured exception\r\n" + inner) {}
EConvertException::EConvertException(const String& inner) : Exception("Converting occured exception\r\n" + inner) {}

bool InputFileGone(const String& path) {
  struct stat sb {};
  if (path.empty() || stat(path.c_str(), &sb) != 0 || S_ISDIR(sb.st_mode)) return true;
  // opened as the engines open it: a pipe does not wait for a writer here
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return true;
  close(fd);
  return false;
}

bool InputFileUnreadable(const String& path) {
  struct stat sb {};
  // A path that stat cannot reach, or a folder, counts as gone but not as unreadable, so
  // MediaFailure keeps the "Cannot find input file" wording for it.
  if (path.empty() || stat(path.c_str(), &sb) != 0 || S_ISDIR(sb.st_mode)) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return false;
  }
  // Only a refused permission counts; a file deleted since the stat leaves ENOENT and gives false.
  return errno == EACCES || errno == EPERM;
}

bool ExplainedFailure(const Exception& e) {
  // Must be asked first: MediaFailure returns a missing-input exception without setting Explained,
  // so the flag checks below would answer false for it.
  if (InputMissingFailure(e)) return true;
  if (auto* play = dynamic_cast<const EPlayException*>(&e)) return play->Explained;
  if (auto* conv = dynamic_cast<const EConvertException*>(&e)) return conv->Explained;
  return false;
}

bool InputMissingFailure(const Exception& e) {
  if (auto* play = dynamic_cast<const EPlayException*>(&e)) return play->InputMissing;
  if (auto* conv = dynamic_cast<const EConvertException*>(&e)) return conv->InputMissing;
  return false;
}
