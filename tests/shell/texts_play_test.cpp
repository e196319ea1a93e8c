// The texts of the practice pickers, the memorize cards, the gallery and
// its subtitle card as a child meets them through the game entry: every
// letter drawn with a glyph (no missing-glyph box in a romanised name), the
// subtitle card's lines inside it and apart, the tails of ญ ฎ ฏ ฐ inside
// their eggs and boxes, the memorize cards and tabs inside the screen, the
// eggs of a picker page spread over its panel; and the whole screens.
#include <gtest/gtest.h>

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <fstream>
#include <functional>
#include <string>

#include "engine/display/fonts.h"
#include "engine/display/text.h"
#include "engine/widget/scroll_view.h"
#include "maps/chantscene.h"
#include "maps/galleryscene.h"
#include "maps/mapscene.h"
#include "maps/trainscene.h"
#include "modules/script/thai_text.h"
#include "shell_fixture.h"
#include "thai/subtitle.h"

using namespace shell_test;

namespace {

constexpr const char* kDevices[] = {"phone", "tallphone", "tablet"};
const std::string kTails[] = {"\u0E0D", "\u0E0E", "\u0E0F", "\u0E10"};  // ญ ฎ ฏ ฐ

std::string tagOf(const std::string& device, int language) { return device + (language == 1 ? "-th" : "-en"); }

// A returning player on the menu, its intro over.
void toMenu(Game& g, int language) {
  g.returningPlayer(language);
  g.start();
  g.sb().getSceneAs<shell::MainMenu>(shell::MENU_SCENE)->onMenuShowed = [] {};
  g.h.advance(9500);
}

// The menu's button of that name tapped, and ms for the screen it opens.
void openFromMenu(Game& g, int language, const std::string& button, double ms) {
  toMenu(g, language);
  tapObject(g, button);
  g.h.advance(ms);
}

void forEachText(engine::DisplayObject& o, const std::function<void(engine::Text&)>& fn) {
  if (!o.isVisible() || o.alpha() <= 0) return;
  if (auto* t = dynamic_cast<engine::Text*>(&o)) fn(*t);
  if (auto* gr = dynamic_cast<engine::Group*>(&o))
    for (std::size_t i = 0; i < gr->numChildren(); ++i) forEachText(*gr->child(i), fn);
}

// The code points of UTF-8 text that draw a glyph (line breaks, other
// controls and zero-width characters aside).
std::vector<Uint32> drawnCodePoints(const std::string& s) {
  std::vector<Uint32> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    Uint32 cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < n && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x20 && !(cp >= 0x7F && cp < 0xA0) && !(cp >= 0x200B && cp <= 0x200F)) out.push_back(cp);
  }
  return out;
}

// The texts on the screen that the font they are drawn with has no glyph for.
std::vector<std::string> textsWithMissingGlyphs(Game& g) {
  std::vector<std::string> out;
  forEachText(g.h.stage(), [&](engine::Text& t) {
    TTF_Font* f = engine::fonts::openFor(t.font(), static_cast<int>(t.fontSize()), t.text());
    for (Uint32 c : drawnCodePoints(t.text()))
      if (!f || !TTF_GlyphIsProvided32(f, c)) {
        out.push_back(t.text());
        break;
      }
  });
  return out;
}

std::string show(const engine::Bounds& b) {
  return "x " + std::to_string(int(b.xMin)) + ".." + std::to_string(int(b.xMax)) + " y " + std::to_string(int(b.yMin)) +
         ".." + std::to_string(int(b.yMax));
}
bool inside(const engine::Bounds& in, const engine::Bounds& out, double margin = 0) {
  return !in.empty && in.xMin >= out.xMin + margin && in.xMax <= out.xMax - margin && in.yMin >= out.yMin + margin &&
         in.yMax <= out.yMax - margin;
}

