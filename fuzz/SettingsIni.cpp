// The settings file read as the program reads it (the format selection and the two folders), and
// one stored value changed as the program stores it: the new value reads back and every other
// value keeps what it was.
#include "FuzzTarget.h"
#include "ScratchFile.h"

#include "FormatsIni.h"
#include "TaskConf.h"

#include <array>

namespace {

TScratchFile* gFile = nullptr;

std::array<Integer, 9> ReadAll(TFormatsIni& ini) {
  return {ini.ReadFormat(), ini.ReadVCodec(),    ini.ReadVBitrate(),  ini.ReadSize(),    ini.ReadFps(),
          ini.ReadAspect(), ini.ReadABitrate(), ini.ReadSampleRate(), ini.ReadChannels()};
}

}  // namespace

int LLVMFuzzerInitialize(int*, char***) {
  static TScratchFile file(".ini");
  gFile = &file;
  SetConfigFileName(file.Path());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gFile->Write(data, size);
  TFormatsIni formats;
  std::array<Integer, 9> before = ReadAll(formats);
  TConfIni files;
  String initDir = files.GetInitDir();
  String outDir = files.GetOutDir();

  TIniFile ini(ConfigFileName());
  TStringList sections, values;
  ini.ReadSections(&sections);
  for (Integer i = 0; i < sections.Count(); ++i) ini.ReadSectionValues(sections[i], &values);

  formats.WriteAspect(before[5] == 3 ? 4 : 3);
  std::array<Integer, 9> after = ReadAll(formats);
  before[5] = before[5] == 3 ? 4 : 3;
  VC_FUZZ_CHECK(after == before);
  VC_FUZZ_CHECK(files.GetInitDir() == initDir);
  return 0;
}
