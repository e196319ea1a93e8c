/*
 * Pins the fixed tables of fonts, sounds and letters, the texts picked by language, and the
 * handlers of the device's back key. The tables are compared with literal numbers, so inserting or
 * reordering an entry shows up here. The back key tests work on the shared Global(), which is why
 * they call ResetGlobal before and after: a handler left from one test would otherwise be found by
 * the next. SetBackDeviceHandler stacks a handler over the current one and
 * RestoreBackDeviceHandler takes it off again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"

namespace {

TEST(Constants, DecorativeFontByDevice) {
  // Only the first flag on its own picks the name ending in OT; with the second flag set too, the
  // plain name comes back.
  EXPECT_EQ(TavrinFontFor(true, false), "Tavrin MaHaNiYom V1.5 OT");
  EXPECT_EQ(TavrinFontFor(true, true), "Tavrin MaHaNiYom V1.5");
  EXPECT_EQ(TavrinFontFor(false, false), "Tavrin MaHaNiYom V1.5");
  EXPECT_EQ(SECONARY_FONT(), TAVRIN_FONT());
}

TEST(Constants, SoundsAndChannels) {
  // Ids count from 1: with 24 sounds, 0 and 25 give an empty result. Effects reach up to 21 and
  // music starts at 22, so a new effect placed before WHISTLE_SOUND would shift the ids after it.
  EXPECT_EQ(SOUNDS.size(), 24u);
  EXPECT_FALSE(IsMusicId(WHISTLE_SOUND));
  EXPECT_EQ(WHISTLE_SOUND, 21);
  EXPECT_TRUE(IsMusicId(MENU_BGM));
  EXPECT_EQ(MENU_BGM, 22);
  EXPECT_EQ(*SoundFile(POSITIVE_SOUND), "sounds/tambourine.wav");
  EXPECT_EQ(*SoundFile(WRITE_BGM), "sounds/songs/write.mp3");
  EXPECT_FALSE(SoundFile(0));
  EXPECT_FALSE(SoundFile(25));
  int wav = 0;
  for (auto s : SOUNDS) wav += s.ends_with(".wav");
  EXPECT_EQ(wav, 1);
  for (int id : {MENU_BGM, MAP_BGM, WRITE_BGM}) EXPECT_TRUE(TRACK_NAME(id)) << id;
  EXPECT_FALSE(TRACK_NAME(CLICK_SOUND));
}

TEST(Constants, LetterLists) {
  // The entries are Unicode code points, 3585 being ก. 3620 and 3622 lie inside the span but are
  // left out of CONSONANTS. LETTERS repeats the consonants in order and ends with 3620, so unlike
  // CONSONANTS it is not sorted.
  EXPECT_EQ(CONSONANTS.front(), 3585);
  EXPECT_EQ(CONSONANTS.back(), 3630);
  EXPECT_FALSE(std::count(CONSONANTS.begin(), CONSONANTS.end(), 3620));
  EXPECT_FALSE(std::count(CONSONANTS.begin(), CONSONANTS.end(), 3622));
  EXPECT_TRUE(std::is_sorted(CONSONANTS.begin(), CONSONANTS.end()));
  EXPECT_EQ(LETTERS.back(), 3620);
  EXPECT_TRUE(std::equal(CONSONANTS.begin(), CONSONANTS.end(), LETTERS.begin()));
  // A set drops repeats, so equal sizes mean that no letter is listed twice.
  EXPECT_EQ(std::set<int>(LETTERS.begin(), LETTERS.end()).size(), LETTERS.size());
  EXPECT_EQ(std::set<int>(VOWELS.begin(), VOWELS.end()).size(), VOWELS.size());
}

TEST(GameText, PicksByTheLanguage) {
  EXPECT_EQ(Tx(BUTTON_CLOSE, Language::Thai), "ปิด");
  EXPECT_EQ(Tx(BUTTON_CLOSE, Language::English), "OK");
  EXPECT_EQ(Tx(BUTTON_CLOSE, Language::English), Tx(BUTTON_OK, Language::English));
  EXPECT_EQ(Tx(BUTTON_OK, SettingsRecord{}.lang()), "ตกลง");  // none chosen counts as Thai
  // The table's length is tied to this id; a message added to the table without moving the id
  // fails here.
  EXPECT_EQ(INDICATOR_MSG.size(), static_cast<std::size_t>(INDICATOR_RECEIVE));
  EXPECT_EQ(TRAIN_MENU.size(), 5u);
  EXPECT_EQ(CHANT_MENU_TEXT.size(), 4u);
  EXPECT_EQ(Tx(MAX_LEVEL_TEXT, Language::Thai).size(), 2u);
  EXPECT_EQ(Tx(FB_SEND_BUTTON, Language::English).size(), 2u);
  EXPECT_NE(std::string(Tx(BONUS_TEXT, Language::Thai)).find("xxx"), std::string::npos);
  EXPECT_NE(std::string(Tx(BONUS_TEXT, Language::English)).find("yyy"), std::string::npos);
  // The dialog splits at ";": three lines each.
  for (Language lang : {Language::Thai, Language::English})
    EXPECT_EQ(std::count(Tx(SOCIAL_LINES, lang).begin(), Tx(SOCIAL_LINES, lang).end(), ';'), 2);
}

TEST(GameText, UpdateLinesStartWithTheVersion) {
  LinesPair l = MakeUpdateLines("1.0.2");
  EXPECT_EQ(l[0].front(), "razodoz 1.0.2");
  EXPECT_EQ(l[1].front(), "ZozuZade 1.0.2");
  EXPECT_EQ(l[0].size(), 7u);
  EXPECT_EQ(l[1].size(), 6u);
  for (std::size_t i = 1; i < l[1].size(); ++i) EXPECT_TRUE(l[1][i].starts_with("- "));
}

TEST(Global, BackHandlerRemembersOneLevel) {
  ResetGlobal();
  std::string log;
  Global().onDeviceBackBtn = [&] { log += "screen "; };
  // The handler in place, "screen", is put aside and "dialog" takes the key. The three presses
  // then log dialog, screen after the restore, and screen again because the second restore finds
  // nothing to take off.
  SetBackDeviceHandler([&] { log += "dialog "; }, "CloseMessageDialog");
  Global().onDeviceBackBtn();
  RestoreBackDeviceHandler();
  Global().onDeviceBackBtn();
  RestoreBackDeviceHandler();  // a second restore leaves the same handler
  Global().onDeviceBackBtn();
  EXPECT_EQ(log, "dialog screen screen ");
  // The handlers hold log by reference, so they must not stay in Global() once this test returns.
  ResetGlobal();
}

TEST(Global, NestedBackHandlersGiveBackTheRightHandlerInAnyOrder) {
  // The two dialogs are closed inner first, then outer first. Tokens make the second order work:
  // without them, closing the outer dialog would take the handler off the gate, which is still
  // open.
  for (bool innerFirst : {true, false}) {
    ResetGlobal();
    std::string last;
    Global().onDeviceBackBtn = [&] { last = "screen"; };
    BackHandlerToken dialog = SetBackDeviceHandler([&] { last = "dialog"; }, "CloseMessageDialog");
    BackHandlerToken gate = SetBackDeviceHandler([&] { last = "gate"; }, "CloseParentGateDialog");
    Global().onDeviceBackBtn();
    EXPECT_EQ(last, "gate");
    if (innerFirst) {
      RestoreBackDeviceHandler(gate);
      Global().onDeviceBackBtn();
      EXPECT_EQ(last, "dialog");
      RestoreBackDeviceHandler(dialog);
    } else {
      RestoreBackDeviceHandler(dialog);  // the outer closes first: the gate keeps the key
      Global().onDeviceBackBtn();
      EXPECT_EQ(last, "gate");
      RestoreBackDeviceHandler(gate);
    }
    // The call takes its token by reference and sets it to 0, so the owner cannot give the same
    // one back twice. That is also why stale below is a variable and not a literal.
    EXPECT_EQ(gate, 0u);
    Global().onDeviceBackBtn();
    EXPECT_EQ(last, "screen");
    BackHandlerToken stale = 2;
    RestoreBackDeviceHandler(stale);  // a token given back already changes nothing
    RestoreBackDeviceHandler();
    Global().onDeviceBackBtn();
    EXPECT_EQ(last, "screen");
    EXPECT_TRUE(Global().backHandlerStack.empty());
  }
  ResetGlobal();
}

}  // namespace
