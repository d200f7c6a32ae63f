// The editor units at start-up: each registers its properties class under its text, and the
// filter helpers beside them; shutting the units down takes them away again.
#include "AppTest.h"

#include "Units.h"
#include "cxButtonEdit.h"
#include "cxCalc.h"
#include "cxCurrencyEdit.h"
#include "cxDateEdit.h"
#include "cxEdit.h"
#include "cxFilterControlUtils.h"
#include "cxMRUEdit.h"
#include "cxProgressBar.h"
#include "cxShellListView.h"
#include "cxSpinEdit.h"
#include "cxTimeEdit.h"

#include <fstream>

namespace {

class EditorUnitsTest : public TAppTest {};

// What one editor's unit is expected to register, both parts looked up by Properties. A null Text
// leaves the properties registry unchecked for that row, just as a null Helper leaves out the
// filter lookup.
struct TRegistration {
  TClass Properties;
  const char* Text;
  TClass Helper;  // null when the unit registers none
};

// The progress bar's row checks its helper only, the button edit's its text only. The MRU edit is
// expected to share the text edit's helper.
std::vector<TRegistration> Registrations() {
  return {
      {TcxButtonEditProperties::StaticClass(), "ButtonEdit|Represents an edit control with embedded buttons", nullptr},
      {TcxSpinEditProperties::StaticClass(), "SpinEdit|Represents a spin editor", TcxFilterSpinEditHelper::StaticClass()},
      {TcxTimeEditProperties::StaticClass(), "TimeEdit|Represents an editor displaying time values",
       TcxFilterTimeEditHelper::StaticClass()},
      {TcxCalcEditProperties::StaticClass(), "CalcEdit|Represents an edit control with a dropdown calculator window",
       TcxFilterCalcEditHelper::StaticClass()},
      {TcxCurrencyEditProperties::StaticClass(), "CurrencyEdit|Represents an editor enabling editing currency data",
       TcxFilterCurrencyEditHelper::StaticClass()},
      {TcxDateEditProperties::StaticClass(), "DateEdit|Represents an edit control with a dropdown calendar",
       TcxFilterDateEditHelper::StaticClass()},
      {TcxMRUEditProperties::StaticClass(),
       "MRUEdit|Represents a text editor displaying the list of most recently used items (MRU) within a dropdown "
       "window",
       TcxFilterTextEditHelper::StaticClass()},
      {TcxProgressBarProperties::StaticClass(), nullptr, TcxFilterProgressBarHelper::StaticClass()},
  };
}

TEST_F(EditorUnitsTest, StartUpRegistersTheEditorsAndShutdownRemovesThem) {
  for (const TRegistration& r : Registrations()) {
    SCOPED_TRACE(r.Properties->ClassName);
    if (r.Text) {
      // A negative index means the class is not registered, so the test stops there before asking
      // for a description by that index.
      const Integer index = EditPropertiesRegistry()->IndexOfClass(r.Properties);
      ASSERT_GE(index, 0);
      EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index), r.Text);
    }
    if (r.Helper) {
      TcxCustomFilterEditHelper* helper = FilterEditsController()->FindHelper(r.Properties);
      ASSERT_NE(helper, nullptr);
      // Compares the exact class, so a helper of a derived class would fail too.
      EXPECT_EQ(helper->ClassType(), r.Helper);
    }
  }
  FinalizeAppUnits();
  for (const TRegistration& r : Registrations()) {
    SCOPED_TRACE(r.Properties->ClassName);
    if (r.Text) {
      EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(r.Properties), 0);
    }
  }
  // One check covers the helpers of all rows: the controller they were looked up in is itself
  // gone.
  EXPECT_FALSE(FilterEditsControllerExists());
  // Starts the units again, so that later tests in the same process find them running.
  InitializeAppUnits();
}

// A folder box given the name of a special folder finds it in the running program: the table
// of those folders comes with the start-up and goes with the shutdown.
TEST_F(EditorUnitsTest, SpecialFoldersAreKnownByNameWhileTheUnitsRun) {
  const String documents = Folder() / "home/Documents";
  ForceDirectories(documents);
  ForceDirectories(Folder() / "config");
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before the units restart below. $HOME has to be the scratch folder's "home" for the entry to
  // name the folder made above.
  std::ofstream(Folder() / "config/user-dirs.dirs") << "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n";
  FinalizeAppUnits();
  // The null list shows that the shutdown emptied the entry, so what is found after the restart
  // was built anew.
  EXPECT_EQ(SpecialFolderInfo(CSIDL_PERSONAL).SpecialIdList, nullptr);
  InitializeAppUnits();
  ASSERT_EQ(SpecialFolderInfo(CSIDL_PERSONAL).SpecialName, "Documents");
  TcxCustomShellRoot root(nullptr, nullptr);
  PItemIDList list = PathToIdList("Documents", &root, TcxShellObjectFlags{sofFolders}, false);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(IdListToPath(list), documents);
  // The list from PathToIdList belongs to the caller, who frees it.
  IdListFree(list);
}

}  // namespace
