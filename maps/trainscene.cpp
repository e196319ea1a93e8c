/*
 * Draws a paged picker of characters and opens the writing game with the one that is tapped.
 * createScene builds in a fixed order, because later parts are measured against earlier ones:
 * title and selector, tab bar, pages, figures, then the spreading of the rows. Arrows, tabs,
 * swipes and drags all end in changePage, which holds busy_ until its slide is over and keeps
 * selector, tabs, title, colours and figures in step. PracticePicker does the shared work, with
 * older_ choosing between two looks, and TrainScene adds the reward on entry. A page change cut
 * off halfway is completed by settlePages at the next entry.
 */
#include "maps/trainscene.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/native/device.h"
#include "engine/scene/scene_params.h"
#include "foundation/checked_number.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/entry.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/texts.h"
#include "foundation/sound_player.h"
#include "foundation/xml_loader.h"
#include "modules/common/layout.h"
#include "ui/common.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/common/touch.h"
#include "modules/script/utf8.h"
#include "modules/common/vutils.h"
#include "progress/progress.h"
#include "modules/common/vutils_minigame.h"
#include "sprites/consonant_sheets.h"
#include "ui/game_ui.h"
#include "ui/vbackground.h"

namespace maps {

namespace {

using engine::kit;

// Both ends are included, so span(3585, 3602) gives 18 codes; a start above the end gives an empty
// list.
std::vector<long> span(long from, long to) {
  std::vector<long> v;
  for (long c = from; c <= to; ++c) v.push_back(c);
  return v;
}

// The first list is taken by value, so the caller's own list is not changed by the append.
std::vector<long> join(std::vector<long> a, const std::vector<long>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The Thai digits one to nine, then zero; the Arabic ones the same.
std::vector<long> thaiDigits() { return join(span(3665, 3673), {3664}); }
std::vector<long> arabicDigits() { return join(span(49, 57), {48}); }

engine::Color colorOf(const std::string& hex, double alpha = 1) { return ConvHexColorRGBA(hex, alpha); }

// The vowel records, read once for the run; none when the file is missing
// or broken (said in the log), and the vowel eggs are then blank.
const std::vector<XmlRecord>& vowelRecords() {
  static const std::vector<XmlRecord> list = vutils::loadRecords("vowels.xml", "vowel");
  return list;
}

// A missing, empty or unreadable value gives def. strtod stops at the first character it cannot
// use, so "3px" still counts as 3.
double numberOr(const XmlRecord& r, const char* key, double def) {
  const auto t = r.text(key);
  if (!t || t->empty()) return def;
  char* end = nullptr;
  const double v = std::strtod(t->c_str(), &end);
  return end == t->c_str() ? def : v;
}

}  // namespace

// The two page starts of each group must agree with the page lists before it, because a tab jumps
// straight to that number. On phones three consonant pages put the vowels at 4, and two vowel
// pages put the tone marks at 6; on tablets two and one pages give 3 and 4. A group whose second
// list is empty counts as one page in the tablet numbers.
std::vector<PickerGroup> TrainGroups() {
  // The code points 3620 and 3622 (ฤ and ฦ) are left out. The phone pages hold 18, 18 and 8
  // letters, the tablet pages 32 and 12, so both layouts show the same 44.
  const auto consonants1 = span(3585, 3602), consonants2 = join(span(3603, 3619), {3621}),
             consonants3 = span(3623, 3630);
  auto group = [](int id, TextPair titles, const char* bg, const char* egg, int first, int first2,
                  std::vector<std::vector<long>> pages, std::vector<std::vector<long>> pages2, double yShift) {
    PickerGroup g;
    g.id = id, g.titles = titles, g.bgColor = bg, g.eggColor = egg;
    g.pageStartIndex = first, g.pageStartIndex2 = first2;
    g.characters = std::move(pages), g.characters2 = std::move(pages2);
    g.yShift = yShift;
    return g;
  };
  std::vector<PickerGroup> g;
  g.push_back(group(1, {"พยัญชนะไทย", "Consonants"}, "72bcf1", "blue", 1, 1, {consonants1, consonants2, consonants3},
                    {span(3585, 3616), join(join(span(3617, 3619), {3621}), consonants3)}, 0));
  // The items of the vowel and tone groups are positions in the vowel records, counted from 1, not
  // code points; the tone marks are records 33 to 36 of the same list.
  g.push_back(group(2, {"สระไทย", "Vowels"}, "f9a54b", "orange", 4, 3, {span(1, 18), span(19, 32)}, {span(1, 32)}, 28));
  g.push_back(group(3, {"วรรณยุกต์ไทย", "Tone Marks"}, "af83c4", "purple", 6, 4, {span(33, 36)}, {}, 28));
  g.push_back(group(4, {"ตัวเลขไทย", "Numbers"}, "f1a3cd", "pink", 7, 5, {thaiDigits()}, {}, 0));
  g.push_back(group(5, {"ตัวเลขอารบิก", "Arabic Numbers"}, "9dcd58", "green", 8, 6, {arabicDigits()}, {}, 28));
  g[4].font = "Arial Rounded MT", g[4].fontSize = 84;
  g[1].vowelEggs = g[2].vowelEggs = true;
  return g;
}

void PickerPage::disable() {
  for (auto& e : eggs) e->button->disable(true);
}

void PickerPage::enable() {
  for (auto& e : eggs) e->button->enable();
}

// Relies on the ids running 1, 2, 3 in list order: the group with id 2 must be at groups_[1]. Tabs
// and titles are looked up the same way, so a gap in the ids would break them too.
const PickerGroup& PracticePicker::groupOf(const PickerPage& p) const {
  return groups_[static_cast<std::size_t>(p.index - 1)];
}

namespace {

// A character in its egg, eggW x eggH centred on the text's parent's
// origin: at scale s and (x, y), but its drawn pixels (the marks above and
// below the line included) smaller where they are wider or taller than the
// egg less its margins, and moved in from an edge they would cross.
constexpr double kEggMarginX = 0.1, kEggMarginY = 0.06;  // of the egg's width and height, on each side
void fitInEgg(engine::Text& t, double eggW, double eggH, double s, double x, double y) {
  ui::FitInkInBox(t, eggW, eggH, s, x, y, kEggMarginX * eggW, kEggMarginY * eggH);
}

}  // namespace

// For a vowel egg the item is a record number and the text comes from the record; otherwise it is
// a code point turned into UTF-8. The picture may fail to load, and the egg then consists of its
// character alone.
std::shared_ptr<PickerEgg> PracticePicker::createEgg(const PickerGroup& g, long item, double scale) {
  auto egg = std::make_shared<PickerEgg>();
  egg->letterId = item;
  egg->isVowel = g.vowelEggs;
  egg->body = engine::Group::make();
  egg->background = engine::Image::make("images/egg-" + g.eggColor + ".png");
  if (egg->background) {
    egg->background->setAlpha(0.8);
    egg->body->insert(egg->background);
  }
  if (egg->isVowel) {
    const auto& list = vowelRecords();
    // Items count from 1 and the vector from 0. An item beyond the list gets no record and leaves
    // the egg blank.
    const XmlRecord* rec = item >= 1 && item <= static_cast<long>(list.size()) ? &list[static_cast<std::size_t>(item - 1)] : nullptr;
    egg->letterStr = rec ? rec->textOr("text", "") : "";
    egg->text = engine::Text::make(egg->letterStr, std::string(PRIMARY_FONT), 140);
    // Texts of fewer than four characters are drawn at 0.6, longer ones at 0.5. The record's own
    // shifts are added to the base position (2, -7), and 96 x 120 serves as the egg's size when
    // its picture did not load.
    fitInEgg(*egg->text, egg->background ? egg->background->width() : 96, egg->background ? egg->background->height() : 120,
             GetLength(egg->letterStr) < 4 ? 0.6 : 0.5, 2 + (rec ? numberOr(*rec, "xShift", 0) : 0),
             (rec ? numberOr(*rec, "yShift", 0) : 0) - 7);
  } else {
    egg->letterStr = CodeToUTF8(item);
    const bool ownFont = !g.font.empty();
    egg->text = engine::Text::make(egg->letterStr, ownFont ? g.font : std::string(PRIMARY_FONT), g.fontSize);
    egg->text->setPosition(2, ownFont ? -5 : -10);
    // The character keeps inside its egg (the brand font draws large), its
    // tail below the line too (ญ ฎ ฏ ฐ).
    if (egg->background) {
      // The first limit of 1 keeps small characters from being enlarged. In an egg 96 wide a text
      // 168 wide gets (96 - 12) / 168 = 0.5; fitInEgg may then shrink it further by its drawn
      // pixels.
      const double k = std::min({1.0, (egg->background->width() - 12) / egg->text->width(),
                                 1.5 * egg->background->height() / egg->text->height()});
      fitInEgg(*egg->text, egg->background->width(), egg->background->height(), k, 2, ownFont ? -5 : -10);
    }
  }
  egg->text->setFillColor(1, 1, 1);
  egg->body->insert(egg->text);

  ui::ButtonOptions o;
  o.body = egg->body;
  o.downForce = 3;
  o.delaySec = 0;  // the first tap of a visit wins through disabled_
  // The egg owns the button and the button holds this handler, so a shared pointer captured here
  // would keep the egg alive for ever. The raw pointer stays good while the page holds the egg.
  PickerEgg* raw = egg.get();
  o.onRelease = [this, raw](ui::ButtonEvent&) { onEggPress(*raw); };
  o.onSwipe = [this](ui::ButtonEvent& e) {
    if (e.direction == "left") nextPage();
    else if (e.direction == "right") previousPage();
  };
  // The background must exist by now; createScene makes it before the pages.
  if (!older_ && background_) o.scrollView = background_;
  egg->button = ui::vbutton::New(o);
  egg->button->setXScale(scale), egg->button->setYScale(scale);
  egg->button->name = "egg-" + std::to_string(item);
  return egg;
}

// number runs through all groups and is the page's place in the selector, while index is the id of
// the group it belongs to. Colour changes and tab focus depend on the second, sliding on the
// first.
PickerPage PracticePicker::createPage(const PickerGroup& g, const std::vector<long>& items, int number, double scale) {
  PickerPage p;
  p.number = number;
  p.index = g.id;
  p.color = g.bgColor;
  p.view = engine::Group::make();
  p.view->name = "page" + std::to_string(number);
  std::vector<std::shared_ptr<engine::DisplayObject>> buttons;
  for (long item : items) {
    auto egg = createEgg(g, item, scale);
    p.view->insert(egg->button);
    buttons.push_back(egg->button);
    p.eggs.push_back(std::move(egg));
  }
  // The cells shrink with the eggs, as the arranging works in the view's own units: at scale 0.5 a
  // cell is 53.5 x 59.5 with 6 between cells.
  ArrangeOptions ao;
  ao.xStart = 0, ao.yStart = 0;
  ao.width = 107 * scale, ao.height = 119 * scale;
  ao.spacing = 12 * scale;
  ao.columns = tablet_ ? 8 : 6;
  AutoArrangeObjects(buttons, ao);
  return p;
}

void PracticePicker::createScene(engine::OldSceneEvent&) {
  auto& v = *view();
  auto& rt = engine::rt();
  const double W = rt.contentWidth(), H = rt.contentHeight();
  const auto vis = ui::VisibleArea();
  const double visW = vis.right - vis.left;
  tablet_ = engine::screenClassOf(static_cast<int>(W), static_cast<int>(H)) == engine::ScreenClass::Tablet;
  // groups() is virtual, so it is asked here and not in the base constructor, where the derived
  // scene's list could not be reached yet.
  groups_ = groups();
  pages_.clear();
  tabs_.clear();
  current_ = focused_ = 1;
  busy_ = disabled_ = false;
  titleLanguage_ = Global().settings.lang();
  const double r = (vis.bottom - vis.top) / H;
  // The layout is drawn for a screen as wide as a full page of eggs (6
  // columns, 8 on tablets): narrower ones take all of it smaller, and a wide
  // screen larger than the phone takes it larger, as the menu does.
  const int columns = tablet_ ? 8 : 6;
  // A full phone row takes 6 * 107 + 5 * 12 = 702 px and a tablet row 8 * 107 + 7 * 12 = 940. A
  // visible width of 351 therefore gives a phone 0.5, and a wide screen is enlarged no further
  // than its row still fits.
  const double fit = std::min(std::max(1.0, ui::FrameScale()), visW / (columns * 107.0 + (columns - 1) * 12.0));
  layoutScale_ = r * fit;

  background_ = engine::newRect(v, 0, 0, W, H);
  background_->name = "trainBackground";
  background_->setAnchor(0, 0);
  background_->setFillColor(colorOf(groups_[0].bgColor));
  // The older look waits for a recognised swipe; the other one follows the finger itself, so
  // onSceneTouch can turn the page before the finger lifts.
  if (older_) {
    SwipeOptions so;
    so.onSwipeRight = [this] { previousPage(); };
    so.onSwipeLeft = [this] { nextPage(); };
    AddSwipeSupport(*background_, so);
  } else {
    background_->onTouch([this](engine::TouchEvent& e) { return onSceneTouch(e); });
  }

  // The picture may be missing, so backdrop_ is tested wherever it is used; without it the rows
  // keep their arranged spacing.
  backdrop_ = engine::Image::make("images/practice-bg.png");
  if (backdrop_) {
    backdrop_->name = "trainBackdrop";
    backdrop_->setAlpha(0.5);
    backdrop_->setPosition(W / 2, H / 2);
    const double s = (tablet_ ? 1.11 * W : W) / backdrop_->width();
    backdrop_->setXScale(s), backdrop_->setYScale(s);
    v.insert(backdrop_);
  }

  // Title: a front text over its shadow.
  titleGroup_ = engine::Group::make();
  titleGroup_->name = "trainTitle";
  v.insert(titleGroup_);
  const bool thai = titleLanguage_ == Language::Thai;
  const std::string font = older_ ? SECONARY_FONT() : (thai ? TAVRIN_FONT() : std::string(ENGLISH_FONT));
  const double size = older_ ? 86 : (thai ? 86 : 64);
  titleShadow_ = NewText(std::string(Tx(groups_[0].titles, titleLanguage_)), font, size);
  title_ = NewText(std::string(Tx(groups_[0].titles, titleLanguage_)), font, size);
  titleShadow_->setPosition(3, 3);
  titleGroup_->insert(titleShadow_);
  titleGroup_->insert(title_);
  // Sets text and colours, but the position waits: setTitle lays the title out once the selector
  // exists, and the selector is made below.
  setTitle(groups_[0]);

  // Page selector.
  int count = 0;
  for (const auto& g : groups_) count += static_cast<int>(g.pagesFor(tablet_).size());
  ui::OptionOptions so;
  so.defaultImage = "images/buttons/forward-arrow-large.png";
  so.pageNums = count;
  so.font = older_ ? SECONARY_FONT() : std::string(ENGLISH_FONT);
  so.fontSize = older_ ? 64 : 44;
  // The arrows keep clear of the widest caption.
  const double captionW = engine::Text::make(std::to_string(count) + "/" + std::to_string(count), so.font, so.fontSize)->width();
  // The 48 and 16 are added to the caption's width, with 120 as the least: a caption 40 wide stays
  // at 120, one 70 wide gives 134.
  so.width = std::max(120.0, captionW + 48 + 16);
  so.xShift = 2;
  so.yShift = older_ ? 2 : (device().isApple ? 2 : -1);
  // An arrow passes no direction, so changePage works it out from the two page numbers.
  so.listener = [this](ui::OptionEvent& e) { changePage(e.index); };
  selector_ = ui::voption::New(so);
  selector_->name = "pageSelector";
  if (selector_->background) selector_->background->setVisible(false);
  v.insert(selector_);
  selector_->setXScale(0.9 * layoutScale_), selector_->setYScale(0.9 * layoutScale_);
  {
    const double topGap = older_ ? 50 : 80, rightGap = older_ ? (tablet_ ? 10 : 32) : 10;
    // Measured after scaling, so that the shift brings the drawn right and top edges, not the
    // anchor, to their places.
    auto b = selector_->contentBounds();
    selector_->translate(vis.right - rightGap * fit - b.xMax, ui::SafeArea().top + topGap * layoutScale_ - b.yMin);
  }

  createMenuGroup();

  // The pages.
  const double eggScale = layoutScale_;
  // Counts on across the groups, which makes page n the entry n - 1 of pages_, as changePage
  // expects.
  int number = 0;
  for (const auto& g : groups_) {
    for (const auto& items : g.pagesFor(tablet_)) {
      PickerPage p = createPage(g, items, ++number, eggScale);
      v.insert(p.view);
      pages_.push_back(std::move(p));
    }
  }
  // Must come before the title's lower edge is read, because the eggs are kept below it.
  layoutTitle();
  const double titleBottom = titleGroup_->contentBounds().yMax;
  double eggsTop = H;
  for (auto& p : pages_) {
    const auto& g = groupOf(p);
    // Scaled before it is measured; the bounds below would otherwise be those of the larger view.
    p.view->setXScale(0.95), p.view->setYScale(0.95);
    const auto b = p.view->contentBounds();
    // On a phone with scale 0.5, a shift of 28, and no top offset or notch this is (100 + 28) *
    // 0.5 = 64. If title and selector end at 70, the floor is 70 + 4 + 14 = 88 and the larger
    // value wins.
    const double top = ((tablet_ ? 110 : 100) + ContentBounds().top / 2 + g.yShift) * layoutScale_ + ui::NotchBand();
    // Never under the title or the selector.
    const double floor = std::max(titleBottom, selector_->contentBounds().yMax) + 8 * layoutScale_ + g.yShift * layoutScale_;
    // The resting place is remembered because every slide ends there, and both changePage and
    // settlePages put a page back to it.
    p.restX = p.view->x() + W / 2 - (b.xMin + b.xMax) / 2;
    p.restY = p.view->y() + std::max(top, floor) - b.yMin;
    eggsTop = std::min(eggsTop, std::max(top, floor));
    p.view->setPosition(p.restX, p.restY);
    p.view->setVisible(p.number == 1);
  }
  // The light panel (inset 12 px in its picture) begins just above the eggs:
  // centred on a phone it began under their first row.
  if (backdrop_) {
    const double panelTop = backdrop_->contentBounds().yMin + 12 * backdrop_->yScale();
    const double wanted = eggsTop - 10 * layoutScale_;
    // Moves the panel up when it would begin too low; a panel that already begins higher is left
    // where it is.
    if (panelTop > wanted) backdrop_->translate(0, wanted - panelTop);
  }

  createFriends();
  // The bar's final place has to be known before spreadRows, which ends the rows above it. toFront
  // then draws the bar over pages and figures added after it.
  keepMenuClearOfFriends();
  if (backdrop_) spreadRows(eggsTop);
  menuGroup_->toFront();
  focusTab(1, false);
  selector_->setIndex(1);
}

// The rows of every page spread down the light panel: the first row stays
// where it begins, the last of a full page ends as far above the panel's
// bottom (inset 24 px in its picture with its shadow) as the first begins
// below its top, and above the tab bar, the rows evenly between, never
// closer than arranged.
void PracticePicker::spreadRows(double eggsTop) {
  const double panelTop = backdrop_->contentBounds().yMin + 12 * backdrop_->yScale();
  const double panelBottom = backdrop_->contentBounds().yMax - 24 * backdrop_->yScale();
  std::size_t fullRows = 0;
  std::vector<std::vector<double>> rowsOf;  // each page's distinct row positions, in its view
  for (const auto& p : pages_) {
    std::vector<double> rows;
    // Rows are recognised by the buttons' y; positions less than 1 px apart count as one row, so
    // rounding does not split a row.
    for (const auto& egg : p.eggs)
      if (std::none_of(rows.begin(), rows.end(), [&](double y) { return std::abs(y - egg->button->y()) < 1; }))
        rows.push_back(egg->button->y());
    std::sort(rows.begin(), rows.end());
    // The page with the most rows sets the pitch for the others, so a shorter page keeps the same
    // spacing and leaves its lower part empty. With a single row everywhere there is nothing to
    // spread.
    fullRows = std::max(fullRows, rows.size());
    rowsOf.push_back(std::move(rows));
  }
  if (fullRows < 2) return;
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    auto& p = pages_[i];
    const auto& rows = rowsOf[i];
    if (rows.size() < 2 || p.eggs.empty()) continue;
    // Button positions are in the view's units and the panel's edges in screen pixels; multiplying
    // by k goes to the screen, dividing by it goes back.
    const double k = p.view->yScale();
    const double arranged = (rows[1] - rows[0]) * k;
    const auto& first = *p.eggs[0];
    // The picture gives the egg's true height, since a character's box may reach beyond it.
    const auto b = first.background ? first.background->contentBounds() : first.button->contentBounds();
    const double eggH = b.yMax - b.yMin;
    // Above the tab bar where the panel reaches under it (the tablet's).
    const double bottom = std::min(panelBottom - std::max(0.0, eggsTop - panelTop),
                                   menuGroup_->contentBounds().yMin - 10 * layoutScale_);
    // From where this page's first row begins (a group's pages may begin lower).
    const double pitch = std::max(arranged, (bottom - b.yMin - eggH) / static_cast<double>(fullRows - 1));
    // With the first row at 100, eggs 80 high, a bottom of 380 and three full rows the pitch is
    // (380 - 100 - 80) / 2 = 100. Counting from rows[0] leaves the first row in place.
    for (auto& egg : p.eggs) {
      const auto at = std::find_if(rows.begin(), rows.end(), [&](double y) { return std::abs(y - egg->button->y()) < 1; });
      egg->button->setY(rows[0] + static_cast<double>(at - rows.begin()) * pitch / k);
    }
  }
}

// Changes both texts together, so the shadow cannot show another title than the front.
void PracticePicker::setTitle(const PickerGroup& g) {
  const std::string text(Tx(g.titles, titleLanguage_));
  title_->setText(text);
  titleShadow_->setText(text);
  title_->setFillColor(1, 1, 1);
  // The tablet's shadow is a faint white for every group; the phone's takes the group's colour and
  // so has to be set again with each title.
  if (tablet_) titleShadow_->setFillColor(1, 1, 1, 1), titleShadow_->setAlpha(0.2);
  else titleShadow_->setFillColor(colorOf(g.bgColor)), titleShadow_->setAlpha(0.4);
  // A new text has a new width, so it must be fitted between back button and selector again.
  if (titleGroup_ && selector_) layoutTitle();
}

void PracticePicker::layoutTitle() {
  const auto vis = ui::VisibleArea();
  const double W = engine::rt().contentWidth();
  // Starts from the full scale each time; otherwise a title shrunk for a long text would stay
  // small for the next, shorter one.
  titleGroup_->setXScale(layoutScale_), titleGroup_->setYScale(layoutScale_);
  // Below the tall phone's notch band, as the selector and the eggs.
  const double centreY = ui::SafeArea().top + (tablet_ ? 60 : 80) * layoutScale_;
  auto b = titleGroup_->contentBounds();
  titleGroup_->translate(W / 2 - (b.xMin + b.xMax) / 2, centreY - (b.yMin + b.yMax) / 2);
  // Where it would reach the selector the title moves left, and shrinks
  // when it must, ending 8 px before it; it begins 8 px after the back
  // button at the top-left corner (or the visible area's edge).
  const double limit = selector_->contentBounds().xMin - 8;
  double left = vis.left + 8;
  if (const auto& back = Global().backBtnGroup; back && !back->isRemoved()) {
    const auto bb = back->contentBounds();
    if (!bb.empty) left = std::max(left, bb.xMax + 8);
  }
  b = titleGroup_->contentBounds();
  if (b.xMax <= limit && b.xMin >= left) return keepTitleOnScreen();
  // From 60 to 360 there is room for 300, so a title 400 wide at scale 0.5 goes to 0.375. Where no
  // room is left the size stays and the title is just moved.
  const double room = limit - left;
  if (room > 0 && b.width() > room) {
    const double s = titleGroup_->xScale() * room / b.width();
    titleGroup_->setXScale(s), titleGroup_->setYScale(s);
  }
  b = titleGroup_->contentBounds();
  // An overlap with the selector is corrected first; the left edge counts when the right one is
  // clear. The shrink changed the height too, so the title is centred again vertically.
  const double dx = b.xMax > limit ? limit - b.xMax : left - b.xMin;
  titleGroup_->translate(dx, centreY - (b.yMin + b.yMax) / 2);
  keepTitleOnScreen();
}

void PracticePicker::keepTitleOnScreen() {
  // Its marks above the line stay inside the visible area.
  const auto b = titleGroup_->contentBounds();
  const double top = ui::SafeArea().top + 4;
  if (b.yMin < top) titleGroup_->translate(0, top - b.yMin);
}

// Builds the tabs, lays them out in one or two rows and scales the whole bar to the width. Widths
// are worked out unscaled, around the group's origin, and the scale is applied to the group at the
// end.
void PracticePicker::createMenuGroup() {
  const auto vis = ui::VisibleArea();
  const double W = engine::rt().contentWidth();
  menuGroup_ = engine::Group::make();
  menuGroup_->name = "trainMenu";
  view()->insert(menuGroup_);
  menuBg_ = engine::RoundedRect::make(10, 10, 10);
  menuGroup_->insert(menuBg_);
  double rowH = 0;
  std::vector<double> slots;  // each tab's cell width
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    PickerTab t;
    t.index = groups_[i].id;
    t.pageStartIndex = groups_[i].firstPage(tablet_);
    t.text = NewText(tabLabel(t.index), older_ ? SECONARY_FONT() : TAVRIN_FONT(), older_ ? 42 : 38);
    t.text->setFillColor(1, 1, 1);
    t.text->setAlpha(older_ ? 0.6 : 0.8);
    t.text->name = "tab" + std::to_string(t.index);
    // A focused tab grows to 1.3 times its size: each cell leaves room for that.
    slots.push_back(std::max(older_ ? 150.0 : 0.0, t.text->width() * 1.3));
    rowH = std::max(rowH, t.text->height());
    // Copied by value for the handler, since the tab itself is moved into tabs_ below.
    const int group = t.index;
    t.text->onTouch([this, group](engine::TouchEvent& e) {
      // Each phase returns true, so a touch that lands on a tab counts as handled there. A release
      // during a page change does nothing.
      if (e.phase != engine::TouchPhase::Ended || busy_) return true;
      const int target = tabs_[static_cast<std::size_t>(group - 1)].pageStartIndex;
      // The direction is given outright, so a tab far to the right slides forward even from page 1
      // to the last page, where changePage would choose "back" by itself.
      if (target != current_) changePage(target, target > current_ ? "next" : "back");
      return true;
    });
    menuGroup_->insert(t.text);
    tabs_.push_back(std::move(t));
  }
  const double gap = older_ ? 20 : 40;
  // Lays the tabs out in rows (the first rows one longer); returns the widest row.
  auto arrange = [&](std::size_t rows) {
    // Rounds up: five tabs in two rows give three and two.
    const std::size_t n = tabs_.size(), perRow = (n + rows - 1) / rows;
    double widest = 0;
    for (std::size_t first = 0, row = 0; first < n; first += perRow, ++row) {
      const std::size_t last = std::min(n, first + perRow);
      // Starting at minus one gap leaves gaps between the cells and none after the last: cells of
      // 100 and 120 with a gap of 40 make 260.
      double w = -gap;
      for (std::size_t i = first; i < last; ++i) w += slots[i] + gap;
      widest = std::max(widest, w);
      double x = -w / 2;
      // The rows stand evenly around 0: two rows 30 high lie at -17 and 17, one row at 0.
      const double y = (static_cast<double>(row) - (static_cast<double>(rows) - 1) / 2) * (rowH + 4);
      for (std::size_t i = first; i < last; ++i) {
        tabs_[i].text->setPosition(x + slots[i] / 2, y);
        x += slots[i] + gap;
      }
    }
    return widest;
  };
  const double design = 0.9 * layoutScale_;
  // Narrow screens: the bar fits in 95 % of the visible width; where one row
  // would be drawn at less than 85 % of its size the tabs take two rows.
  const double most = 0.95 * (vis.right - vis.left);
  std::size_t rows = 1;
  double rowW = arrange(rows);
  // Example: 400 px available for a row of 600 gives 400 / 652 = 0.61, below 0.85 * 0.9 = 0.765 at
  // layout scale 1, so two rows are taken. arrange also places the tabs, so its last call decides
  // where they stand.
  if (most / (rowW + 52) < 0.85 * design) rowW = arrange(rows = 2);
  const double s = std::min(design, most / (rowW + 52));
  const double barRows = static_cast<double>(rows) * rowH + static_cast<double>(rows - 1) * 4;
  menuBg_->setWidth(rowW + (tablet_ ? 52 : 48));
  menuBg_->setHeight(barRows + 6);
  menuBg_->setPosition(0, 0);
  // The tablet's bar keeps this dark tint for all groups; the phone's follows the group's colour,
  // which is why later colour changes touch the bar on phones alone.
  if (tablet_) menuBg_->setFillColor(0, 0, 0, 1), menuBg_->setAlpha(0.07);
  else menuBg_->setFillColor(colorOf(groups_[0].bgColor)), menuBg_->setAlpha(0.4);
  menuGroup_->setXScale(s), menuGroup_->setYScale(s);
  const double barH = (barRows + 6) * s;
  // The position is the bar's centre. A drawn height of 40 at layout scale 1 puts it 60 above the
  // visible bottom on a phone, so the lower edge ends 40 above it.
  menuGroup_->setPosition(W / 2, vis.bottom - (barH + 20 * layoutScale_) + (tablet_ ? 10 : 0));
}

