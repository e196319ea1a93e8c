/*
 * Runs a four-page board of cards, with consonants, vowels on two pages and numbers, that say
 * their item when released. createScene sets the scale unit_ and builds the background and title.
 * The function returned by registerScene then calls prepare, which builds the tab row and one
 * scroll list per page, and enterScene starts the music and the back handlers. Swipes and tabs
 * both end in slide, which moves two lists past each other while busy_ turns further page changes
 * away. Card releases go through speak, where speakToken_ decides which clip may bring the music
 * back up.
 */
#include "maps/chantscene.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/widget/scroll_view.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/texts.h"
#include "foundation/xml_loader.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/script/thai_tts.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"
#include "sprites/consonant_sheets.h"
#include "ui/game_ui.h"

namespace maps {

namespace {

using engine::kit;

// Shared by the card body, the grid cells and the menu bar's width, which therefore stay in step.
// The text boxes and offsets in newCard are plain numbers chosen inside this size and do not
// follow a change here.
constexpr double kCardW = 232, kCardH = 144;

// Reads a leading decimal number and ignores what follows: "12a" gives 12, while "" and "abc" give
// 0.
int toInt(const std::string& s) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  return end == s.c_str() ? 0 : static_cast<int>(v);
}

}  // namespace

// Besides adding the scene, returns a function that prepares it. That function must run after
// createScene, because prepare needs the view, unit_ and the title, and it does nothing for a
// scene of another type.
std::function<void(engine::OldScene&, const nlohmann::json&)> ChantScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<ChantScene>(); });
  return [](engine::OldScene& s, const nlohmann::json&) {
    if (auto* c = dynamic_cast<ChantScene*>(&s)) c->prepare();
  };
}

void ChantScene::createScene(engine::OldSceneEvent&) {
  auto& v = *view();
  auto& rt = engine::rt();
  const auto vis = ui::VisibleArea();
  // The screen is drawn for the phone's 640 px width: narrower screens take
  // it smaller, and a wide screen larger than the phone larger, as the menu does.
  unit_ = std::min(std::max(1.0, ui::FrameScale()), (vis.right - vis.left) / 640.0);
  // A visible width of 480 gives unit_ = min(1 or more, 0.75) = 0.75, while a width of 960 with a
  // frame scale of 1.2 gives 1.2.
  background_ = engine::newRect(v, 0, 0, rt.contentWidth(), rt.contentHeight());
  background_->name = "chantBackground";
  background_->setAnchor(0, 0);
  background_->onTouch([this](engine::TouchEvent& e) {
    return onSwipe(e.x, e.y, e.xStart, e.yStart, e.phase == engine::TouchPhase::Moved);
  });
  title_ = engine::Image::make("images/chantscene/chant-title" + vutils::getLSuffix() + ".png");
  // The title picture may be absent. createMenuBar and prepare then measure from 12 px below the
  // safe top, which is where the title's upper edge would have been.
  if (title_) {
    title_->name = "chantTitle";
    title_->setXScale(0.9 * unit_), title_->setYScale(0.9 * unit_);
    title_->setPosition(rt.contentWidth() / 2, ui::SafeArea().top + 12 + title_->contentHeight() / 2);  // below the notch band
    v.insert(title_);
  }
}

