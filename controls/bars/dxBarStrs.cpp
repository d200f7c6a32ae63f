/*
 * Holds the default English texts of the bar library as constant records, each pairing its own
 * identifier, as a string key, with the text. There is no logic here; code that shows a text
 * refers to the record by name. The header must be included, because a namespace-level const has
 * internal linkage in C++ unless an extern declaration comes first. A new text therefore needs a
 * line in both files, and a record missing from the header could not be linked from elsewhere.
 */
#include "dxBarStrs.h"

const TResStringRec dxSBAR_CATEGORYDEFAULT{"dxSBAR_CATEGORYDEFAULT", "Default"};
// TdxBarManager and TWinControl are class names inside the sentence, so they stay the same in any
// language.
const TResStringRec dxSBAR_WRONGOWNER{"dxSBAR_WRONGOWNER", "TdxBarManager should have TWinControl as its Owner"};
const TResStringRec dxSBAR_ONEMANAGERONLY{"dxSBAR_ONEMANAGERONLY", "A control should contain only a single TdxBarManager"};
const TResStringRec dxSBAR_RECURSIVEGROUPS{"dxSBAR_RECURSIVEGROUPS", "You cannot create recursive groups"};
// The trailing space belongs to the text: it separates the prefix from what is appended, so a
// suffix of 1 gives "Custom 1" and not "Custom1".
const TResStringRec dxSBAR_CUSTOMTOOLBARNAME{"dxSBAR_CUSTOMTOOLBARNAME", "Custom "};
const TResStringRec dxSBAR_NEWITEM{"dxSBAR_NEWITEM", "New Item"};
const TResStringRec dxSBAR_NEWBUTTON{"dxSBAR_NEWBUTTON", "New Button"};
const TResStringRec dxSBAR_NEWSEPARATOR{"dxSBAR_NEWSEPARATOR", "New Separator"};
const TResStringRec dxSBAR_NEWSUBITEM{"dxSBAR_NEWSUBITEM", "New SubItem"};
const TResStringRec dxSBAR_RECURSIVEMENUS{"dxSBAR_RECURSIVEMENUS", "You cannot create recursive menus"};
const TResStringRec dxSBAR_CANTPLACESEPARATOR{"dxSBAR_CANTPLACESEPARATOR",
                                              "A separator item cannot be placed on the specified toolbar"};
const TResStringRec dxSBAR_TODAY{"dxSBAR_TODAY", "Today"};
const TResStringRec dxSBAR_CLEAR{"dxSBAR_CLEAR", "Clear"};
const TResStringRec dxSBAR_MOREBUTTONS{"dxSBAR_MOREBUTTONS", "More Buttons"};
const TResStringRec dxSBAR_EXPAND{"dxSBAR_EXPAND", "Expand (Ctrl-Down)"};
const TResStringRec dxSBAR_DRAGTOMAKEMENUFLOAT{"dxSBAR_DRAGTOMAKEMENUFLOAT", "Drag to make this menu float"};
const TResStringRec dxSBAR_NOBARMANAGERS{"dxSBAR_NOBARMANAGERS", "There are no TdxBarManagers available"};
// The compiler joins the adjacent literals into one string without adding anything, so the space
// before each closing quote is what keeps the words apart at the breaks.
const TResStringRec dxSBAR_RECENTITEMSRESETCONFIRMATION{
    "dxSBAR_RECENTITEMSRESETCONFIRMATION",
    "This will delete the record of the commands you've used in this application and restore the default set of "
    "visible commands to the menus and toolbars. It will not undo any explicit customizations.   Are you sure you "
    "want to proceed?"};
// Takes one string argument, the toolbar's name; the single quotes around it are part of the text.
const TResStringRec dxSBAR_TOOLBARRESETCONFIRMATION{"dxSBAR_TOOLBARRESETCONFIRMATION",
                                                    "Are you sure you want to reset the changes made to the '%s' toolbar?"};
const TResStringRec dxSBAR_CANTMERGEBAR{"dxSBAR_CANTMERGEBAR",
                                        "You cannot merge a toolbar with a toolbar that is already merged"};
const TResStringRec dxSBAR_CANTMERGETOOLBAR{"dxSBAR_CANTMERGETOOLBAR", "You cannot merge with the specified toolbar"};
// Takes two string arguments, filled in by position: first the toolbar that is already merged,
// then the one it is merged with. Swapping them still formats but tells the user the reverse.
const TResStringRec dxSBAR_TOOLBARALREADYMERGED{"dxSBAR_TOOLBARALREADYMERGED",
                                                "The '%s' toolbar is already merged with the '%s' toolbar"};
const TResStringRec dxSBAR_TOOLBARHASMERGEDTOOLBARS{"dxSBAR_TOOLBARHASMERGEDTOOLBARS",
                                                    "The '%s' toolbar has merged toolbars"};
