/*
 * Shows stored drawings of letters, numbers, vowels and words in a gallery: a panel of boxes in
 * five pages, a board that replays the strokes of the focused box, and a picture with caption,
 * percentage and stars. createScene lays out the screen, builds all five pages and shows one. A
 * tap on a box or a change of page leads to onLetterBoxTouch, which refills board and picture; a
 * swipe on the board goes through onSwipeLetter, which slides to a neighbour and then loads it by
 * the same helpers. focused_ is the box that all of these share, and busy_ holds off touches while
 * a slide runs. Speech is guarded by a token, so that the end of an outdated clip changes nothing.
 * The scene is purged when left, while the lists and the page positions stay in run memory.
 */
#include "maps/galleryscene.h"
#include "ui/common.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/mask.h"
#include "engine/widget/scroll_view.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/dialogs.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/sound.h"
#include "foundation/xml_loader.h"
#include "modules/common/layout.h"
#include "modules/script/letter_data.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/text.h"
#include "modules/script/thai_text.h"
#include "modules/script/thai_tts.h"
#include "modules/script/utf8.h"
#include "modules/common/utils.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"
#include "thai/subtitle.h"
#include "thai/thairender.h"
#include "ui/cards.h"
#include "ui/game_ui.h"
#include "ui/threestars.h"
#include "ui/voption.h"
#include "writing/pen/drawsmooth.h"

namespace maps {

namespace {

using engine::kit;
// Null when no sound player is installed, so each caller tests the pointer before use.
SoundPlayerService* sound() { return hooks::sound().soundPlayer.get(); }

void setScale(engine::DisplayObject& o, double s) { o.setXScale(s), o.setYScale(s); }

// The pages' selector captions {Thai, English}.
const std::array<std::string, 2> kPageCaptions[5] = {{"พยัญชนะ", "Consonant"},
                                                     {"สระวรรณยุกต์", "Vowel & Tone"},
                                                     {"เลขไทย", "Thai Number"},
                                                     {"เลขอารบิก", "Arabic Number"},
                                                     {"คำ", "Words"}};

// Held for the whole run: the lists read once, and each page's list position
// and focused box.
struct PageMemory {
  // Content position of the list when the page was left: 0 at the top, negative once scrolled
  // down.
  double scrollY = 0;
  // Counts from 1, as GalleryBox::index does; empty when no box was focused.
  std::optional<int> index;
};
// An empty optional means "not read yet", which differs from a list that was read and has no
// records.
struct RunMemory {
  std::optional<std::vector<XmlRecord>> vowels, words;
  std::map<int, PageMemory> pages;
};
// Built on the first call and kept after the scene is purged, so that a new GalleryScene finds the
// lists and positions again.
RunMemory& run() {
  static RunMemory m;
  return m;
}

// None when the file is missing or broken (said in the log): the page is then empty.
std::vector<XmlRecord> readList(const std::string& file, const char* tag) { return vutils::loadRecords(file, tag); }

// A failed read leaves an empty list in the optional, so the file is not tried again until
// resetRunMemory(). The reference points into the run memory and must not be held across that
// reset.
const std::vector<XmlRecord>& vowels() {
  auto& m = run();
  if (!m.vowels) m.vowels = readList("vowels.xml", "vowel");
  return *m.vowels;
}
const std::vector<XmlRecord>& words() {
  auto& m = run();
  if (!m.words) m.words = readList("words.xml", "word");
  return *m.words;
}

std::string textOf(const XmlRecord& r, const char* key) { return r.textOr(key, ""); }

// Builds the item of a single character. Its id is the decimal code, the same string that names
// its record: code 3585 gives id "3585" and the record file 3585.json.
GalleryItem letterItem(LetterCode code, int page) {
  GalleryItem it;
  it.id = std::to_string(code);
  it.code = code;
  // The card needs only the letter's words from its data file: a file that
  // cannot be read is said, and the card shows the letter alone.
  LetterData d;
  // On a failed load d keeps its empty fields, so the value_or calls below yield empty strings and
  // the box is still made.
  try {
    d = LoadLetterData(code);
  } catch (const XmlError& e) {
    std::fprintf(stderr, "%s; the gallery shows the letter without its words\n", e.what());
  }
  it.pronoun = d.pronoun.value_or("");
  it.translation = d.translation.value_or("");
  it.label = d.label.value_or("");
  if (page == 4) {
    // The label wins over the bare character; without one, code 49 shows as "1".
    it.str = it.label.empty() ? CodeToUTF8(code) : it.label;
    it.font = std::string(NUMBER_FONT), it.fontSize = 34;
  } else {
    it.str = CodeToUTF8(code);
    it.font = std::string(PRIMARY_FONT), it.fontSize = 60;
  }
  return it;
}

// The order of the items matters beyond looks: buildPage numbers the boxes by it, and that number
// picks the row, the neighbours and, on the vowel and number pages, what speak() says. An unknown
// page gives an empty list.
std::vector<GalleryItem> itemsOf(int page) {
  std::vector<GalleryItem> out;
  switch (page) {
    case 1:
      for (int c : CONSONANTS) out.push_back(letterItem(c, 1));
      break;
    case 2: {
      const auto& list = vowels();
      // Takes at most 32 records and fewer if the list is shorter. The ids run from "v1" to "v32",
      // and identifyPage knows them by their "v".
      for (int i = 0; i < 32 && i < static_cast<int>(list.size()); ++i) {
        GalleryItem it;
        it.number = i + 1;
        it.id = "v" + std::to_string(i + 1);
        it.text = textOf(list[i], "text");
        it.str = it.text;
        it.font = std::string(PRIMARY_FONT), it.fontSize = 44;
        it.pronoun = textOf(list[i], "pronoun");
        it.translation = textOf(list[i], "translation");
        it.type = textOf(list[i], "type");
        out.push_back(it);
      }
      break;
    }
    case 3:
      // One to nine come first and zero last, so zero gets index 10. speak() says index % 10,
      // which turns 10 back into 0; page 4 follows the same order.
      for (long c = 3665; c <= 3673; ++c) out.push_back(letterItem(c, 3));
      out.push_back(letterItem(3664, 3));
      break;
    case 4:
      for (long c = 49; c <= 57; ++c) out.push_back(letterItem(c, 4));
      out.push_back(letterItem(48, 4));
      break;
    case 5:
      for (const auto& w : words()) {
        GalleryItem it;
        // atoi gives 0 for a missing or non-numeric id. The number goes to the speech and the word
        // card, while the text form with a "w" in front names the record.
        it.number = std::atoi(textOf(w, "id").c_str());
        it.id = "w" + textOf(w, "id");
        it.text = textOf(w, "text");
        it.label = textOf(w, "label");
        it.str = it.text;
        it.font = std::string(PRIMARY_FONT), it.fontSize = 48;
        it.pronoun = it.text;
        it.translation = textOf(w, "translation");
        it.type = textOf(w, "type");
        // Left empty when the record has no sprite id; fillPicturePanel asks for a picture card
        // only when it is set.
        if (auto s = w.text("spriteId")) it.spriteId = std::atol(s->c_str());
        out.push_back(it);
      }
      break;
  }
  return out;
}

// The pages whose boxes fill the board with a word card. The others replay a single stored letter
// drawing.
bool isWordPage(int page) { return page == 2 || page == 5; }

// "(Translation)" with its first letter in upper case.
std::string captionText(const std::string& text, const std::string& translation) {
  // Without a translation no brackets are added; "ก" with "chicken" becomes "ก (Chicken)".
  if (translation.empty()) return text;
  return text + " (" + FirstToUpper(translation) + ")";
}

}  // namespace

// Finds the page an identifier belongs to. The letters are tested before the number, so "v12" is
// page 2 without being parsed. Plain numbers go by ranges that do not overlap: 3585 is page 1, 12
// page 2, 3664 page 3, 48 page 4, and 40 belongs to none.
std::optional<int> identifyPage(const std::string& identifier) {
  if (identifier.find('v') != std::string::npos) return 2;
  if (identifier.find('w') != std::string::npos) return 5;
  char* end = nullptr;
  const long n = std::strtol(identifier.c_str(), &end, 10);
  // Refuses text with no digits at the start, the empty string included, and text with anything
  // after the number, such as "48a".
  if (end == identifier.c_str() || *end) return std::nullopt;
  if (n >= 3585 && n <= 3630) return 1;
  if (n >= 1 && n <= 32) return 2;
  if (n >= 3664 && n <= 3673) return 3;
  if (n >= 48 && n <= 57) return 4;
  return std::nullopt;
}

// Nothing is kept here between calls. An empty result means that there is no usable record, which
// is what disables a box and makes a swipe pass over it.
std::optional<LetterRecord> loadGalleryRecord(const std::string& identifier) {
  return records::loadTable<LetterRecord>(identifier + ".json");
}

void GalleryScene::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<GalleryScene>(); });
}

