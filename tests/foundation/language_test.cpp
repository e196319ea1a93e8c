// The language is a type of its own: the mix-ups of the two numberings
// (the game's 1 Thai / 2 English, the chart's 1 English / 2 Thai) are
// compile errors, checked here, and the numbers live only in the codings.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <type_traits>

#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/language.h"

namespace {

template <class L>
concept PicksAText = requires(L l) { Tx(BUTTON_OK, l); };
template <class L>
concept ComparesWithANumber = requires(L l) { l == 2; };
template <class L>
concept IndexesATable = requires(L l, std::array<int, 2> table) { table[l - 1]; };

static_assert(PicksAText<Language>);
static_assert(!PicksAText<int>, "Tx(text, 2)");
static_assert(!ComparesWithANumber<Language>, "language == 2");
static_assert(!ComparesWithANumber<std::optional<Language>>, "Global().settings.language == 2");
static_assert(!IndexesATable<Language>, "table[language - 1]");
static_assert(!std::is_assignable_v<std::optional<Language>&, int>, "Global().settings.language = 2");
static_assert(!std::is_assignable_v<Language&, int>, "Global().language = 1");

TEST(NumberCoding, OnlyTheListedWholeNumbersStandForAValue) {
  struct Case {
    double number;
    std::optional<Language> value;
  } cases[] = {{1, Language::Thai}, {2, Language::English}, {0, {}}, {3, {}}, {1.5, {}}, {-1, {}}};
  for (const Case& c : cases) EXPECT_EQ(kGameLanguageNumbers.decode(c.number), c.value) << c.number;
  EXPECT_EQ(kGameLanguageNumbers.encode(Language::Thai), 1);
  EXPECT_EQ(kGameLanguageNumbers.encode(Language::English), 2);
}

}  // namespace
