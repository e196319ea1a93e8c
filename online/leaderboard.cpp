/*
 * Builds a ranking panel and runs it through one module-wide record of panel, sign-up dialog,
 * alert and film. newLeaderboard() makes the parts hidden; show() grows the panel in, after which
 * showTime() or saveAndShow() lead to load(), which asks the server for the player's own place and
 * for the table. Replies arrive later, so their callbacks hold the panel or the table row weakly
 * and drop out once it has gone. isLoading makes the tabs ignore taps while a request runs.
 * close() shrinks and hides the panel, while removeSelf() takes it out of the display tree.
 */
#include "online/leaderboard.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/widget/table_view.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/social.h"
#include "foundation/hooks/texts.h"
#include "modules/common/badwords.h"
#include "modules/common/film.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/touch.h"
#include "modules/common/utils.h"
#include "modules/common/vutils_display.h"
#include "online/signup.h"
#include "ui/game_ui.h"
#include "ui/toast.h"
#include "ui/vbutton.h"

namespace online {

namespace {

// The table's height is exactly six of these rows: 6 x 63 = 378. Changing one number alone leaves
// a cut row at the bottom of the view.
constexpr double kRowHeight = 63;
constexpr double kTableLeft = 42, kTableTop = 107, kTableWidth = 490, kTableHeight = 378;

std::string tr(const TextPair& t) { return std::string(Tx(t, Global().language)); }

engine::Color hexColor(const std::string& hex) { return ConvHexColorRGBA(hex); }

std::shared_ptr<engine::Text> label(const std::string& s, const std::string& font, double size,
                                    const std::string& colour) {
  auto t = NewText(s, font, size);
  t->setFillColor(hexColor(colour));
  return t;
}

// The loader: a sprite of a strip that plays while shown, and a text.
std::shared_ptr<engine::Group> makeLoader(const SpriteStripInfo& info, const std::string& caption) {
  auto g = engine::Group::make();
  engine::SheetOptions so;
  so.frameWidth = info.frameWidth;
  so.frameHeight = info.frameHeight;
  auto sheet = engine::ImageSheet::make(std::string(info.imagePath), so);
  if (sheet) {
    // The time is that of the whole loop, not of one frame: 12 frames of 50 ms give 600. Without a
    // sheet the group stays empty, and playLoader() then finds no sprite and just switches the
    // visibility.
    auto sp = engine::Sprite::make(sheet, {{.name = "loop", .start = 1, .count = sheet->numFrames(),
                                            .time = double(info.msPerFrame) * sheet->numFrames(), .loopCount = 0}});
    sp->name = "loaderSprite";
    g->insert(sp);
    if (!caption.empty()) {
      auto t = label(caption, std::string(ENGLISH_FONT), 26, "acb7cf");
      t->setAnchor(0, 0.5);
      t->setX(sp->width() / 2 + 10);
      g->insert(t);
      // The sprite moves left so that sprite, gap and caption are centred together on the group's
      // origin. With a sprite 40 wide and a caption 120 wide the sprite sits at -65 and the
      // caption starts at -65 + 20 + 10 = -35, so the pair spans -85 to 85.
      sp->setX(-t->width() / 2 - 5);
      t->setX(sp->x() + sp->width() / 2 + 10);
    }
  }
  g->setVisible(false);
  return g;
}

void playLoader(engine::Group& g, bool on) {
  g.setVisible(on);
  if (auto* sp = dynamic_cast<engine::Sprite*>(g.findByName("loaderSprite"))) on ? sp->play() : sp->pause();
}

}  // namespace

// Made at the first call and kept until the program ends, so the panel held in it outlives the
// caller's pointer until removeSelf() lets it go.
LeaderboardModule& leaderboard() {
  static LeaderboardModule m;
  return m;
}

Leaderboard::Leaderboard(LeaderboardOptions o) : options(std::move(o)) {}

Leaderboard::~Leaderboard() = default;

std::shared_ptr<Leaderboard> newLeaderboard(engine::Group& parent, LeaderboardOptions o) {
  auto& m = leaderboard();
  // The old panel has to go before the new parts are stored: its removeSelf() drops whatever
  // dialog and alert the module holds at that moment, which afterwards would be the new ones.
  if (m.panel && !m.panel->removed) m.panel->removeSelf();
  auto lb = std::make_shared<Leaderboard>(std::move(o));
  lb->name = "leaderboard";
  parent.insert(lb);
  // Called after make_shared and not from the constructor, because build() uses
  // shared_from_this(), which needs an owning shared pointer to exist already.
  lb->build();
  // Over the panel, under the sign-up dialog and the alert.
  m.film = CreateFilmRect(0.5);
  m.film->keepAlive = true;
  parent.insert(m.film);
  m.panel = lb;
  m.alert = ui::game_ui().createAlertDialog(tr(NETWORK_ERROR_MSG), "images/oops-icon.png");
  // The alert may be missing; the methods that use it test for that as well.
  if (m.alert) {
    m.alert->setVisible(false);
    parent.insert(m.alert);
  }
  m.dialog = newSignupDialog(*lb);
  parent.insert(m.dialog);
  return lb;
}

void Leaderboard::build() {
  const engine::Rect area{0, 0};
  bgImg = engine::Image::make(options.background);
  if (bgImg) {
    // Without a background picture the default size from the header, 574 by 560, stays in force,
    // and the layout below still has numbers to work with.
    panelWidth = bgImg->width();
    panelHeight = bgImg->height();
    bgImg->setAnchor(0, 0);
    insert(bgImg);
  }
  // Panel coordinates from the top-left corner of the background.
  setAnchorChildren(false);
  const bool english = Global().language == Language::English;
  titleTxt = engine::Image::make("images/leaderboard/title" + utils::getLSuffix() + ".png");
  if (titleTxt) {
    titleTxt->setPosition(panelWidth / 2 + 12, english ? 68 : 64);
    insert(titleTxt);
  }
  hilight = engine::RoundedRect::make(46, 49, 6);
  hilight->setFillColor(hexColor("ffffff"));
  hilight->setStrokeColor(hexColor("a8b5d1"));
  hilight->setStrokeWidth(2);
  // Goes in before the tabs so that it is drawn beneath them; setButonHilight() slides this one
  // shape from tab to tab.
  insert(hilight);
  auto tab = [&](const std::string& img, std::function<void()> fn) {
    ui::ButtonOptions bo;
    bo.bodyImage = img;
    bo.delaySec = 0;
    bo.onRelease = [fn](ui::ButtonEvent&) { fn(); };
    return ui::vbutton::New(bo);
  };
  // The buttons are owned by the panel, so a strong pointer in their callbacks would form a cycle
  // and the panel would not be freed.
  std::weak_ptr<Leaderboard> self = std::static_pointer_cast<Leaderboard>(shared_from_this());
  globalBtn = tab("images/leaderboard/global-button.png", [self] {
    if (auto s = self.lock()) s->onGlobalBtn();
  });
  friendsBtn = tab("images/leaderboard/friends-button.png", [self] {
    if (auto s = self.lock()) s->onFriendsBtn();
  });
  closeBtn = tab("images/leaderboard/close-button.png", [self] {
    if (auto s = self.lock()) s->close();
  });
  globalBtn->name = "globalTab", friendsBtn->name = "friendsTab", closeBtn->name = "closeButton";
  globalBtn->setPosition(globalBtn->width() + 32, 64);
  friendsBtn->setPosition(globalBtn->x() + friendsBtn->width() + 18, 64);
  // The button's right edge ends 18 px inside the panel. With a width of 574 and a button of 46
  // the centre is 574 - 46 - 18 + 23 = 533 and the edge 556.
  closeBtn->setPosition(panelWidth - closeBtn->width() - 18 + closeBtn->width() / 2, 64);
  for (auto& b : {globalBtn, friendsBtn, closeBtn}) insert(b);
  hilight->setPosition(globalBtn->x(), 64);
  // A plain pointer used for comparing which tab is current; globalBtn and friendsBtn own the
  // buttons.
  hilightButton = globalBtn.get();

  loadingSprite = makeLoader(LOADING_SPRITE_INFO, "LOADING...");
  // The first loader sits in the middle of the table area, at 107 + 189 = 296, and the second in
  // the middle of the bottom bar.
  loadingSprite->setPosition(panelWidth / 2, kTableTop + kTableHeight / 2);
  insert(loadingSprite);
  loadingSprite2 = makeLoader(LOADING_SPRITE_INFO2, "");
  loadingSprite2->setPosition(panelWidth / 2, panelHeight - 67);
  insert(loadingSprite2);

  bottomGroup = engine::Group::make();
  bottomGroup->name = "bottomBar";
  avatarGroup = engine::Group::make();
  auto frame = engine::Rect::make(52, 52);
  frame->setFillColor(hexColor("a8b5d1"));
  avatarGroup->insert(frame);
  avatarGroup->setPosition(71, panelHeight - 68);
  bottomGroup->insert(avatarGroup);
  playerAvatar = engine::Image::make("images/walkers/anonymous.png");
  if (playerAvatar) avatarGroup->insert(playerAvatar);
  playerNameTxt = label("", std::string(PRIMARY_FONT), 36, "111111");
  playerNameTxt->name = "bottomName";
  playerNameTxt->setAnchor(0, 0.5);
  // The name starts 15 px right of the avatar frame: its centre at 71, half its width of 52, then
  // the gap, which gives 112.
  playerNameTxt->setPosition(71 + 26 + 15, panelHeight - 66);
  playerScoreTxt = label("", std::string(ENGLISH_FONT), 24, "111111");
  playerScoreTxt->name = "bottomScore";
  playerScoreTxt->setAnchor(1, 0.5);
  playerScoreTxt->setPosition(panelWidth - 49, panelHeight - 66);
  bottomGroup->insert(playerNameTxt);
  bottomGroup->insert(playerScoreTxt);
  bottomGroup->setVisible(false);
  insert(bottomGroup);

  // The options give the centre of the panel, but its origin is the top-left corner, so half the
  // size is taken off. A visible area from 0 to 768 puts a panel 574 wide at 384 - 287 = 97.
  const ui::VisibleRect v = ui::VisibleArea();
  setPosition(options.x.value_or((v.left + v.right) / 2) - panelWidth / 2,
              options.y.value_or((v.top + v.bottom) / 2) - panelHeight / 2);
  setThroughTouchPrevent(*this);
  setVisible(false);
  // Without a connection there are no friends to rank, so the tab is both dimmed and disabled.
  // showTime() and saveAndShow() repeat the test before they enable it.
  if (!hooks::social().isConnected) setTabEnabled(friendsBtn.get(), false), friendsBtn->setAlpha(0.3);
  (void)area;
}

void Leaderboard::setTabEnabled(ui::Button* tab, bool on) {
  if (!tab) return;
  if (on) tab->enable();
  else tab->disable(true);
}

void Leaderboard::setButonHilight(ui::Button* tab) {
  auto& kit = engine::rt().kit();
  // A slide still under way is cancelled first, otherwise two transitions would pull the same
  // shape to different tabs.
  kit.cancel(hilightTrans_);
  hilightTrans_ = kit.to(hilight, engine::TweenParams{}.x(tab->x()).xScale(tab == friendsBtn.get() ? 1.15 : 1).withTime(66));
  // Set at once and not when the slide ends, so the tab handlers already see the new tab if
  // another tap comes within those 66 ms.
  hilightButton = tab;
}

void Leaderboard::setPlayerNameTextAtBottom(const std::string& text) {
  playerNameTxt->setText(text);
  // The scale goes back to 1 before the fit to 300 px, so a long earlier name does not leave the
  // next one shrunk.
  playerNameTxt->setXScale(1), playerNameTxt->setYScale(1);
  vutils::autoResize(*playerNameTxt, 300);
}

void Leaderboard::setPlayerScoreTextAtBottom(double number) { playerScoreTxt->setText(Commas(number)); }

// The old picture is removed before the new one is requested, so the bar shows the bare frame
// until an answer comes, and keeps it if there is none.
void Leaderboard::refreshPlayerProfilePicture() {
  SafeRemove(playerAvatar);
  playerAvatar.reset();
  std::weak_ptr<engine::Group> g = avatarGroup;
  std::weak_ptr<Leaderboard> self = std::static_pointer_cast<Leaderboard>(shared_from_this());
  server().profilePicture(PlayerSocialId(), true, [self, g](std::shared_ptr<engine::Image> img) {
    auto s = self.lock();
    auto grp = g.lock();
    if (!s || !grp || !img || s->removed) return;  // no picture when it cannot be had
    // A picture of 50 in a frame of 52 leaves a 1 px border on each side.
    img->setSize(50, 50);
    grp->insert(img);
    s->playerAvatar = img;
  });
}

// isLoading follows this loader alone. It is what blocks the tab handlers, so each path that calls
// showLoader() needs a hideLoader() on success and on failure.
void Leaderboard::showLoader() {
  playLoader(*loadingSprite, true);
  isLoading = true;
}
void Leaderboard::hideLoader() {
  playLoader(*loadingSprite, false);
  isLoading = false;
}
void Leaderboard::showLoader2() { playLoader(*loadingSprite2, true); }
void Leaderboard::hideLoader2() { playLoader(*loadingSprite2, false); }

// Sets both visibility and alpha because its two users are hidden differently: the bar with
// setVisible(false), the table with an alpha of 0. A null object is accepted and ignored.
void Leaderboard::fadeIn(const std::shared_ptr<engine::DisplayObject>& obj) {
  if (!obj) return;
  obj->setVisible(true);
  obj->setAlpha(0);
  engine::rt().kit().to(obj, engine::TweenParams{}.alpha(1).withTime(500));
}

void Leaderboard::removeTable() {
  if (tableView) tableView->removeSelf();
  tableView.reset();
}

// Replaces any earlier table. The rows appear in the order given and are numbered by position, so
// the list has to arrive already ranked.
void Leaderboard::buildTable(const std::vector<RankEntry>& rows) {
  removeTable();
  const std::string me = PlayerSocialId();
  engine::TableViewOptions to;
  to.left = kTableLeft;
  to.top = kTableTop;
  to.width = kTableWidth;
  to.height = kTableHeight;
  to.rowHeight = kRowHeight;
  to.rowOverColor = hexColor("fefbd2");
  // Rows are drawn from a callback that can run after this method has returned, so it shares
  // ownership of a copy instead of referring to the caller's list.
  auto data = std::make_shared<std::vector<RankEntry>>(rows);
  to.onRowRender = [data](engine::RowEvent& e) {
    auto* row = e.row;
    const int i = row->index();
    // Row indexes count from 1 and the vector from 0: row 1 shows element 0 and is labelled "1.".
    const RankEntry& r = (*data)[i - 1];
    std::shared_ptr<engine::DisplayObject> pic = engine::Image::make("images/leaderboard/facebook-default.jpg");
    const double picX = 6 + 25, cy = kRowHeight / 2;
    if (pic) {
      pic->setSize(50, 50);
      pic->setPosition(picX, cy);
      row->insert(pic);
    }
    // The picture: from the cache, else downloaded while the row still lives.
    std::weak_ptr<engine::DisplayObject> rowRef = row->shared_from_this();
    // Also held weakly; it stays empty if the default picture could not be made. The default is
    // taken away only once a real picture has arrived, so a failed download leaves it in place.
    std::weak_ptr<engine::DisplayObject> placeholder = pic;
    // The server is asked only for ids that yield a picture name.
    if (ProfilePictureName(r.facebookId, true))
      server().profilePicture(r.facebookId, true, [rowRef, placeholder, picX, cy](std::shared_ptr<engine::Image> img) {
        auto live = std::dynamic_pointer_cast<engine::Group>(rowRef.lock());
        if (!live || !img || live->isRemoved()) return;
        if (auto ph = placeholder.lock()) ph->removeSelf();
        img->setSize(50, 50);
        img->setPosition(picX, cy);
        live->insert(img);
      });
    auto place = label(std::to_string(i) + ".", std::string(PRIMARY_FONT), 30, "131313");
    place->setAnchor(0, 0.5);
    place->setPosition(6 + 50 + 12, cy);
    row->insert(place);
    auto nm = label(badwords::shownName(r.name, DEFAULT_NAME), std::string(PRIMARY_FONT), 30, "131313");
    nm->setAnchor(0, 0.5);
    nm->setPosition(place->x() + place->width() + 5, cy);
    // The name is fitted to 256 px because the score is right-aligned in the same row and a long
    // name would run into it.
    vutils::autoResize(*nm, 256);
    row->insert(nm);
    auto sc = label(Commas(static_cast<double>(r.score)), std::string(ENGLISH_FONT), 23, "131313");
    sc->setAnchor(1, 0.5);
    sc->setPosition(row->rowWidth() - 10, cy);
    row->insert(sc);
  };
  auto tv = engine::TableView::make(to);
  tv->name = "rankTable";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    engine::RowOptions ro;
    // The player's own row is tinted. An own id of "0" is left out, so rows that carry that id are
    // not marked as the player's.
    ro.rowColor = rows[i].facebookId == me && me != "0" ? hexColor("e5ecf4") : hexColor("ffffff");
    // Rows 1 to 99 get a visible separator; from the 100th on the line is white.
    ro.lineColor = i + 1 < 100 ? hexColor("d2deed") : hexColor("ffffff");
    tv->insertRow(ro);
  }
  // Stays transparent until fadeIn(), because in load() the player's own place may still be on its
  // way when the table is ready.
  tv->setAlpha(0);
  insert(tv);
  tableView = tv;
}

