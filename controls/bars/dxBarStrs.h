// Texts of the bar library that users see.
#pragma once

#include "cxClasses.h"

extern const TResStringRec dxSBAR_CATEGORYDEFAULT;    // "Default"
extern const TResStringRec dxSBAR_WRONGOWNER;         // manager owned by something other than a windowed control
extern const TResStringRec dxSBAR_ONEMANAGERONLY;     // a second manager on one control
extern const TResStringRec dxSBAR_RECURSIVEGROUPS;    // a group inside itself
extern const TResStringRec dxSBAR_CUSTOMTOOLBARNAME;  // caption prefix of a new toolbar
extern const TResStringRec dxSBAR_NEWITEM;            // "New Item"
extern const TResStringRec dxSBAR_NEWBUTTON;          // "New Button"
extern const TResStringRec dxSBAR_NEWSEPARATOR;       // "New Separator"
extern const TResStringRec dxSBAR_NEWSUBITEM;         // "New SubItem"
extern const TResStringRec dxSBAR_RECURSIVEMENUS;     // a menu holding its own button
extern const TResStringRec dxSBAR_CANTPLACESEPARATOR; // a separator dropped on a toolbar
extern const TResStringRec dxSBAR_TODAY;              // date items' button
extern const TResStringRec dxSBAR_CLEAR;              // date items' button
extern const TResStringRec dxSBAR_NOBARMANAGERS;       // a popup menu made while no manager lives
extern const TResStringRec dxSBAR_MOREBUTTONS;        // hint of a toolbar's mark
extern const TResStringRec dxSBAR_EXPAND;             // hint of a menu's expand button
extern const TResStringRec dxSBAR_DRAGTOMAKEMENUFLOAT;  // hint of a menu's detach caption
extern const TResStringRec dxSBAR_RECENTITEMSRESETCONFIRMATION;  // asked before menus forget their use
extern const TResStringRec dxSBAR_TOOLBARRESETCONFIRMATION;      // asked before a toolbar is reset
extern const TResStringRec dxSBAR_CANTMERGEBAR;           // merging into a bar that is merged itself
extern const TResStringRec dxSBAR_CANTMERGETOOLBAR;       // merging nothing or a bar with itself
extern const TResStringRec dxSBAR_TOOLBARALREADYMERGED;   // merging the same bar twice
extern const TResStringRec dxSBAR_TOOLBARHASMERGEDTOOLBARS;  // merging a bar that holds merged bars
extern const TResStringRec dxSBAR_CANTUNMERGETOOLBAR;     // unmerging a bar from itself
extern const TResStringRec dxSBAR_TOOLBARSARENOTMERGED;   // unmerging a bar merged elsewhere
extern const TResStringRec dxSBAR_EXTRAPANEHEADER;        // heading of the application menu's pane
extern const TResStringRec dxSBAR_CUSTOMIZE;              // "&Customize..." in customizing menus
extern const TResStringRec dxSBAR_DELETEITEMWITHLINKS;    // asked before links of a multi-link item go
extern const TResStringRec dxSBAR_RESET;  // the link menu's reset
extern const TResStringRec dxSBAR_DELETE;  // the link menu's delete
extern const TResStringRec dxSBAR_DELETEITEM;  // design mode
extern const TResStringRec dxSBAR_DELETELINK;  // design mode
extern const TResStringRec dxSBAR_NAME;  // the link's caption at run time
extern const TResStringRec dxSBAR_CAPTION;  // the item's caption in design mode
extern const TResStringRec dxSBAR_DEFAULTSTYLE;  // paint styles
extern const TResStringRec dxSBAR_TEXTONLYALWAYS;  // paint styles
extern const TResStringRec dxSBAR_TEXTONLYINMENUS;  // paint styles
extern const TResStringRec dxSBAR_IMAGEANDTEXT;  // paint styles
extern const TResStringRec dxSBAR_POSITION;  // sub-menu
extern const TResStringRec dxSBAR_VIEWLEVELS;  // sub-menu
extern const TResStringRec dxSBAR_ALLVIEWLEVELS;  // every view level
extern const TResStringRec dxSBAR_ADDSUBITEM;  // design mode: the link editors' entries
extern const TResStringRec dxSBAR_ADDBUTTON;
extern const TResStringRec dxSBAR_ADDSEPARATOR;
extern const TResStringRec dxSBAR_ADDITEM;
extern const TResStringRec dxSBAR_ONLY;  // after a view level
extern const TResStringRec dxSBAR_BUTTONGROUP;  // sub-menu
extern const TResStringRec dxSBAR_GROUP;  // button group
extern const TResStringRec dxSBAR_UNGROUP;  // button group
extern const TResStringRec dxSBAR_BEGINAGROUP;  // the link's group start
extern const TResStringRec dxSBAR_VISIBLE;  // the link's visibility
extern const TResStringRec dxSBAR_MOSTRECENTLYUSED;  // the link's recent use
extern const TResStringRec dxSBAR_COMMANDNAMECANNOTBEBLANK;  // an emptied name
extern const TResStringRec dxSBAR_ADDREMOVEBUTTONS;  // quick customization
extern const TResStringRec dxSBAR_RESETTOOLBAR;  // quick customization