// Builds one card with its origin at the centre. Letters get a narrow text box on the right, which
// leaves the left side for the picture, and the other kinds use nearly the full width. The caller
// adds the id and any picture, and must keep the card alive as long as its button can be released.
std::shared_ptr<ChantCard> ChantScene::newCard(const std::string& kind, const std::string& large,
                                               const std::string& caption) {
  auto c = std::make_shared<ChantCard>();
  c->kind = kind;
  c->body = engine::Container::make(kCardW, kCardH);
  // The card's face: a white rounded card with a soft edge.
  auto face = engine::RoundedRect::make(kCardW - 4, kCardH - 4, 18);
  face->setFillColor(1, 1, 1, 1);
  face->setStrokeColor(engine::Color{0, 0, 0, 0.15});
  face->setStrokeWidth(2);
  c->body->insert(face);
  const bool letter = kind == "letter";
  const std::string font(PRIMARY_FONT);
  auto shadow = vutils::createShadowText(large, 0, 0, font, letter ? 140 : 96);
  shadow->txt->setFillColor(0.2, 0.2, 0.25);
  c->large = shadow->txt;
  c->body->insert(shadow);
  // The large text keeps within its part of the card, clear of the picture
  // and of the caption, its marks above and below included.
  vutils::autoResize(*shadow, letter ? 112 : 210, letter ? 84 : 76);
  shadow->setPosition(letter ? 55 : 0, letter ? -14 : -16);
  {
    // Fonts do not centre their glyphs on the text's origin, so the text is moved by the gap
    // between the wanted centre and the centre of its real bounds. A letter whose bounds run from
    // 10 to 110 has its centre at 60 and moves 5 px left to 55. This has to follow autoResize,
    // which changes the bounds.
    const auto b = shadow->contentBounds();
    shadow->translate((letter ? 55 : 0) - (b.xMin + b.xMax) / 2, (letter ? -14 : -16) - (b.yMin + b.yMax) / 2);
  }
  // The caption of this one letter sits 8 px further left than the others.
  const double cx = letter && large == "ฐ" ? -8 : 0;
  // Two equal captions lie exactly on each other. c->caption ends up with the second one only, so
  // a later change of text or colour through it would leave the first as it was.
  for (int i = 0; i < 2; ++i) {
    auto t = NewText(caption, font, letter ? 30 : 36);
    t->setFillColor(0.2, 0.2, 0.25);
    vutils::autoResize(*t, kCardW - 16, letter ? 34 : 38);
    t->setPosition(cx, letter ? 45 : 42);
    c->body->insert(t);
    c->caption = t;
  }
  ui::ButtonOptions o;
  o.body = c->body;
  o.downForce = 2;
  o.delaySec = 0;
  // The handler takes a plain pointer because the card owns its button and the button its handler.
  // A shared pointer here would close that ring and the card would never be freed.
  ChantCard* raw = c.get();
  o.onRelease = [this, raw](ui::ButtonEvent&) { onCardRelease(*raw); };
  c->button = ui::vbutton::New(o);
  return c;
}

