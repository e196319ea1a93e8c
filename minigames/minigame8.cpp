/*
 * Shows a scene with two tiles: one starts the writing game without a given word, the other opens
 * a dialog for the player's own. createScene lays out background, title and tiles; enterScene
 * starts the animations and sets up the back handling, which didExitScene hands back before it
 * purges the scene. A typed text has to pass validateWord first. Both paths end in handOver, which
 * acts once per visit.
 */
#include "minigames/minigame8.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/display/container.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/scenes.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"
#include "ui/game_ui.h"
#include "ui/vanimation.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_dialogs.h"

namespace minigames {

// The order counts: tile index takes the entry at index - 1, and the release handler treats tile 1
// as the random one.
const std::array<TextPair, 2> WRITE_WORD_MODES = {TextPair{"สุ่มคำ", "Random word"},
                                                  TextPair{"พิมพ์คำเอง", "My own word"}};
const TextPair INPUT_WORD_EMPTY = {"พิมพ์คำก่อนนะ", "Type a word first."};

namespace {
std::string tx(const TextPair& p) { return std::string(Tx(p, Global().settings.lang())); }
// An empty string counts as blank too, since all_of is true when there is nothing to test. The
// bytes of Thai letters in UTF-8 lie above 127 and never match.
bool isBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); });
}
bool hasWhiteSpace(const std::string& s) {
  if (std::any_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); })) return true;
  // The no-break space and the other Unicode spaces that a keyboard may give.
  for (const char* sp : {"\xC2\xA0", "\xE2\x80\x80", "\xE2\x80\x8B", "\xE3\x80\x80"})
    if (s.find(sp) != std::string::npos) return true;
  return false;
}
}  // namespace

// The first broken rule decides which message the player sees; an empty result means that the word
// is accepted. A length of exactly 20 still passes.
std::optional<TextPair> validateWord(const std::string& word) {
  // The three rules let an empty text through, but the writing game needs
  // at least one character to write.
  if (isBlank(word)) return INPUT_WORD_EMPTY;
  if (!IsThaiString(word)) return INPUT_WORD_INVALID;
  if (GetLength(word) > 20) return INPUT_WORD_TOO_LONG;
  if (hasWhiteSpace(word)) return SPACE_NOT_ALLOWED;
  return std::nullopt;
}

