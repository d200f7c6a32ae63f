// Codec manager: checks at start-up that the encoders and muxers of the catalog are present.
#pragma once

#include <cstdint>

extern "C" {
// folder: where extra codecs would live; reports erEncoder when an essential encoder or muxer is
// missing (the others are only logged).
uint8_t CodecMgrInit(const char* folder);
}