// Builds the grid of one page, counted from 1, and stores its cards in cards_[page - 1], so cards_
// must already have its four entries. A page whose list is empty still gets a grid.
std::shared_ptr<engine::Group> ChantScene::createScrollContent(int page) {
  std::vector<std::shared_ptr<ChantCard>> cards;
  // A list file that is missing or broken gives no cards (said in the log).
  auto read = [](const char* file, const char* tag) { return vutils::loadRecords(file, tag); };
  if (page == 1) {
    const auto list = read("consonants.xml", "letter");
    // The sheet is kept after the first build, so a later prepare uses it again.
    if (!consonantSheet_) {
      const auto& d = sprites::consonants();
      consonantSheet_ = engine::ImageSheet::make(d.image(), spriteHelper::SheetOptionsOf(d.getSheet()));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
      const std::string key = list[i].textOr("key", ""), word = list[i].textOr("text", "");
      // A key of ก with the text ไก่ gives the caption "กอ ไก่".
      auto c = newCard("letter", key, key + "อ " + word);
      c->letterId = toInt(list[i].textOr("id", "0"));
      c->letterStr = key;
      if (consonantSheet_) {
        // Sheet frames count from 1 and are matched by position, not by id, so the order of the
        // records in consonants.xml must be that of the frames.
        auto pic = engine::Image::make(consonantSheet_, static_cast<int>(i) + 1);
        if (pic) {
          pic->setPosition(-53, -18);
          pic->setXScale(0.45), pic->setYScale(0.45);
          c->body->insert(pic);
          c->sprite = pic;
        }
      }
      cards.push_back(std::move(c));
    }
  } else if (page == 2 || page == 3) {
    const auto list = read("vowels.xml", "vowel");
    // Page 2 the first 32 vowels, page 3 the other four; a shorter list the ones it has.
    const std::size_t end = std::min<std::size_t>(page == 2 ? 32u : 36u, list.size());
    // A list of 34 vowels gives page 3 two cards, at 32 and 33. With 20 the end lies below the
    // start and page 3 stays empty.
    for (std::size_t i = page == 2 ? 0 : 32; i < end; ++i) {
      auto c = newCard("vowel", list[i].textOr("text", ""), list[i].textOr("th", ""));
      c->vowelId = toInt(list[i].textOr("id", "0"));
      cards.push_back(std::move(c));
    }
  } else {
    const auto list = read("numbers.xml", "number");
    for (std::size_t i = 0; i < list.size(); ++i) {
      // The digit in front comes from the record's position: the first gets 1, the ninth 9 and the
      // tenth 10 % 10 = 0.
      auto c = newCard("number", list[i].textOr("text", ""),
                       std::to_string((i + 1) % 10) + " " + list[i].textOr("th", ""));
      c->numberId = toInt(list[i].textOr("id", "0"));
      cards.push_back(std::move(c));
    }
  }
  std::vector<std::shared_ptr<engine::DisplayObject>> objects;
  for (auto& c : cards) objects.push_back(c->button);
  GridOptions go;
  go.columns = 4;
  go.cellWidth = kCardW, go.cellHeight = kCardH;
  go.padding = 0;
  go.spacing = 12;
  auto grid = CreateGridGroup(objects, go);
  grid->name = "chantGrid" + std::to_string(page);
  const auto vis = ui::VisibleArea();
  // The list, 20 px wider than its grid, keeps within 97.5 % of the visible width.
  vutils::autoResize(*grid, 0.975 * (vis.right - vis.left) - 20);
  cards_[static_cast<std::size_t>(page - 1)] = std::move(cards);
  return grid;
}

// Wraps a page's grid in a vertical list that begins at listTop_, which prepare must have set. The
// listener hands the list's movements to onSwipe, so a sideways swipe over the cards turns the
// page just as one on the bare background does.
std::shared_ptr<engine::ScrollView> ChantScene::createScrollView(const std::shared_ptr<engine::Group>& grid) {
  const auto vis = ui::VisibleArea();
  // The grid's top-left at the list's origin, centred in a list 20 px wider.
  auto holder = engine::Group::make();
  holder->insert(grid);
  const auto b = grid->contentBounds();
  grid->translate(10 - b.xMin, -b.yMin);
  vutils::ScrollViewOptions o;
  o.scrollTop = listTop_;
  o.scrollWidth = grid->contentWidth() + 20;
  // Ends the list 11 px above the visible bottom: with the bottom at 960 and listTop_ at 200 the
  // height is 749. The lower bound of 1 keeps the height positive on a very low screen.
  o.scrollHeight = std::max(1.0, vis.bottom - 11 - listTop_);
  o.horizontalScrollDisabled = true;
  o.hideScrollBar = true;
  o.listener = [this](engine::ScrollEvent& e) {
    onSwipe(e.x, e.y, e.xStart, e.yStart, e.phase == "moved");
    return false;
  };
  auto list = vutils::createScrollView(holder, o);
  // The list starts where its content's grid would start alone: 10 px to
  // the left, so the grid is centred on the screen with the list around it.
  list->translate(-10, 0);
  return list;
}

// Throws away the old lists and builds the four pages anew, showing only the one at pageIndex_. It
// can run repeatedly.
void ChantScene::prepareScrollViews() {
  for (auto& s : scrollViews_) SafeRemove(s);
  scrollViews_.clear();
  listX_.clear();
  cards_.assign(4, {});
  for (int page = 1; page <= 4; ++page) {
    auto grid = createScrollContent(page);
    auto list = createScrollView(grid);
    list->name = "chantList" + std::to_string(page);
    std::vector<ui::ButtonPtr> buttons;
    for (auto& c : cards_[static_cast<std::size_t>(page - 1)]) buttons.push_back(c->button);
    vutils::handOverToScrollView(buttons, list);
    list->setVisible(page == pageIndex_);
    view()->insert(list);
    // The resting place is noted before any slide has moved the list. slide brings the page back
    // to exactly this x, and it is kept per page because the lists can differ in width.
    listX_.push_back(list->x());
    scrollViews_.push_back(std::move(list));
  }
}