void Leaderboard::show(std::function<void()> onShown) {
  setVisible(true);
  setAlpha(1);
  setXScale(1), setYScale(1);
  if (auto& a = leaderboard().alert) a->bg->setAlpha(1);
  removeTable();
  setButonHilight(globalBtn.get());
  bottomGroup->setVisible(false);
  // The smallest of three limits wins. With a visible area of 480 by 800, a panel of 574 by 560
  // and a FrameScale() of 1 they are 1, 1.357 and 0.794, so the panel is drawn at 0.794, about 456
  // px wide.
  const ui::VisibleRect v = ui::VisibleArea();
  // Fits the visible area both ways (a phone is narrower than the panel); on
  // a wide screen larger than the phone it grows as the menu does.
  const double scale = std::min({std::max(1.0, ui::FrameScale()), 0.95 * (v.bottom - v.top) / panelHeight,
                                 0.95 * (v.right - v.left) / panelWidth});
  // The centre is taken from the unscaled size, so the position has to be the one that belongs to
  // scale 1, as build() sets it.
  const double cx = x() + panelWidth / 2, cy = y() + panelHeight / 2;
  setAnchorChildren(false);
  // Scaling about the panel's centre: the panel's origin moves with the scale.
  auto place = [this, cx, cy](double s) {
    setXScale(s), setYScale(s);
    setPosition(cx - panelWidth * s / 2, cy - panelHeight * s / 2);
  };
  // Starts at a hundredth of the size. With the centre at 384 and a width of 574 the left edge
  // begins at 381.13 and moves out towards its final place.
  place(0.01);
  setAlpha(0);
  std::weak_ptr<Leaderboard> self = std::static_pointer_cast<Leaderboard>(shared_from_this());
  auto& kit = engine::rt().kit();
  // Position and scale run in one transition of equal length, which keeps the centre still while
  // the panel grows. If the panel has gone within the delay, onShown is not called.
  kit.performWithDelay(33, [self, scale, cx, cy, onShown] {
    auto s = self.lock();
    if (!s) return;
    engine::TweenParams p;
    p.alpha(1).xScale(scale).yScale(scale).x(cx - s->panelWidth * scale / 2).y(cy - s->panelHeight * scale / 2).withTime(300);
    p.then([onShown] {
      if (onShown) onShown();
    });
    engine::rt().kit().to(s, p);
  });
}