void PracticePicker::keepMenuClearOfFriends() {
  // Where the bar reaches into the figures' corners it stands above them.
  const auto bar = menuGroup_->contentBounds();
  double top = bar.yMax;
  for (auto& f : friends_) {
    if (!f) continue;
    const auto fb = f->contentBounds();
    // Overlapping in both directions counts; the highest top among such figures wins, so one move
    // clears both. A figure that failed to load is skipped.
    if (fb.xMax > bar.xMin && fb.xMin < bar.xMax && fb.yMin < bar.yMax) top = std::min(top, fb.yMin);
  }
  if (top < bar.yMax) menuGroup_->translate(0, top - 6 - bar.yMax);
}

// Scales are taken relative to the tab's own base scale. Without animation the values are set at
// once, as the first layout and settlePages need.
void PracticePicker::focusTab(int group, bool animated) {
  focused_ = group;
  const double unfocused = older_ ? 0.6 : 0.7;
  for (auto& t : tabs_) {
    auto& txt = t.text;
    const double base = t.scale;
    if (t.index == group) {
      if (animated) kit().to(txt, engine::TweenParams{}.alpha(1).xScale(1.3 * base).yScale(1.3 * base).withTime(300));
      else txt->setAlpha(1), txt->setXScale(1.2 * base), txt->setYScale(1.2 * base);
    } else {
      if (txt->alpha() == 1 && txt->xScale() == base) continue;
      if (animated) kit().to(txt, engine::TweenParams{}.alpha(unfocused).xScale(base).yScale(base).withTime(300));
      else txt->setAlpha(unfocused), txt->setXScale(base), txt->setYScale(base);
    }
  }
}