void ChantScene::createMenuBar() {
  SafeRemove(menuBar_);
  items_.clear();
  const double W = engine::rt().contentWidth();
  menuBar_ = engine::Group::make();
  menuBar_->name = "chantMenu";
  // As wide as a page's list: its grid (4 cards and 3 gaps, shrunk when
  // needed) and 20 px, within 97.5 % of the visible width.
  const auto vis = ui::VisibleArea();
  // With 640 px visible the grid may take 604, so the bar is 624 wide. From about 1010 px on, the
  // full grid of 964 fits and the bar stays at 984.
  const double barW = std::min(4 * kCardW + 3 * 12, 0.975 * (vis.right - vis.left) - 20) + 20;
  auto bg = engine::RoundedRect::make(barW, 35 * unit_, 8);
  bg->setFillColor(0, 0, 0, 1);
  bg->setAlpha(0.1);
  menuBar_->insert(bg);
  const auto lang = Global().settings.lang();
  double x = 0;
  unitTabs_ = unit_;
  for (int i = 0; i < 4; ++i) {
    auto t = NewText(std::string(Tx(CHANT_MENU_TEXT[static_cast<std::size_t>(i)], lang)), TAVRIN_FONT(), 44);
    t->setFillColor(1, 1, 1);
    t->name = "chantTab" + std::to_string(i + 1);
    // Places are worked out from the focused size. Unfocused labels are drawn at 0.8 of it, so a
    // label that grows on focus does not run into its neighbours.
    const double w = t->width() * unit_;
    t->setPosition(x + w / 2, 0);
    x += w + 40 * unit_;
    const int page = i + 1;
    t->onTouch([this, page](engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::Ended) onMenuRelease(page);
      return true;
    });
    menuBar_->insert(t);
    items_.push_back(std::move(t));
  }
  double rowW = x - 40 * unit_;
  // The row keeps inside the bar, with room for the focused label's size.
  const double room = barW - 24;
  if (rowW > room) {
    // Centres and label scale shrink by the same factor, which keeps the gaps in proportion. A row
    // of 800 in a room of 600 gives k = 0.75, and focusTab applies the smaller scale through
    // unitTabs_.
    const double k = room / rowW;
    unitTabs_ = unit_ * k;
    for (auto& t : items_) t->setX(t->x() * k);
    rowW = room;
  }
  for (auto& t : items_) t->translate(-rowW / 2, 0);
  // The bar grows when the label is taller than its usual height. This must come before the bar is
  // placed below the title, since that uses half of the final height.
  bg->setHeight(std::max(35 * unit_, items_[0]->height() * unitTabs_ + 4));
  view()->insert(menuBar_);
  const double titleBottom = title_ ? title_->contentBounds().yMax : ui::SafeArea().top + 12;
  menuBar_->setPosition(W / 2, titleBottom + 6 * unit_ + bg->height() / 2);
  focusTab(1, false);
}

// Gives the chosen tab full size and opacity and the others 0.8 and 0.6. The animated form lets
// the new tab grow over the same 900 ms and easing as the page slide.
void ChantScene::focusTab(int page, bool animated) {
  for (int i = 0; i < static_cast<int>(items_.size()); ++i) {
    auto& t = items_[static_cast<std::size_t>(i)];
    const bool on = i + 1 == page;
    const double s = (on ? 1 : 0.8) * unitTabs_, a = on ? 1 : 0.6;
    if (!animated) {
      t->setXScale(s), t->setYScale(s), t->setAlpha(a);
    } else if (on) {
      kit().to(t, engine::TweenParams{}.alpha(a).xScale(s).yScale(s).withTime(900).withEasing(engine::easing::inOutExpo));
    } else {
      kit().to(t, engine::TweenParams{}.alpha(a).xScale(s).yScale(s).withTime(300));
    }
  }
}