// Also drops the record lists, so references handed out earlier by vowels() and words() end here.
void GalleryScene::resetRunMemory() { run() = RunMemory{}; }

// The pointers are borrowed: pages_ owns the boxes and they last until it is cleared. A page
// outside the built ones gives an empty result.
std::vector<GalleryBox*> GalleryScene::boxes(int page) {
  std::vector<GalleryBox*> out;
  if (page >= 1 && page <= static_cast<int>(pages_.size()))
    for (auto& b : pages_[page - 1]) out.push_back(b.get());
  return out;
}

// Searches all pages, not just the visible one, and returns null when no box has the id. The
// pointer is borrowed from pages_.
GalleryBox* GalleryScene::boxFor(const std::string& id) {
  for (auto& p : pages_)
    for (auto& b : p)
      if (b->item.id == id) return b.get();
  return nullptr;
}

// The word card goes before a letter drawing; null means that the board is empty. The caller does
// not own the result.
engine::Group* GalleryScene::boardContent() const {
  if (wordCard_) return wordCard_.get();
  return drawing_.get();
}

// A missing record counts as 0, and a stored value is held to 0..100, so 104.2 comes back as 100.
double GalleryScene::accurateOf(const std::string& identifier) const {
  const auto r = loadGalleryRecord(identifier);
  return r ? std::clamp(r->accurate, 0.0, 100.0) : 0;
}

// --- building ----------------------------------------------------------------

void GalleryScene::createScene(engine::OldSceneEvent&) {
  auto& g = Global();
  // The word cards draw their strokes through the pen replay.
  if (!hooks::drawing().animateDrawing) drawsmooth::InstallReplayHook();
  // The results are dropped here; the calls fill the run memory that itemsOf reads for pages 2 and
  // 5.
  vowels(), words();
  page_ = 1;
  std::optional<std::string> writingId;
  if (g.player) writingId = std::to_string(static_cast<long long>(g.player->writingId));
  // Has to be settled before buildLayout, which sets the page selector to page_. Without a player,
  // or with an id that fits no page, the gallery opens on page 1.
  if (writingId) page_ = identifyPage(*writingId).value_or(1);
  buildLayout();
  pages_.clear();
  // buildPage stores into pages_[page - 1] and pageContent_[page - 1], so both must have their
  // five places before the loop.
  pages_.resize(5);
  pageContent_.assign(5, nullptr);
  for (int p = 1; p <= 5; ++p) buildPage(p);
  showList(page_);
  // Opens on the item last written when it has an enabled box on this page. Otherwise nothing is
  // focused, and percentage, stars and caption stay hidden as they were built.
  if (writingId)
    if (GalleryBox* b = boxFor(*writingId); b && b->page == page_ && b->enabled) onLetterBoxTouch(*b, true);
}

// The screen's measures, worked out by the header and the board's place and
// read by the parts under them.
struct GalleryScene::Layout {
  Language lang = Language::Thai;
  bool thai = true, portrait = false;
  ui::VisibleRect vis;
  double W = 0, H = 0, xBleed = 0;
  double k = 1, s = 1;  // the frame's scale, and the buttons' scale
  double helpH = 0;
  std::shared_ptr<engine::DisplayObject> header;
  double boardX = 0, boardY = 0, boardTop = 0;
  // panelH is in the panel's own units, before panelScale; multiply it by the scale to compare it
  // with scene positions.
  double panelLeft = 0, panelTop = 0, panelH = 0, panelScale = 1;
  double baseX = 0, baseBottom = 0;
  double drawTop = 0, drawBottom = 0;
};

// The order of the steps is binding, since each reads what earlier ones left in L or in members.
// placeBoard needs the header and the help button, buildCanvas the drawing space from buildBoard,
// and buildPanel the speaker button and the picture's centre.
void GalleryScene::buildLayout() {
  auto& g = Global();
  Layout L;
  L.lang = g.settings.language.value_or(g.language);
  L.thai = L.lang == Language::Thai;
  L.vis = ui::VisibleArea();
  L.W = L.vis.right - L.vis.left, L.H = L.vis.bottom - L.vis.top;
  L.portrait = L.H > L.W;
  L.xBleed = Bleeds().x;
  addSolidColorBackground(*view()).rect->setAnchor(0, 0);
  buildHeader(L);
  placeBoard(L);
  buildBoard(L);
  buildCanvas(L);
  buildBoardButtons(L);
  buildPicture(L);
  buildPanel(L);
}

// Help button and header.
void GalleryScene::buildHeader(Layout& L) {
  const auto& vis = L.vis;
  const double W = L.W;
  const bool portrait = L.portrait;
  ui::ButtonOptions ho;
  ho.bodyImage = "images/buttons/black-help-button.png";
  ho.downForce = 3;
  ho.onRelease = [this](ui::ButtonEvent&) { onHelpButton(); };
  helpBtn_ = ui::vbutton::New(ho);
  helpBtn_->name = "galleryHelp";
  view()->insert(helpBtn_);
  // Measured before the button is scaled, which is why the formulas below multiply both sizes by
  // s.
  const double helpW = helpBtn_->contentWidth(), helpH = helpBtn_->contentHeight();
  // A tall screen's layout is drawn for the phone: narrower screens draw it
  // smaller, the tall phone larger by its frame's scale, as the other screens.
  const double k = portrait ? std::max(1.0, ui::FrameScale()) : 1;
  // A tall screen 360 wide with k = 1 gets s = 360 / 420, about 0.86. One 800 wide with k = 1.5
  // gets 1.5, as the width would allow 1.9. Landscape keeps both at 1.
  const double s = portrait ? std::min(k, W / 420) : 1;
  L.k = k, L.s = s, L.helpH = helpH;
  frameScale_ = k;
  setScale(*helpBtn_, s);
  // Below the tall phone's notch band, as the shell's home button.
  const double top = ui::SafeArea().top;
  helpBtn_->setPosition(vis.right - 10 - helpW * s / 2, top + 10 + helpH * s / 2);
  const bool thai = L.thai;
  const std::string hfont = thai ? TAVRIN_FONT() : std::string(ENGLISH_FONT);
  const double hsize = (thai ? 90 : 72) * (portrait ? std::min(k, W / 600) : 1);
  auto header = NewThaiText(std::string(Tx(TX_GALLERY, L.lang)), 0, 0, hfont, hsize);
  header->name = "galleryHeader";
  header->setFillColor(1, 1, 1);
  header->setAnchor(0.5, portrait ? 0 : 0.5);
  // On a tall screen the anchor is the header's top edge, and the terms cancel down to the help
  // button's top edge, so both start at the same height. In landscape the header's middle sits 5
  // below the button's middle.
  header->setPosition(vis.left + W / 2, helpBtn_->y() + 5 - (portrait ? helpH * s / 2 + 5 : 0));
  // The title is centred, so the room for the help button is kept on both sides. With W = 960 and
  // a button 70 wide, 960 - 2 * 100 = 760 is left.
  if (header->contentWidth() > W - 2 * (helpW * s + 30)) vutils::autoResize(*header, W - 2 * (helpW * s + 30));
  view()->insert(header);
  // Made after the resize so that it can take over the header's final scale. It is inserted later
  // than the header, which is therefore brought to the front again.
  if (auto sh = vutils::addTextShadow(header, 3, 0.16, hfont, hsize)) {
    setScale(*sh, header->xScale());
    view()->insert(sh);
    header->toFront();
  }
  L.header = header;
}

