#pragma once
// The table view: a vertical scroll view of rows of given heights. Rows are
// rendered on demand: only the rows that overlap the window (and a margin
// of one window above and below) exist as display groups; a row that leaves
// that band is removed and rendered again when it comes back. So a picture
// that arrives late for a row must check that its row still lives (keep a
// weak pointer to the row).
//
// Each row has a colour, a pressed colour and a line colour (a 1 px line
// along its bottom). A row is pressed while a touch rests on it; a vertical
// move of more than 10 px hands the touch to the table, which scrolls.

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/widget/scroll_view.h"

namespace engine {

class Rect;
class TableView;

class TableRow : public Group {
 public:
  int index() const { return index_; }  // 1-based
  double rowWidth() const { return w_; }
  double rowHeight() const { return h_; }
  const std::any& params() const { return params_; }
  TableView* table() const { return table_; }
  Rect* background() const { return bg_.get(); }

 private:
  friend class TableView;
  int index_ = 0;
  double w_ = 0, h_ = 0;
  std::any params_;
  TableView* table_ = nullptr;
  std::shared_ptr<Rect> bg_;
  std::shared_ptr<Rect> line_;
};

struct RowEvent {
  std::string phase;  // render: ""; touch: "press", "release", "cancelled"
  TableRow* row = nullptr;
  TableView* target = nullptr;
};

struct RowOptions {
  double rowHeight = 0;  // 0: the table's default
  std::optional<Color> rowColor, rowOverColor, lineColor;  // the table's (then theme's) without
  std::any params;
};

struct TableViewOptions {
  double left = 0, top = 0, width = 320, height = 480;
  double rowHeight = 40;
  bool noLines = false;
  bool hideBackground = false;
  std::optional<Color> backgroundColor;
  std::optional<Color> rowColor, rowOverColor, lineColor;
  bool isLocked = false;
  std::function<void(RowEvent&)> onRowRender;
  std::function<void(RowEvent&)> onRowTouch;
  std::function<bool(ScrollEvent&)> listener;
};

class TableView : public ScrollView {
 public:
  explicit TableView(const TableViewOptions& o);
  static std::shared_ptr<TableView> make(const TableViewOptions& o);

  void insertRow(RowOptions o = {});
  void deleteAllRows();
  int numRows() const { return static_cast<int>(rows_.size()); }
  // The rendered row, or null when it is not rendered now.
  TableRow* rowAt(int index) const;
  int numRendered() const;
  // Scrolls so that row index is at the top.
  void scrollToIndex(int index, double time = 400, std::function<void()> onComplete = {});
  // Renders what the window shows now (runs after each scroll by itself).
  void refresh();

  static constexpr double kHandOver = 10;

 protected:
  void onScrolled() override;

 private:
  struct RowSlot {
    RowOptions o;
    double y = 0, h = 0;
    std::shared_ptr<TableRow> row;
  };
  void render(RowSlot& s, int index);
  bool rowTouch(TableRow& row, TouchEvent& e);
  void press(TableRow& row, bool on);

  TableViewOptions opts_;
  std::vector<RowSlot> rows_;
  double total_ = 0;
  bool refreshing_ = false;
  struct Pressed {
    std::weak_ptr<DisplayObject> row;
    std::int64_t id = 0;
  } pressed_;
};

}  // namespace engine