void WordWritingScene::createScene(engine::OldSceneEvent&) {
  auto& v = *view();
  bgColorIndex.reset();
  ui::vbackground::Options bo;
  bo.parent = &v;
  background = ui::vbackground::New(bo);
  background->name = "gameBackground";
  bgColorIndex = background->colorIndex;

  buttons.clear();
  std::vector<std::shared_ptr<engine::DisplayObject>> tiles;
  for (int index = 1; index <= 2; ++index) {
    auto box = engine::newContainer(0, 0, 443, 443);
    if (auto pic = engine::Image::make("images/write-word" + std::to_string(index) + ".png")) box->insert(pic);
    const std::string title = tx(WRITE_WORD_MODES[index - 1]);
    auto t = NewThaiText(title, 0, 0, TAVRIN_FONT(), 96);
    t->setAnchor(0.5, 0);
    t->setPosition(0, -443 / 2.0 + 5);
    box->insert(t);
    auto shadow = vutils::addTextShadow(t, 2, 0.2, TAVRIN_FONT(), 96);
    // A long title shrinks to the tile, its shadow with it.
    vutils::autoResize(*t, 403);
    if (shadow) {
      // The shadow takes the title's anchor as well as its scale; only when both hang from the
      // same point does the offset of 2 hold along the whole text.
      shadow->setXScale(t->xScale()), shadow->setYScale(t->yScale());
      shadow->setAnchor(t->anchorX(), t->anchorY());
      shadow->setPosition(t->x() + 2, t->y() + 2);
    }
    ui::ButtonOptions o;
    o.body = box;
    o.downForce = 3;
    auto b = ui::NewButton(o);
    b->name = "wordTile" + std::to_string(index);
    // A press stills the tiles and swiping off sets them going again. After a release they stay
    // still until the dialog's onClosed restarts them.
    b->onPress = [this](ui::ButtonEvent&) { stopPulse(); };
    b->onSwipe = [this](ui::ButtonEvent&) { startPulse(); };
    b->onRelease = [this, index](ui::ButtonEvent&) {
      if (index == 1) handOver(std::nullopt);
      else openWordDialog();
    };
    buttons.push_back(b);
    tiles.push_back(b);
  }
  GridOptions go;
  go.columns = 2;
  go.spacing = 10;
  go.padding = 0;
  auto grid = CreateGridGroup(tiles, go);

  auto all = engine::Group::make();
  all->name = "wordWritingLayout";
  auto row = engine::Group::make();
  titleIcon = engine::Image::make("images/pen-icon.png");
  double iconW = 0;
  if (titleIcon) {
    titleIcon->name = "penIcon";
    row->insert(titleIcon);
    titleIcon->setAnchor(0, 0.5);
    iconW = titleIcon->width();
  }
  auto title = NewThaiText(tx(WRITE_WORD_TITLE), 0, 0, TAVRIN_FONT(), 96);
  title->setAnchor(0, 0.5);
  title->setX(iconW + 5);
  row->insert(title);
  all->insert(row);
  auto rb = row->contentBounds();
  row->translate(-(rb.xMin + rb.xMax) / 2, 0);
  // Read again because translate has just moved the row, and the grid is placed by its bottom
  // edge.
  rb = row->contentBounds();
  all->insert(grid);
  auto gb = grid->contentBounds();
  // The grid's top ends up 10 units above the row's bottom: with the row ending at 60 and the grid
  // starting at -220, it moves by 60 - 10 + 220 = 270.
  grid->translate(-(gb.xMin + gb.xMax) / 2, rb.yMax - 10 - gb.yMin);
  const auto vis = ui::VisibleArea();
  vutils::autoResize(*all, 0.9 * (vis.right - vis.left), 0.9 * (vis.bottom - vis.top));
  v.insert(all);
  // Measured after the resize, so the centring works with the final size.
  auto ab = all->contentBounds();
  auto& r = engine::rt();
  all->translate(r.contentWidth() / 2.0 - (ab.xMin + ab.xMax) / 2, r.contentHeight() / 2.0 - (ab.yMin + ab.yMax) / 2);
}

void WordWritingScene::startPulse() {
  for (auto& b : buttons) ui::vanimation::focus(b, {1.01, 800, 0.9});
}

void WordWritingScene::stopPulse() {
  for (auto& b : buttons) {
    // Cancelling alone would leave a tile at whatever size and alpha the pulse had reached, so
    // both are set back by hand.
    SafeCancel(ui::vanimation::transitionOf(b.get()));
    b->setXScale(1), b->setYScale(1);
    b->setAlpha(1);
  }
}

void WordWritingScene::enterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  sceneName = engine::OldScene::sceneName();
  // Opens the hand-over again for this visit; handOver closes it at the first choice.
  handedOver_ = false;
  startPulse();
  if (titleIcon)
    rock_ = engine::rt().kit().to(titleIcon, [] {
      engine::TweenParams p;
      p.rotation(-8).withTime(1000);
      p.reverse = true;
      p.iterations = 0;
      return p;
    }());
  ShowBackButton();
  base_ = std::make_shared<Game>();
  base_->id = GameId(WRITE_WORD_GAME_ID);
  base_->starCount = 0;
  if (hooks::bars().helpButton) hooks::bars().helpButton->setAlpha(0);
  // The handlers outlive this call and hold the game weakly, so once didExitScene has reset base_,
  // a late press on back does nothing.
  std::weak_ptr<Game> w = base_;
  auto back = [w] {
    if (auto b = w.lock()) b->back();
  };
  g.homeButtonOnRelease = back;
  backToken_ = SetBackDeviceHandler(back, "[GAME8] Return To Mini-game Menu");
  g.backButtonDisabled = false;
}

