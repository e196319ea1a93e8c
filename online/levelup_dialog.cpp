/*
 * Shows the level-up dialog with the reward of the level reached and of the next one, and pays out
 * when it closes. ShowLevelUpDialog() builds an image dialog, then puts a mascot and a bonus line
 * beside it in one group, so the whole can be hidden, shown and raised together. Sharing runs
 * through shareOnFacebook(), which hides that group, brings it back dressed for the screen capture
 * and restores it afterwards. A successful post sets isDoubleReward on the shared RPG console,
 * which is how the result of the share reaches the rest of the program.
 */
#include "online/levelup_dialog.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/text.h"
#include "foundation/config.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/maps.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/texts.h"
#include "engine/io/files.h"
#include "modules/common/film.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/touch.h"
#include "modules/common/utils.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_dialogs.h"
#include "online/server_helper.h"
#include "ui/game_ui.h"
#include "ui/vbutton.h"

namespace online {

namespace {

// How much of the mascot shows once it has risen.
constexpr double kChickShown = 0.3;

std::string tr(const TextPair& t) { return std::string(Tx(t, Global().language)); }
bool english() { return Global().language == Language::English; }

std::shared_ptr<engine::Text> coloured(const std::string& s, const std::string& font, double size,
                                       const std::string& hex) {
  auto t = NewText(s, font, size);
  t->setFillColor(ConvHexColorRGBA(hex));
  return t;
}

// One counter: the picture, then "x " and the amount with thousands commas.
std::shared_ptr<engine::Group> counter(const std::string& image, double amount, std::optional<double> width) {
  // When width is given and larger than the content, an invisible strip fills the rest so that the
  // group measures exactly that much. With the text starting at 68 and 150 wide, a width of 250
  // adds a strip of 32. A smaller width changes nothing.
  auto g = engine::Group::make();
  auto icon = engine::Image::make(image);
  double x = 0;
  if (icon) {
    icon->setAnchor(0, 0.5);
    g->insert(icon);
    // Without the picture x stays 0 and the text starts at the group's origin.
    x = icon->width() + 8;
  }
  auto t = coloured("x " + Commas(amount), std::string(ENGLISH_FONT), 54, "131313");
  t->setAnchor(0, 0.5);
  t->setX(x);
  g->insert(t);
  if (width && *width > x + t->width()) {
    auto pad = engine::Rect::make(*width - x - t->width(), 1);
    pad->setAlpha(0);
    pad->setAnchor(0, 0.5);
    pad->setX(x + t->width());
    g->insert(pad);
  }
  return g;
}

// The two reward counters side by side, the star counter 40 px right of the
// coins; the coin counter is width wide when given.
std::shared_ptr<engine::Group> rewardDisplayer(const LevelReward& r, std::optional<double> width) {
  auto g = engine::Group::make();
  auto coins = counter("images/coin-large.png", static_cast<double>(r.coins), width);
  auto stars = counter("images/star-large.png", static_cast<double>(r.stars), std::nullopt);
  coins->name = "coinGroup", stars->name = "starGroup";
  const double cw = coins->width(), sw = stars->width();
  // Centres the pair on the origin. Counters of 250 and 210 with the gap of 40 make 500, so the
  // coins start at -250 and the stars at 40, ending at 250.
  coins->setX(-(cw + 40 + sw) / 2);
  stars->setX(coins->x() + cw + 40);
  g->insert(coins);
  g->insert(stars);
  return g;
}

// Weak, so it does not keep a finished dialog alive; it lets the next ShowLevelUpDialog() find one
// that is still around and clear it away.
std::weak_ptr<LevelUpDialog> g_current;

}  // namespace

// Chooses size and position so that the number fits the badge. The order of the tests matters: 11
// also contains a '1' and has to be caught before the search. So 7 takes the first case, 21 and
// 100 the third, and 25 the last.
LevelNumberLook LevelNumberLookOf(int level) {
  if (level < 10) return {72, 511, 74};
  if (level == 11) return {60, 510, 76};
  if (std::to_string(level).find('1') != std::string::npos) return {54, 514, 75};
  return {52, 511, 76};
}

namespace {

// The picture dialog: the text bars fade while it shows, the rooster crows,
// and closing it pays the reward of the level reached, then onClosed.
ui::ImageDialogPtr makeDialog(const std::shared_ptr<LevelUpDialog>& self, std::function<void()> onClosed) {
  // The dialog object is stored in the LevelUpDialog, so a strong pointer in its callbacks would
  // tie the two in a cycle.
  std::weak_ptr<LevelUpDialog> weak = self;
  ui::ImageDialogOptions io;
  io.background = "images/levelup.png";
  io.padding = 20;
  io.duration = 500;
  io.noCloseBtn = true;
  io.onShowing = [] {
    if (auto& bars = Global().textBarGroup) engine::rt().kit().to(bars, engine::TweenParams{}.alpha(0).withTime(300));
  };
  io.onShowed = [] {
    if (auto& p = hooks::sound().soundPlayer) p->playOnChannel(ROOSTER_SOUND, EFX_CHANNEL, nullptr);
  };
  // The mascot and the bonus line stand beside the dialog and not inside it, so they have to be
  // faded separately.
  io.onClosing = [weak] {
    auto s = weak.lock();
    if (!s) return;
    for (auto& o : {s->chicken, std::static_pointer_cast<engine::DisplayObject>(s->bottomGroup)})
      if (o) engine::rt().kit().to(o, engine::TweenParams{}.alpha(0).withTime(200));
  };
  io.onClosed = [weak, onClosed] {
    if (auto s = weak.lock()) {
      if (s->chicken) s->chicken->removeSelf();
      if (s->bottomGroup) s->bottomGroup->removeSelf();
      // Released only if the hook still refers to this dialog; a newer one that has taken its
      // place is kept. The local s holds the object until the block ends.
      if (hooks::maps().openLevelUpDialog == s) hooks::maps().openLevelUpDialog.reset();
    }
    // Stands outside the test above, so the reward is paid even if the LevelUpDialog has gone. It
    // is asked for at closing and not kept from the opening, after a share may have set
    // isDoubleReward. Without a player, level 1 counts.
    const LevelReward r = rpgConsole().getRewardForLevel(Global().player ? Global().player->level : 1);
    // The text bars faded out in onShowing come back when the reward display closes; the caller's
    // onClosed is handed on to run from there.
    vutils::GiveReward({.coins = r.coins,
                        .stars = r.stars,
                        .onClose =
                            [] {
                              if (auto& bars = Global().textBarGroup)
                                engine::rt().kit().to(bars, engine::TweenParams{}.alpha(1).withTime(100));
                            },
                        .onClosed = onClosed});
  };
  auto d = ui::VImageDialog::New(io);
  d->name = "levelUpDialog";
  d->filmRect->onRelease = nullptr;  // a tap on the film neither closes nor passes
  return d;
}

// The "level up" picture and the level number on its badge.
void addLevelTitle(LevelUpDialog& self, ui::ImageDialog& d, int level) {
  // Positions inside the dialog count from its left and top edges, which is why the middle is half
  // the background's width.
  const double w = d.background->width();
  if (auto t = engine::Image::make("images/level-up-text" + utils::getLSuffix() + ".png")) {
    t->setPosition(w / 2 - 18, english() ? 62 : 56);
    d.insert(t);
  }
  const auto look = LevelNumberLookOf(level);
  self.levelTxt = coloured(std::to_string(level), std::string(ENGLISH_FONT), look.size, "111111");
  self.levelTxt->setPosition(look.x, look.y);
  self.levelTxt->setRotation(24);
  self.levelTxt->name = "levelNumber";
  d.insert(self.levelTxt);
}

// This level's reward and the next one's under their headings; at the top
// level the lines of the last level and its badge in place of the next reward.
void addRewards(ui::ImageDialog& d, int level, const LevelReward& now, const LevelReward& next) {
  const double w = d.background->width();
  const std::string headFont = english() ? std::string(ENGLISH_FONT) : TAVRIN_FONT();
  const double headSize = english() ? 26 : 36;
  auto heading = [&](const TextPair& t, double y) {
    auto x = coloured(tr(t), headFont, headSize, "111111");
    x->setAnchor(0, 0);
    x->setPosition(100, y);
    d.insert(x);
    return x;
  };
  heading(CURRENT_REWARD, 178);
  // The next reward is built first because the width of its coin counter is needed for the current
  // one. If that is 250 and the current counter would be 218, the latter is padded to 250, which
  // helps the two star counters line up.
  auto nextRow = rewardDisplayer(next, std::nullopt);
  auto* nextCoins = nextRow->findByName("coinGroup");
  auto nowRow = rewardDisplayer(now, nextCoins ? std::optional(nextCoins->width()) : std::nullopt);
  nowRow->name = "currentReward", nextRow->name = "nextReward";
  for (auto& [row, y] : {std::pair{nowRow, 241.0}, std::pair{nextRow, 370.0}}) {
    row->setXScale(0.6), row->setYScale(0.6);
    row->setPosition(w / 2, y);
    d.insert(row);
  }
  // The next row is built at the top level too, since its width was needed above; here it is just
  // hidden.
  if (level >= RPGConsole::kTopLevel) {
    nextRow->setVisible(false);
    const auto& lines = Tx(MAX_LEVEL_TEXT, Global().language);
    // At most two lines are placed, as there are two positions; a shorter text leaves the rest
    // empty.
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i) {
      auto t = coloured(lines[i], std::string(PRIMARY_FONT), i == 1 && english() ? 32 : 34, "000000");
      t->setPosition(w / 2, i == 0 ? 308 : 345);
      // The line is centred on w / 2 and may reach 500, which is 10 px left of the badge at 510.
      // For a background 640 wide that allows 2 x (500 - 320) = 360, from 140 to 500.
      vutils::autoResize(*t, 2 * (510 - 10 - w / 2));  // clear of the badge
      d.insert(t);
    }
    if (auto badge = engine::Image::make("images/zozuzade-badge.png")) {
      badge->setAnchor(0, 0);
      badge->setXScale(0.9), badge->setYScale(0.9);
      badge->setPosition(510, 276);
      d.insert(badge);
    }
  } else {
    heading(NEXT_REWARD, 310);
  }
}

// The share button, only when there is a sharing flow.
void addShareButton(const std::shared_ptr<LevelUpDialog>& self, ui::ImageDialog& d) {
  if (!hooks::dialogs().newShareSession) return;
  // The panel keeps the button in shareButton, so its callback holds the panel weakly.
  std::weak_ptr<LevelUpDialog> weak = self;
  const double w = d.background->width(), h = d.background->height();
  ui::ButtonOptions bo;
  bo.bodyImage = "images/share-button.png";
  bo.onRelease = [weak](ui::ButtonEvent&) {
    if (auto s = weak.lock()) s->shareOnFacebook();
  };
  auto b = ui::vbutton::New(bo);
  auto cap = coloured(tr(SHARE_BUTTON_TEXT), std::string(PRIMARY_FONT), english() ? 24 : 26, "ffffff");
  b->insert(cap);
  // Leaves 20 px between the button's lower edge and that of the picture.
  b->setPosition(w / 2, h - 20 - b->height() / 2);
  b->name = "shareButton";
  d.insert(b);
  self->shareButton = b;
}

// The mascot at the bottom left, growing with the screen (k) as the dialog does.
void addMascot(LevelUpDialog& self, const ui::VisibleRect& v, double k) {
  auto c = engine::Image::make("images/chicken-hand-up.png");
  // Without the picture chicken stays empty, and the later users of it test for that.
  if (!c) return;
  c->setAnchor(0, 0);
  c->setXScale(k), c->setYScale(k);
  // Anchored at its top-left corner, so with y at the bottom edge the whole figure starts just
  // below the visible area.
  c->setPosition(v.left + 7 * k, v.bottom);
  c->setAlpha(0);
  setThroughTouchPrevent(*c);
  self.levelUpGroup->insert(c);
  // It peeks in: it rises until 30 % of its height shows above the edge.
  engine::rt().kit().to(c, engine::TweenParams{}
                               .y(v.bottom - c->height() * k * kChickShown)
                               .alpha(1)
                               .withTime(700)
                               .withEasing(engine::easing::outQuad));
  self.chicken = c;
}

// The line of the level's bonuses at the bottom, fading in.
void addBonusLine(LevelUpDialog& self, ui::ImageDialog& d, const ui::VisibleRect& v, double k) {
  // Has to run after addMascot(), because the line is lifted clear of self.chicken if there is
  // one.
  auto& rpg = rpgConsole();
  std::string bonus = tr(BONUS_TEXT);
  for (auto [mark, value] : {std::pair<std::string, double>{"xxx", rpg.getCoinBonus()},
                             std::pair<std::string, double>{"yyy", rpg.getDiscountBonus()}})
    for (std::size_t at; (at = bonus.find(mark)) != std::string::npos;) bonus.replace(at, 3, NumberText(value));
  // Each mark has been replaced wherever it occurs. The search ends because the number put in does
  // not contain the mark; the 3 is the length of both marks.
  self.bottomGroup = engine::Group::make();
  auto line = coloured(bonus, english() ? std::string(ENGLISH_FONT) : TAVRIN_FONT(), english() ? 22 : 28, "ffffff");
  line->setAnchor(0.5, 1);
  line->setPosition((v.left + v.right) / 2, v.bottom - 5 * k);
  // The limit is divided by k because the line is enlarged by k right after. With 1000 px visible
  // and k = 1.25 it is fitted to 784, and 784 x 1.25 = 980 leaves 10 px on either side.
  vutils::autoResize(*line, (v.right - v.left - 20) / k);
  line->setXScale(line->xScale() * k), line->setYScale(line->yScale() * k);
  // Above the OK button and the chick when it would meet them.
  auto liftAbove = [&](double left, double top, double right) {
    const double half = line->contentWidth() / 2;
    // The line moves only if it comes within 10 * k of the obstacle sideways. min() lets it go up
    // but not down, so both calls can be combined: lifted to 895 for a top of 900, it stays there
    // when the second top is 950.
    if (line->x() + half > left - 10 * k && line->x() - half < right + 10 * k) line->setY(std::min(line->y(), top - 5 * k));
  };
  if (auto& ok = d.okButton) liftAbove(ok->x() - ok->width() / 2, ok->y() - ok->height() / 2, ok->x() + ok->width() / 2);
  // Uses the height the mascot will have reached, not its present y, as its rise has only just
  // begun.
  if (auto& c = self.chicken) liftAbove(c->x(), v.bottom - c->height() * k * kChickShown, c->x() + c->width() * k);
  self.bottomGroup->insert(line);
  self.bottomGroup->setAlpha(0);
  self.bottomGroup->name = "bonusLine";
  self.levelUpGroup->insert(self.bottomGroup);
  engine::rt().kit().to(self.bottomGroup, engine::TweenParams{}.alpha(1).withTime(400).withDelay(600));
}

}  // namespace