// The order matters: the menu bar comes first because listTop_ depends on its lower edge, then the
// lists, which read listTop_. The lists are inserted after the bar, so the bar is lifted to the
// front again.
void ChantScene::prepare() {
  pageIndex_ = 1;
  busy_ = false;
  const double titleBottom = title_ ? title_->contentBounds().yMax : ui::SafeArea().top + 12;
  createMenuBar();
  listTop_ = std::max(titleBottom + 59 * unit_, menuBar_->contentBounds().yMax + 8 * unit_);
  prepareScrollViews();
  menuBar_->toFront();
}

void ChantScene::willEnterScene(engine::OldSceneEvent&) {
  const int n = static_cast<int>(BACKGROUND_COLORS.size());
  background_->setFillColor(ConvHexColorRGBA(std::string(BACKGROUND_COLORS[static_cast<std::size_t>(RandomInt(0, n - 1))])));
  kit().cancelAll();
}

// Replaces the button as a whole, since its picture depends on musicOn_. The place is taken from
// the bounds after scaling, so the right and upper gaps stay 10 px at any unit_.
void ChantScene::createMusicButton() {
  SafeRemove(musicButton_);
  const auto vis = ui::VisibleArea();
  ui::ButtonOptions o;
  o.bodyImage = musicOn_ ? "images/buttons/black-music-button.png" : "images/buttons/black-music2-button.png";
  o.downForce = 3;
  o.delaySec = 0;
  o.onRelease = [this](ui::ButtonEvent&) { toggleMusic(); };
  auto b = ui::vbutton::New(o);
  b->name = "chantMusicButton";
  b->setXScale(unit_), b->setYScale(unit_);
  view()->insert(b);
  const auto bb = b->contentBounds();
  b->translate(vis.right - 10 - bb.xMax, ui::SafeArea().top + 10 - bb.yMin);
  musicButton_ = b;
}

// Only the volume changes. speak looks at musicOn_ before it fades the channel, so a card released
// while the music is off does not make it audible.
void ChantScene::toggleMusic() {
  musicOn_ = !musicOn_;
  if (auto& s = hooks::sound().soundPlayer) s->fade(BGM_CHANNEL, 33, musicOn_ ? musicVolume_ : 0);
  createMusicButton();
}

void ChantScene::enterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  musicVolume_ = g.settings.bgmVolume;
  if (auto& s = hooks::sound().soundPlayer) {
    // Music that is already playing is left to run on and only faded to the set volume, so it does
    // not start over on entering.
    if (!s->isChannelPlaying(BGM_CHANNEL)) s->play(MENU_BGM);
    s->fade(BGM_CHANNEL, 1000, musicVolume_);
  }
  if (g.backBtnGroup) {
    g.backBtnGroup->setVisible(true);
    g.backBtnGroup->setAlpha(1);
    g.backBtnGroup->setRotation(0);
  }
  g.homeButtonOnRelease = [this] { returnToMenu(); };
  g.onDeviceBackBtn = [this] { returnToMenu(); };
  musicOn_ = true;
  createMusicButton();
  HideLoadingGroup();
  // Back presses are let in last, once both handlers are in place; exitScene shuts them out again.
  g.backButtonDisabled = false;
}

// Leaves after a short delay. The timer's function captures nothing from the scene, so it does not
// depend on the scene still being there.
void ChantScene::returnToMenu() {
  engine::rt().timers().performWithDelay(33, [] {
    auto& g = Global();
    if (!g.storyboard) return;
    g.nextScene = MENU_SCENE;
    g.storyboard->gotoScene(std::string(MENU_SCENE), "fade", 300);
  });
}

void ChantScene::exitScene(engine::OldSceneEvent&) {
  if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL), s->stopChannel(EFX_CHANNEL2);
  Global().backButtonDisabled = true;
}