// Where the board, the panel and the picture's base stand: the board in the
// left column, or at the top of a tall screen.
void GalleryScene::placeBoard(Layout& L) {
  const auto& vis = L.vis;
  const double W = L.W, H = L.H, xBleed = L.xBleed, k = L.k;
  // Landscape uses fixed measures, narrowed by the side bleed. A wide screen is given a lower
  // panel, and the list height and the lock limit shrink with it.
  if (!L.portrait) {
    boardW_ = 630 - 2 * xBleed;
    L.boardTop = vis.top + 100;
    boardH_ = vis.bottom - 30 - L.boardTop;
    L.boardX = vis.left + 30 + boardW_ / 2;
    L.boardY = L.boardTop + boardH_ / 2;
    L.panelLeft = 680 - xBleed, L.panelTop = vis.top + 100;
    L.panelH = ui::IsWideScreen() ? 300 : 440;
    L.baseX = 695 - xBleed, L.baseBottom = vis.bottom - 22;
    listH_ = ui::IsWideScreen() ? 208 : 340;
    listLimit_ = ui::IsWideScreen() ? 208 : 344;
  } else {
    // Starts under whichever reaches lower, the header or the help button.
    L.boardTop = std::max(L.header->y() + L.header->contentHeight(), helpBtn_->y() + L.helpH * L.s / 2) + 6;
    boardW_ = W - 20;
    // Shares the height out by parts: with H = 800 the board gets 320 and the picture row 136, and
    // the panel takes what remains below them.
    boardH_ = std::round(H * (H < 700 ? 0.36 : 0.4));
    L.boardX = vis.left + W / 2;
    L.boardY = L.boardTop + boardH_ / 2;
    const double rowH = std::round(H * (H < 700 ? 0.15 : 0.17));
    L.baseX = vis.left + W / 2;
    L.baseBottom = L.boardTop + boardH_ + rowH;
    // The panel is drawn 319 wide. It grows with the frame's scale but never past the screen less
    // 5 on each side.
    L.panelScale = std::min(k, (W - 10) / 319);
    L.panelLeft = vis.left + (W - 319 * L.panelScale) / 2;
    L.panelTop = L.baseBottom + 34 * k;
    // Divided by the scale because the panel is scaled as a whole later; this way its drawn bottom
    // ends 8 above the visible edge.
    L.panelH = (vis.bottom - 8 - L.panelTop) / L.panelScale;
    // Whole rows of boxes (60 px and 8 between), none cut by the list's
    // window, which also holds the gap below the last row, where the marks
    // below the letters of the row reach.
    listH_ = std::max(68.0, std::floor((L.panelH - 86 + 8) / 68) * 68);
    // With panelH = 300 the list height comes to floor(222 / 68) * 68 = 204, three rows; it never
    // falls below one row of 68.
    listLimit_ = listH_;
  }
}

void GalleryScene::buildBoard(Layout& L) {
  boardRect_ = engine::RoundedRect::make(boardW_, boardH_, 16);
  boardRect_->setFillColor(1, 1, 1);
  boardRect_->setAlpha(0.3);
  boardRect_->setPosition(L.boardX, L.boardY);
  view()->insert(boardRect_);
  // The greatest height a letter drawing may take; the replay and the slide's rendered drawing
  // both read it.
  limitHeight_ = boardH_ * (ui::IsWideScreen() ? 0.725 : 0.8);
  // On a tall screen the drawing keeps above the percentage and the stars.
  L.drawTop = L.boardTop + 8, L.drawBottom = L.boardTop + boardH_ - (24 + 14 + 36) * L.k;
  // With a board 320 high, k = 1 and a screen that is not wide, the free band is 320 - 74 - 8 =
  // 238, and 95 % of it, 226.1, replaces the 256 from above.
  if (L.portrait) limitHeight_ = std::min(limitHeight_, (L.drawBottom - L.drawTop) * 0.95);
}

// Canvas: a touch area with the replays and word cards centred on it.
void GalleryScene::buildCanvas(const Layout& L) {
  const auto& vis = L.vis;
  const double k = L.k;
  // The group's origin is the centre of the drawing space, so content placed at 0, 0 is centred on
  // the board.
  board_ = engine::Group::make();
  board_->setPosition(L.boardX,
                      L.portrait ? (L.drawTop + L.drawBottom) / 2 : vis.top + (vis.bottom - vis.top) / 2 + 16);
  view()->insert(board_);
  // The nearly invisible rectangle is the button's body: it gives taps and swipes an area even
  // where nothing is drawn.
  auto area = engine::Rect::make(std::min(580.0 * k, boardW_), std::min(512.0 * k, boardH_));
  area->setAlpha(0.01);
  ui::ButtonOptions co;
  co.body = area;
  co.delaySec = 0;
  co.onRelease = [this](ui::ButtonEvent&) { onTouchLetter(); };
  co.onSwipe = [this](ui::ButtonEvent& e) { onSwipeLetter(e.direction); };
  canvasBtn_ = ui::vbutton::New(co);
  canvasBtn_->name = "galleryCanvas";
  board_->insert(canvasBtn_);
  canvas_ = drawsmooth::createDrawCanvas();
  canvas_->name = "galleryDrawCanvas";
  board_->insert(canvas_);
  // The mask is stretched to 580 by 512 whatever the size of its image; one 290 wide is scaled by
  // 2. If it cannot be loaded, the board goes unmasked.
  if (!L.portrait)
    if (auto m = engine::Mask::make("images/gallery-letter-mask.png"))
      board_->setMask(m), board_->setMaskScale(580 / m->width(), 512 / m->height());
}

// Replay and speaker buttons, stars and percentage.
void GalleryScene::buildBoardButtons(const Layout& L) {
  const auto& vis = L.vis;
  const double k = L.k, s = L.s, boardX = L.boardX;
  const double boardBottom = L.boardY + boardH_ / 2, boardLeft = boardX - boardW_ / 2;
  ui::ButtonOptions ro;
  ro.bodyImage = "images/mini/green-button-retry.png";
  ro.downForce = 3;
  ro.delaySec = 0;
  ro.onRelease = [this](ui::ButtonEvent&) { onReloadBtn(); };
  replayBtn_ = ui::vbutton::New(ro);
  replayBtn_->name = "galleryReplay";
  setScale(*replayBtn_, 0.8 * s);
  view()->insert(replayBtn_);
  ui::ButtonOptions so;
  so.bodyImage = "images/gallery-speaker.png";
  so.downForce = 3;
  so.delaySec = 0;
  so.onRelease = [this](ui::ButtonEvent&) { onSpeakBtn(); };
  speakerBtn_ = ui::vbutton::New(so);
  speakerBtn_->name = "gallerySpeaker";
  setScale(*speakerBtn_, s);
  view()->insert(speakerBtn_);
  if (!L.portrait) {
    replayBtn_->setPosition(vis.left + 45, vis.bottom - 45);
    speakerBtn_->setPosition(vis.left + 645 - 2 * L.xBleed, vis.bottom - 48);
  } else {
    // Uses the sizes after scaling, so both buttons keep 8 px from the board's edges at any scale.
    replayBtn_->setPosition(boardLeft + 8 + replayBtn_->contentWidth() / 2, boardBottom - 8 - replayBtn_->contentHeight() / 2);
    speakerBtn_->setPosition(boardLeft + boardW_ - 8 - speakerBtn_->contentWidth() / 2,
                             boardBottom - 8 - speakerBtn_->contentHeight() / 2);
  }
  stars_ = ui::threestars::New();
  stars_->name = "galleryStars";
  setScale(*stars_, 0.33 * k);
  // The offsets 24 and 14 here and the text height belong with the (24 + 14 + 36) * k that
  // buildBoard keeps free on a tall screen. Change them together, or the drawing runs into the
  // percentage.
  const double starsY = L.portrait ? boardBottom - 24 * k : vis.bottom - 58;
  // Centres a row taken as 268 by 86 at its drawn scale: with k = 1 it is 88.44 wide and starts
  // 44.22 left of the board's middle.
  stars_->setPosition(boardX - 268 * 0.33 * k / 2, starsY - 86 * 0.33 * k / 2);
  stars_->setVisible(false);
  view()->insert(stars_);
  percent_ = engine::Text::make("0%", std::string(ENGLISH_FONT), 30 * k);
  percent_->name = "galleryPercent";
  percent_->setAnchor(0.5, 1);
  percent_->setPosition(boardX, starsY - 14 * k);
  percent_->setVisible(false);
  view()->insert(percent_);
}