// The part of a picture's box that its opaque pixels (alpha above half)
// cover, as fractions of its width and height: the egg drawn, not its
// transparent corners.
engine::Bounds opaqueShare(const std::string& picture) {
  engine::Bounds out;
  SDL_Surface* raw = IMG_Load((std::string(TESTS_DIR) + "/../assets/" + picture).c_str());
  if (!raw) return out;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  const auto* px = static_cast<const Uint8*>(s->pixels);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      if (px[y * s->pitch + 4 * x + 3] > 128) out.add(double(x) / s->w, double(y) / s->h), out.add(double(x + 1) / s->w, double(y + 1) / s->h);
  SDL_FreeSurface(s);
  return out;
}
// share of box b, in b's coordinates.
engine::Bounds partOf(const engine::Bounds& b, const engine::Bounds& share) {
  return {b.xMin + share.xMin * b.width(), b.yMin + share.yMin * b.height(), b.xMin + share.xMax * b.width(),
          b.yMin + share.yMax * b.height(), false};
}

// Records of a letter (or word) written at 80 %, so its gallery box opens.
void writeRecords(Game& g, std::initializer_list<const char*> ids) {
  for (const char* id : ids)
    std::ofstream(g.h.documentsDir() / (std::string(id) + ".json"))
        << R"({"accurate": 80, "drawPoints": "200,40;200,300|80,180;300,180"})";
}

// The gallery's box of id tapped (the list scrolled to it as a child drags
// it), then its speaker: the subtitle card shows what is said.
void tapBoxAndSpeaker(Game& g, const std::string& id) {
  auto* gallery = g.sb().getSceneAs<maps::GalleryScene>(maps::GalleryScene::NAME);
  for (int tries = 0; tries < 6; ++tries) {
    auto* box = gallery->boxFor(id);
    auto* list = gallery->list();
    ASSERT_TRUE(box && list);
    const auto b = box->bg->contentBounds(), l = list->contentBounds();
    if (b.yMax <= l.yMax && b.yMin >= l.yMin) break;
    const double x = (l.xMin + l.xMax) / 2, y = (l.yMin + l.yMax) / 2, dy = b.yMin < l.yMin ? 60 : -60;
    g.h.drag(x, y - dy / 2, x, y + dy / 2, 8, 300);
    g.h.advance(1500);
  }
  tapObject(g, "galleryBox-" + id);
  g.h.advance(1500);
  tapObject(g, "gallerySpeaker");
  g.h.advance(600);
}

// The subtitle card's two lines inside its picture and apart.
void expectSubtitleCardLaidOut(const std::string& what) {
  auto* s = thai::subtitle().get();
  ASSERT_TRUE(s->box()) << what;
  const auto card = engine::contentInkBounds(*s->box()->child(0));
  const auto thai = engine::contentInkBounds(static_cast<engine::Text&>(*s->thaiLine()));
  const auto english = engine::contentInkBounds(*s->englishLine());
  EXPECT_TRUE(inside(thai, card, 8)) << what << ": Thai line " << show(thai) << ", card " << show(card);
  EXPECT_TRUE(inside(english, card, 8)) << what << ": English line " << show(english) << ", card " << show(card);
  EXPECT_GE(english.yMin - thai.yMax, 4) << what << ": Thai line " << show(thai) << " over English " << show(english);
}

}  // namespace

// The gallery's speaker says a letter's name with its romanised name under
// it ("Kŏr-kuàd", "Yor-yĭng") and a word with its meaning ("ขวด (bottle)"):
// every letter on the screen has a glyph in the font it is drawn with, and
// the card's lines keep inside it, apart.
TEST(PlayTexts, SubtitleCardsDrawEveryLetterInsideTheCard) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Game g(device);
    writeRecords(g, {"3587", "3597", "w1", "w3"});
    openFromMenu(g, 2, "menu-gallery", 2500);
    ASSERT_EQ(g.scene(), maps::GalleryScene::NAME);
    for (const auto& [id, romanised] : {std::pair{"3587", "K\u014Fr-ku\u00E0d"}, std::pair{"3597", "Yor-y\u012Dng"}}) {
      tapBoxAndSpeaker(g, id);
      ASSERT_TRUE(thai::subtitle()->englishLine()) << id;
      EXPECT_EQ(thai::subtitle()->englishLine()->text(), romanised);
      EXPECT_EQ(textsWithMissingGlyphs(g), std::vector<std::string>{}) << id;
      expectSubtitleCardLaidOut(id);
      g.h.advance(3000);
    }
    g.sb().getSceneAs<maps::GalleryScene>(maps::GalleryScene::NAME)->changePage(5);
    g.h.advance(1500);
    for (const char* id : {"w1", "w3"}) {
      tapBoxAndSpeaker(g, id);
      expectSubtitleCardLaidOut(id);
      g.h.advance(3000);
    }
  }
}