const TResStringRec dxSBAR_CANTUNMERGETOOLBAR{"dxSBAR_CANTUNMERGETOOLBAR", "You cannot unmerge the specified toolbar"};
// The arguments have the same order as in the text for toolbars already merged: the toolbar to be
// unmerged, then its supposed host.
const TResStringRec dxSBAR_TOOLBARSARENOTMERGED{"dxSBAR_TOOLBARSARENOTMERGED",
                                                "The '%s' toolbar is not merged with the '%s' toolbar"};
const TResStringRec dxSBAR_EXTRAPANEHEADER{"dxSBAR_EXTRAPANEHEADER", "Recent Documents"};
// In a menu caption the ampersand is not shown; it marks the next letter as the access key, here
// C.
const TResStringRec dxSBAR_CUSTOMIZE{"dxSBAR_CUSTOMIZE", "&Customize..."};
const TResStringRec dxSBAR_DELETEITEMWITHLINKS{
    "dxSBAR_DELETEITEMWITHLINKS",
    "One of the selected objects is an item which has several links. Are you sure you want to delete these links?"};
const TResStringRec dxSBAR_RESET{"dxSBAR_RESET", "&Reset"};
const TResStringRec dxSBAR_DELETE{"dxSBAR_DELETE", "&Delete"};
const TResStringRec dxSBAR_DELETEITEM{"dxSBAR_DELETEITEM", "Delete Item"};
const TResStringRec dxSBAR_DELETELINK{"dxSBAR_DELETELINK", "Delete Link"};
const TResStringRec dxSBAR_NAME{"dxSBAR_NAME", "&Name:"};
const TResStringRec dxSBAR_CAPTION{"dxSBAR_CAPTION", "&Caption:"};
// The access keys of the four paint style texts are U, T, O and A. They differ, so one key press
// picks one style, and changed wording has to keep them distinct.
const TResStringRec dxSBAR_DEFAULTSTYLE{"dxSBAR_DEFAULTSTYLE", "Defa&ult style"};
const TResStringRec dxSBAR_TEXTONLYALWAYS{"dxSBAR_TEXTONLYALWAYS", "&Text Only (Always)"};
const TResStringRec dxSBAR_TEXTONLYINMENUS{"dxSBAR_TEXTONLYINMENUS", "Text &Only (in Menus)"};
const TResStringRec dxSBAR_IMAGEANDTEXT{"dxSBAR_IMAGEANDTEXT", "Image &and Text"};
const TResStringRec dxSBAR_POSITION{"dxSBAR_POSITION", "&Position"};
// The ampersand may stand inside a word: this shows as "ViewLevels" with L as the access key.
const TResStringRec dxSBAR_VIEWLEVELS{"dxSBAR_VIEWLEVELS", "View&Levels"};
const TResStringRec dxSBAR_ALLVIEWLEVELS{"dxSBAR_ALLVIEWLEVELS", "All"};
const TResStringRec dxSBAR_ADDSUBITEM{"dxSBAR_ADDSUBITEM", "Add &SubItem"};
const TResStringRec dxSBAR_ADDBUTTON{"dxSBAR_ADDBUTTON", "Add &Button"};
const TResStringRec dxSBAR_ADDSEPARATOR{"dxSBAR_ADDSEPARATOR", "Add &Separator"};
const TResStringRec dxSBAR_ADDITEM{"dxSBAR_ADDITEM", "Add &Item"};
// The leading space separates the word from the view level it follows; without it the two would
// run together.
const TResStringRec dxSBAR_ONLY{"dxSBAR_ONLY", " ONLY"};
const TResStringRec dxSBAR_BUTTONGROUP{"dxSBAR_BUTTONGROUP", "ButtonG&roup"};
// This text and the next have no ampersand and so define no access key, unlike the sub-menu
// caption above them.
const TResStringRec dxSBAR_GROUP{"dxSBAR_GROUP", "Group"};
const TResStringRec dxSBAR_UNGROUP{"dxSBAR_UNGROUP", "Ungroup"};
const TResStringRec dxSBAR_BEGINAGROUP{"dxSBAR_BEGINAGROUP", "Begin a &Group"};
const TResStringRec dxSBAR_VISIBLE{"dxSBAR_VISIBLE", "&Visible"};
const TResStringRec dxSBAR_MOSTRECENTLYUSED{"dxSBAR_MOSTRECENTLYUSED", "&Most recently used"};
const TResStringRec dxSBAR_COMMANDNAMECANNOTBEBLANK{"dxSBAR_COMMANDNAMECANNOTBEBLANK", "A command name cannot be blank. Please enter a name."};
const TResStringRec dxSBAR_ADDREMOVEBUTTONS{"dxSBAR_ADDREMOVEBUTTONS", "&Add or Remove Buttons"};
const TResStringRec dxSBAR_RESETTOOLBAR{"dxSBAR_RESETTOOLBAR", "&Reset Toolbar"};
