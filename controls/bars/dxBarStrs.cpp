#include "dxBarStrs.h"

const TResStringRec dxSBAR_CATEGORYDEFAULT{"dxSBAR_CATEGORYDEFAULT", "Default"};
const TResStringRec dxSBAR_WRONGOWNER{"dxSBAR_WRONGOWNER", "TdxBarManager should have TWinControl as its Owner"};
const TResStringRec dxSBAR_ONEMANAGERONLY{"dxSBAR_ONEMANAGERONLY", "A control should contain only a single TdxBarManager"};
const TResStringRec dxSBAR_RECURSIVEGROUPS{"dxSBAR_RECURSIVEGROUPS", "You cannot create recursive groups"};
const TResStringRec dxSBAR_CUSTOMTOOLBARNAME{"dxSBAR_CUSTOMTOOLBARNAME", "Custom "};