// Picture base and caption.
void GalleryScene::buildPicture(const Layout& L) {
  const bool portrait = L.portrait;
  const double k = L.k, baseX = L.baseX, baseBottom = L.baseBottom;
  auto base = engine::Image::make("images/gallery-sprite-base.png");
  if (base) {
    base->setAlpha(0.3);
    setScale(*base, 0.9 * k);
    base->setAnchor(portrait ? 0.5 : 0, 1);
    base->setPosition(baseX, baseBottom);
    view()->insert(base);
    // pictureX_ is the middle of the base. In landscape the base hangs from its left edge, so half
    // its width is added.
    pictureX_ = portrait ? baseX : baseX + base->contentWidth() / 2;
    pictureY_ = baseBottom - base->contentHeight() / 2;
  } else {
    // Without the base image the picture and caption still get a place, with 27 standing in for
    // half the base's height.
    pictureX_ = baseX, pictureY_ = baseBottom - 27;
  }
  pictureGroup_ = engine::Group::make();
  pictureGroup_->name = "galleryPicture";
  view()->insert(pictureGroup_);
  // Starts blank and hidden; loadSpriteText fills it and shows it.
  caption_ = NewThaiText(" ", pictureX_, pictureY_ + 26 * k, SECONARY_FONT(), 34 * k);
  caption_->name = "galleryCaption";
  caption_->setFillColor(1, 1, 1);
  caption_->setVisible(false);
  view()->insert(caption_);
}

// Panel with the page selector and the box list.
void GalleryScene::buildPanel(const Layout& L) {
  const bool thai = L.thai, portrait = L.portrait;
  const double panelH = L.panelH, panelScale = L.panelScale, panelTop = L.panelTop;
  panel_ = engine::Group::make();
  panel_->name = "galleryPanel";
  auto outer = engine::RoundedRect::make(319, panelH, 16);
  outer->setAnchor(0, 0);
  outer->setFillColor(1, 1, 1);
  outer->setAlpha(0.1);
  panel_->insert(outer);
  auto inner = engine::RoundedRect::make(319 - 14, panelH - 14, 16);
  inner->setAnchor(0, 0);
  inner->setPosition(7, 7);
  inner->setFillColor(1, 1, 1);
  inner->setAlpha(0.2);
  panel_->insert(inner);
  ui::OptionOptions oo;
  oo.defaultImage = "images/gallery-menu-arrow.png";
  for (const auto& c : kPageCaptions) oo.keys.push_back(std::array<std::string, 2>{c[0], c[1]});
  for (int i = 1; i <= 5; ++i) oo.values.push_back(std::to_string(i));
  oo.font = thai ? TAVRIN_FONT() : std::string(ENGLISH_FONT);
  oo.fontSize = thai ? 44 : 32;
  // Every caption fits the selector's window.
  for (const auto& c : kPageCaptions) {
    // Each caption is measured at the size the earlier ones have left, so the size can only go
    // down and the last value fits them all. A caption 200 wide at size 44 gives floor(44 * 160 /
    // 200) = 35. The text is made for measuring alone and removed at once.
    auto t = NewThaiText(c[thai ? 0 : 1], 0, 0, oo.font, oo.fontSize);
    if (t->contentWidth() > 160) oo.fontSize = std::floor(oo.fontSize * 160 / t->contentWidth());
    t->removeSelf();
  }
  oo.width = 230;
  oo.bgAlpha = 0;
  oo.maskFile = true;
  oo.maskWidth = 168;
  oo.listener = [this](ui::OptionEvent& e) {
    if (e.nextIndex) changePage(*e.nextIndex);
  };
  selector_ = ui::NewOptionSelector(oo);
  selector_->name = "galleryPages";
  selector_->setButtonAlpha(0.4);
  selector_->setIndex(page_);
  selector_->setPosition(319.0 / 2, 44);
  panel_->insert(selector_);
  setScale(*panel_, panelScale);
  panel_->setPosition(L.panelLeft, panelTop);
  // What the picture and its caption may take: below the board on a tall
  // screen, below the panel beside the board otherwise, and clear of the
  // speaker button.
  pictureTop_ = portrait ? L.boardY + boardH_ / 2 : panelTop + panelH * panelScale;
  // The caption is centred on pictureX_, so its width is twice the smaller gap to either side.
  // With the picture at 800, the speaker's edge at 690 and the screen's edge at 960 the gaps are
  // 100 and 150, which allows 200.
  const double speakerRight = speakerBtn_->x() + speakerBtn_->contentWidth() / 2;
  captionWidth_ = portrait ? L.W - 20 : 2 * std::min(pictureX_ - speakerRight - 10, L.vis.right - 10 - pictureX_);
  view()->insert(panel_);
  // Holds both grids: four boxes of 60 or two of 128, with gaps of 8, each take 264. showList
  // reads it, so the panel must be built first.
  listW_ = 280;
}

// Fills one page with boxes and leaves its content hidden in the scene's view, where showList
// fetches it.
void GalleryScene::buildPage(int page) {
  auto content = engine::Group::make();
  content->name = "galleryPage" + std::to_string(page);
  auto& list = pages_[page - 1];
  const bool wide = page == 5;
  const double bw = wide ? 128 : 60, bh = 60;
  const int columns = wide ? 2 : 4;
  int index = 0;
  for (auto& item : itemsOf(page)) {
    auto box = std::make_unique<GalleryBox>();
    box->item = item;
    box->index = ++index;
    box->page = page;
    box->isWordBox = isWordPage(page);
    // Decided once, while the page is built. A disabled box is drawn at half alpha and takes no
    // touch.
    box->enabled = loadGalleryRecord(item.id).has_value();
    auto body = engine::Group::make();
    box->bg = engine::RoundedRect::make(bw, bh, 8);
    box->bg->setFillColor(1, 1, 1);
    box->bg->setAlpha(0.2);
    body->insert(box->bg);
    auto txt = NewThaiText(item.str, 0, page == 4 ? 0 : -2, item.font, item.fontSize);
    txt->setFillColor(1, 1, 1);
    if (txt->contentWidth() > bw - 4) vutils::autoResize(*txt, bw - 4);
    // What it draws stays in the box, tails below the line too (ญ ฎ ฏ ฐ).
    ui::FitInkInBox(*txt, bw, bh, txt->xScale(), txt->x(), txt->y(), 3, 3);
    if (!box->enabled) txt->setAlpha(0.5);
    body->insert(txt);
    box->txt = txt;
    ui::ButtonOptions bo;
    bo.body = body;
    bo.downForce = 2;
    bo.delaySec = 0;
    bo.maxSwipeDistance = 10;
    // The callback may keep this pointer: the box lives on the heap, so moving its unique_ptr into
    // the list does not move the box.
    GalleryBox* raw = box.get();
    // Held off while a slide runs, so the board ends with the box focused.
    bo.onRelease = [this, raw](ui::ButtonEvent&) {
      if (raw->enabled && !busy_) onLetterBoxTouch(*raw);
    };
    box->button = ui::vbutton::New(bo);
    box->button->name = "galleryBox-" + item.id;
    const int i = index - 1;
    // Boxes are placed by their centres, row by row. The sixth box on a page of four columns has i
    // = 5, so column 1 and row 1, and stands at 98, 98.
    box->button->setPosition((i % columns) * (bw + 8) + bw / 2, (i / columns) * (bh + 8) + bh / 2);
    if (!box->enabled) box->button->disable(true);
    content->insert(box->button);
    list.push_back(std::move(box));
  }
  // Links the boxes into a ring once all of them exist: the last one leads to the first, and a
  // single box leads to itself. With an empty list the loop does not run, so there is no division
  // by zero.
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i]->next = list[(i + 1) % list.size()].get();
    list[i]->last = list[(i + list.size() - 1) % list.size()].get();
  }
  content->setVisible(false);
  view()->insert(content);
  pageContent_[page - 1] = content;
}

