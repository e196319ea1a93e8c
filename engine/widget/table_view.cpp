/*
 * Keeps a slot with data, offset and height for each row, but builds display groups only for slots
 * near the window. The sum of the heights, not the rendered groups, sets the scroll range.
 * Inserting a row or scrolling leads to refresh, which renders slots entering the band and drops
 * those leaving it. A touch lands on a row first; rowTouch either finishes it as a press or passes
 * it to the scroll view underneath through takeFocus.
 */
#include "engine/widget/table_view.h"

#include <algorithm>
#include <cmath>

#include "engine/display/shapes.h"
#include "engine/widget/theme.h"

namespace engine {

namespace {
ScrollViewOptions scrollOptions(const TableViewOptions& o) {
  ScrollViewOptions s;
  s.left = o.left;
  s.top = o.top;
  s.width = o.width;
  s.height = o.height;
  s.horizontalScrollDisabled = true;
  s.hideBackground = o.hideBackground;
  s.backgroundColor = o.backgroundColor;
  s.isLocked = o.isLocked;
  s.listener = o.listener;
  s.scrollHeight = 0.001;  // rows decide the height, not the rendered content
  return s;
}
}  // namespace

TableView::TableView(const TableViewOptions& o) : ScrollView(scrollOptions(o)), opts_(o) {}

std::shared_ptr<TableView> TableView::make(const TableViewOptions& o) { return std::make_shared<TableView>(o); }

void TableView::insertRow(RowOptions o) {
  RowSlot s;
  s.h = o.rowHeight > 0 ? o.rowHeight : opts_.rowHeight;
  // The row starts where the earlier ones end: heights 40 and 60 give offsets 0 and 40 and a total
  // of 100.
  s.y = total_;
  s.o = std::move(o);
  total_ += s.h;
  rows_.push_back(std::move(s));
  // Zero would make the base class measure the rendered rows instead, so an empty table passes a
  // tiny height.
  setScrollHeight(std::max(total_, 0.001));
  refresh();
}

void TableView::deleteAllRows() {
  for (auto& s : rows_)
    if (s.row) s.row->removeSelf();
  rows_.clear();
  total_ = 0;
  setScrollHeight(0.001);
  scrollToPosition({0.0, 0.0, 0, {}});
}

TableRow* TableView::rowAt(int index) const {
  if (index < 1 || index > numRows()) return nullptr;
  return rows_[static_cast<std::size_t>(index - 1)].row.get();
}

int TableView::numRendered() const {
  return static_cast<int>(std::count_if(rows_.begin(), rows_.end(), [](const RowSlot& s) { return s.row != nullptr; }));
}

void TableView::scrollToIndex(int index, double time, std::function<void()> onComplete) {
  if (index < 1 || index > numRows()) return;
  double y = -rows_[static_cast<std::size_t>(index - 1)].y;
  // scrollToPosition does not clamp, so it is done here. With window 480 and total 1000, a row at
  // 800 asks for -800 and gets -520, so the last rows may stop below the top.
  y = std::max(y, std::min(0.0, viewHeight() - total_));
  ScrollToOptions so;
  so.y = y;
  so.time = time;
  so.onComplete = std::move(onComplete);
  scrollToPosition(std::move(so));
}

void TableView::onScrolled() { refresh(); }

void TableView::refresh() {
  // Rendering runs the caller's onRowRender, which may scroll the table and come back here; the
  // nested call returns at once.
  if (refreshing_) return;
  refreshing_ = true;
  // The band kept rendered: the window and one window above and below.
  double top = -getContentPosition().y - viewHeight();
  // Window 480 at content position -1000: the window shows 1000 to 1480 and the band runs from 520
  // to 1960.
  double bottom = -getContentPosition().y + 2 * viewHeight();
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    RowSlot& s = rows_[i];
    bool want = s.y + s.h > top && s.y < bottom;
    if (want && !s.row) {
      render(s, static_cast<int>(i) + 1);
    } else if (!want && s.row) {
      s.row->removeSelf();
      s.row.reset();
    }
  }
  refreshing_ = false;
}

void TableView::render(RowSlot& s, int index) {
  const WidgetTheme& t = theme();
  auto row = std::make_shared<TableRow>();
  row->name = "row" + std::to_string(index);
  row->index_ = index;
  row->w_ = viewWidth();
  row->h_ = s.h;
  row->params_ = s.o.params;
  row->table_ = this;
  row->setAnchor(0, 0);
  row->setPosition(0, s.y);
  row->bg_ = Rect::make(viewWidth(), s.h);
  row->bg_->setAnchor(0, 0);
  row->bg_->setFillColor(s.o.rowColor.value_or(opts_.rowColor.value_or(t.rowColor)));
  row->Group::insert(row->bg_);
  if (!opts_.noLines) {
    row->line_ = Rect::make(viewWidth(), 1);
    // Anchored at its lower edge, the line lies within the row's last pixel, not on the next row.
    row->line_->setAnchor(0, 1);
    row->line_->setPosition(0, s.h);
    row->line_->setFillColor(s.o.lineColor.value_or(opts_.lineColor.value_or(t.lineColor)));
    row->Group::insert(row->line_);
  }
  // The handler holds a plain pointer: a shared one stored in the row itself would keep the row
  // alive for ever.
  TableRow* raw = row.get();
  row->onTouch([this, raw](TouchEvent& e) { return rowTouch(*raw, e); });
  // Stored before onRowRender runs, so rowAt already finds the row from inside the callback.
  s.row = row;
  insert(row);
  if (opts_.onRowRender) {
    RowEvent ev{"", raw, this};
    opts_.onRowRender(ev);
  }
}

void TableView::press(TableRow& row, bool on) {
  const WidgetTheme& t = theme();
  const RowSlot& s = rows_.at(static_cast<std::size_t>(row.index_ - 1));
  Color c = on ? s.o.rowOverColor.value_or(opts_.rowOverColor.value_or(t.rowOverColor))
               : s.o.rowColor.value_or(opts_.rowColor.value_or(t.rowColor));
  row.bg_->setFillColor(c);
}

bool TableView::rowTouch(TableRow& row, TouchEvent& e) {
  Stage* st = stage();
  auto fire = [&](const char* phase) {
    if (!opts_.onRowTouch) return;
    RowEvent ev{phase, &row, this};
    opts_.onRowTouch(ev);
  };
  if (e.phase == TouchPhase::Began) {
    if (isLocked()) return false;
    stopMotion();
    // A weak pointer, so a press does not keep alive a row that has been scrolled away.
    pressed_ = {row.weak_from_this(), e.id};
    press(row, true);
    if (st) st->setFocus(&row, e.id);
    fire("press");
    return true;
  }
  // A row that is gone locks to null and so never matches; a second finger fails on the id.
  bool mine = pressed_.row.lock().get() == &row && pressed_.id == e.id;
  if (!mine) return false;
  if (e.phase == TouchPhase::Moved) {
    // Only vertical travel counts, in either direction: from y 100, 110 is still a press and 111
    // hands over.
    if (std::fabs(e.y - e.yStart) > kHandOver) {
      pressed_ = {};
      press(row, false);
      fire("cancelled");
      // Comes last, so the row has its normal colour and has reported "cancelled" before the
      // view's own "began" is sent.
      takeFocus(e);
    }
    return true;
  }
  pressed_ = {};
  press(row, false);
  if (st) st->setFocus(nullptr, e.id);
  fire(e.phase == TouchPhase::Ended ? "release" : "cancelled");
  return true;
}

}  // namespace engine