// With loadNow the panel already in view is reloaded in place; otherwise the same step waits until
// show() has finished growing the panel.
void Leaderboard::showTime(bool loadNow) {
  auto step = [this] {
    removeTable();
    // The current tab is disabled while its ranking is shown.
    setTabEnabled(globalBtn.get(), false);
    if (hooks::social().isConnected) setTabEnabled(friendsBtn.get(), true);
    showLoader();
    showLoader2();
    load();
  };
  if (loadNow) step();
  else show(step);
}

void Leaderboard::load() {
  // The counter and the flag are shared by the callbacks of this one call, so a later load()
  // starts again from zero.
  auto count = std::make_shared<int>(0);
  auto failed = std::make_shared<bool>(false);
  std::weak_ptr<Leaderboard> self = std::static_pointer_cast<Leaderboard>(shared_from_this());
  // Runs once for the player's place and once for the table, in whichever order they come, and
  // reveals both on the second call. If either request fails the count stays below 2 and neither
  // is faded in.
  auto done = [self, count] {
    auto s = self.lock();
    if (!s || s->removed || ++*count < 2) return;
    s->hideLoader();
    s->hideLoader2();
    s->fadeIn(s->bottomGroup);
    s->fadeIn(s->tableView);
    if (auto& invite = hooks::maps().inviteBtn) invite->show(300);
  };
  // Both requests may fail; the flag lets the first one alone raise the alert.
  auto fail = [self, failed](const ServerEvent&) {
    auto s = self.lock();
    if (!s || s->removed || *failed) return;
    *failed = true;
    s->alert(tr(NETWORK_ERROR_MSG));
    s->setTabEnabled(s->globalBtn.get(), true);
    s->hideLoader();
    s->hideLoader2();
  };
  if (hooks::social().isConnected) {
    server().getRank("global", {.onComplete =
                                    [self, done](const ServerEvent& e) {
                                      auto s = self.lock();
                                      if (!s || s->removed) return;
                                      // A place or score that cannot be read from the reply is
                                      // shown as 0, and a missing name as an empty text.
                                      const auto pos = ReplyNumber(*e.data, "position", 0, 1e15).value_or(0);
                                      s->setPlayerNameTextAtBottom(NumberText(pos) + ". " +
                                                                   ReplyText(*e.data, "name").value_or(""));
                                      s->setPlayerScoreTextAtBottom(ReplyNumber(*e.data, "score", 0, 1e15).value_or(0));
                                      s->refreshPlayerProfilePicture();
                                      done();
                                    },
                                .onError = fail});
  } else {
    // Offline the bar is filled from the local player and counted as done at once, so the table's
    // reply alone completes the load.
    setPlayerNameTextAtBottom(std::string(DEFAULT_NAME));
    setPlayerScoreTextAtBottom(Global().player ? static_cast<double>(Global().player->score.value_or(0)) : 0);
    done();
  }
  server().getRanks("global", {.onComplete =
                                   [self, done](const ServerEvent& e) {
                                     auto s = self.lock();
                                     if (!s || s->removed) return;
                                     // A reply that cannot be read as a list gives an empty table
                                     // and still counts as an answer, so the loaders stop.
                                     s->buildTable(ReadRankList(*e.data).value_or(std::vector<RankEntry>{}));
                                     done();
                                   },
                               .onError = fail});
}