// ญ ฎ ฏ ฐ on the practice picker's eggs (phone: page 2 of the consonants;
// tablet: page 1) and in the gallery's boxes: the pixels each draws lie
// inside its egg or box.
TEST(PlayTexts, TheTailsStayInsideTheirEggsAndBoxes) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Game g(device);
    writeRecords(g, {"3597", "3598", "3599", "3600"});
    openFromMenu(g, 1, "menu-train", 1500);
    auto* picker = g.sb().getSceneAs<maps::TrainScene>("trainscene");
    ASSERT_TRUE(picker);
    const auto eggShape = opaqueShare("images/egg-blue.png");
    ASSERT_FALSE(eggShape.empty);
    int eggs = 0;
    for (const auto& page : picker->pages())
      for (const auto& egg : page.eggs) {
        if (std::find(std::begin(kTails), std::end(kTails), egg->letterStr) == std::end(kTails)) continue;
        ++eggs;
        const auto ink = engine::contentInkBounds(*egg->text);
        const auto shell = partOf(egg->background->contentBounds(), eggShape);
        EXPECT_TRUE(inside(ink, shell)) << egg->letterStr << " ink " << show(ink) << ", egg " << show(shell);
      }
    EXPECT_EQ(eggs, 4);
    Global().homeButtonOnRelease();
    g.h.advance(2500);
    tapObject(g, "menu-gallery");
    g.h.advance(2500);
    auto* gallery = g.sb().getSceneAs<maps::GalleryScene>(maps::GalleryScene::NAME);
    ASSERT_TRUE(gallery);
    int boxes = 0;
    for (auto* box : gallery->boxes(1)) {
      if (std::find(std::begin(kTails), std::end(kTails), box->item.str) == std::end(kTails)) continue;
      ++boxes;
      const auto ink = engine::contentInkBounds(*box->txt);
      const auto frame = box->bg->contentBounds();
      EXPECT_TRUE(inside(ink, frame)) << box->item.str << " ink " << show(ink) << ", box " << show(frame);
    }
    EXPECT_EQ(boxes, 4);
  }
}

// The letter maps 2 and 3 (ญ ฎ on map 2, ฏ ฐ on map 3), reached from the
// menu's play button by a swipe up and the hint arrow: each tail letter's
// pixels lie on its egg, open or locked (smaller, above the padlock).
TEST(PlayTexts, TheTailsStayOnTheMapsEggs) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Game g(device);
    openFromMenu(g, 1, "menu-play", 2500);
    auto* map = g.sb().getSceneAs<maps::MapScene>(maps::MapScene::NAME);
    ASSERT_TRUE(map);
    ASSERT_EQ(map->mapIndex(), 1);
    const auto eggShape = opaqueShare("images/egg-blue.png");
    const double W = g.h.rt().contentWidth(), H = g.h.rt().contentHeight();
    int letters = 0;
    for (int target : {2, 3}) {
      if (target == 2) {
        g.h.touchBegan(0.2 * W, 0.6 * H);
        g.h.touchMoved(0.2 * W, 0.6 * H - 40);
        g.h.advance(40);
        g.h.touchEnded(0.2 * W, 0.6 * H - 40);
      } else {
        ASSERT_TRUE(map->mapHint());
        const auto c = map->mapHint()->localToContent(0, 0);
        g.h.tap(c.x, c.y);
      }
      g.h.advance(2500);
      map = g.sb().getSceneAs<maps::MapScene>(maps::MapScene::NAME);
      ASSERT_TRUE(map);
      ASSERT_EQ(map->mapIndex(), target);
      for (const auto& egg : map->eggs()) {
        if (std::find(std::begin(kTails), std::end(kTails), egg->entry.label) == std::end(kTails)) continue;
        ++letters;
        const auto ink = engine::contentInkBounds(*egg->letter);
        const auto shell = partOf(egg->button->contentBounds(), eggShape);
        EXPECT_TRUE(inside(ink, shell)) << egg->entry.label << (egg->locked ? " locked" : "") << " ink " << show(ink)
                                        << ", egg " << show(shell);
      }
    }
    EXPECT_EQ(letters, 4);
  }
}

