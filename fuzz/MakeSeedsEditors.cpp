// The seeds of the tagged variant reader, written by its own writer.
#include "SeedWriter.h"

#include "cxVariants.h"

void TaggedVariants() {
  auto put = [](const char* name, const Variant& v) {
    TMemoryStream s;
    WriteTaggedVariant(&s, v);
    Put("tagged_variant", name, StreamBytes(s));
  };
  // 5000000000 does not fit in 32 bits, so this seed needs a 64-bit integer.
  put("integer", Variant(int64_t(5000000000)));
  put("double", Variant(-0.1));
  // This four-byte UTF-8 character takes two UTF-16 units.
  put("wide", Variant::FromOleStr("wide \xF0\x9F\x8E\xAC"));
  // 300 characters exceed 255, the most a one-byte length can count.
  put("long_text", Variant(String(300, 't')));
  Variant nested = VarArrayOf({Variant(true), Null(), Variant(Currency::FromRaw(7)), Variant::FromDate(1.5),
                               VarArrayOf({Variant(2.5f), Variant(), Variant(uint16_t(1000))})});
  put("array", nested);
}