void Leaderboard::onGlobalBtn() {
  // Ignores a tap on the current tab and taps during a load, whose replies would otherwise fill a
  // table for the wrong tab.
  if (hilightButton == globalBtn.get() || isLoading) return;
  // The connection needs no test here: the highlight leaves the global tab only through the
  // friends tab, which has to be enabled for that.
  setTabEnabled(friendsBtn.get(), true);
  bottomGroup->setVisible(false);
  setButonHilight(globalBtn.get());
  setTabEnabled(globalBtn.get(), false);
  showTime(true);
}

void Leaderboard::onFriendsBtn() {
  if (hilightButton == friendsBtn.get() || isLoading) return;
  setTabEnabled(friendsBtn.get(), false);
  setTabEnabled(globalBtn.get(), true);
  setButonHilight(friendsBtn.get());
  removeTable();
  bottomGroup->setVisible(false);
  showLoader();
  showLoader2();
  std::weak_ptr<Leaderboard> self = std::static_pointer_cast<Leaderboard>(shared_from_this());
  // One request is enough here, unlike in load(), because the player's own place is found in the
  // friends list itself.
  server().getRanks("friends", {.onComplete =
                                    [self](const ServerEvent& e) {
                                      auto s = self.lock();
                                      if (!s || s->removed) return;
                                      s->hideLoader();
                                      s->hideLoader2();
                                      auto rows = ReadRankList(*e.data).value_or(std::vector<RankEntry>{});
                                      const std::string me = PlayerSocialId();
                                      std::size_t place = 0;
                                      // The first match ends the search, as place is then no
                                      // longer 0. A player at index 2 gets "3. "; one who is not
                                      // in the list gets "0. ".
                                      for (std::size_t i = 0; i < rows.size() && !place; ++i)
                                        if (rows[i].facebookId == me) place = i + 1;
                                      const auto& p = Global().player;
                                      s->setPlayerNameTextAtBottom(std::to_string(place) + ". " +
                                                                   (p ? p->name.value_or("") : ""));
                                      s->setPlayerScoreTextAtBottom(p ? static_cast<double>(p->coins) : 0);
                                      s->refreshPlayerProfilePicture();
                                      s->fadeIn(s->bottomGroup);
                                      s->buildTable(rows);
                                      s->fadeIn(s->tableView);
                                    },
                                .onError =
                                    [self](const ServerEvent&) {
                                      auto s = self.lock();
                                      if (!s || s->removed) return;
                                      s->alert(tr(NETWORK_ERROR_MSG));
                                      s->setTabEnabled(s->globalBtn.get(), true);
                                      s->hideLoader();
                                      s->hideLoader2();
                                    }});
}