std::shared_ptr<LevelUpDialog> ShowLevelUpDialog(std::function<void()> onClosed) {
  // Clears the parts of a dialog still on screen, so two of them do not overlap.
  if (auto old = g_current.lock()) {
    if (old->chicken) old->chicken->removeSelf();
    if (old->levelUpGroup) old->levelUpGroup->removeSelf();
  }
  auto& rpg = rpgConsole();
  const int level = static_cast<int>(Global().player ? Global().player->level : 1);
  // At the top level the next reward is still requested; addRewards() hides its row.
  const LevelReward now = rpg.getRewardForLevel(level), next = rpg.getRewardForLevel(level + 1);
  SafeExecute(rpg.onLevelUp);
  // Cleared for each new dialog, so a share made from an earlier one does not count for this one.
  rpg.isDoubleReward = false;
  auto self = std::make_shared<LevelUpDialog>();
  g_current = self;
  // The hook holds the object alive: the dialog's callbacks and g_current are weak, and the caller
  // may drop the returned pointer.
  hooks::maps().openLevelUpDialog = self;  // kept while it shows

  auto d = makeDialog(self, std::move(onClosed));
  self->lvUpDialog = d;
  addLevelTitle(*self, *d, level);
  addRewards(*d, level, now, next);
  addShareButton(self, *d);
  if (Global().player) vutils::savePlayer(*Global().player);

  // Around the dialog: the mascot rising at the bottom left, the bonus line.
  self->levelUpGroup = engine::Group::make();
  engine::rt().stage().insert(self->levelUpGroup);
  self->levelUpGroup->insert(d);
  // The OK button is placed in the group separately, so hiding or raising the group covers it as
  // well.
  if (d->okButton) self->levelUpGroup->insert(d->okButton);
  const ui::VisibleRect v = ui::VisibleArea();
  // The chick and the line grow with the screen as the dialog does.
  const double k = std::max(1.0, ui::FrameScale());
  addMascot(*self, v, k);
  addBonusLine(*self, *d, v, k);

  d->show(false, {.scale = 0.8, .forceScale = true});
  FlurryLog(std::string(EVENT_LEVEL_UP));
  return self;
}

