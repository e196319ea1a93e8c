/*
 * Builds the chart's modal dialogs, sheet buttons, letter cards, tab row and fading message out of
 * display objects driven by engine transitions. A dialog is two objects on the top layer, a
 * dimming film and the box above it, and closing takes them away one after the other. The language
 * dialog is built on the general one and applies its choice once that closing has finished.
 * Handlers and delayed steps hold their dialog, menu or message weakly and do nothing once it has
 * gone.
 */
#include "chart/dialogs.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_app.h"
#include "chart/chart_data.h"
#include "chart/entry.h"
#include "chart/look.h"
#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/scene/layers.h"
#include "engine/widget/button.h"
#include "modules/common/layout.h"
#include "ui/flag.h"
#include "ui/vbutton.h"

namespace chart {

using engine::DisplayObjectPtr;
using engine::TweenParams;

namespace {

// Starts the fade from clear to alpha at once, before the film has a parent. The caller must
// insert it below the dialog and attach the touch handler.
std::shared_ptr<engine::Rect> makeFilm(double alpha) {
  auto film = newRect(contentW(), contentH(), "000000");
  film->setPosition(contentW() / 2, contentH() / 2);
  film->setAlpha(0);
  film->setHitTestable(true);
  film->name = "dialog.film";
  engine::rt().transitions().to(film, TweenParams{}.alpha(alpha).withTime(300));
  return film;
}

}  // namespace

// Shrinks the box for 300 ms, removes it, then fades the film for another 300 ms, so onDone runs
// about 600 ms after the call. onClosed runs earlier, as soon as the box is removed; without a
// film, onDone comes just before it. A second call while closing is ignored, and its onDone is
// dropped.
void Dialog::close(std::function<void()> onDone) {
  if (closing) return;
  closing = true;
  std::weak_ptr<Dialog> self = std::static_pointer_cast<Dialog>(shared_from_this());
  engine::rt().transitions().to(
      shared_from_this(),
      TweenParams{}.xScale(finalScale * 0.01).yScale(finalScale * 0.01).alpha(0).withTime(300).withEasing(
          engine::easing::outQuad).then([self, onDone] {
        auto d = self.lock();
        if (!d) return;
        auto film = d->film;
        auto onClosed = d->onClosed;
        d->removeSelf();
        if (film) {
          engine::rt().transitions().to(film, TweenParams{}.alpha(0).withTime(300).then([film, onDone] {
            film->removeSelf();
            if (onDone) onDone();
          }));
        } else if (onDone) {
          onDone();
        }
        if (onClosed) onClosed();
      }));
}

// Takes both objects down without animation; neither onClosed nor an onDone is called from here.
void Dialog::removeNow() {
  if (film) film->removeSelf();
  removeSelf();
}

// Returns the dialog already on the top layer at its full scale; a caller wanting an entrance
// animation must shrink it afterwards. Width and height both default to 0.9 of the content width,
// giving a square.
std::shared_ptr<Dialog> CreateDialog(DialogOptions o) {
  auto d = std::make_shared<Dialog>();
  d->name = "dialog";
  const double w = o.width > 0 ? o.width : contentW() * 0.9;
  const double h = o.height > 0 ? o.height : contentW() * 0.9;
  const double fs = o.fontSize > 0 ? o.fontSize : upTo4(w * 0.075);
  d->dialogWidth = w;
  d->dialogHeight = h;
  d->onClosed = o.onClosed;
  d->noCloseBtn = o.noCloseBtn;

  auto& top = topLayer();
  d->film = makeFilm(0.5);
  std::weak_ptr<Dialog> weak = d;
  // Returning true in every phase keeps touches from what lies under the film. noCloseBtn is read
  // at the moment of release, so changing it on a living dialog takes effect. The weak pointer
  // matters because the dialog owns the film, and a strong one here would keep both alive in a
  // cycle.
  d->film->onTouch([weak](engine::TouchEvent& e) {
    if (e.phase == engine::TouchPhase::Ended)
      if (auto dd = weak.lock(); dd && !dd->noCloseBtn) dd->close();
    return true;
  });
  top.insert(d->film);

  d->body = nineSlice("images/menu-sheet2.png", w, h);
  d->body->setPosition(0, 0);
  d->body->onTouch([](engine::TouchEvent&) { return true; });  // a touch on the body does no harm
  d->body->setHitTestable(true);
  d->insert(d->body);
  d->content = engine::Group::make();
  // The box is centred on its own origin, so this shift lets content be placed from the top left
  // corner: (0, 0) in content is (-w/2, -h/2) in the dialog.
  d->content->setPosition(-w / 2, -h / 2);
  d->insert(d->content);

  d->titleTxt = newThaiText(o.title, fs);
  d->titleTxt->setAnchor(0, 0);
  d->titleTxt->setPosition(w * 0.05, fs * 0.6);
  d->titleTxt->name = "dialog.title";
  // A long title (the Thai one is) shrinks to stay inside the box, clear of the close button.
  LimitWidth(*d->titleTxt, w * (o.noCloseBtn ? 0.9 : 0.78));
  d->content->insert(d->titleTxt);
  auto rule = newRect(w * 0.9, std::max(1.0, h * 0.01), "ededed");
  // Measured after the title has been limited in width. The rule's centre lies 1.2 title heights
  // below the title's top edge, which is at 0.6 fs.
  rule->setPosition(w / 2, fs * 0.6 + d->titleTxt->height() / 2 + 0.7 * d->titleTxt->height());
  d->content->insert(rule);

  double whole = w;
  double bw = 0;
  if (!o.noCloseBtn) {
    bw = w * 0.1;
    auto img = newImage("images/close-button2.png");
    engine::DisplayObjectPtr body = img ? DisplayObjectPtr(img) : DisplayObjectPtr(newRect(bw, bw, "f39390"));
    // The guard avoids dividing by zero; one factor for both axes brings the picture to width bw
    // without distorting it.
    if (body->width() > 0) {
      double s = bw / body->width();
      body->setXScale(s);
      body->setYScale(s);
    }
    auto btn = newButton(body, 1, 1, [weak](ui::ButtonEvent&) {
                               if (auto dd = weak.lock()) dd->close();
                             });
    // The button's centre is a quarter of its width inside the corner, so a quarter sticks out.
    // With w = 300, bw is 30, the centre is at x = 142.5 and the right edge at 157.5, hence whole
    // = 307.5.
    btn->setPosition(w / 2 - bw / 4, -h / 2 + bw / 4);
    btn->name = "dialog.close";
    d->insert(btn);
    d->closeBtn = btn;
    whole = w + bw / 4;
  }
  // Dividing by whole rather than w makes the overhanging button count towards the permitted share
  // of the screen width.
  d->finalScale = o.limitWidth * contentW() / whole;
  d->setXScale(d->finalScale);
  d->setYScale(d->finalScale);
  // With a close button the dialog sits a quarter button right of and above the centre.
  const double off = bw / 4 * d->finalScale;
  d->setPosition(contentW() / 2 + (o.noCloseBtn ? 0 : off), contentH() / 2 - (o.noCloseBtn ? 0 : off));
  top.insert(d);
  return d;
}

// Returns null when the sheet cannot be made, and may also return null from the button itself, so
// callers must check the result.
std::shared_ptr<engine::Button> createSheetButton(const SheetButtonOptions& o) {
  engine::SheetOptions so;
  so.frameWidth = o.frameWidth;
  so.frameHeight = o.frameHeight;
  // Three frames per row, three rows: the nine parts of the button.
  so.numFrames = 9;
  so.sheetContentWidth = o.sheetWidth;
  so.sheetContentHeight = o.sheetHeight;
  auto sheet = engine::ImageSheet::make(o.imageSheet, so);
  if (!sheet) return nullptr;
  engine::ButtonOptions bo;
  bo.sheet = sheet;
  // Pressed and resting states share the same frames, so a press does not switch the picture.
  bo.overFrames = bo.frames;
  bo.width = o.width;
  bo.height = o.height;
  bo.label = o.label;
  if (auto listener = o.listener)
    bo.onEvent = [listener](engine::ButtonEvent& e) {
      listener(e);
      return false;
    };
  auto b = engine::Button::make(bo);
  if (b) b->name = "sheetButton";
  return b;
}

// Draws one unit square per non-empty cell, coloured by the cell's string; rows may differ in
// length. The half-unit offset puts the top left corner of cell (0, 0) on the group's origin.
std::shared_ptr<engine::Group> createBitmapImage(const std::vector<std::vector<std::string>>& rows) {
  auto g = engine::Group::make();
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      if (rows[y][x].empty()) continue;
      auto px = newRect(1, 1, rows[y][x]);
      px->setPosition(static_cast<double>(x) + 0.5, static_cast<double>(y) + 0.5);
      g->insert(px);
    }
  return g;
}

