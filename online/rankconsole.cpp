/*
 * Shows a strip of ranked writings for one letter, the player's own entry beside it, and a button
 * that switches between the global and friends lists. start() requests the list, buildEntries()
 * makes the strip from the reply, loadOwn() requests the own entry, and showEntries() animates
 * them in and leads to afterShown(), which wakes the mode button or marks the console offline.
 * Releasing an entry fetches its draw points for the owner's callbacks. Handlers hold weak
 * pointers and check flags such as isDead, since a reply may come after the console has gone.
 */
#include "online/rankconsole.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/text.h"
#include "engine/widget/scroll_view.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/online.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/texts.h"
#include "modules/common/layout.h"
#include "modules/common/touch.h"
#include "modules/common/vutils_display.h"
#include "ui/game_ui.h"
#include "online/leaderboard.h"
#include "ui/server_indicator.h"

namespace online {

namespace {

// A cell is 53 px wide; the row is as high as the strip (100 px, not 88) so
// that the marks of a Thai rank text above an entry are never cut.
constexpr double kCellW = 53, kCellH = 100, kCellGap = 10;
// A draw-points request may run this long before the fader and the indicator come up; a quicker
// reply shows neither.
constexpr double kSlowLoadMs = 1000;

std::shared_ptr<engine::Text> blackText(const std::string& s, double size) {
  auto t = NewText(s, std::string(ENGLISH_FONT), size);
  t->setFillColor(ConvHexColorRGBA("000000"));
  return t;
}

// Changes only a first byte from a to z, so "friends" gives "Friends" and an empty string comes
// back as it is.
std::string capitalised(std::string m) {
  if (!m.empty() && m[0] >= 'a' && m[0] <= 'z') m[0] = static_cast<char>(m[0] - 'a' + 'A');
  return m;
}

}  // namespace

// construct() is kept out of the constructor because it calls shared_from_this(), which throws
// until a shared_ptr owns the object. The mode is copied before o is moved from.
std::shared_ptr<RankConsole> RankConsole::New(LetterCode letterId, RankConsoleOptions o) {
  auto s = std::make_shared<RankConsole>();
  s->name = "rankConsole";
  s->letterId = letterId;
  s->mode = o.mode;
  s->options = std::move(o);
  s->construct();
  return s;
}

RankConsole::~RankConsole() {
  // The runtime may already be gone when the last reference drops, so it is checked before its
  // timers are reached.
  if (engine::Runtime::hasCurrent()) engine::rt().timers().cancel(slowTimer_);
}

// Builds the fixed parts; the ranked entries come later from buildEntries(). The fader must stay
// the last child inserted, because buildEntries() puts the strip just before the last child.
void RankConsole::construct() {
  bg = engine::Image::make("images/rank-bg.png");
  if (bg) insert(bg);
  line = engine::Image::make("images/rank-line.png");
  const double lineW = line ? line->width() : 540;
  if (line) {
    line->setAlpha(0.1);
    line->setX(-6);
    insert(line);
  }
  // Both ends follow from the line's width, so a missing picture needs the fallback: with 540 they
  // are -6 - 270 = -276 and -6 + 270 = 264.
  const double lineLeft = -6 - lineW / 2, lineRight = -6 + lineW / 2;

  modeBtn = engine::Group::make();
  modeBtn->name = "modeButton";
  auto area = engine::RoundedRect::make(60, 70, 8);
  // An almost transparent plate that gives the button a 60 by 70 surface even when a mode picture
  // fails to load.
  area->setFillColor(engine::Color{1, 1, 1, 0.01});
  modeBtn->insert(area);
  modeGlobalImg = engine::Image::make("images/buttons/global-mode-button.png");
  modeFriendsImg = engine::Image::make("images/buttons/facebook-mode-button.png");
  for (auto& img : {modeGlobalImg, modeFriendsImg})
    if (img) modeBtn->insert(img);
  warnImg = engine::Image::make("images/warn.png");
  if (warnImg) {
    warnImg->setSize(16, 16);
    // On the picture's top-left corner, clear of the label above it ("OFFLINE" is wide).
    warnImg->setPosition(-18, -13);
    warnImg->setVisible(false);
    modeBtn->insert(warnImg);
  }
  modeLabel = blackText("MODE", 12);
  modeLabel->setY(-29);
  modeName = blackText("", 12);
  modeName->setY(29);
  modeBtn->insert(modeLabel);
  modeBtn->insert(modeName);
  // 9 px in from the line's left end plus half of the 60 px plate: -276 + 39 = -237 with the
  // fallback width.
  modeBtn->setX(lineLeft + 9 + 30);
  // The listener is stored in a child of this console, so a strong pointer in it would form a
  // cycle and neither would be freed.
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  modeBtn->addEventListener("touch", [self](engine::Event& e) {
    auto& t = static_cast<engine::TouchEvent&>(e);
    auto s = self.lock();
    if (!s || !s->modeTaps) return false;
    if (t.phase == engine::TouchPhase::Ended) s->onModeBtn();
    return true;
  });
  insert(modeBtn);

  loadingTxt = blackText("LOADING...", 14);
  loadingTxt->setPosition(0, -36);
  loadingTxt->setAlpha(0);
  insert(loadingTxt);

  RankerOptions own;
  own.row.facebookId = PlayerSocialId();
  own.row.avatarIndex = Global().player ? Global().player->avatarIndex : 0;
  userRanker = Ranker::New(own);
  userRanker->name = "ownEntry";
  // 10 px plus half a cell inside the line's right end: 264 - 10 - 26.5 = 227.5 with the fallback
  // width.
  userRanker->setPosition(lineRight - 10 - kCellW / 2, 3);
  userRanker->setAlpha(0);
  insert(userRanker);
  myBest = engine::Image::make("images/rank-my-best.png");
  if (myBest) {
    myBest->setPosition(userRanker->x() + 24, userRanker->y() - 16);
    myBest->setAlpha(0);
    insert(myBest);
  }
  newRecord = engine::Image::make("images/rank-new-record.png");
  if (newRecord) {
    // 44 px below the own entry, or lower: under its time, never over it.
    const double under = userRanker->y() + userRanker->localBounds().yMax + newRecord->height() / 2 + 1;
    newRecord->setPosition(userRanker->x(), std::max(userRanker->y() + 44, under));
    newRecord->setAlpha(0);
    insert(newRecord);
  }
  fader = engine::RoundedRect::make(520, 80, 16);
  fader->setFillColor(engine::Color{1, 1, 1, 1});
  fader->setAlpha(0.7);
  fader->addEventListener("touch", [](engine::Event&) { return true; });
  fader->setVisible(false);
  fader->name = "fader";
  insert(fader);
  // Brings the pictures and labels in line with the mode given to New(); it has to follow the
  // creation of modeBtn, modeLabel and modeName, which setMode() uses unchecked.
  setMode(mode);
}

// Replaces the whole strip. The old entries are killed before the list lets go of them, and
// userRanker must already exist, as the strip takes its height on screen from it.
void RankConsole::buildEntries(const std::vector<RankEntry>& rows) {
  if (scroll) scroll->removeSelf();
  for (auto& e : entries) e->kill();
  entries.clear();
  engine::ScrollViewOptions so;
  so.width = 304;
  so.height = kCellH;
  so.verticalScrollDisabled = true;
  so.hideBackground = true;
  so.hideScrollBar = true;
  // The strip's centre lies 265 px from the background's left edge. Without the picture that edge
  // is taken as -280, so cx is -15 and the strip begins at -15 - 152 = -167.
  const double cx = (bg ? -bg->width() / 2 : -280) + 265;
  so.left = cx - so.width / 2;
  so.top = userRanker->y() - 2 - kCellH / 2;
  scroll = engine::ScrollView::make(so);
  scroll->name = "entryRow";
  insertAt(numChildren() - 1, scroll);  // under the fader
  // Short replies are padded: three rows give ten cells, the last seven disabled, while fourteen
  // rows give fourteen cells.
  const std::size_t n = std::max<std::size_t>(10, rows.size());
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  for (std::size_t k = 0; k < n; ++k) {
    RankerOptions ro;
    if (k < rows.size()) ro.row = rows[k];
    ro.row.position = double(k + 1);  // the place in the reply is the rank
    ro.autoScaleText = true;
    ro.scrollView = scroll;
    ro.onRelease = [self](Ranker& r) {
      if (auto s = self.lock()) s->onRankerRelease(r);
    };
    auto e = Ranker::New(ro);
    // One row however long the reply: an eleventh writer and later ones
    // scroll into view after the tenth instead of standing under the strip.
    e->setPosition(static_cast<double>(k) * (kCellW + kCellGap) + kCellW / 2, kCellH / 2);
    // Five cells fill the 304 px strip: the fifth is centred at 4 * 63 + 26.5 = 278.5 and ends at
    // 305. Those start hidden for showEntries() to grow in; later ones get no tween and so must
    // stay visible.
    if (k < 5) e->setAlpha(0);
    if (k >= rows.size()) e->disable();
    e->name = "entry" + std::to_string(k + 1);
    scroll->insert(e);
    entries.push_back(e);
  }
}

// A silent start builds the entries but leaves them hidden and sets loaded, so that a later
// showAndStart() can show them without a second list request. Otherwise the loading label blinks
// until showEntries() stops it.
void RankConsole::start(bool silent) {
  stopNewRecord();
  loaded = false;
  if (!silent) startLoading();
  // Each start takes a new number, and a list reply carrying an older one is dropped. A slow reply
  // for the previous mode therefore can't replace the list asked for after it.
  const std::uint64_t gen = ++generation_;
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  auto then = [self, gen, silent](const std::vector<RankEntry>& rows) {
    auto s = self.lock();
    if (!s || s->isDead || gen != s->generation_) return;
    s->buildEntries(rows);
    s->loadOwn();
    if (silent) {
      s->loaded = true;
    } else {
      s->showEntries([self] {
        if (auto s2 = self.lock()) s2->afterShown();
      });
    }
  };
  // With the social id "0" no friends list is requested; the empty result is handled at once,
  // within this call.
  if (mode == "friends" && PlayerSocialId() == "0") {
    then({});
    return;
  }
  server().getLetterRanks(double(letterId), mode,
                          {.onComplete = [then](const ServerEvent& e) {
                             // An unreadable list counts as an empty one, just like a failed
                             // request, so the strip still appears with ten disabled cells.
                             then(ReadRankList(*e.data).value_or(std::vector<RankEntry>{}));
                           },
                           .onError = [then](const ServerEvent&) { then({}); }});
}

// Fills the own entry apart from the list, so either reply may come first. A failure, a reply that
// is no object or a missing connection gives a blank entry that still carries the player's social
// id.
void RankConsole::loadOwn() {
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  auto fill = [self](std::optional<RankEntry> row) {
    auto s = self.lock();
    if (!s || s->isDead) return;
    RankEntry own = row.value_or(RankEntry{});
    if (!hooks::social().isConnected) own = RankEntry{};  // facebookId 0, accuracy 0, no time, no rank
    own.facebookId = PlayerSocialId();
    s->userRanker->load(own);
    s->userRanker->refresh();
  };
  server().getLetterRank(double(letterId), mode,
                         {.onComplete = [fill](const ServerEvent& e) {
                            fill(e.data->is_object() ? std::optional(ReadRankEntry(*e.data)) : std::nullopt);
                          },
                          .onError = [fill](const ServerEvent&) { fill(std::nullopt); }});
}

// Runs when the entries have grown in. The offline branch returns before the save, so the stored
// rankMode changes only while the player is connected.
void RankConsole::afterShown() {
  if (isDead) return;
  if (!hooks::social().isConnected) return offline();
  startFocusModeBtn();
  Global().settings.rankMode = mode;
  records::saveTable(Global().settings, "settings.json");
}

void RankConsole::showEntriesAndFocus() {
  if (isDead) return;
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  showEntries([self] {
    if (auto s = self.lock()) s->afterShown();
  });
}

// Grows in the first five entries and the own one, each starting 75 ms after the one before.
void RankConsole::showEntries(std::function<void()> onDone) {
  if (isDead) return;
  for (auto& e : entries)
    if (e->profileImg) e->profileImg->setAlpha(1);
  stopLoading();
  std::vector<std::shared_ptr<engine::DisplayObject>> six;
  for (std::size_t k = 0; k < 5 && k < entries.size(); ++k) six.push_back(entries[k]);
  six.push_back(userRanker);
  auto& kit = engine::rt().kit();
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  for (std::size_t k = 0; k < six.size(); ++k) {
    auto obj = six[k];
    obj->setXScale(0.1), obj->setYScale(0.1), obj->setAlpha(0);
    engine::TweenParams p;
    p.xScale(1).yScale(1).alpha(1).withTime(300).withDelay(75.0 * k);
    // onDone hangs on the fifth tween, or on the last if there are fewer than five. With five
    // entries that is k = 4, which ends at 4 * 75 + 300 = 600 ms, 75 ms before the own entry.
    if (k == 4 || (six.size() < 5 && k + 1 == six.size()))
      p.then([self, onDone] {
        auto s = self.lock();
        if (!s || s->isDead) return;
        if (onDone) onDone();
        if (s->isNewRecord && hooks::social().isConnected) s->showNewRecord();
      });
    kit.to(obj, p);
  }
  // 375 ms is also the own entry's delay when five entries stand before it, so the badge comes up
  // together with it.
  if (myBest) kit.to(myBest, engine::TweenParams{}.alpha(1).withTime(300).withDelay(75.0 * 5));
}

// Reverses showEntries() at a quicker pace. With five entries onDone comes at 4 * 50 + 200 = 400
// ms, while the own entry is still shrinking until 450 ms.
void RankConsole::hideEntries(std::function<void()> onDone) {
  std::vector<std::shared_ptr<engine::DisplayObject>> six;
  for (std::size_t k = 0; k < 5 && k < entries.size(); ++k) six.push_back(entries[k]);
  six.push_back(userRanker);
  for (std::size_t k = 0; k < six.size(); ++k) {
    engine::TweenParams p;
    p.xScale(0.1).yScale(0.1).alpha(0).withTime(200).withDelay(50.0 * k);
    if (k == std::min<std::size_t>(4, six.size() - 1)) p.then([onDone] {
        if (onDone) onDone();
      });
    engine::rt().kit().to(six[k], p);
  }
}

void RankConsole::showAndStart(double ms, bool fromSmall) {
  // Read before the shrink to 0.1, so the console grows back to whatever scale its owner had set.
  const double target = xScale();
  if (fromSmall) setXScale(0.1), setYScale(0.1);
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  engine::rt().kit().to(std::static_pointer_cast<engine::DisplayObject>(shared_from_this()),
                        engine::TweenParams{}.alpha(1).xScale(target).yScale(target).withTime(ms).then([self] {
                          auto s = self.lock();
                          if (!s || s->isDead) return;
                          if (s->loaded) s->showEntriesAndFocus();
                          else s->start(false);
                        }));
}

void RankConsole::showNewRecord() {
  if (!newRecord) return;
  newRecord->setAlpha(0.3);
  engine::TweenParams p;
  p.alpha(1).withTime(300);
  p.reverse = true;
  p.iterations = 0;
  newRecordTrans_ = engine::rt().kit().to(newRecord, p);
}

// start() calls this first, so that a badge from the previous showing doesn't blink over the new
// load.
void RankConsole::stopNewRecord() {
  engine::rt().kit().cancel(newRecordTrans_);
  if (newRecord) newRecord->setAlpha(0);
}

void RankConsole::startLoading() {
  loadingTxt->setAlpha(1);
  engine::TweenParams p;
  p.alpha(0).withTime(500);
  p.reverse = true;
  p.iterations = 0;
  loadingTrans_ = engine::rt().kit().to(loadingTxt, p);
}

void RankConsole::stopLoading() {
  engine::rt().kit().cancel(loadingTrans_);
  // The cancelled tween may have left the label at any alpha between 0 and 1, so it is hidden
  // explicitly.
  loadingTxt->setAlpha(0);
}

// Does nothing while the fader is up or the player is offline, so enable() has to hide the fader
// before calling it.
void RankConsole::startFocusModeBtn() {
  if (fader->isVisible() || !hooks::social().isConnected) return;
  engine::TweenParams p;
  p.xScale(0.925).yScale(0.925).withTime(500);
  p.reverse = true;
  p.iterations = 0;
  // pulse_ holds a single handle; without this cancel an earlier pulse would run on with nothing
  // left to stop it.
  engine::rt().kit().cancel(pulse_);
  pulse_ = engine::rt().kit().to(modeBtn, p);
  modeTaps = true;
}

void RankConsole::stopFocusModeBtn() {
  engine::rt().kit().cancel(pulse_);
  // A cancelled pulse can stop anywhere between 0.925 and 1, so full size is restored by hand.
  modeBtn->setXScale(1), modeBtn->setYScale(1);
}

// setMode() takes back the warning and the label but leaves isOffline, which onModeBtn() clears
// after a resend.
void RankConsole::offline() {
  if (warnImg) warnImg->setVisible(true);
  modeLabel->setText("OFFLINE");
  modeLabel->setFillColor(ConvHexColorRGBA("d92f36"));
  modeName->setText("");
  isOffline = true;
}

void RankConsole::hideBg() {
  if (bg) bg->setVisible(false);
}

// Sets what the button shows and which list the next start() asks for, but loads nothing itself.
// Any mode other than "friends" gets the global picture.
void RankConsole::setMode(const std::string& m) {
  stopFocusModeBtn();
  modeLabel->setText("MODE");
  modeLabel->setFillColor(ConvHexColorRGBA("000000"));
  if (modeGlobalImg) modeGlobalImg->setVisible(m != "friends");
  if (modeFriendsImg) modeFriendsImg->setVisible(m == "friends");
  modeName->setText(capitalised(m));
  if (warnImg) warnImg->setVisible(false);
  mode = m;
}

// Shrinks the button, changes the mode while it is invisible and grows it back, with taps off for
// both 300 ms halves. onDone follows the regrowth of the mode name.
void RankConsole::anmiateToggleModeBtn(std::function<void()> onDone) {
  stopFocusModeBtn();
  modeTaps = false;
  auto& kit = engine::rt().kit();
  kit.to(modeName, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300));
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  kit.to(modeBtn, engine::TweenParams{}.xScale(0.2).yScale(0.2).alpha(0).withTime(300).then([self, onDone] {
    auto s = self.lock();
    if (!s) return;
    if (s->mode == "friends") s->setMode("global");
    else if (hooks::social().isConnected) s->setMode("friends");
    auto& k = engine::rt().kit();
    k.to(s->modeBtn, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).then([self] {
      if (auto s2 = self.lock()) s2->modeTaps = true;
    }));
    k.to(s->modeName, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300).then([onDone] {
      if (onDone) onDone();
    }));
  }));
}