// Makes the two figures at the bottom corners. One whose sheet gives no sprite stays null, and the
// code that moves or swaps figures tests for that.
void PracticePicker::createFriends() {
  const auto& d = sprites::zozuzadegang();
  // Frames run from 1 to 6, so the zeros exclude nothing on the first draw.
  const auto f = getRandomIndex(0, 0);
  for (int side = 0; side < 2; ++side) {
    auto s = spriteHelper::newSpriteFromSheet(d.image(), d.getSheet());
    if (!s) continue;
    s->name = side == 0 ? "friendLeft" : "friendRight";
    view()->insert(s);
    friends_[static_cast<std::size_t>(side)] = s;
    frames_[static_cast<std::size_t>(side)] = f[static_cast<std::size_t>(side)];
    if (s->sprite) s->sprite->setFrame(f[static_cast<std::size_t>(side)]);
    // The figures are drawn 256 px; they stand at 0.4 of that where a full
    // page of eggs fits.
    double sc = layoutScale_ * 0.4 * (older_ || ui::IsWideScreen() ? 1 : 0.9);
    // The negative horizontal scale mirrors the left figure.
    s->setXScale(side == 0 ? -sc : sc), s->setYScale(sc);
    placeFriend(side);
  }
}

// Works from the bounds drawn at this moment, so it has to run again after a new frame, whose
// bounds may differ.
void PracticePicker::placeFriend(int side) {
  auto& s = friends_[static_cast<std::size_t>(side)];
  if (!s) return;
  const auto vis = ui::VisibleArea();
  const double edge = 10 * layoutScale_, bottom = (older_ ? 2 : 10) * layoutScale_;
  const auto b = s->contentBounds();
  const double dx = side == 0 ? vis.left + edge - b.xMin : vis.right - edge - b.xMax;
  s->translate(dx, vis.bottom - bottom - b.yMax);
}