void Leaderboard::alert(const std::string& text, std::function<void()> step) {
  auto& a = leaderboard().alert;
  // Without an alert the step is still run, posted to the runtime instead of called from inside
  // this method.
  if (!a) {
    if (step) engine::rt().post(step);
    return;
  }
  if (a->isVisible()) a->setVisible(false);
  a->setIcon("images/oops-icon.png");
  a->setText(text);
  // The parent is read before removeSelf(), which detaches the alert from it, and keep holds the
  // object between removal and reinsertion.
  if (auto* p = a->parent()) {
    auto keep = a;
    a->removeSelf();
    p->insert(keep);  // in front of the panel and its dialog
  }
  const ui::VisibleRect v = ui::VisibleArea();
  a->setPosition((v.left + v.right) / 2, (v.top + v.bottom) / 2);
  a->show(1600, {}, std::move(step));
}

void Leaderboard::close() {
  // Animates only a panel that is fully in view. A close during the grow-in, or a second one after
  // the shrinking has lowered the alpha, finishes at once.
  if (isVisible() && alpha() >= 1 && !removed) {
    // Shrinks to a tenth of the present scale about the present centre. At scale 0.8, x 100 and
    // width 574 the centre is 329.6, and the panel ends at scale 0.08 with x at 306.64.
    const double s = xScale() * 0.1;
    const double cx = x() + panelWidth * xScale() / 2, cy = y() + panelHeight * yScale() / 2;
    std::weak_ptr<Leaderboard> self = std::static_pointer_cast<Leaderboard>(shared_from_this());
    engine::TweenParams p;
    p.alpha(0).xScale(s).yScale(s).x(cx - panelWidth * s / 2).y(cy - panelHeight * s / 2).withTime(200);
    p.then([self] {
      if (auto l = self.lock()) l->doAfterClose();
    });
    engine::rt().kit().to(std::static_pointer_cast<engine::DisplayObject>(shared_from_this()), p);
  } else {
    doAfterClose();
  }
}