void RankConsole::onModeBtn() {
  if (!hooks::social().isConnected || isDead) return;
  std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
  auto reload = [self] {
    if (auto s = self.lock())
      s->hideEntries([self] {
        if (auto s2 = self.lock(); s2 && !s2->isDead) s2->start(false);
      });
  };
  // The first check has already established a connection, so a visible warning is left over from
  // offline(). In that case the tap resends and reloads instead of toggling.
  if (warnImg && warnImg->isVisible()) {
    // Built offline, connected since: the last writing goes first.
    modeTaps = false;
    // Serves success and failure alike, so the list is reloaded either way. setMode() gets the
    // unchanged mode just to clear the warning and restore the label.
    auto after = [self, reload](const ServerEvent&) {
      auto s = self.lock();
      if (!s || s->isDead) return;
      s->isOffline = false;
      s->setMode(s->mode);
      reload();
    };
    server().saveWriting({.onComplete = after, .onError = after});
    return;
  }
  anmiateToggleModeBtn(reload);
}

void RankConsole::disable() {
  stopFocusModeBtn();
  fader->setVisible(true);
  // Also keeps the fader the last child, which the insert position in buildEntries() depends on.
  fader->toFront();
}

void RankConsole::enable() {
  fader->setVisible(false);
  startFocusModeBtn();
}