// Draws two different frames, neither of them a nor b. Of six frames at least four stay free, so
// the loop can end: with 2 and 5 excluded it picks two of 1, 3, 4 and 6.
std::array<int, 2> PracticePicker::getRandomIndex(int a, int b) const {
  int x = 0, y = 0;
  do {
    x = RandomInt(1, 6);
    y = RandomInt(1, 6);
  } while (x == y || x == a || x == b || y == a || y == b);
  return {x, y};
}

void PracticePicker::swapFriend(int side, int frame) {
  auto s = friends_[static_cast<std::size_t>(side)];
  if (!s) return;
  // Recorded at once, before the fade ends, so that a later draw excludes the frame on its way in.
  frames_[static_cast<std::size_t>(side)] = frame;
  // The frame changes while the figure is invisible, and the figure is placed anew before it fades
  // in. Capturing s keeps it alive for the callback.
  kit().to(s, engine::TweenParams{}.alpha(0).withTime(400).withEasing(engine::easing::outExpo).then([this, s, side, frame] {
    if (s->sprite) s->sprite->setFrame(frame);
    placeFriend(side);
    kit().to(s, engine::TweenParams{}.alpha(1).withTime(400).withEasing(engine::easing::outExpo));
  }));
}

// Wraps around: from page 8 of 8 it goes to page 1 and still slides forward because the direction
// is passed along. previousPage mirrors this at the other end.
void PracticePicker::nextPage() { changePage(current_ >= pageCount() ? 1 : current_ + 1, "next"); }