void ChantScene::didExitScene(engine::OldSceneEvent&) {
  if (auto& sb = Global().storyboard) sb->purgeScene(NAME);
}

// Timers are cancelled before cards_ is cleared because their functions hold plain pointers to
// cards. The token moves on before the speech is cancelled, so an end reported by that cancel
// counts as outdated and does not fade the music up.
void ChantScene::destroyScene(engine::OldSceneEvent&) {
  kit().cancel(speakTimer_);
  ++speakToken_;
  for (auto& page : cards_)
    for (auto& c : page) {
      kit().cancel(c->aniStart), kit().cancel(c->aniTimer);
      SafeRemove(c->aniSprite);  // its end must not reach the card
    }
  SafeRemove(title_);
  SafeRemove(background_);
  SafeRemove(musicButton_);
  thai_tts::thaiTTS().cancel();
  if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL2);
  cards_.clear();
  scrollViews_.clear();
  items_.clear();
  menuBar_.reset();
  consonantSheet_.reset();
}

// --- pages ---------------------------------------------------------------------

void ChantScene::nextPage(int target) {
  // A target above 0 is taken as it is, otherwise the following page, going round: from page 4, 4
  // % 4 + 1 = 1.
  if (busy_) return;
  slide(target > 0 ? target : (pageIndex_ % 4) + 1, true);
}

void ChantScene::previousPage(int target) {
  if (busy_) return;
  // Going round the other way, page 1 gives 3 % 4 + 1 = 4 and page 3 gives 5 % 4 + 1 = 2.
  slide(target > 0 ? target : (pageIndex_ + 2) % 4 + 1, false);
}

// Moves the current list out on one side and the target in from the other. A target out of range
// or already shown is dropped before busy_ is set, as nothing would clear it afterwards.
void ChantScene::slide(int target, bool next) {
  if (target < 1 || target > static_cast<int>(scrollViews_.size()) || target == pageIndex_) return;
  busy_ = true;
  const auto vis = ui::VisibleArea();
  auto& cur = scrollViews_[static_cast<std::size_t>(pageIndex_ - 1)];
  auto& tgt = scrollViews_[static_cast<std::size_t>(target - 1)];
  engine::ScrollToOptions top;
  top.x = 0, top.y = 0, top.time = 0;
  // The incoming page starts at its top, wherever it was left scrolled.
  tgt->scrollToPosition(top);
  const double rest = listX_[static_cast<std::size_t>(target - 1)];
  const auto ease = engine::easing::inOutExpo;
  kit().to(cur, engine::TweenParams{}.x(next ? vis.left - cur->viewWidth() : vis.right).withTime(900).withEasing(ease));
  // The target is put beyond the edge before it is made visible; the other way round it could show
  // at its old place.
  tgt->setX(next ? vis.right : vis.left - tgt->viewWidth());
  tgt->setVisible(true);
  kit().to(tgt, engine::TweenParams{}.x(rest).withTime(900).withEasing(ease));
  focusTab(target, true);
  // pageIndex_ changes only when the 900 ms of the slide are over. Until then it names the
  // outgoing page, and busy_ keeps others from acting on it.
  kit().performWithDelay(900, [this, target] {
    busy_ = false;
    pageIndex_ = target;
  });
}

bool ChantScene::onSwipe(double x, double y, double xStart, double yStart, bool moved) {
  // More than 20 px of vertical travel counts as scrolling. A move from x 300 to 250 with y off by
  // 20 turns to the next page, with y off by 21 it does nothing. One swipe sends many moved
  // events, and busy_ swallows those that arrive during the slide.
  if (!moved || std::abs(y - yStart) > 20) return true;
  if (x - xStart >= 50) previousPage();
  else if (xStart - x >= 50) nextPage();
  return true;
}

void ChantScene::onMenuRelease(int page) {
  if (busy_ || page == pageIndex_) return;
  // The tabs slide by their order and do not go round: from tab 4 to tab 1 the pages move
  // backwards, while a forward swipe from page 4 reaches page 1.
  if (page > pageIndex_) nextPage(page);
  else previousPage(page);
}

