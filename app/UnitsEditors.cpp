/*
 * Starts and stops the editor controls together with the foundation and skin units beneath them.
 * The start goes from the base upwards: foundation, graphics and skins, then the shared editor
 * parts, then the single editors and the shell controls. The stop walks the same list backwards,
 * so a unit is still running while those started after it shut down. A unit added to one list
 * needs its place in the other.
 */
#include "UnitsFamilies.h"

#include "cxBlobEdit.h"
#include "cxButtonEdit.h"
#include "cxButtons.h"
#include "cxCalc.h"
#include "cxCurrencyEdit.h"
#include "cxCheckBox.h"
#include "cxContainer.h"
#include "cxDataStorage.h"
#include "cxDateEdit.h"
#include "cxDropDownEdit.h"
#include "cxEdit.h"
#include "cxEditPaintUtils.h"
#include "cxFilterControlUtils.h"
#include "cxFoundationUnits.h"
#include "cxGraphics.h"
#include "cxHyperLinkEdit.h"
#include "cxImage.h"
#include "cxImageComboBox.h"
#include "cxLabel.h"
#include "cxListView.h"
#include "cxMaskEdit.h"
#include "cxMRUEdit.h"
#include "cxMemo.h"
#include "cxProgressBar.h"
#include "cxRadioGroup.h"
#include "cxShellCommon.h"
#include "cxShellBrowserDialog.h"
#include "cxShellListView.h"
#include "cxShellTreeView.h"
#include "cxSpinEdit.h"
#include "cxTextEdit.h"
#include "cxTimeEdit.h"
#include "dxSkinsForm.h"
#include "dxSkinsLookAndFeelPainter.h"
#include "dxSkinsUnits.h"

void InitializeEditorUnits() {
  InitializeFoundationUnits();
  InitializecxGraphicsImages();
  InitializeSkinUnits();
  InitializedxSkinsLookAndFeelPainter();
  InitializecxEditPaintUtils();
  InitializecxContainer();
  InitializecxDataStorage();
  InitializecxFilterControlUtils();
  InitializecxEdit();
  InitializecxTextEdit();
  InitializecxMaskEdit();
  InitializecxDropDownEdit();
  InitializecxMemo();
  InitializecxCheckBox();
  InitializecxLabel();
  InitializecxHyperLinkEdit();
  InitializecxListView();
  InitializecxProgressBar();
  InitializecxRadioGroup();
  InitializecxSpinEdit();
  InitializecxButtonEdit();
  InitializecxTimeEdit();
  InitializecxDateEdit();
  InitializecxCalc();
  InitializecxCurrencyEdit();
  InitializecxMRUEdit();
  InitializecxImage();
  InitializecxBlobEdit();
  InitializecxImageComboBox();
  InitializecxShellCommon();
  InitializecxShellListView();
  // These classes are registered by name so that layouts can create them. A name that is already
  // known is skipped, which lets another family or an earlier start register it first.
  for (TClass c : {TcxTextEdit::StaticClass(), TcxComboBox::StaticClass(), TcxButton::StaticClass(),
                   TdxSkinController::StaticClass(), TcxImageList::StaticClass(), TcxMemo::StaticClass(),
                   TcxShellTreeView::StaticClass(), TcxShellBrowserDialog::StaticClass()})
    if (!GetClass(c->ClassName)) RegisterClass(c);
}

// Exact reverse of the start, from the shell list view down to the foundation.
// InitializecxGraphicsImages has no counterpart here, and the registered classes stay registered.
void FinalizeEditorUnits() {
  FinalizecxShellListView();
  FinalizecxShellCommon();
  FinalizecxImageComboBox();
  FinalizecxBlobEdit();
  FinalizecxImage();
  FinalizecxMRUEdit();
  FinalizecxCurrencyEdit();
  FinalizecxCalc();
  FinalizecxDateEdit();
  FinalizecxTimeEdit();
  FinalizecxButtonEdit();
  FinalizecxSpinEdit();
  FinalizecxRadioGroup();
  FinalizecxProgressBar();
  FinalizecxListView();
  FinalizecxHyperLinkEdit();
  FinalizecxLabel();
  FinalizecxCheckBox();
  FinalizecxMemo();
  FinalizecxDropDownEdit();
  FinalizecxMaskEdit();
  FinalizecxTextEdit();
  FinalizecxEdit();
  FinalizecxFilterControlUtils();
  FinalizecxDataStorage();
  FinalizecxContainer();
  FinalizecxEditPaintUtils();
  FinalizedxSkinsLookAndFeelPainter();
  FinalizeSkinUnits();
  FinalizeFoundationUnits();
}