void PracticePicker::previousPage() { changePage(current_ <= 1 ? pageCount() : current_ - 1, "back"); }

void PracticePicker::changePage(int target, const std::string& direction) {
  // A request during a running change is dropped, not queued, as is one for the current page or
  // outside the range.
  if (busy_ || target == current_ || target < 1 || target > pageCount()) return;
  std::string dir = direction;
  if (dir.empty()) {
    dir = target > current_ ? "next" : "back";
    const int last = pageCount();
    // With more than two pages a step between the ends counts as wrapping: of eight pages 1 to 8
    // slides back and 8 to 1 slides on. With two pages the plain comparison stands, since each
    // step joins the ends.
    if (last > 2 && current_ == 1 && target == last) dir = "back";
    if (last > 2 && current_ == last && target == 1) dir = "next";
  }
  PickerPage& cur = pages_[static_cast<std::size_t>(current_ - 1)];
  PickerPage& tgt = pages_[static_cast<std::size_t>(target - 1)];
  selector_->disable();
  cur.disable();
  selector_->setIndex(target);
  busy_ = true;
  // current_ keeps the old page until the slide ends; this holds the goal, so that settlePages can
  // finish a change whose end callback did not run.
  changingTo_ = target;

  const auto vis = ui::VisibleArea();
  const double delay = older_ ? 0 : 33, ms = older_ ? 800 : 799;
  const auto ease = engine::easing::inOutExpo;
  const bool next = dir == "next";
  const double curW = cur.view->contentWidth(), tgtW = tgt.view->contentWidth();
  const int targetNumber = target;
  // Pointers into pages_ hold through the slide, because the vector is filled in createScene and
  // emptied in destroyScene, not during a change.
  PickerPage* curP = &cur;
  PickerPage* tgtP = &tgt;
  kit().to(cur.view, engine::TweenParams{}
                         .x(next ? vis.left - curW : vis.right)
                         .alpha(0)
                         .withDelay(delay)
                         .withTime(ms)
                         .withEasing(ease)
                         .then([this, curP, tgtP, targetNumber] {
                           // Hidden first, then put back at rest with full alpha, so the page is
                           // ready for its next turn without flashing up. The new page takes
                           // touches and busy_ falls here, not earlier.
                           curP->view->setVisible(false);
                           curP->view->setPosition(curP->restX, curP->restY);
                           curP->view->setAlpha(1);
                           current_ = targetNumber;
                           tgtP->enable();
                           selector_->enable();
                           busy_ = false;
                         }));
  // Waits just outside the edge opposite to the leaving page's way out and comes in invisible; its
  // eggs stay disabled until the slide is over.
  tgt.view->setPosition(next ? vis.right : vis.left - tgtW, tgt.restY);
  tgt.view->setAlpha(0);
  tgt.view->setVisible(true);
  tgt.disable();
  kit().to(tgt.view, engine::TweenParams{}.x(tgt.restX).alpha(1).withDelay(delay).withTime(ms).withEasing(ease));

  // Pages of one group share colour, title, figures and tab, so a change within a group ends here.
  // In the shown group lists each group has its own colour, so both tests agree.
  const bool groupChange = older_ ? cur.color != tgt.color : cur.index != tgt.index;
  if (!groupChange) return;
  const auto from = ConvHexColor(cur.color), to = ConvHexColor(tgt.color);
  ui::colortransition::colorTransition(background_, from, to, 800, 0, ease);
  if (!tablet_) ui::colortransition::colorTransition(menuBg_, from, to, 800, 0, ease);
  // The present frames are excluded, so both figures visibly change.
  const auto f = getRandomIndex(frames_[0], frames_[1]);
  swapFriend(0, f[0]);
  swapFriend(1, f[1]);
  const int group = tgt.index;
  const double s0 = titleGroup_->xScale();
  // Runs when the old title has faded out, so the new text is not seen appearing. setTitle fits
  // the title again, hence the scale is read after it; the text then narrows from 1.2 times that
  // width.
  auto in = [this, group, delay] {
    setTitle(groups_[static_cast<std::size_t>(group - 1)]);
    const double s = titleGroup_->xScale();
    titleGroup_->setXScale(older_ ? s : s * 1.2);
    kit().to(titleGroup_,
             engine::TweenParams{}.alpha(1).xScale(s).withDelay(delay).withTime(350).withEasing(engine::easing::outExpo));
  };
  engine::TweenParams out = engine::TweenParams{}.alpha(0).withDelay(delay).withTime(350).withEasing(engine::easing::outExpo);
  if (!older_) out.xScale(s0 * 1.2);
  kit().to(titleGroup_, out.then(in));
  focusTab(group, true);
}