// Swaps the panel's list to another page. It takes page_ to be the page now shown, so a caller
// must change page_ afterwards.
void GalleryScene::showList(int page) {
  if (list_) {
    // The old page's content goes back into the scene's view, hidden.
    auto old = pageContent_[page_ - 1];
    // The content is moved out before the scroll view that holds it is removed, because it is
    // needed again when the page comes back.
    if (old) {
      old->setVisible(false);
      old->setPosition(0, 0);
      view()->insert(old);
    }
    list_->removeSelf();
    list_.reset();
  }
  auto content = pageContent_[page - 1];
  content->setVisible(true);
  content->setPosition(0, 0);
  vutils::ScrollViewOptions o;
  o.scrollWidth = listW_;
  o.scrollHeight = listH_;
  o.horizontalScrollDisabled = true;
  list_ = vutils::createScrollView(content, o);
  list_->name = "galleryList";
  list_->setPosition(27 + listW_ / 2, 76 + listH_ / 2);
  panel_->insert(list_);
  // Content that fits is not scrolled. With a limit of 344, five rows (332 high) lock the list and
  // six (400) leave it free. focus() reads the lock too.
  list_->setIsLocked(content->contentHeight() < listLimit_ + 5);
  std::vector<ui::ButtonPtr> buttons;
  for (auto& b : pages_[page - 1]) buttons.push_back(b->button);
  vutils::handOverToScrollView(buttons, list_);
}

// --- focus and choice ---------------------------------------------------------

void GalleryScene::unfocus() {
  // 0.2 is the background's alpha from buildPage, so the box returns to its resting look.
  if (focused_ && focused_->bg) kit().to(focused_->bg, engine::TweenParams{}.alpha(0.2).withTime(200));
  focused_ = nullptr;
}

// Marks the box and, if asked, scrolls its row to the top. The list must already show the box's
// page, since the position is worked out from that page's content.
void GalleryScene::focus(GalleryBox& box, bool scroll, double time) {
  unfocus();
  kit().to(box.bg, engine::TweenParams{}.alpha(0.05).withTime(200));
  focused_ = &box;
  if (!list_ || list_->isLocked() || !scroll) return;
  const int columns = box.page == 5 ? 2 : 4;
  const int row = (box.index - 1) / columns;
  const double contentH = pageContent_[box.page - 1]->contentHeight();
  const double visible = list_->viewHeight() - 6;
  // Keeps the list from scrolling past either end. With 334 visible and content 740 high the
  // lowest position is -406: row 4 goes to -272, while row 10 would need -680 and stops at -406.
  const double target = std::max(-68.0 * row, std::min(0.0, visible - contentH));
  if (target != list_->getContentPosition().y) {
    engine::ScrollToOptions so;
    so.y = target;
    so.time = time;
    list_->scrollToPosition(so);
  }
}

// The central step of a choice: marks the box, empties the board, then loads picture, strokes and
// score for it. A disabled box changes nothing. instantScroll is for a box that may lie outside
// the visible rows.
void GalleryScene::onLetterBoxTouch(GalleryBox& box, bool instantScroll) {
  if (!box.enabled) return;
  focus(box, instantScroll, 0);
  drawsmooth::clearDrawLine();
  SafeRemove(drawing_), drawing_.reset();
  if (wordCard_) wordCard_->remove(), wordCard_.reset();
  if (auto* sub = thai_tts::thaiTTS().subtitle()) sub->clean();
  fillPicturePanel(box);
  if (box.isWordBox)
    loadWordCardToScreen(box, false);
  else
    loadLetterDrawLine(box);
  loadPercentTextAndStars(box.item.id);
}

void GalleryScene::fillPicturePanel(const GalleryBox& box) {
  switch (box.page) {
    case 1:
      // The card comes first because the caption prefers the card's pronoun; the item's own is
      // used when there is no card or it has none.
      loadSpriteCard(box.item.code);
      loadSpriteText(card_ && card_->pronoun ? *card_->pronoun : box.item.pronoun, box.item.translation);
      break;
    case 5:
      if (box.item.spriteId) loadSpriteCard(*box.item.spriteId);
      loadSpriteText(box.item.text, box.item.translation);
      break;
    default:
      loadTextAsSprite(box.item, box.page);
      loadSpriteText(box.item.pronoun, box.item.translation);
  }
}

// Puts a letter card on the picture base in place of the old picture. When no card can be made,
// picture_ stays empty and playPicture does nothing.
void GalleryScene::loadSpriteCard(LetterCode code) {
  SafeRemove(picture_), picture_.reset();
  if (card_) card_->remove();
  ui::LetterCardOptions o;
  o.onSpriteTouch = [this] { playPicture(false); };
  card_ = ui::game_ui().createLineMatchGameCard(code, o);
  if (!card_) return;
  card_->name = "galleryCard";
  if (card_->bgRect) card_->bgRect->setAlpha(0);
  card_->addSprite();
  double sc = ui::IsWideScreen() ? 0.75 : 0.9;
  if (GetProperScale() < 1) sc *= 0.9 * GetProperScale();
  const double maxH = std::max(40.0, pictureY_ - pictureTop_ + 4);
  // Room from the base up to the limit set by the layout, but at least 40. With pictureY_ = 500
  // and pictureTop_ = 360 it is 144, so a card 200 high goes from scale 0.9 to 0.72.
  if (card_->height() * sc > maxH) sc = maxH / card_->height();
  setScale(*card_, sc);
  card_->setPosition(pictureX_, pictureY_ + 7 + (code == 3621 ? 12 : 0) - card_->height() * sc / 2);
  pictureGroup_->insert(card_);
  // picture_ and card_ now name the same object; playPicture compares them to know that the
  // picture can be played.
  picture_ = card_;
}

void GalleryScene::loadTextAsSprite(const GalleryItem& item, int page) {
  SafeRemove(picture_), picture_.reset();
  // Without a card, playPicture has nothing to start on these pages.
  if (card_) card_->remove(), card_.reset();
  const std::string font(page == 4 ? NUMBER_FONT : PRIMARY_FONT);
  const double size = page == 4 ? 140 : page == 2 ? 180 : 300;
  // Shadow and glyph share a group, so that one scale, one position and one fade serve both.
  auto group = engine::Group::make();
  group->name = "galleryGlyph";
  auto shadow = NewThaiText(item.str, 2, 2, font, size);
  shadow->setFillColor(0, 0, 0);
  shadow->setAlpha(0.1);
  group->insert(shadow);
  auto txt = NewThaiText(item.str, 0, 0, font, size);
  txt->setFillColor(1, 1, 1);
  group->insert(txt);
  double sc = 0.9 * GetProperScale();
  const double maxH = std::max(40.0, pictureY_ - pictureTop_ + 30);
  if (txt->contentHeight() * sc > maxH) sc = maxH / txt->contentHeight();
  setScale(*group, sc);
  // The lift above the base shrinks with the glyph: at scale 0.45 the 45 becomes 22.5. It does not
  // grow beyond its full value for scales over 0.9.
  double y = pictureY_ - (page == 3 ? 65 : 45) * std::min(1.0, sc / 0.9);
  if (item.type == "tall") y += 10;
  if (item.type == "tail") y -= 15;
  if (item.type == "under") y -= 20;
  group->setPosition(pictureX_, y);
  pictureGroup_->insert(group);
  picture_ = group;
}