std::shared_ptr<engine::Group> createAlphabetCard(double width, double height) {
  auto g = engine::Group::make();
  // The card is drawn smaller than the size asked for: 40 x 50 gives 38 x 47. Sizes below the
  // margins clamp to zero instead of going negative.
  const double w = std::max(0.0, width - 2), h = std::max(0.0, height - 3);
  g->insert(newRect(w, h, "ffffff"));
  auto upper = newRect(w, 1, "dadada");
  // The two lines sit on either side of the middle, covering y from -1 to 0 and from 0 to 1.
  upper->setPosition(0, -0.5);
  g->insert(upper);
  auto lower = newRect(w, 1, "e9e9e9");
  lower->setPosition(0, 0.5);
  g->insert(lower);
  // Each corner cut round by a 3 x 3 pattern in the line colour.
  const std::string e = "", c = "dadada";
  const std::vector<std::vector<std::string>> topLeft = {{e, c, c}, {c, e, e}, {c, e, e}};
  for (int corner = 0; corner < 4; ++corner) {
    // Corners run top left, top right, bottom left, bottom right. Reversing the row order flips
    // the pattern vertically, and reversing each row flips it horizontally.
    const bool right = corner % 2 == 1, bottom = corner >= 2;
    auto rows = topLeft;
    if (bottom) std::reverse(rows.begin(), rows.end());
    if (right)
      for (auto& r : rows) std::reverse(r.begin(), r.end());
    auto p = createBitmapImage(rows);
    // A pattern is placed by its top left corner, so the right and bottom ones step back by their
    // size of 3. With w = 38 the right pattern spans x from 16 to 19.
    p->setPosition(right ? w / 2 - 3 : -w / 2, bottom ? h / 2 - 3 : -h / 2);
    g->insert(p);
  }
  return g;
}