// Without a text the standard message is used; a given one is shown in quotation marks. The line
// takes the share button's place at the bottom, so the button is hidden, and an earlier line is
// removed so that repeated captures do not stack.
void LevelUpDialog::setUserText(std::optional<std::string> text) {
  if (userText) userText->removeSelf(), userText.reset();
  if (shareButton) shareButton->setVisible(false);
  const std::string s = text ? tr(QUATE_TEXT) + " \"" + *text + "\"" : tr(LEVEL_SEND_TEXT);
  auto t = coloured(s, TAVRIN_FONT(), 32, "131313");
  const double w = lvUpDialog->background->width(), h = lvUpDialog->background->height();
  // Fits the text to 72.5 % of the picture, which is 464 px of 640.
  vutils::autoResize(*t, w * 0.725);
  t->setPosition(w / 2, h - 45);
  lvUpDialog->insert(t);
  userText = t;
}

void LevelUpDialog::showShareSuccessGroup() {
  // The user text stands at the same height of h - 45, so it has to go before this group appears.
  if (userText) userText->removeSelf(), userText.reset();
  if (successGroup) successGroup->removeSelf();
  if (shareButton) shareButton->setVisible(false);
  auto g = engine::Group::make();
  auto ok = engine::Image::make("images/facebook-ok.png");
  auto t = coloured(tr(DOUBLE_EARN), TAVRIN_FONT(), 28, "111111");
  t->setAnchor(0, 0.5);
  if (ok) {
    g->insert(ok);
    t->setX(ok->width() / 2 + 10);
  }
  g->insert(t);
  const double w = lvUpDialog->background->width(), h = lvUpDialog->background->height();
  // The icon is centred on the group's origin and the text runs to its right, so the group moves
  // left by half the text. With a text of 200 and w = 640 it sits at 220, which leaves the whole
  // roughly centred.
  g->setPosition(w / 2 - t->width() / 2, h - 45);
  g->setAlpha(0);
  g->name = "shareSuccess";
  lvUpDialog->insert(g);
  engine::rt().kit().to(g, engine::TweenParams{}.alpha(1).withTime(300));
  successGroup = g;
}