void GalleryScene::loadSpriteText(const std::string& text, const std::string& translation) {
  caption_->setText(captionText(text, translation));
  // Undoes the shrinking of the previous caption before measuring; otherwise a short text after a
  // long one would stay small.
  setScale(*caption_, 1);
  const double maxW = captionWidth_;
  if (caption_->contentWidth() > maxW) vutils::autoResize(*caption_, maxW);
  caption_->setVisible(true);
  caption_->setAlpha(1);
  caption_->toFront();
}

void GalleryScene::loadPercentTextAndStars(const std::string& identifier) {
  const double a = accurateOf(identifier);
  stars_->setStarCount(GetStarNums(a));
  // The fraction is cut off, not rounded: 79.9 shows as "79%".
  percent_->setText(std::to_string(static_cast<int>(a)) + "%");
  stars_->setVisible(true);
  percent_->setVisible(true);
}

// Puts the finished strokes of a letter on the board. Without a record or points it returns early
// and the board stays empty.
void GalleryScene::loadLetterDrawLine(const GalleryBox& box) {
  const auto r = loadGalleryRecord(box.item.id);
  if (!r || !r->drawPoints || r->drawPoints->empty()) return;
  drawsmooth::AnimateOptions o;
  o.linePoints = getLinePointFromString(*r->drawPoints);
  if (o.linePoints.empty()) return;
  o.canvas = canvas_;
  o.limitHeight = limitHeight_;
  o.limitScale = limitScale();
  o.onDrawing = [this](const DrawingProgress& p) { onDrawProgress(p.drawIndex, p.totalPoints); };
  o.onComplete = [this](const DrawingProgress&) { onReplayComplete(false); };
  // The replay is started and skipped at once, which shows the whole drawing. It also leaves the
  // replay set up with these callbacks, on which the later reanimate() in onReloadBtn relies, as
  // it is given no options.
  drawsmooth::animateDrawing(o);
  drawsmooth::skipAnimateDrawing(true);
  drawing_ = drawsmooth::replay().animateGroup.lock();
  replayBtn_->toFront();
  speakerBtn_->toFront();
}

// Builds a card with the stored strokes but does not place it on the board. Returns null when no
// card can be made, and callers test for it.
std::shared_ptr<ui::WordCard> GalleryScene::getWordCard(const GalleryBox& box, bool forReplay) {
  const auto r = loadGalleryRecord(box.item.id);
  ui::WordCardOptions o;
  o.id = box.item.number;
  o.pronoun = box.item.pronoun;
  o.noSprite = true;
  o.maxScale = frameScale_;
  o.maxWidth = boardW_ * 0.95;
  o.maxHeight = boardH_ * 0.75;
  auto card = ui::game_ui().createWordCard(box.item.text.empty() ? box.item.label : box.item.text, o);
  if (!card) return nullptr;
  card->name = "galleryWordCard";
  if (r && r->drawPoints && card->word) card->word->setLinesFromString(*r->drawPoints, 0);
  double y = 0;
  if (box.item.type == "tail") y -= 30;
  if (box.item.type == "tall") y += 37;
  if (box.item.type == "under") y -= 20;
  if (box.item.type == "above") y += 30;
  // The shift by type is meant for scale 1: a "tall" word moves down 37, or 55.5 at a frame scale
  // of 1.5.
  card->setPosition(card->x(), card->y() + y * frameScale_);
  if (GetProperScale() < 1) card->scale(0.9 * GetProperScale(), 0.9 * GetProperScale());
  // For a replay the strokes are left undrawn, as the animation is to draw them.
  if (!forReplay && card->word) card->word->linesRender();
  return card;
}

void GalleryScene::loadWordCardToScreen(const GalleryBox& box, bool forReplay) {
  if (wordCard_) wordCard_->remove();
  wordCard_ = getWordCard(box, forReplay);
  if (!wordCard_) return;
  // The card comes placed for the content area: centre it on the canvas.
  canvas_->insert(wordCard_);
  // Measured after the insert, so bounds and canvas origin are in the same coordinates. Bounds
  // from 100 to 300 with the origin at 350 give a shift of 150.
  const auto b = wordCard_->contentBounds();
  const auto c = canvas_->localToContent(0, 0);
  wordCard_->translate(c.x - (b.xMin + b.xMax) / 2, c.y - (b.yMin + b.yMax) / 2);
  replayBtn_->toFront();
  speakerBtn_->toFront();
}

// Empties board, picture and score but leaves focused_ alone; changePage depends on this to load
// the box it has just focused.
void GalleryScene::clearScreen() {
  SafeRemove(picture_), picture_.reset();
  if (card_) card_->remove(), card_.reset();
  if (wordCard_) wordCard_->remove(), wordCard_.reset();
  drawsmooth::clearDrawLine();
  SafeRemove(drawing_), drawing_.reset();
  percent_->setVisible(false);
  stars_->setVisible(false);
  caption_->setVisible(false);
}

// Ignores the current page and numbers outside 1 to 5. The old page's position and focus are saved
// first, because unfocus() and showList() discard both.
void GalleryScene::changePage(int page) {
  if (page < 1 || page > 5 || page == page_) return;
  auto& mem = run().pages[page_];
  mem.scrollY = list_ ? list_->getContentPosition().y : 0;
  mem.index = focused_ ? std::optional<int>(focused_->index) : std::nullopt;
  unfocus();
  showList(page);
  const PageMemory remembered = run().pages[page];
  GalleryBox* target = nullptr;
  auto& list = pages_[page - 1];
  // The remembered index is checked against the page as it is now, since the box may be gone or
  // disabled. Failing that, the first enabled box is taken.
  if (remembered.index && *remembered.index >= 1 && *remembered.index <= static_cast<int>(list.size()) &&
      list[*remembered.index - 1]->enabled)
    target = list[*remembered.index - 1].get();
  if (!target)
    for (auto& b : list)
      if (b->enabled) {
        target = b.get();
        break;
      }
  if (target) {
    focus(*target, true, 0);
  } else if (!list_->isLocked()) {
    // Reached when no box on the page is enabled: with nothing to focus, the old scroll position
    // is restored instead.
    engine::ScrollToOptions so;
    so.y = remembered.scrollY;
    so.time = 0;
    list_->scrollToPosition(so);
  }
  // Set only now, because showList above used the old value to put the old content away.
  page_ = page;
  if (selector_->index != page) selector_->setIndex(page);
  // Comes before clearScreen, as it needs card_ to stop a running picture and its sound.
  stopAnimate();
  clearScreen();
  if (focused_) onLetterBoxTouch(*focused_);
  if (auto* s = sound()) s->play(MENU_POP_SOUND);
}

// --- replay, speech and sliding -------------------------------------------------

void GalleryScene::onDrawProgress(int drawIndex, int totalPoints) {
  if (!focused_ || totalPoints <= 0) return;
  const double a = accurateOf(focused_->item.id);
  // Counts up to the stored accuracy in step with the strokes: with 80 and point 30 of 120 it
  // shows 20. The check at the top keeps totalPoints from being 0 here.
  const int p = static_cast<int>(std::ceil(a * drawIndex / totalPoints));
  percent_->setText(std::to_string(p) + "%");
  // starCounter_ starts a replay at 1. Passing 20 blinks star 1 and sets it to 2, passing 50
  // blinks star 2 and sets it to 3, and the last star is left to onReplayComplete.
  const int level = p > 50 ? 3 : (p > 20 && p < 50) ? 2 : 0;
  if (starCounter_ < level) {
    stars_->blinkStar(starCounter_);
    starCounter_ = level;
  }
}

void GalleryScene::onReplayComplete(bool fadeInPicture) {
  letterReplay_ = false;
  if (!focused_) return;
  const double a = accurateOf(focused_->item.id);
  const int n = GetStarNums(a);
  // Puts the exact figures back, whatever the last progress step had shown.
  percent_->setText(std::to_string(static_cast<int>(a)) + "%");
  stars_->setStarCount(n);
  if (starCounter_ <= n && n > 0) stars_->blinkStar(n);
  starCounter_ = 1;
  ui::StopLoop(EFX_CHANNEL3);
  // Passing a callback takes over the end of the speech, so the music has to be brought back in
  // it.
  speak(*focused_, [this, fadeInPicture] {
    playPicture(fadeInPicture);
    restoreBgmVolume();
  });
}

