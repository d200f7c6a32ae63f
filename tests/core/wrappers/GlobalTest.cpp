#include "FakeEngines.h"
#include "Global.h"
#include "GlobalFun.h"
#include "Mask.h"
#include "core/CoreFixture.h"

#include <gtest/gtest.h>

namespace {

struct FakeLogView : ILogView {
  void LoadFromFile(const String& fileName) override {
    Fake().Calls.push_back("LoadFromFile(" + fileName + ")");
    if (FailLoad) throw EFOpenError("Cannot open file " + fileName);
  }
  void ShowModal() override { Fake().Calls.push_back("ShowModal()"); }
  bool FailLoad = false;
};

class GlobalTest : public CoreFixture {
protected:
  void SetUp() override {
    CoreFixture::SetUp();
    Fake() = FakeEngines{};
    Fake().Install();
    FOldHook = SetMessageBoxHook([](const String& text, const String& caption, Cardinal) -> Integer {
      Fake().Calls.push_back("Box(" + caption + ": " + text + ")");
      return 1;
    });
    SetLogView(&FLogView);
  }
  void TearDown() override {
    SetLogView(nullptr);
    SetMessageBoxHook(FOldHook);
    CoreFixture::TearDown();
  }
  FakeLogView FLogView;
  TMessageBoxHook FOldHook;
};

TEST_F(GlobalTest, StartUpBindsTheLogAndCodecsThenCreatesTheObjects) {
  {
    TInitGlobal global;
    EXPECT_NE(global.LogFileName().find("/log"), std::string::npos);
    std::string logCall = "LogSetFileByName(" + global.LogFileName() + ")";
    std::string codecCall = "CodecMgrInit(" + ExtractFilePath(ParamStr(0)) + "Codec)";
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{logCall, "LogSetLevel(2)", codecCall}));
    ASSERT_TRUE(Formats && VideoList && MediaInfo && MediaPlayer && MediaConverter);
    Fake().Calls.clear();
  }
  EXPECT_FALSE(Formats || VideoList || MediaInfo || MediaPlayer || MediaConverter);
  EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"MediaInfo_Close()", "MediaPlayer_Stop()", "MediaConv_Cancel()"}));
  String ini = ReadFileText(IniName());
  EXPECT_LT(ini.find("[Formats]"), ini.find("[Files]")) << "the catalog is freed before the task list";
}

TEST_F(GlobalTest, EngineSetUpFailuresEndStartUp) {
  for (const char* failing : {"LogSetFileByName", "CodecMgrInit"}) {
    Fake().Results.clear();
    Fake().Results[failing] = 1;
    try {
      TInitGlobal global;
      FAIL() << failing;
    } catch (FinalException& e) {
      EXPECT_EQ(e.Message(), "Failed to initialize convert library!");
    }
    EXPECT_FALSE(Formats || VideoList || MediaInfo || MediaPlayer || MediaConverter);
  }
}

TEST_F(GlobalTest, ShutdownGoesOnWhenTheEnginesFailToStop) {
  auto* global = new TInitGlobal;
  Fake().Results["MediaInfo_Close"] = 3;
  Fake().Throws = "MediaPlayer_Stop";
  Fake().Calls.clear();
  EXPECT_NO_THROW(delete global);
  EXPECT_EQ(Fake().CallsOf("MediaConv_Cancel").size(), 1u) << "the converter is still cancelled";
  EXPECT_FALSE(MediaConverter);
}

TEST_F(GlobalTest, HandlerShowsTheErrorThenTheLogAndReopensIt) {
  TInitGlobal global;
  String log = global.LogFileName();
  struct Case {
    std::function<void()> raise;
    String shown;
  } cases[] = {
      {[] { throw EConvertException("Cannot create output file"); },
       "Converting occured exception\r\nCannot create output file"},
      {[] { throw EExternalException("access violation"); }, "Unknown external exception!"},
  };
  for (const Case& c : cases) {
    Fake().Calls.clear();
    try {
      c.raise();
    } catch (Exception& e) {
      global.HandleException(nullptr, &e);
    }
    EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"Box(Error: " + c.shown + ")", "LogClose()", "LoadFromFile(" + log + ")",
                                                      "ShowModal()", "LogSetFileByName(" + log + ")"}));
  }
  Fake().Calls.clear();
  global.HandleUnknownException(nullptr);
  EXPECT_EQ(Fake().Calls.front(), "Box(Error: Unknow exception)");
}

TEST_F(GlobalTest, TypingMistakesShowTheirMessageWithoutTheLog) {
  TInitGlobal global;
  Fake().Calls.clear();
  EDBEditError e("Invalid input time, xx:xx:xx.xxx");
  global.HandleException(nullptr, &e);
  EXPECT_EQ(Fake().Calls, (std::vector<std::string>{"Box(Error: Invalid input time, xx:xx:xx.xxx)"}));
}

TEST_F(GlobalTest, HandlerReopensTheLogWhenItCannotBeLoaded) {
  TInitGlobal global;
  FLogView.FailLoad = true;
  Fake().Calls.clear();
  Exception e("boom");
  EXPECT_NO_THROW(global.HandleException(nullptr, &e));
  EXPECT_EQ(Fake().CallsOf("ShowModal").size(), 0u);
  EXPECT_EQ(Fake().CallsOf("LogSetFileByName"), (std::vector<std::string>{"LogSetFileByName(" + global.LogFileName() + ")"}));
}

}  // namespace