bool PracticePicker::onSceneTouch(engine::TouchEvent& e) {
  if (e.phase == engine::TouchPhase::Began) {
    touching_ = true;
    touchX_ = e.x, touchY_ = e.y;
  } else if (e.phase == engine::TouchPhase::Moved && touching_) {
    // A drag turns the page after 30 px sideways with at most 20 px of vertical drift: from x 200
    // to 232 goes to the previous page. Further moves during the slide are refused by changePage
    // through busy_.
    if (std::abs(e.y - touchY_) <= 20) {
      if (e.x - touchX_ >= 30) previousPage();
      else if (touchX_ - e.x >= 30) nextPage();
    }
  } else {
    touching_ = false;
  }
  return true;
}

// The first tap locks the eggs, so two quick taps cannot open the game twice; enterCommon lifts
// the lock. A vowel egg passes its record number, another egg its text.
void PracticePicker::onEggPress(PickerEgg& egg) {
  if (disabled_) return;
  disabled_ = true;
  nlohmann::json p = {{"freeWrite", 1}};
  if (egg.isVowel) p["vowelId"] = egg.letterId;
  else p["text"] = egg.letterStr;
  ChangeToWriteWordScene(engine::makeParams(std::move(p)));
}

void PracticePicker::returnToMenu() {
  // The loading cover goes up first and the scene change follows 33 ms later. The timer's function
  // captures nothing of this scene and so does not depend on its staying alive.
  ShowLoadingGroup();
  // The platform's timers: a cancel of the kit does not stop the way back.
  engine::rt().timers().performWithDelay(33, [] {
    auto& g = Global();
    if (!g.storyboard) return;
    g.nextScene = MENU_SCENE;
    g.storyboard->gotoScene(std::string(MENU_SCENE), "fade", 300);
  });
}

