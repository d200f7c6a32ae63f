// The one table that maps the catalog's codec identifiers and out-format names to the media
// libraries' encoders and muxers.
#pragma once

#include <cstdint>

namespace engine {

enum class MapKind { Video, Audio, Container };

struct MediaMapEntry {
  MapKind Kind;
  int32_t Id;            // catalog codec identifier (video and audio rows)
  const char* Name;      // out-format name (container rows)
  const char* Library;   // encoder or muxer name of the media libraries
  bool Essential;        // conversion is useless without it
  const char* Note;      // logged when the row stands in for something we do not have
  // Rate control for the disc formats (container rows): maximum rate, buffer size in bits, GOP.
  int32_t MaxRate = 0;
  int32_t BufferSize = 0;
  int32_t Gop = 0;
};

// Every row of the table, terminated by a row whose Library is null.
const MediaMapEntry* MediaMap();

const MediaMapEntry* FindVideoCodec(int32_t id);
const MediaMapEntry* FindAudioCodec(int32_t id);
const MediaMapEntry* FindContainer(const char* outFormat);

}  // namespace engine