// --- cards and speech -------------------------------------------------------------

void ChantScene::onCardRelease(ChantCard& card) {
  if (card.kind == "letter") {
    speak(card.letterStr, "letter");
    // A second release within 1200 ms replaces the waiting start, so the animation begins once,
    // counted from the last release.
    kit().cancel(card.aniStart);
    ChantCard* c = &card;
    card.aniStart = kit().performWithDelay(1200, [this, c] { startAnimation(*c); });
  } else if (card.kind == "vowel") {
    speak(std::to_string(card.vowelId), "vowel");
  } else {
    speak(std::to_string(card.numberId), "number");
  }
}

// Puts a moving sprite in the place of the card's still picture, plays it, and brings the still
// picture back one second after it ends. A run already under way on the card is removed first,
// together with its timer.
void ChantScene::startAnimation(ChantCard& card) {
  std::shared_ptr<spriteHelper::LetterSprite> ani;
  try {
    ani = spriteHelper::newSpriteFromLetter(card.letterId, true);
  } catch (const std::exception&) {
    return;  // a letter without data keeps its still picture
  }
  if (!ani) return;
  kit().cancel(card.aniTimer);
  if (card.aniSprite) SafeRemove(card.aniSprite);
  card.aniSprite = ani;
  if (card.sprite) {
    ani->setPosition(card.sprite->x(), card.sprite->y());
    card.sprite->setVisible(false);
  } else {
    ani->setPosition(-53, -18);
  }
  ani->setXScale(0.45), ani->setYScale(0.45);
  card.body->insert(ani);
  ChantCard* c = &card;
  // The sprite's own end handler refers to it weakly, so it does not keep the sprite alive.
  std::weak_ptr<spriteHelper::LetterSprite> weak = ani;
  spriteHelper::PlayOptions po;
  po.onComplete = [this, c, weak] {
    // Only the end of the sprite now on the card counts. After a quick second release the older
    // sprite's end must not remove the newer one, and the check is made again after the pause for
    // the same reason.
    if (weak.expired() || c->aniSprite != weak.lock()) return;
    kit().cancel(c->aniTimer);
    c->aniTimer = kit().performWithDelay(1000, [c, weak] {
      auto a = weak.lock();
      if (!a || c->aniSprite != a) return;
      SafeRemove(c->aniSprite);
      c->aniSprite.reset();
      if (c->sprite) c->sprite->setVisible(true);
    });
  };
  ani->playSprite(po);
}

// Turns the music down, waits 100 ms and says the item; a new call in that time replaces the
// waiting one. Vowels and numbers arrive as their id in text form, letters as the letter itself.
void ChantScene::speak(const std::string& item, const std::string& kind, std::function<void()> onComplete) {
  kit().cancel(speakTimer_);
  auto& sound = hooks::sound().soundPlayer;
  // With a music volume of 0.8 the speech is heard over 0.24.
  if (musicOn_ && sound) sound->fade(BGM_CHANNEL, 500, 0.3 * musicVolume_);
  const std::uint64_t token = ++speakToken_;
  speakTimer_ = kit().performWithDelay(100, [this, item, kind, onComplete, token] {
    auto& tts = thai_tts::thaiTTS();
    // A clip that is missing ends at once, so the music always comes back.
    auto done = [this, onComplete, token] {
      // If a call with token 5 ends after one with token 6 began, it leaves the music down for the
      // newer one to restore. Its onComplete is skipped as well.
      if (token != speakToken_ || thai_tts::thaiTTS().isSpeaking()) return;
      if (musicOn_)
        if (auto& s = hooks::sound().soundPlayer) s->fade(BGM_CHANNEL, 500, musicVolume_);
      if (onComplete) onComplete();
    };
    if (kind == "letter") tts.sayLetter(item, done);
    else if (kind == "vowel") tts.sayVowel(toInt(item), done);
    else tts.sayNumber(toInt(item), done);
  });
}

}  // namespace maps
