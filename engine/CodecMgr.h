// Codec manager: checks that the encoders and muxers of the catalog are present.
#pragma once

#include <cstdint>

extern "C" {
// folder: where extra codecs would live; reports erEncoder when an essential encoder or muxer is
// missing (the others are only logged). Before the media libraries are loaded the check waits for
// their first use, and this answers erOK; what is missing then reaches the log.
uint8_t CodecMgrInit(const char* folder);
}

namespace engine {
// The check CodecMgrInit left waiting, run once the media libraries are loaded.
void CheckCodecsOnLoad();
}