std::shared_ptr<engine::Group> createAlphabetCardRect(double width, double height) {
  auto g = engine::Group::make();
  g->insert(newRect(width, height, "ffffff"));
  return g;
}

// When forced, there is no close button and the film ignores releases, so choosing a flag is the
// user's way out. The returned dialog is still growing to its final scale.
std::shared_ptr<Dialog> ShowSelectLanguageDialog(bool forced) {
  ChartApp& app = App();
  const Language lang = app.language();
  const double w = contentW() * 0.9, h = w * 0.6;
  DialogOptions o;
  o.width = w;
  o.height = h;
  o.title = lang == THAI ? "กรุณาเลือกภาษาหลักของคุณ" : "Select your first language";
  o.noCloseBtn = forced;
  auto d = CreateDialog(o);
  d->name = "languageDialog";
  std::weak_ptr<Dialog> weak = d;

  std::vector<DisplayObjectPtr> buttons;
  for (const char* key : {"th", "en"}) {
    const Language chosen = std::string(key) == "th" ? THAI : ENGLISH;
    ui::FlagOptions fo;
    fo.font = PRIMARY_FONT;
    fo.fontSize = 28;
    fo.fontColor = kTextGrey;
    auto flag = ui::flag::New(key, fo);
    flag->name = std::string("flag.") + key;
    auto btn = newButton(flag, 2, 1, [weak, forced, chosen](ui::ButtonEvent&) {
                               auto dd = weak.lock();
                               if (!dd) return;
                               // The choice is applied in onDone, after box and film have gone,
                               // and saved before the splash screen is opened. Picking the current
                               // language merely closes the dialog, unless forced. A second tap
                               // during closing is ignored by close, so the first choice stands.
                               dd->close([forced, chosen] {
                                 ChartApp& a = App();
                                 if (forced || chosen != a.language()) {
                                   a.settings.language = chosen;
                                   a.SaveSettings();
                                   if (ChartEntry* e = ChartEntry::current()) e->gotoSplash();
                                 }
                               });
                             });
    btn->name = std::string("language.") + key;
    buttons.push_back(btn);
  }
  // Two columns, the flags centred in equal cells; the grid is 80 % of the
  // dialog wide, its centre at the middle across and 61 % of the way down.
  GridOptions go;
  go.columns = 2;
  auto grid = CreateGridGroup(buttons, go);
  grid->name = "language.grid";
  if (grid->width() > 0) {
    const double gs = w * 0.8 / grid->width();
    grid->setXScale(gs);
    grid->setYScale(gs);
  }
  grid->setPosition(w * 0.5, h * 0.61);
  d->add(grid);

  // Pop in from 1 % of the final scale.
  const double s = d->finalScale;
  // Replaces the full scale set by CreateDialog; finalScale itself is untouched, since close uses
  // it to shrink back to the same 1 %.
  d->setXScale(s * 0.01);
  d->setYScale(s * 0.01);
  d->setAlpha(0);
  engine::rt().transitions().to(
      d, TweenParams{}.xScale(s).yScale(s).alpha(1).withTime(400).withEasing(engine::easing::outBack));
  return d;
}