void PracticePicker::settlePages() {
  if (!busy_) return;
  // A change that a cancel of the kit cut off (the menu cancels all on its
  // entry) ends here at its target page, with that page's group shown.
  current_ = changingTo_;
  busy_ = false;
  // Every page goes back to its resting place, since both the leaving and the coming one may have
  // stopped halfway, and eggs disabled for the slide are enabled again.
  for (auto& p : pages_) {
    p.view->setPosition(p.restX, p.restY);
    p.view->setAlpha(1);
    p.view->setVisible(p.number == current_);
    p.enable();
  }
  // Colours, title, figures and tab are set directly to their end values, because the fades that
  // would have brought them there may be gone.
  const PickerPage& cur = pages_[static_cast<std::size_t>(current_ - 1)];
  background_->setFillColor(colorOf(cur.color));
  if (!tablet_) menuBg_->setFillColor(colorOf(cur.color));
  titleGroup_->setAlpha(1);
  setTitle(groupOf(cur));
  for (std::size_t i = 0; i < friends_.size(); ++i)
    if (friends_[i]) friends_[i]->setAlpha(1), placeFriend(static_cast<int>(i));
  focusTab(cur.index, false);
  selector_->setIndex(current_);
  selector_->enable();
}

void PracticePicker::enterCommon(double musicVolume) {
  auto& g = Global();
  // Done before the picker accepts touches again: a busy_ left standing would block every page
  // change.
  settlePages();
  ShowBackButton();
  g.homeButtonOnRelease = [this] { returnToMenu(); };
  // Music that is already playing fades to the wanted volume within a second; otherwise the menu
  // music starts.
  if (auto& s = hooks::sound().soundPlayer) {
    if (!s->isChannelPlaying(BGM_CHANNEL)) s->play(MENU_BGM);
    else s->fade(BGM_CHANNEL, 1000, musicVolume);
  }
  disabled_ = false;
  HideLoadingGroup();
}

