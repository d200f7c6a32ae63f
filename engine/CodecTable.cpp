/*
 * Translates the catalog's codec numbers and out-format names into the names the media libraries
 * know. One constant table holds all three kinds of entry; the lookups scan it from the top and
 * answer pointers into it, which stay valid for the whole run and must not be freed.
 */
#include "CodecTable.h"

#include <cstring>

namespace engine {

namespace {
// Codec rows are found by number and have no name; container rows are found by name and carry
// number 0. Numbers are unique only within a kind: 1 is mpeg1video among video rows and wmav2
// among audio rows. The last row, with its null library name, ends each walk, so new rows must go
// before it.
const MediaMapEntry kMediaMap[] = {
    // video codecs of the catalog
    {MapKind::Video, 17, nullptr, "msmpeg4", true, nullptr},
    {MapKind::Video, 16, nullptr, "msmpeg4v2", false, nullptr},
    {MapKind::Video, 8, nullptr, "mjpeg", false, nullptr},
    {MapKind::Video, 13, nullptr, "mpeg4", true, nullptr},
    {MapKind::Video, 14, nullptr, "rawvideo", false, nullptr},
    {MapKind::Video, 1, nullptr, "mpeg1video", true, nullptr},
    {MapKind::Video, 2, nullptr, "mpeg2video", true, nullptr},
    {MapKind::Video, 5, nullptr, "h263", false, nullptr},
    {MapKind::Video, 22, nullptr, "flv", false, nullptr},
    {MapKind::Video, 25, nullptr, "dvvideo", false, nullptr},
    {MapKind::Video, 18, nullptr, "wmv1", false, nullptr},
    {MapKind::Video, 19, nullptr, "wmv2", false, nullptr},
    {MapKind::Video, 74, nullptr, "wmv2", false, "no Windows Media 9 encoder here, Windows Media 8 is used instead"},
    // audio codecs
    {MapKind::Audio, 86016, nullptr, "mp2", true, nullptr},
    {MapKind::Audio, 86017, nullptr, "libmp3lame", true, nullptr},
    {MapKind::Audio, 86018, nullptr, "aac", true, nullptr},
    {MapKind::Audio, 86020, nullptr, "ac3", false, nullptr},
    {MapKind::Audio, 65536, nullptr, "pcm_s16le", true, nullptr},
    {MapKind::Audio, 1, nullptr, "wmav2", false, nullptr},
    // containers; the disc formats carry the rate limits their players expect
    {MapKind::Container, 0, "avi", "avi", true, nullptr},
    {MapKind::Container, 0, "vcd", "vcd", false, nullptr, 1150000, 327680, 18},
    {MapKind::Container, 0, "svcd", "svcd", false, nullptr, 2516000, 1835008, 18},
    {MapKind::Container, 0, "dvd", "dvd", false, nullptr, 9000000, 1835008, 15},
    {MapKind::Container, 0, "mpeg", "mpeg", true, nullptr},
    {MapKind::Container, 0, "vob", "vob", false, nullptr, 9000000, 1835008, 15},
    {MapKind::Container, 0, "mp4", "mp4", true, nullptr},
    {MapKind::Container, 0, "3gp", "3gp", false, nullptr},
    {MapKind::Container, 0, "3g2", "3g2", false, nullptr},
    {MapKind::Container, 0, "mov", "mov", false, nullptr},
    {MapKind::Container, 0, "asf", "asf", false, nullptr},
    {MapKind::Container, 0, "flv", "flv", false, nullptr},
    {MapKind::Container, 0, "dv", "dv", false, nullptr},
    {MapKind::Container, 0, "mp3", "mp3", true, nullptr},
    {MapKind::Container, 0, "adts", "adts", false, nullptr},
    // the "WMA" profile asks for MP3 audio in a file named .mp3: an MP3 file is what plays
    {MapKind::Container, 0, "wma", "mp3", false, "out-format wma carries MP3 audio and is written as an MP3 file"},
    {MapKind::Container, 0, "wav", "wav", true, nullptr},
    {MapKind::Video, 0, nullptr, nullptr, false, nullptr},
};

// The first matching row wins, so a second row with the same kind and key would never be found.
const MediaMapEntry* Find(MapKind kind, int32_t id, const char* name) {
  for (const MediaMapEntry* e = kMediaMap; e->Library; ++e) {
    if (e->Kind != kind) continue;
    // Only container rows reach strcmp, and those all have a name; a null request matches nothing.
    // The comparison is case-sensitive, so "AVI" does not find "avi".
    if (kind == MapKind::Container ? (name && std::strcmp(e->Name, name) == 0) : e->Id == id) return e;
  }
  return nullptr;
}
}  // namespace

// Hands out the first row; callers step forward until Library is null.
const MediaMapEntry* MediaMap() { return kMediaMap; }
// Number 74 answers the wmv2 row with its note about the replacement. Number 0 answers null,
// because the loop stops before comparing the end row.
const MediaMapEntry* FindVideoCodec(int32_t id) { return Find(MapKind::Video, id, nullptr); }
const MediaMapEntry* FindAudioCodec(int32_t id) { return Find(MapKind::Audio, id, nullptr); }
// The row's Library can differ from the name asked for: "wma" answers a row whose muxer is "mp3".
// An unknown name gives null, which the caller must test.
const MediaMapEntry* FindContainer(const char* outFormat) { return Find(MapKind::Container, 0, outFormat); }

}  // namespace engine