void Leaderboard::doAfterClose() {
  // Comes first so that pending delays and transitions do not act on a closed panel, and so that
  // it cannot stop anything the film's hide() or onClose starts.
  engine::rt().kit().cancelAll();
  if (auto& invite = hooks::maps().inviteBtn) invite->hide();
  // The local copy holds the film while it leaves. keepAlive is cleared before hide(), and a film
  // that is not showing is removed directly.
  if (auto& f = leaderboard().film) {
    auto film = f;
    film->keepAlive = false;
    if (film->isVisible()) film->hide();
    else film->removeSelf();
  }
  setVisible(false);
  // Last, because the callback may remove or replace this panel; no member is used after it.
  SafeExecute(options.onClose);
}

void Leaderboard::removeSelf() {
  // The module's hold may be the last one: this object lives until it has
  // left its parent.
  const auto keep = shared_from_this();
  auto& m = leaderboard();
  // The dialog and the alert are children of the panel's parent, so removing the panel's own group
  // would leave them on the screen.
  if (m.dialog) m.dialog->removeSelf(), m.dialog.reset();
  if (m.alert) m.alert->removeSelf(), m.alert.reset();
  if (titleTxt) titleTxt->removeSelf();
  if (loadingSprite) loadingSprite->removeSelf();
  if (loadingSprite2) loadingSprite2->removeSelf();
  // Tells server replies still under way to do nothing, even if someone else keeps the panel
  // alive.
  removed = true;
  // Cleared only while the module still points here, so removing an older panel does not drop a
  // newer one.
  if (m.panel.get() == this) m.panel.reset();
  engine::Group::removeSelf();
}