// Drops frame steps still registered when the menu dies. The runtime may already have gone at
// shutdown, hence the check before using it.
SlashMenu::~SlashMenu() {
  if (engine::Runtime::hasCurrent())
    for (auto id : frameIds_) engine::rt().removeEnterFrame(id);
}

// Lays labels out from the left using their current widths, so it must run again whenever a
// label's scale changes. At a content width of 400 the first label starts at x = 8; after each
// label the dash begins 3 further on and the next label 12 further on.
void SlashMenu::layout() {
  const double Wc = contentW(), Hc = contentH();
  double right = 0;
  for (std::size_t i = 0; i < labelTxts.size(); ++i) {
    auto& l = labelTxts[i];
    const double lw = l->contentWidth();
    if (i == 0) {
      l->setX(Wc * 0.02 + lw / 2);
    } else {
      auto& dash = dashTxts[i - 1];
      dash->setX(right + Wc * 0.0075 + dash->contentWidth() / 2);
      l->setX(right + Wc * 0.03 + lw / 2);
    }
    l->setY(Hc * 0.095);
    right = l->x() + lw / 2;
  }
}

// Moves the highlight without calling the listener. i counts from 1, and a value out of range or
// equal to the current index changes nothing.
void SlashMenu::select(int i) {
  if (i < 1 || i > static_cast<int>(labelTxts.size())) return;
  const int old = index;
  index = i;
  if (old == i) return;
  auto oldL = labelTxts[old - 1], newL = labelTxts[i - 1];
  // Stops fades left from an earlier selection, which would otherwise compete with the new ones
  // for the same alpha.
  engine::rt().transitions().cancelOn(oldL.get());
  engine::rt().transitions().cancelOn(newL.get());
  engine::rt().transitions().to(oldL, TweenParams{}.alpha(0.5).withTime(200));
  engine::rt().transitions().to(newL, TweenParams{}.alpha(1).withTime(200));
  // Each selection steps its own pair of labels until one reaches its end,
  // so a quick second selection does not leave the first half done.
  std::weak_ptr<SlashMenu> self = std::static_pointer_cast<SlashMenu>(shared_from_this());
  std::weak_ptr<engine::DisplayObject> wo = oldL, wn = newL;
  // The step must be able to remove itself, but its id is known only once addEnterFrame returns;
  // the shared slot is filled then and read on later frames.
  auto id = std::make_shared<engine::ListenerId>(0);
  *id = engine::rt().addEnterFrame([self, wo, wn, id](engine::FrameEvent&) {
    auto m = self.lock();
    auto o = wo.lock(), n = wn.lock();
    if (!m || !o || !n || m->isRemoved()) {
      engine::rt().removeEnterFrame(*id);
      return;
    }
    // Steps of 0.025 in floating point: snap to the ends within a hair.
    double so = o->xScale() - 0.025, sn = n->xScale() + 0.025;
    if (so < 0.725 + 1e-9) so = 0.725;
    if (sn > 1 - 1e-9) sn = 1;
    o->setXScale(so), o->setYScale(so);
    n->setXScale(sn), n->setYScale(sn);
    m->layout();
    // From rest the labels go from 1 to 0.725 and back the other way, 0.275 in steps of 0.025, so
    // both arrive on the 11th frame.
    if (so <= 0.725 || sn >= 1) {
      engine::rt().removeEnterFrame(*id);
      std::erase(m->frameIds_, *id);
    }
  });
  frameIds_.push_back(*id);
}