void LevelUpDialog::addCaptureMarks(const ShareCaptureEvent& shared) {
  // Marks from an earlier capture are removed first, so a second share does not draw them twice.
  SafeRemove(logo);
  SafeRemove(profileGroup);
  logo.reset(), profileGroup.reset();
  // In the corners clear of the notch, as large as the chick grows.
  const ui::VisibleRect v = ui::SafeArea();
  const double k = std::max(1.0, ui::FrameScale());
  if (auto l = engine::Image::make("images/zozuzade-logo-small" + utils::getLSuffix() + ".png")) {
    l->setAnchor(1, 0);
    l->setXScale(k), l->setYScale(k);
    l->setPosition(v.right - 10 * k, v.top + 10 * k);
    l->name = "captureLogo";
    levelUpGroup->insert(l);
    logo = l;
  }
  const auto file = ProfilePictureName(shared.facebookId, false);
  // Works with a picture already on disk and does not fetch one. Leaving here still keeps the logo
  // added above.
  if (!file || !engine::io::fileExists(engine::io::documentsDir() / *file)) return;
  auto pic = engine::Image::make(*file, engine::BaseDir::Documents);
  if (!pic) return;
  vutils::autoResize(*pic, 80, 80, true);
  auto g = engine::Group::make();
  auto frame = ui::game_ui().createFrameForImage(pic);
  g->insert(frame);
  // The bounds are read before the group is scaled or moved, so the name can be centred beneath
  // the frame in the group's own coordinates.
  const auto fb = frame->contentBounds();
  auto name = NewText(shared.facebookName, TAVRIN_FONT(), 24);
  name->setFillColor(ConvHexColorRGBA("ffffff"));
  vutils::autoResize(*name, fb.xMax - fb.xMin);
  name->setAnchor(0.5, 0);
  name->setPosition((fb.xMin + fb.xMax) / 2, fb.yMax + 2);
  g->insert(name);
  g->setXScale(k), g->setYScale(k);
  // Read again after scaling, so k is included. With a right edge of 768, k = 1 and xMax at 45 the
  // group goes to 713, and its edge ends at 758, 10 px inside.
  const auto gb = g->contentBounds();
  g->setPosition(v.right - 10 * k - gb.xMax, v.bottom - 10 * k - gb.yMax);
  g->name = "captureProfile";
  levelUpGroup->insert(g);
  profileGroup = g;
}

