// Result codes of the engine entry points: one byte, 0 = success.
#pragma once

#include <cstdint>

namespace engine {

enum : uint8_t {
  erOK = 0,
  erInputFile = 1,   // the input file cannot be found or read
  erOutputFile = 2,  // the output file cannot be created or written
  erFormat = 3,      // the file format is not supported (unknown out-format, unreadable input)
  erDecoder = 4,     // no decoder for the input, or nothing could be decoded
  erEncoder = 5,     // no encoder for the requested codec
  erParams = 6,      // parameters the output format cannot take
  erBusy = 7,        // a conversion is still running
  erNoAudio = 8,     // an audio-only output of an input without audio
  erInputShort = 9,  // the input ended well before the end of the range
  erNoSound = 10,    // an audio-only output of an input whose sound track holds no sound
  erNoAnswer = 11,   // the input file did not answer in time (a disk that hangs)
};

}  // namespace engine