// The first item starts at full size as the selected tab, the others at 0.725 scale and dimmed. A
// dash is stored before its label, which keeps dashTxts[i - 1] paired with label i in layout.
std::shared_ptr<SlashMenu> createSlashMenu(SlashMenuOptions o) {
  auto m = std::make_shared<SlashMenu>();
  m->name = "tabs";
  const double fs = o.fontSize > 0 ? o.fontSize : contentW() * 0.0675;
  m->listener = o.listener;
  std::weak_ptr<SlashMenu> weak = m;
  for (std::size_t i = 0; i < o.items.size(); ++i) {
    const int index = static_cast<int>(i) + 1;
    if (i > 0) {
      auto dash = newThaiText("/", contentH() * 0.0275);
      dash->setAlpha(0.4);
      dash->setY(contentH() * 0.0935);
      m->insert(dash);
      m->dashTxts.push_back(dash);
    }
    auto label = newThaiText(o.items[i], fs);
    auto btn = newButton(label, 0, 1, [weak, index](ui::ButtonEvent&) {
                               auto mm = weak.lock();
                               if (!mm) return;
                               // The listener runs before select, so it still sees the old index
                               // in the menu. It is also called for a tap on the tab already
                               // selected, which select then ignores.
                               if (mm->listener) mm->listener(index);
                               mm->select(index);
                             });
    btn->name = "tab." + std::to_string(index);
    if (i > 0) {
      btn->setXScale(0.725);
      btn->setYScale(0.725);
      btn->setAlpha(0.4);
    }
    m->insert(btn);
    m->labelTxts.push_back(btn);
  }
  m->layout();
  return m;
}

// Fades in for 300 ms, stays for ms, fades out for 300 ms and removes itself: ms = 1000 makes 1600
// ms in all. No earlier message is replaced, so overlapping calls show several at once.
std::shared_ptr<engine::Group> showNotify(const std::string& text, double ms, double fontSize, double y) {
  auto g = engine::Group::make();
  g->name = "toast";
  auto t = newThaiText(text, fontSize, "ffffff");
  const double pad = fontSize * 0.6;
  // With fontSize 20, pad is 12, so the box is 24 wider and 12 taller than the text, with corners
  // of radius 8.
  auto bg = engine::RoundedRect::make(t->width() + 2 * pad, t->height() + pad, fontSize * 0.4);
  bg->setFillColor(0, 0, 0, 0.8);
  g->insert(bg);
  g->insert(t);
  g->setPosition(contentW() / 2, y);
  g->setAlpha(0);
  topLayer().insert(g);
  std::weak_ptr<engine::Group> weak = g;
  engine::rt().transitions().to(g, TweenParams{}.alpha(1).withTime(300).then([weak, ms] {
    auto gg = weak.lock();
    if (!gg) return;
    engine::rt().transitions().to(gg, TweenParams{}.alpha(0).withDelay(ms).withTime(300).then([weak] {
      if (auto g2 = weak.lock()) g2->removeSelf();
    }));
  }));
  return g;
}

}  // namespace chart