// Drops the waiting state without showing a result. The indicator is hidden only if this load
// brought it up, and enable() runs only if the fader is visible, so a console that was never
// covered doesn't start its pulse here.
void RankConsole::endSlowLoad() {
  engine::rt().timers().cancel(slowTimer_);
  slowTimer_ = {};
  if (slowShown_ && indicator) indicator->hide();
  slowShown_ = false;
  if (fader->isVisible()) enable();
}

// The request itself isn't stopped; isCancelled makes its handlers return early. The next release
// of an entry clears the flag.
void RankConsole::cancel() {
  if (auto f = focused_.lock()) f->unfocus();
  isCancelled = true;
  endSlowLoad();
}

void RankConsole::kill() {
  for (auto& e : entries) e->kill();
  userRanker->kill();
  cancel();
  auto& kit = engine::rt().kit();
  // Has to follow cancel(), which can reach startFocusModeBtn() through enable() and so start a
  // fresh pulse.
  for (auto h : {pulse_, newRecordTrans_, loadingTrans_}) kit.cancel(h);
  isDead = true;
}

// Moves the focus to the released entry and requests its draw points. The own entry is answered at
// once when offline, with its offline flag set and no request; an entry with an empty id takes the
// focus without a request.
void RankConsole::onRankerRelease(Ranker& entry) {
  isCancelled = false;
  if (&entry == userRanker.get() && !hooks::social().isConnected) {
    entry.offline = true;
    if (options.onLoadLetterComplete) options.onLoadLetterComplete(entry);
    return;
  }
  auto tapped = std::static_pointer_cast<Ranker>(entry.shared_from_this());
  auto before = focused_.lock();
  if (before && before != tapped) before->stopFocus(false);
  tapped->focus();
  // The entry onError goes back to. On a first release, or a second one of the same entry, it is
  // the tapped entry itself, so the b != r test there restores nothing.
  focusedBefore_ = before ? before : tapped;
  focused_ = tapped;
  if (!entry.data.id.empty()) {
    std::weak_ptr<RankConsole> self = std::static_pointer_cast<RankConsole>(shared_from_this());
    auto& timers = engine::rt().timers();
    timers.cancel(slowTimer_);
    slowShown_ = false;
    slowTimer_ = timers.performWithDelay(kSlowLoadMs, [self] {
      auto s = self.lock();
      if (!s || s->isDead || s->isCancelled) return;
      s->slowTimer_ = {};
      s->disable();
      // Made on the first slow load and reused afterwards. It joins the console's parent, so the
      // console's own scale doesn't affect it.
      if (!s->indicator) {
        s->indicator = ui::game_ui().createLoadIndicator();
        if (auto* p = s->parent()) p->insert(s->indicator);
      }
      s->indicator->setLoadType(INDICATOR_REQUEST);
      s->indicator->setPosition("center");
      // Replaces the vertical part of "center", so it must come after setPosition().
      s->indicator->setY(ui::VisibleArea().bottom - 10 - s->indicator->height() / 2);
      s->indicator->show();
      s->slowShown_ = true;
    });
    std::weak_ptr<Ranker> weakEntry = tapped;
    server().getDrawPoints(
        entry.data.id,
        {.onComplete =
             [self, weakEntry](const ServerEvent& e) {
               auto s = self.lock();
               auto r = weakEntry.lock();
               if (!s || !r || s->isCancelled || s->isDead) return;
               // Stored before the callback below, which receives the entry and can then read its
               // points.
               r->drawPoints = ReplyText(*e.data, "drawpoints");
               if (s->options.onLoadLetterComplete) s->options.onLoadLetterComplete(*r);
               r->startFocus();
               engine::rt().timers().cancel(s->slowTimer_);
               if (s->slowShown_ && s->indicator) s->indicator->loaded(1000);
               s->slowShown_ = false;
               s->enable();
             },
         .onError =
             [self, weakEntry](const ServerEvent&) {
               auto s = self.lock();
               auto r = weakEntry.lock();
               // An entry that has vanished doesn't end this path, unlike the success path: the
               // console must still be uncovered and the earlier focus given back.
               if (!s || s->isCancelled || s->isDead) return;
               engine::rt().timers().cancel(s->slowTimer_);
               if (s->slowShown_ && s->indicator) s->indicator->fail(1000);
               s->slowShown_ = false;
               if (r) r->unfocus();
               s->enable();
               if (auto b = s->focusedBefore_.lock(); b && b != r) {
                 b->focus();
                 b->startFocus();
                 s->focused_ = b;
               }
             }});
  }
  if (options.onLoadLetter) options.onLoadLetter();
}