void PracticePicker::exitCommon() {
  auto& g = Global();
  if (g.backBtnGroup) g.backBtnGroup->setVisible(false);
  HideLoadingGroup();
  g.previousScene = "selectscene";
  if (hooks::sound().soundPlayer) hooks::sound().soundPlayer->removeTrackNameDisplay();
}

void PracticePicker::destroyScene(engine::OldSceneEvent&) {
  pages_.clear();
  tabs_.clear();
  // The figures are also taken off the display before their pointers are dropped.
  for (auto& f : friends_) SafeRemove(f), f.reset();
  selector_.reset();
  background_.reset();
  backdrop_.reset();
  title_.reset(), titleShadow_.reset(), titleGroup_.reset(), menuGroup_.reset(), menuBg_.reset();
}

// --- the practice picker -----------------------------------------------------

void TrainScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<TrainScene>(); });
}

// n is a group id counted from 1, so it indexes the menu texts directly after subtracting 1.
std::string TrainScene::tabLabel(int n) const {
  return std::string(Tx(TRAIN_MENU[static_cast<std::size_t>(n - 1)], Global().settings.lang()));
}

void TrainScene::enterScene(engine::OldSceneEvent& e) {
  auto& g = Global();
  // Gives back an entry left from an earlier visit before a new one is registered, so entries do
  // not pile up.
  RestoreBackDeviceHandler(backToken_);
  backToken_ = SetBackDeviceHandler([this] { returnToMenu(); }, "[Train] Return To Menu");
  enterCommon(g.settings.bgmVolume);
  const auto& p = e.paramsJson();
  double coins = 0;
  if (p.is_object() && p.contains("coinsGain") && p["coinsGain"].is_number()) coins = p["coinsGain"].get<double>();
  // Written as a negation so that a value that is not a number also counts as no reward. Missing
  // or non-numeric coins leave 0 and come here too.
  if (!(coins > 0)) {
    g.backButtonDisabled = false;
    selector_->blinkArrow(0.3);
    return;
  }
  // The back button stays off until onClosed runs, so the player cannot leave during the reward.
  g.backButtonDisabled = true;
  RewardRequest r;
  r.coins = countOf<Coins>(coins);
  // The selector may be gone by the time the popup closes; the weak pointer then just skips the
  // arrow.
  std::weak_ptr<ui::OptionSelector> sel = selector_;
  r.onClosed = [sel] {
    Global().backButtonDisabled = false;
    if (auto s = sel.lock()) s->blinkArrow(0);
  };
  if (hooks::dialogs().giveReward) {
    hooks::dialogs().giveReward(r);
    return;
  }
  // Without the reward popup the coins still reach the player.
  progress::pay({.coins = r.coins});
  // Calls the same closing step through a timer, after this entry has returned, so the back button
  // is freed without a popup as well. The function is copied because r ends here.
  engine::rt().timers().performWithDelay(1, [fn = r.onClosed] { fn(); });
}

void TrainScene::exitScene(engine::OldSceneEvent&) {
  exitCommon();
  // Keeps the back button locked after leaving; enterScene or the reward's closing step frees it
  // again.
  Global().backButtonDisabled = true;
  RestoreBackDeviceHandler(backToken_);
  if (selector_) selector_->stopBlinkArrow();
}

}  // namespace maps