// Replays the focused item unless a slide or a replay of it is running. A letter reuses the
// drawing on the board; a word gets a new card without strokes.
void GalleryScene::onReloadBtn() {
  if (!focused_ || busy_) return;
  if (focused_->isWordBox) {
    if (wordReplay_) return;
    stars_->setStarCount(0);
    starCounter_ = 1;
    startAnimteDrawingWord();
  } else {
    if (!drawing_ || letterReplay_) return;
    stars_->setStarCount(0);
    starCounter_ = 1;
    letterReplay_ = true;
    drawsmooth::reanimate();
  }
  // Must come last: startAnimteDrawingWord calls stopAnimate, which would end this loop.
  ui::LoopEffect(SCORING_SOUND, EFX_CHANNEL3);
}

void GalleryScene::startAnimteDrawingWord() {
  stopAnimate();
  starCounter_ = 1;
  loadWordCardToScreen(*focused_, true);
  if (!wordCard_ || !wordCard_->word) return;
  wordReplay_ = true;
  thairender::AnimateOptions o;
  o.bgAlpha = 0;
  o.onDrawing = [this](const thairender::ReplayProgress& p) { onDrawProgress(p.drawIndex, p.totalPoints); };
  o.onComplete = [this](const thairender::ReplayProgress&) {
    wordReplay_ = false;
    onReplayComplete(true);
  };
  wordCard_->word->animateDrawing(o);
}

void GalleryScene::duckMusic() {
  // Measured against the player's own volume: at 0.8 the music goes down to 0.16.
  if (auto* s = sound()) s->fade(BGM_CHANNEL, 500, 0.2 * musicVolume_);
}

// Says the item after 200 ms with the music lowered. With a callback in after, that callback must
// restore the music; without one it is done here.
void GalleryScene::speak(const GalleryBox& box, std::function<void()> after) {
  duckMusic();
  kit().cancel(speechTimer_);
  // Each request makes the earlier ones outdated: a clip that ends later finds another token and
  // its callback is dropped.
  const std::uint64_t token = ++speechToken_;
  const int page = box.page;
  const GalleryItem item = box.item;
  const int index = box.index;
  speechTimer_ = kit().performWithDelay(200, [this, token, page, item, index, after] {
    if (token != speechToken_) return;
    speaking_ = true;
    auto done = [this, alive = std::weak_ptr<bool>(alive_), token, after] {
      // alive is tested first because the clip can end after the scene is gone, and speechToken_
      // may then no longer be read.
      if (alive.expired() || token != speechToken_) return;
      speaking_ = false;
      if (after)
        after();
      else
        restoreBgmVolume();
    };
    auto& tts = thai_tts::thaiTTS();
    switch (page) {
      case 1: tts.sayLetter(CodeToUTF8(item.code), done); break;
      case 5: tts.sayWord(item.number, done); break;
      case 2: tts.sayVowel(index, done); break;
      // Zero is the tenth box, so 10 % 10 gives 0, and boxes 1 to 9 give their own digit.
      default: tts.sayNumber(index % 10, done); break;
    }
  });
}

// Waits 200 ms before raising the music; a repeated call replaces the waiting one, so a single
// fade results.
void GalleryScene::restoreBgmVolume() {
  kit().cancel(restoreTimer_);
  restoreTimer_ = kit().performWithDelay(200, [this] {
    if (auto* s = sound()) s->fade(BGM_CHANNEL, 500, musicVolume_);
  });
}

void GalleryScene::playPicture(bool fadeIn) {
  if (!card_ || picture_ != card_) return;
  if (fadeIn) {
    card_->setAlpha(0);
    kit().to(card_, engine::TweenParams{}.alpha(1).withTime(300));
  }
  card_->play();
}

void GalleryScene::onSpeakBtn() {
  if (!focused_ || busy_) return;
  speak(*focused_, {});
}

void GalleryScene::stopAnimate() {
  // Cancelling slideMove_ also drops the finish step of a slide, which is where busy_ is cleared.
  kit().cancel(slideFade_), kit().cancel(slideMove_);
  if (speaking_) {
    ++speechToken_;  // the cancelled clip's end is dropped
    speaking_ = false;
    thai_tts::thaiTTS().cancel();
  }
  ui::StopLoop(EFX_CHANNEL3);
  drawsmooth::stopAnimateDrawing();
  if (card_) {
    if (auto sp = std::dynamic_pointer_cast<spriteHelper::LetterSprite>(card_->sprite); sp && sp->animating) {
      sp->pauseSprite();
      sp->stopSound();
      // Puts a picture stopped halfway back to its start, so that it can be played anew.
      sp->reload(0, {});
    }
  }
  restoreBgmVolume();
}

void GalleryScene::onTouchLetter() {
  if (!focused_ || busy_) return;
  if (focused_->isWordBox) {
    // A tap during a word's replay jumps to its end; at other times a tap on a word does nothing.
    if (wordReplay_ && wordCard_ && wordCard_->word) wordCard_->word->skipAnimateDrawing();
    return;
  }
  if (letterReplay_ || drawsmooth::replay().drawing) {
    drawsmooth::skipAnimateDrawing();
    ui::StopLoop(EFX_CHANNEL3);
  }
  stopAnimate();
}

// Walks the ring from the given box, passing over those without a record, and gives null once it
// is back at the start. With A, B, C in a ring and no record for B, both directions from A lead to
// C.
GalleryBox* GalleryScene::findNext(GalleryBox& from, bool forward) {
  GalleryBox* b = forward ? from.next : from.last;
  while (b && b != &from) {
    if (loadGalleryRecord(b->item.id)) return b;
    b = forward ? b->next : b->last;
  }
  return nullptr;
}

// Locks or frees the replay button, the speaker and the page selector, and greys the two buttons.
// The canvas and the boxes are not touched here; their handlers test busy_.
void GalleryScene::enableBoard(bool on) {
  for (auto* b : {replayBtn_.get(), speakerBtn_.get()}) {
    if (on)
      b->enable(), b->resetFillColor();
    else
      b->disable(true), b->setFillColor(0.7, 0.7, 0.7);
  }
  if (on)
    selector_->enable();
  else
    selector_->disable();
}