void WordWritingScene::exitScene(engine::OldSceneEvent&) {
  HideLoadingGroup();
  // Blocks the back button while the scenes change; enterScene releases it.
  Global().backButtonDisabled = true;
}

void WordWritingScene::didExitScene(engine::OldSceneEvent&) {
  if (inputDialog) inputDialog->close();
  inputDialog.reset();
  base_.reset();
  RestoreBackDeviceHandler(backToken_);
  // Goes by the name stored on entry and asks the scene itself only when none was stored.
  if (auto sb = Global().storyboard) sb->purgeScene(sceneName.empty() ? engine::OldScene::sceneName() : sceneName);
}

void WordWritingScene::handOver(std::optional<std::string> word) {
  // One hand-over per visit: a second tap while the change is on its way
  // would start the writing game twice.
  if (handedOver_) return;
  handedOver_ = true;
  WriteWordRequest req;
  // No value stands for the random tile, a value for a typed word; the log line below makes the
  // same distinction.
  req.text = word;
  req.minigameId = WRITE_WORD_GAME_ID;
  req.isRetry = true;
  req.backgroundColor = background ? background->color : "";
  req.forceWriteWord = true;
  ChangeToWriteWordScene(req);
  // The stage shows the same colour while the scenes change.
  if (background) {
    const auto c = ConvHexColor(background->color);
    engine::rt().stage().setBackground(c[0], c[1], c[2]);
  }
  FlurryLog(word ? "PLAY WRITE WORD (INPUT)" : "PLAY WRITE WORD (RANDOM)");
}

void WordWritingScene::openWordDialog() {
  // An older dialog is closed before its pointer is overwritten, since afterwards nothing here
  // could reach it.
  if (inputDialog) inputDialog->close();
  lastMessage.clear();
  vutils::InputDialogOptions o;
  o.title = tx(INPUT_WORD_TITLE);
  o.label = tx(INPUT_WORD_LABEL);
  o.hint = tx(INPUT_TEXT_HINT);
  o.labels = std::vector<std::string>{tx(BUTTON_OK), tx(BUTTON_CANCEL)};
  o.text = Global().isSimulator ? "กา" : "";
  o.onButton = [this](int index, vutils::InputDialog& d) {
    // Without an input field the text is empty, which validateWord turns down as blank.
    onDialogButton(index, d.inputTf ? d.inputTf->value() : std::string());
  };
  o.onClosing = [this] {
    if (inputDialog && inputDialog->inputTf) inputDialog->inputTf->clean();
  };
  o.onClosed = [this] { startPulse(); };
  inputDialog = vutils::showInputDialog(o);
}

void WordWritingScene::onDialogButton(int index, const std::string& text) {
  // This copy keeps the dialog alive through the call, even when inputDialog is reset on the way.
  auto d = inputDialog;
  // 1 is the first label, OK; any other index cancels. With no dialog there is no onClosed either,
  // so the pulse is restarted directly.
  if (index != 1) {
    if (d) d->close();
    else startPulse();
    return;
  }
  // The old message goes before the new check, so a second mistake does not add to the first.
  if (d && d->inputTf) d->inputTf->removeInfoText();
  if (auto rule = validateWord(text)) {
    lastMessage = tx(*rule);
    if (d) {
      if (d->inputTf) d->inputTf->addInfoText(lastMessage);
      // The dialog stays open and usable, so the player can correct the word.
      d->enable();
    }
    return;
  }
  lastMessage.clear();
  if (!d) return handOver(text);
  // The scene change waits until the dialog has closed. inputDialog is cleared first, so
  // didExitScene finds nothing left to close, and text is captured by value because the reference
  // may be gone by then.
  d->close([this, text] {
    inputDialog.reset();
    handOver(text);
  });
}

}  // namespace minigames
