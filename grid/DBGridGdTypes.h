#pragma once
// The data grid's option sets, enumerations, event types and the cell parameters record,
// shared by every part of the grid (DBGridGd.h gathers the parts).
#include <bitset>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "grid/DBSumLst.h"
#include "grid/DbUtilsGd.h"
#include "grid/base/DBCtrlsGd.h"
#include "grid/base/PropFilerGd.h"
#include "grid/base/ToolCtrlsGd.h"
#include "platform/classes/Collection.h"
#include "platform/classes/StringList.h"
#include "platform/controls/ButtonCtrls.h"
#include "platform/controls/Controls.h"
#include "platform/controls/Forms.h"
#include "platform/controls/Grids.h"
#include "platform/controls/Menus.h"
#include "platform/controls/ScrollBar.h"
#include "platform/controls/StdLabels.h"
#include "platform/data/DataLink.h"
#include "platform/graphics/ImgList.h"

class TCustomDBGridGd;
class TDBGridGdStyle;
class TColumnGd;
class TSTColumnFilterGd;
class TDBGridColumnGd;

enum TDBGridOption {
  dgEditing,
  dgAlwaysShowEditor,
  dgTitles,
  dgIndicator,
  dgColumnResize,
  dgColLines,
  dgRowLines,
  dgTabs,
  dgRowSelect,
  dgAlwaysShowSelection,
  dgConfirmDelete,
  dgCancelOnExit,
  dgMultiSelect
};
using TDBGridOptions = TSet<TDBGridOption>;
inline constexpr TDBGridOptions DBGridOptionsDefault{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                                                     dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
enum TDBGridGdOption {
  dghFixed3D,
  dghFrozen3D,
  dghFooter3D,
  dghData3D,
  dghResizeWholeRightPart,
  dghHighlightFocus,
  dghClearSelection,
  dghFitRowHeightToText,
  dghAutoSortMarking,
  dghMultiSortMarking,
  dghEnterAsTab,
  dghTraceColSizing,
  dghIncSearch,
  dghPreferIncSearch,
  dghRowHighlight,
  dghDblClickOptimizeColWidth,
  dghDialogFind,
  dghRecordMoving
};
using TDBGridGdOptions = TSet<TDBGridGdOption>;
inline constexpr TDBGridGdOptions DBGridGdOptionsDefault{dghFixed3D, dghHighlightFocus, dghClearSelection,
                                                         dghDialogFind};
enum TFooterValueType { fvtNon, fvtSum, fvtAvg, fvtCount, fvtFieldValue, fvtStaticText };
enum TScrollBarVisibleModeGd { sbAlwaysShowGd, sbNeverShowGd, sbAutoShowGd };
enum TSortMarkerGd { smNoneGd, smDownGd, smUpGd };
enum TTextOrientationGd { tohHorizontal, tohVertical };
enum TColumnCellKind { ckPlain, ckPickList, ckLookupField, ckKeyPickList, ckImage, ckCheckbox };
// The button of a column's cell editor. Scoped: the framed controls' button styles use some of
// the same names (cbsNone, cbsDropDown) in the global namespace, and the player's windows see both.
enum class TColumnButtonStyleGd { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown };
// What the cell editor of a column offers: its main button and drop-down.
enum TInplaceEditKindGd { iekSimple, iekEllipsis, iekPickList, iekDataList, iekCalendar, iekUpDown, iekDropDown };
enum TColumnsStateGd { cstDefaultColumns, cstCustomColumns };
enum TDBGridGdSelectionType { gstNon, gstRecordBookmarks, gstRectangle, gstColumns, gstAll };
using TDBGridGdAllowedSelections = TSet<TDBGridGdSelectionType>;
inline constexpr TDBGridGdAllowedSelections AllowedSelectionsDefault{gstRecordBookmarks, gstRectangle, gstColumns,
                                                                     gstAll};
const classes::TEnumInfo& EnumInfo(TDBGridOption);
const classes::TEnumInfo& EnumInfo(TDBGridGdOption);
const classes::TEnumInfo& EnumInfo(TFooterValueType);
const classes::TEnumInfo& EnumInfo(TScrollBarVisibleModeGd);
const classes::TEnumInfo& EnumInfo(TSortMarkerGd);
const classes::TEnumInfo& EnumInfo(TTextOrientationGd);
const classes::TEnumInfo& EnumInfo(TDBGridGdSelectionType);
const classes::TEnumInfo& EnumInfo(TColumnButtonStyleGd);

// The grid's own message: run the layout pass that was put off (at most one is queued).
inline constexpr UINT WM_DEFERREDLAYOUTGD = WM_USER + 100;
// The width of the indicator column.
inline constexpr int IndicatorWidthGd = 11;

using TDrawColumnCellEventGd =
    std::function<void(TObject* Sender, const TRect& Rect, int DataCol, TColumnGd* Column, TGridDrawState State)>;
using TDrawDataCellEventGd =
    std::function<void(TObject* Sender, const TRect& Rect, TField* Field, TGridDrawState State)>;
using TGetCellParamsEventGd =
    std::function<void(TObject* Sender, TColumnGd* Column, TFont* AFont, TColor& Background, TGridDrawState State)>;
// A footer cell about to be painted or exported: the handler may change its font, background,
// alignment and text. DataCol is the column's index in the grid; Row the footer row.
using TGetFooterParamsEventGd =
    std::function<void(TObject* Sender, int DataCol, int Row, TColumnGd* Column, TFont* AFont, TColor& Background,
                       TAlignment& Alignment, TGridDrawState State, std::string& Text)>;
// A footer cell has been painted (or, without default drawing, is to be): the handler may draw
// over Rect. Row is the footer row.
using TDrawFooterCellEventGd =
    std::function<void(TObject* Sender, int DataCol, int Row, TColumnGd* Column, const TRect& Rect, TGridDrawState State)>;
// A title cell about to be painted: the handler may change its font, background and the sort
// marker shown (this painting only); IsDown while the title button is pressed.
using TGetBtnParamsEventGd = std::function<void(TObject* Sender, TColumnGd* Column, TFont* AFont, TColor& Background,
                                                TSortMarkerGd& SortMarker, bool IsDown)>;
using TDBGridClickEventGd = std::function<void(TColumnGd* Column)>;
using TTitleBtnClickEventGd = std::function<void(TObject* Sender, int ACol, TColumnGd* Column)>;
using TCheckTitleBtnClickEventGd = std::function<void(TObject* Sender, int ACol, TColumnGd* Column, bool& Enabled)>;
using TMovedEventGd = std::function<void(TObject* Sender, int FromIndex, int ToIndex)>;
using TDBSumListEventGd = std::function<void(TObject* Sender)>;
class THeadTreeNode;

// The values a cell is painted with; the grid keeps one and reuses it for every cell.
struct TColCellParamsGd {
  int Col = -1;
  int Row = -1;
  TGridDrawState State;
  TFont* Font = nullptr;
  TColor Background = clWindow;
  TAlignment Alignment = taLeftJustify;
  int ImageIndex = -1;
  std::string Text;
  TCheckBoxState CheckboxState = cbUnchecked;
  bool ReadOnly = false;
};
using TGetColCellParamsEventGd = std::function<void(TObject* Sender, bool EditMode, TColCellParamsGd* Params)>;