// The picker's first page, 18 eggs on a phone (32 on a tablet): its rows
// reach down its light panel, not its top third.
TEST(PlayTexts, ThePickersEggsSpreadOverItsPanel) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    Game g(device);
    openFromMenu(g, 1, "menu-train", 1500);
    auto* picker = g.sb().getSceneAs<maps::TrainScene>("trainscene");
    ASSERT_TRUE(picker);
    engine::Bounds eggs;
    for (const auto& egg : picker->pages()[0].eggs) eggs.add(egg->background->contentBounds());
    const auto panel = g.h.find("trainBackdrop")->contentBounds();
    EXPECT_TRUE(inside(eggs, panel)) << "eggs " << show(eggs) << ", panel " << show(panel);
    const auto menu = g.h.find("trainMenu")->contentBounds();
    const double bottom = std::min(panel.yMax, menu.yMin);
    // Every page's eggs (a group's pages begin lower) end above the tab bar.
    for (const auto& page : picker->pages()) {
      engine::Bounds all;
      for (const auto& egg : page.eggs) all.add(egg->background->contentBounds());
      EXPECT_LT(all.yMax, menu.yMin) << "page " << page.number << " eggs " << show(all) << ", tab bar " << show(menu);
    }
    EXPECT_GE(eggs.height(), 0.75 * (bottom - panel.yMin)) << "eggs " << show(eggs) << ", panel " << show(panel);
  }
}

// The memorize cards of each tab and the tabs themselves on each screen in
// both languages: inside the screen's width, with the same margin on both sides.
TEST(PlayTexts, TheMemorizeCardsAndTabsLieInsideTheScreen) {
  for (const char* device : kDevices)
    for (int language : {1, 2}) {
      const std::string tag = tagOf(device, language);
      Game g(device);
      openFromMenu(g, language, "menu-memorize", 1500);
      auto* chant = g.sb().getSceneAs<maps::ChantScene>(maps::ChantScene::NAME);
      ASSERT_TRUE(chant) << tag;
      const double W = g.h.rt().contentWidth();
      for (const auto& tab : chant->menuItems()) {
        const auto ink = engine::contentInkBounds(*tab);
        EXPECT_TRUE(ink.xMin >= 0 && ink.xMax <= W) << tag << " tab " << tab->text() << " " << show(ink);
      }
      const auto bar = g.h.find("chantMenu")->contentBounds();
      EXPECT_TRUE(bar.xMin >= 0 && bar.xMax <= W) << tag << " tab bar " << show(bar);
      for (std::size_t page = 0; page < chant->cards().size(); ++page) {
        engine::Bounds all;
        for (const auto& card : chant->cards()[page]) all.add(card->button->contentBounds());
        EXPECT_TRUE(all.xMin >= 4 && all.xMax <= W - 4) << tag << " page " << page + 1 << " cards " << show(all);
        EXPECT_NEAR(all.xMin, W - all.xMax, 2) << tag << " page " << page + 1 << " cards " << show(all);
      }
    }
}

class PlayTextsOnEachScreen : public shell_test::OnEachScreen {};
INSTANTIATE_ON_EACH_SCREEN(PlayTextsOnEachScreen);

// The whole screens as the game draws them after the taps that lead there,
// on each screen in both languages: the practice picker's first page, the
// memorize cards' consonants, and the gallery's subtitle card for ฃ with its
// romanised name.
TEST_P(PlayTextsOnEachScreen, PickerMemorizeAndCardScreensMatchTheirGoldens) {
  const char* device = GetParam();
    for (int language : {1, 2}) {
      const std::string tag = tagOf(device, language);
      {
        Game g(device, true);
        openFromMenu(g, language, "menu-train", 2500);
        EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "play/picker-" + tag));
      }
      {
        Game g(device, true);
        openFromMenu(g, language, "menu-memorize", 2500);
        EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "play/memorize-" + tag));
      }
      {
        Game g(device, true);
        writeRecords(g, {"3587"});
        openFromMenu(g, language, "menu-gallery", 2500);
        tapBoxAndSpeaker(g, "3587");
        g.h.advance(400);
        EXPECT_TRUE(testing_support::matchesGolden(g.h.picture().get(), "play/card-" + tag));
      }
    }
}