void LevelUpDialog::shareOnFacebook() {
  std::weak_ptr<LevelUpDialog> weak = std::static_pointer_cast<LevelUpDialog>(shared_from_this());
  auto share = [weak] {
    auto s = weak.lock();
    // Tested again here because this step may run much later, when the parental gate has been
    // passed.
    if (!s || !hooks::dialogs().newShareSession) return;
    // The group makes way for the sharing flow and returns in onBeforeCapture for the picture, or
    // in onClose.
    s->levelUpGroup->setVisible(false);
    ShareSessionRequest r;
    r.fileName = "levelup" + ScreenCaptureExtension;
    r.filmRect = s->lvUpDialog->filmRect;
    r.onBeforeCapture = [weak](const ShareCaptureEvent& shared) {
      const std::string& msg = shared.msg;
      auto s = weak.lock();
      if (!s) return;
      // The OK button lies in the group but does not belong in the picture, so it is hidden before
      // the group comes back.
      if (s->lvUpDialog->okButton) s->lvUpDialog->okButton->setVisible(false);
      s->levelUpGroup->setVisible(true);
      s->addCaptureMarks(shared);
      // The default post text is empty: a message of the player's own is quoted.
      s->setUserText(!msg.empty() ? std::optional(msg) : std::nullopt);
    };
    r.onAfterCapture = [weak] {
      // After the capture the film is raised again, over the dialog that was shown for the
      // picture.
      if (auto s = weak.lock()) s->lvUpDialog->filmRect->toFront();
    };
    // Needs no dialog, so the double reward is noted even if the dialog has gone by then.
    r.onPostSuccess = [] {
      rpgConsole().isDoubleReward = true;
      FlurryLog(std::string(EVENT_SHARE_LEVEL_UP));
    };
    r.onClose = [weak] {
      auto s = weak.lock();
      if (!s) return;
      // The marks are for the capture alone and are taken off before the player sees the dialog
      // again.
      SafeRemove(s->logo);
      SafeRemove(s->profileGroup);
      s->logo.reset(), s->profileGroup.reset();
      s->levelUpGroup->setVisible(true);
      s->levelUpGroup->toFront();
      if (auto& ok = s->lvUpDialog->okButton) ok->setVisible(true), ok->toFront();
      // The flag is set in onPostSuccess, so that has to run before this for the success line to
      // appear.
      if (rpgConsole().isDoubleReward) s->showShareSuccessGroup();
    };
    // A flow given up (its gate or its login cancelled) brings the dialog
    // back as a closed one does: else its film stays with nothing in front.
    r.onCancel = r.onClose;
    hooks::dialogs().newShareSession(r);
  };
  // The parental gate first, as before every way out of the child's part; a
  // gate that is not passed leaves the dialog as it was.
  if (Config().NO_PARENT_GATE && device().isAndroid) return share();
  if (auto& gate = hooks::dialogs().showParentGate) gate(share);
}

}  // namespace online