// Like showTime(false), but the player is saved between the grow-in and the load, so that the
// ranking is requested after the server has had the latest state.
void Leaderboard::saveAndShow() {
  std::weak_ptr<Leaderboard> self = std::static_pointer_cast<Leaderboard>(shared_from_this());
  show([self] {
    auto s = self.lock();
    if (!s) return;
    s->removeTable();
    s->setTabEnabled(s->globalBtn.get(), false);
    if (hooks::social().isConnected) s->setTabEnabled(s->friendsBtn.get(), true);
    s->showLoader();
    s->showLoader2();
    // Serves success and failure alike: a save that fails does not keep the ranking from loading.
    auto after = [self](const ServerEvent&) {
      if (auto l = self.lock(); l && !l->removed) l->load();
    };
    // Offline nothing is saved: the rankings load at once.
    if (hooks::social().isConnected) server().save({.onComplete = after, .onError = after});
    else s->load();
  });
}

void Leaderboard::loadAndShow() {
  auto& a = leaderboard().alert;
  // Prepares the alert without showing it. Icon and text are set before the position, which
  // depends on the resulting size: with a right edge of 768 and a width of 200 the centre is 661,
  // leaving 7 px free.
  if (a) {
    a->setIcon("images/internet-icon.png");
    a->setText(tr(CONNECTING_MSG));
    const ui::VisibleRect v = ui::VisibleArea();
    a->setPosition(v.right - 7 - a->width() / 2, v.bottom - 7 - a->height() / 2);
    a->bg->setAlpha(1);
  }
  // The register-only way in: the sign-up opens once the panel has grown in.
  std::weak_ptr<Leaderboard> self = std::static_pointer_cast<Leaderboard>(shared_from_this());
  show([self] {
    if (auto s = self.lock(); s && !s->removed) s->showNewPlayerDialog();
  });
}

void Leaderboard::showNewPlayerDialog() {
  auto& m = leaderboard();
  // The film is made visible before the dialog opens, so the panel behind is already covered.
  if (m.film) {
    m.film->setVisible(true);
    m.film->show();
  }
  if (m.dialog) m.dialog->show({});
}

}  // namespace online