void GalleryScene::onSwipeLetter(const std::string& direction) {
  if (busy_ || !focused_) return;
  // A swipe in any direction stops the running replay and speech; only left and right go on to
  // another item.
  stopAnimate();
  if (direction != "left" && direction != "right") return;
  const bool left = direction == "left";
  GalleryBox* target = findNext(*focused_, left);
  if (!target) return;
  letterReplay_ = false;

  // The incoming content, drawn at once.
  std::shared_ptr<engine::Group> incoming;
  if (target->isWordBox) {
    incoming = getWordCard(*target, false);
  } else if (auto r = loadGalleryRecord(target->item.id); r && r->drawPoints) {
    drawsmooth::RenderOptions ro;
    ro.linePoints = getLinePointFromString(*r->drawPoints);
    ro.limitHeight = limitHeight_;
    ro.limitScale = limitScale();
    ro.x = 0, ro.y = 0;
    if (!ro.linePoints.empty()) incoming = drawsmooth::getRenderGroup(ro);
  }
  std::shared_ptr<engine::DisplayObject> outgoing = boardContent() ? std::static_pointer_cast<engine::DisplayObject>(
                                                                         wordCard_ ? std::shared_ptr<engine::Group>(wordCard_)
                                                                                   : drawing_)
                                                                   : nullptr;
  // With a canvas 580 wide and a board of 630, a left swipe brings the new content in from 920 and
  // sends the old one to -920. To the right, with old content 200 wide, the distances are 490.
  const double w = canvasBtn_->contentWidth();
  const double outW = outgoing ? outgoing->contentWidth() : 0;
  double inStart, outEnd;
  if (left) {
    inStart = w / 2 + boardW_;
    outEnd = -(w / 2 + boardW_);
  } else {
    inStart = -(w / 2 + outW);
    outEnd = w / 2 + outW;
  }
  if (incoming) {
    incoming->name = "gallerySlideIn";
    if (target->isWordBox) {
      canvas_->insert(incoming);
      const auto b = incoming->contentBounds();
      const auto c = canvas_->localToContent(0, 0);
      incoming->translate(c.x - (b.xMin + b.xMax) / 2, c.y - (b.yMin + b.yMax) / 2);
    } else {
      canvas_->insert(incoming);
    }
    incoming->translate(inStart, 0);
  }
  // The resting x is worked out rather than taken as 0, since centring may have given a word card
  // another x.
  const double inRest = incoming ? incoming->x() - inStart : 0;
  GalleryBox* t = target;
  // Set here and not inside the timer, so that touches during the first 33 ms are refused as well.
  busy_ = true;
  slideSteps_.push_back(kit().performWithDelay(33, [this, t, incoming, outgoing, outEnd, inRest] {
    enableBoard(false);
    ui::StopLoop(EFX_CHANNEL3);
    focus(*t, true, 600);
    // Falls between the end of the fade out at 300 ms and the fade in from 400 ms, so the new
    // score replaces the old one unseen. The handle is stored so that exitScene can cancel the
    // step.
    slideSteps_.push_back(kit().performWithDelay(333, [this, t] {
      loadPercentTextAndStars(t->item.id);
    }));
    for (auto obj : {std::static_pointer_cast<engine::DisplayObject>(percent_),
                     std::static_pointer_cast<engine::DisplayObject>(stars_)}) {
      kit().to(obj, engine::TweenParams{}.alpha(0).withTime(300).then([obj] {
        kit().to(obj, engine::TweenParams{}.alpha(1).withTime(300).withDelay(100));
      }));
    }
    if (picture_) slideFade_ = kit().to(picture_, engine::TweenParams{}.alpha(0).withTime(300));
    kit().to(caption_, engine::TweenParams{}.alpha(0).withTime(300).then([this, t] {
      // The new picture is made once the old caption has faded. loadSpriteText sets full alpha, so
      // the loop below has to set it to 0 afterwards for the fade in.
      fillPicturePanel(*t);
      for (auto obj : {picture_, std::static_pointer_cast<engine::DisplayObject>(caption_)}) {
        if (!obj) continue;
        obj->setAlpha(0);
        kit().to(obj, engine::TweenParams{}.alpha(1).withTime(300).withDelay(100));
      }
    }));
    if (outgoing)
      kit().to(outgoing, engine::TweenParams{}.x(outgoing->x() + outEnd).withTime(800).withEasing(engine::easing::inOutExpo));
    // Removes both sliding objects and loads the target the normal way, so that wordCard_ or
    // drawing_ and the replay belong to the new box. It also runs after 800 ms when there was
    // nothing to slide in.
    auto finish = [this, t, incoming, outgoing] {
      SafeRemove(outgoing);
      if (outgoing == drawing_) drawing_.reset();
      if (wordCard_ && outgoing == std::static_pointer_cast<engine::DisplayObject>(std::shared_ptr<engine::Group>(wordCard_)))
        wordCard_->remove(), wordCard_.reset();
      SafeRemove(incoming);
      busy_ = false;
      if (t->isWordBox)
        loadWordCardToScreen(*t, false);
      else
        loadLetterDrawLine(*t);
      enableBoard(true);
    };
    if (incoming)
      slideMove_ = kit().to(incoming, engine::TweenParams{}
                                          .x(inRest)
                                          .withTime(800)
                                          .withEasing(engine::easing::inOutExpo)
                                          .then(finish));
    else
      slideMove_ = kit().performWithDelay(800, finish);
  }));
}

void GalleryScene::onHelpButton() {
  auto& g = Global();
  // Without an installed dialog hook the button does nothing.
  if (!hooks::dialogs().showMessageDialog) return;
  MessageDialogRequest r;
  r.title = std::string(Tx(HELP_TITLE, g.language));
  r.message = std::string(Tx(HELP_MSG2, g.language));
  hooks::dialogs().showMessageDialog(r);
}

// The loading group is shown first and the change follows 33 ms later, which leaves time to draw
// it. The timer's callback captures nothing of this scene.
void GalleryScene::returnToMenu() {
  drawsmooth::stopAnimateDrawing();
  if (Global().loadingGroup) Global().loadingGroup->setVisible(true);
  kit().performWithDelay(33, [] {
    auto& sb = Global().storyboard;
    if (sb && sb->hasScene("menuscene")) sb->gotoScene("menuscene", "fade", 300);
  });
}

// --- life cycle -------------------------------------------------------------------

void GalleryScene::willEnterScene(engine::OldSceneEvent&) { kit().cancelAll(); }

void GalleryScene::enterScene(engine::OldSceneEvent&) {
  auto& g = Global();
  // Read on each entry; duckMusic and restoreBgmVolume work from this value.
  musicVolume_ = g.settings.bgmVolume;
  // Music already playing is faded to the set volume rather than started over.
  if (auto* s = sound()) {
    if (!s->isChannelPlaying(BGM_CHANNEL))
      s->play(MENU_BGM);
    else
      s->fade(BGM_CHANNEL, 1000, musicVolume_);
  }
  // The subtitles of what is said show under the board, centred on the stars.
  if (auto* sub = dynamic_cast<thai::Subtitle*>(thai_tts::thaiTTS().subtitle()))
    sub->setup({stars_->x() + stars_->contentWidth() / 2});
  if (g.backBtnGroup) g.backBtnGroup->setVisible(true), g.backBtnGroup->setAlpha(1);
  g.homeButtonOnRelease = [this] { returnToMenu(); };
  // Gives back a handler still held from before, so that one token is enough to undo the new one
  // in exitScene.
  RestoreBackDeviceHandler(backToken_);
  backToken_ = SetBackDeviceHandler([this] { returnToMenu(); }, "ReturnToMenu");
  g.backButtonDisabled = false;
}

void GalleryScene::exitScene(engine::OldSceneEvent&) {
  auto& g = Global();
  thai_tts::thaiTTS().cleanSubtitle();
  stopAnimate();
  if (auto* sub = dynamic_cast<thai::Subtitle*>(thai_tts::thaiTTS().subtitle())) sub->toDefaultSetting();
  // Follows stopAnimate, which has just set restoreTimer_ again.
  kit().cancel(speechTimer_), kit().cancel(restoreTimer_);
  for (auto& h : slideSteps_) kit().cancel(h);
  slideSteps_.clear();
  ui::StopLoop(EFX_CHANNEL3);
  // Nothing of this screen runs on after it: the slide's fades included.
  kit().cancelAll();
  g.backButtonDisabled = true;
  RestoreBackDeviceHandler(backToken_);
}

void GalleryScene::didExitScene(engine::OldSceneEvent&) {
  drawsmooth::clean();
  SafeRemove(picture_), picture_.reset();
  if (card_) card_->remove(), card_.reset();
  if (pictureGroup_) pictureGroup_->setVisible(false);
  if (Global().loadingGroup) Global().loadingGroup->setVisible(false);
  drawing_.reset();
  focused_ = nullptr;
  // Kept as the last statement, since the purge can end this object. The run memory is not part of
  // the scene and survives it.
  if (auto& sb = Global().storyboard; sb && sb->hasScene(NAME)) sb->purgeScene(NAME);
}

void GalleryScene::destroyScene(engine::OldSceneEvent&) {
  // From here on, the end of a clip still playing finds its weak pointer expired and returns
  // without touching the scene.
  alive_.reset();
  drawsmooth::resetReplay();  // its callbacks point here
  if (wordCard_) wordCard_->remove(), wordCard_.reset();
  // Cleared along with the boxes, since it points into pages_.
  focused_ = nullptr;
  pages_.clear();
}

}  // namespace maps