namespace {
// The player's last writing to the app server; on its answer or failure the
// wink sound, then onDone.
void sendWritingThen(std::function<void()> onDone) {
  // One handler for both outcomes, so a failed save doesn't hold back onDone.
  auto after = [onDone](const ServerEvent&) {
    ui::PlayOnChannel(WINK_SOUND, EFX_CHANNEL2);
    if (onDone) onDone();
  };
  server().saveWriting({.onComplete = after, .onError = after});
}
}  // namespace

// onDone waits for two steps in turn: the connect request completing, then the app server
// answering the save.
void showConnectFacebookDialog(std::function<void()> onDone) {
  FacebookConnectRequest r;
  r.yIndicator = engine::rt().contentHeight() / 2.0;
  r.onComplete = [onDone] { sendWritingThen(onDone); };
  ShowFacebookConnectDialog(r);
}

void showAddPlayerDialog(std::function<void()> onDone) {
  // The callbacks are set up before the leaderboard and the back handler exist, so they share
  // these two boxes, which are filled further down. The panel is held weakly so that its own
  // options don't keep it alive.
  auto token = std::make_shared<BackHandlerToken>(0);
  auto panel = std::make_shared<std::weak_ptr<Leaderboard>>();
  LeaderboardOptions o;
  o.registerOnly = true;
  o.onClose = [token, panel] {
    // Puts the removal off until onClose has returned, so the panel isn't taken away inside its
    // own callback. It may be gone by then, hence the check of removed.
    engine::rt().timers().performWithDelay(33, [token, panel] {
      RestoreBackDeviceHandler(*token);
      if (auto p = panel->lock(); p && !p->removed) p->removeSelf();
    });
  };
  o.onRegisterComplete = [onDone] { sendWritingThen(onDone); };
  auto lb = newLeaderboard(engine::rt().stage(), o);
  *panel = lb;
  *token = SetBackDeviceHandler(
      [panel] {
        if (auto p = panel->lock()) p->close();
      },
      "CloseLeaderboard");
  lb->loadAndShow();
}

}  // namespace online
