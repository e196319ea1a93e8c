#include <gtest/gtest.h>

#include <thai/thrend.h>
#include <thai/thwchar.h>

#include <set>
#include <sstream>

#include "modules/script/thai_validation.h"
#include "modules/script/utf8.h"
#include "tests/modules/thai_samples.h"

namespace {

std::string U(std::initializer_list<long> codes) {
  std::string s;
  for (long c : codes) s += CodeToUTF8(c);
  return s;
}

std::string hex(const std::string& s) {
  std::string r;
  for (const auto& c : Utf8Chars(s)) r += "U+" + HexStringFromUTF8(c) + " ";
  return r;
}

TEST(ToneMarks, Forms) {
  struct Case {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"ascender, tone, vowel", U({0x0E1B, 0x0E48, 0x0E32}), U({0x0E1B, 0xF705, 0x0E32})},
      {"plain consonant", U({0x0E01, 0x0E48}), U({0x0E01, 0xF70A})},
      {"upper vowel without ascender", U({0x0E01, 0x0E35, 0x0E48}), U({0x0E01, 0x0E35, 0x0E48})},
      {"upper vowel of an ascender", U({0x0E1B, 0x0E35, 0x0E48}), U({0x0E1B, 0x0E35, 0xF713})},
      {"before sara am", U({0x0E19, 0x0E49, 0x0E33}), U({0x0E19, 0x0E49, 0x0E33})},
      {"before sara am, ascender", U({0x0E1B, 0x0E49, 0x0E33}), U({0x0E1B, 0x0E49, 0x0E33})},
      {"below vowel of an ascender", U({0x0E1B, 0x0E38, 0x0E48}), U({0x0E1B, 0x0E38, 0xF70A})},
      {"below vowel", U({0x0E1C, 0x0E39, 0x0E49}), U({0x0E1C, 0x0E39, 0xF70B})},
      {"after the below diacritic", U({0x0E01, 0x0E3A, 0x0E4B}), U({0x0E01, 0x0E3A, 0xF70D})},
      {"leading vowel first", U({0x0E40, 0x0E1B, 0x0E48, 0x0E32}), U({0x0E40, 0x0E1B, 0xF705, 0x0E32})},
      {"tone mark first", U({0x0E48, 0x0E01}), U({0x0E48, 0x0E01})},
      {"after another tone mark", U({0x0E01, 0x0E48, 0x0E49}), U({0x0E01, 0xF70A, 0x0E49})},
      {"after a leading vowel", U({0x0E40, 0x0E48}), U({0x0E40, 0x0E48})},
      {"after a following vowel", U({0x0E01, 0x0E32, 0x0E48}), U({0x0E01, 0x0E32, 0x0E48})},
      {"after a space", U({0x0E01, 0x20, 0x0E48}), U({0x0E01, 0x20, 0x0E48})},
      {"upper vowel with no consonant before", U({0x0E40, 0x0E35, 0x0E48}), U({0x0E40, 0x0E35, 0x0E48})},
      {"placeholder consonant", U({'-', 0x0E48}), U({'-', 0xF70A})},
      {"all four tones, low", U({0x0E01, 0x0E48, 0x0E01, 0x0E49, 0x0E01, 0x0E4A, 0x0E01, 0x0E4B}),
       U({0x0E01, 0xF70A, 0x0E01, 0xF70B, 0x0E01, 0xF70C, 0x0E01, 0xF70D})},
      {"all four tones, low left", U({0x0E1F, 0x0E48, 0x0E1F, 0x0E49, 0x0E1F, 0x0E4A, 0x0E1F, 0x0E4B}),
       U({0x0E1F, 0xF705, 0x0E1F, 0xF706, 0x0E1F, 0xF707, 0x0E1F, 0xF708})},
      {"all four tones, left", U({0x0E2C, 0x0E34, 0x0E48, 0x0E1D, 0x0E34, 0x0E49, 0x0E1B, 0x0E31, 0x0E4A, 0x0E1B, 0x0E37, 0x0E4B}),
       U({0x0E2C, 0x0E34, 0xF713, 0x0E1D, 0x0E34, 0xF714, 0x0E1B, 0x0E31, 0xF715, 0x0E1B, 0x0E37, 0xF716})},
      {"thanthakhat", U({0x0E23, 0x0E4C, 0x0E1F, 0x0E4C, 0x0E1B, 0x0E34, 0x0E4C}),
       U({0x0E23, 0xF70E, 0x0E1F, 0xF709, 0x0E1B, 0x0E34, 0xF717})},
      // Nikhahit shifts left of an ascender and otherwise keeps its glyph;
      // its offset forms would be other letters' glyphs in the TLWG faces.
      {"nikhahit after a consonant", U({0x0E01, 0x0E4D}), U({0x0E01, 0x0E4D})},
      {"nikhahit after an ascender", U({0x0E1B, 0x0E4D}), U({0x0E1B, 0xF711})},
      {"nikhahit over an upper vowel of an ascender", U({0x0E1B, 0x0E34, 0x0E4D}), U({0x0E1B, 0x0E34, 0xF711})},
      {"no marks", U({0x0E41, 0x0E21, 0x0E27}), U({0x0E41, 0x0E21, 0x0E27})},
      {"mai taikhu is no tone mark", U({0x0E1B, 0x0E47}), U({0x0E1B, 0x0E47})},
      {"latin text", "abc", "abc"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    const std::string fixed = FixThaiFloatVowel(c.in);
    EXPECT_EQ(hex(fixed), hex(c.out)) << c.what;
    EXPECT_EQ(FixThaiFloatVowel(fixed), fixed) << c.what << ": a second correction changes nothing";
  }
}

// libthai's legacy positioned output (th_render_text_win, converted back
// with th_winthai2uni), with the positioned forms of characters that our
// correction leaves alone (upper vowels moved left, consonants without
// their tail, lowered below vowels) mapped back to the characters. What
// is left to compare is where each tone mark and diacritic goes.
std::string libthaiMarks(const std::string& text) {
  std::vector<thchar_t> tis;
  for (const auto& c : Utf8Chars(text)) tis.push_back(th_uni2tis(static_cast<thwchar_t>(*CodeFromUTF8(c))));
  tis.push_back(0);
  std::vector<thglyph_t> out(tis.size() * 3 + 8);
  const int n = th_render_text_win(tis.data(), out.data(), out.size(), 0);
  std::string r;
  for (int i = 0; i < n && out[i]; ++i) {
    long c = static_cast<long>(th_winthai2uni(out[i]));
    if (c == 0xF700) c = 0x0E10;
    else if (c == 0xF70F) c = 0x0E0D;
    else if (c >= 0xF701 && c <= 0xF704) c = 0x0E34 + (c - 0xF701);
    else if (c == 0xF710) c = 0x0E31;
    else if (c == 0xF712) c = 0x0E47;
    else if (c >= 0xF718 && c <= 0xF71A) c = 0x0E38 + (c - 0xF718);
    r += CodeToUTF8(c);
  }
  return r;
}

// Real Thai words: everyday words of a child's world, and words that put
// every mark after plain consonants, ascenders, upper and below vowels,
// sara am and thanthakhat.
const char* kWords = R"(
ไก่ ไข่ แม่ พ่อ น้อง พี่ ข้าว น้ำ บ้าน ช้าง ม้า ห้า เก้า ร้อน หนาว เสื้อ
กล้วย ส้ม มะม่วง ต้นไม้
ดอกไม้ ใบไม้ หน้า ตา หู จมูก ปาก ฟัน ลิ้น คอ แขน ขา เท้า มือ นิ้ว ผม ใหญ่
เล็ก สูง ต่ำ
ยาว สั้น อ้วน ผอม ดี เก่ง สวย น่ารัก ใจดี ร้องไห้ หัวเราะ ยิ้ม กิน ดื่ม นอน
ตื่น เดิน วิ่ง กระโดด ว่ายน้ำ
เล่น อ่าน เขียน พูด ฟัง ร้องเพลง เต้น ทำงาน เรียน โรงเรียน ครู นักเรียน
หนังสือ ดินสอ ยางลบ กระเป๋า โต๊ะ เก้าอี้ ประตู หน้าต่าง
ห้องน้ำ ห้องนอน ครัว ตู้เย็น โทรศัพท์ รถ เรือ เครื่องบิน จักรยาน ถนน
สะพาน แม่น้ำ ทะเล ภูเขา ป่า ฟ้า ฝน ลม เมฆ ดาว
พระอาทิตย์ พระจันทร์ ไฟ หิน ทราย ดิน หญ้า ผัก ผลไม้ แตงโม สับปะรด มะพร้าว
ทุเรียน เงาะ ลำไย ลิ้นจี่ องุ่น กุ้ง ปู ปลา
หมู เป็ด ห่าน วัว ควาย แพะ แกะ ลิง เสือ สิงโต หมี งู กบ เต่า ผึ้ง ผีเสื้อ มด
ยุง นก จระเข้
ปลาวาฬ ฉลาม ปลาหมึก หอย ปี่ ฝ้าย ป้า ปู่ ปิ้ง ปั้น ฝั่ง ฟื้น ป้าย ฟ้อง ป้อม
ปลื้ม ฝึก ฟุ้ง ปุ่ม ปุ๋ย
ฝุ่น ป่วย ป้อน ปั่น ปั๊ม ปิ่นโต ฝ่ามือ ฟ้าร้อง ปล่อย ที่ นี่ ชื่อ มื้อ
เพื่อน เรื่อง เมื่อ ซื้อ ขี่ ลื่น พื้น
คิ้ว ทิ้ง หิ้ว กิ่ง ขั้น ชั้น มั่น ทั้ง นั่ง ตั้ง สั่ง หั่น กั้น ผู้ ยุ่ง
ทุ่ง รู้ ลุ้น ตุ๊กตา มุ่ง
พุ่ง รุ่ง คุ้ม หุ่น หนุ่ม ชุ่ม นุ่ม ค่ำ ซ้ำ ย่ำ ล้ำ ช้ำ น้ำตา การ์ตูน ศัพท์
จันทร์ อาทิตย์ ยักษ์ เสาร์ ฟิล์ม
ลิฟต์ ประโยชน์ ทุกข์ สัตว์ เบอร์ รถยนต์ กอล์ฟ เด็ก เก็บ เห็ด เต็ม เป็น
เย็น เห็น ก็ เข็ม แข็ง แก่ แบ่ง แต่ง
แล้ว แก้ว แท้ แย่ โง่ ไม่ ไม้ ใต้ ใช่ ใหม่ ใส่ ไล่ ไร่ เล่ม เท่า เช้า เข้า
เก่า เล่า เสื่อ
เปื้อน เปลี่ยน เขี้ยว เกี่ยว เดี๋ยว เลี้ยง เสี่ยง เฟื่อง ผู้หญิง ญาติ ฐาน
กตัญญู ต้อง ได้ ให้ ว่า ก่อน หลัง ข้าง บ่าย
เที่ยง ห้อง ร้าน ตลาด ซ้าย ขวา ข้างบน ข้างล่าง พรุ่งนี้ เมื่อวาน วันนี้
ปีใหม่ คุณแม่ คุณพ่อ ปู่ย่า ตายาย ลูก หลาน เพื่อนบ้าน สุนัข
แมว ไข่ไก่ ข้าวผัด ก๋วยเตี๋ยว ต้มยำ น้ำปลา น้ำตาล เกลือ พริก กระเทียม
หอมแดง มะนาว ขนม ไอศกรีม นม ชา กาแฟ น้ำแข็ง ถ้วย จาน
ช้อน ส้อม มีด หม้อ กระทะ เตา ตู้ เตียง หมอน ผ้าห่ม ร่ม รองเท้า ถุงเท้า หมวก
กางเกง กระโปรง นาฬิกา แว่นตา ของเล่น ลูกบอล
ว่าว ตุ๊กตาหมี ปั๊มน้ำ ฟ้าผ่า ฝ้า ป้องกัน ปลื้มใจ เปลือก ฟุ่มเฟือย ไฟฟ้า
ป่าไม้ ฝั่งทะเล ฟื้นฟู
)";

// Where our rules differ from libthai's on purpose:
// - a tone mark before sara am keeps its high form: the nikhahit part of
//   sara am takes the low place over the consonant (libthai lowers it);
// - a tone mark after a below vowel takes the low form even under an
//   ascender (libthai also moves it left).
const std::set<std::string> kDifferOnPurpose = {
    // before sara am
    "น้ำ", "ต่ำ", "ว่ายน้ำ", "ห้องน้ำ", "แม่น้ำ", "ค่ำ", "ซ้ำ", "ย่ำ", "ล้ำ", "ช้ำ", "น้ำตา", "น้ำปลา", "น้ำตาล",
    "น้ำแข็ง", "ปั๊มน้ำ",
    // after a below vowel of an ascender
    "ปู่", "ฟุ้ง", "ปุ่ม", "ปุ๋ย", "ฝุ่น", "ปู่ย่า", "ฟุ่มเฟือย",
};

TEST(ToneMarks, AgreeWithLibthaiOnRealWords) {
  std::istringstream in(kWords);
  std::set<std::string> words;
  for (std::string w; in >> w;) words.insert(w);
  ASSERT_GE(words.size(), 200u);
  std::set<std::string> differing;
  for (const auto& w : words) {
    ASSERT_TRUE(IsThaiString(w)) << w;
    const std::string ours = FixThaiFloatVowel(w), theirs = libthaiMarks(w);
    if (ours != theirs) differing.insert(w);
    if (kDifferOnPurpose.count(w)) {
      EXPECT_NE(ours, theirs) << w;
    } else {
      EXPECT_EQ(hex(ours), hex(theirs)) << w;
    }
  }
  for (const auto& w : kDifferOnPurpose) EXPECT_TRUE(words.count(w)) << w << " is not in the word list";
  EXPECT_EQ(differing, kDifferOnPurpose);
}

TEST(ToneMarks, NikhahitAgreesWithLibthai) {
  for (const auto& t : {U({0x0E01, 0x0E4D}), U({0x0E1B, 0x0E4D}), U({0x0E1D, 0x0E34, 0x0E4D})})
    EXPECT_EQ(hex(FixThaiFloatVowel(t)), hex(libthaiMarks(t)));
}

// The correction as written: the characters in a list, classes looked up
// in KThaiChars by character id, each mark replaced in the list.
std::string referenceFix(const std::string& text) {
  if (text.empty()) return "";
  auto type = [](const std::string& c) {
    const auto it = KThaiChars().find(GetCharId(c));
    return it == KThaiChars().end() ? KTypeNon : it->second;
  };
  auto code = [](const std::string& c) { return CodeFromUTF8(c).value_or(-1); };
  auto tower = [&](const std::string& c) {
    const long k = code(c);
    return k == 0x0E1B || k == 0x0E1D || k == 0x0E1F || k == 0x0E2C;
  };
  auto chars = Utf8Chars(text);
  std::string prev, lastCons;
  bool changed = false;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const std::string c = chars[i];
    const int t = type(c), pt = type(prev);
    if (i > 0 && (t == KTypeTone || t == KTypeAD1)) {
      const bool beforeAm = i + 1 < chars.size() && (code(chars[i + 1]) == 0x0E33 || code(chars[i + 1]) == 0xD3);
      long form = code(c);
      if ((pt >= KTypeAD1 && pt <= KTypeAV3) || beforeAm) {
        if (!lastCons.empty() && tower(lastCons) && !beforeAm) form = code(c) == 0x0E4D ? 0xF711 : code(c) + 0xE8CB;
      } else if (pt == KTypeCons || pt == KTypeBV1 || pt == KTypeBV2 || pt == KTypeBD) {
        if (tower(prev)) form = code(c) == 0x0E4D ? 0xF711 : code(c) + 0xE8BD;
        else if (code(c) != 0x0E4D) form = code(c) + 0xE8C2;
      }
      if (form != code(c)) {
        chars[i] = CodeToUTF8(form);
        changed = true;
      }
    } else if (t == KTypeCons) {
      lastCons = c;
    }
    prev = c;
  }
  if (!changed) return text;
  std::string out;
  for (const auto& c : chars) out += c;
  return out;
}

TEST(ToneMarks, SameAsTheRulesOnRandomTexts) {
  int corrected = 0;
  for (const auto& t : thai_samples::texts(7, 20000)) {
    const std::string want = referenceFix(t);
    ASSERT_EQ(FixThaiFloatVowel(t), want) << hex(t);
    corrected += want != t;
  }
  EXPECT_GT(corrected, 1000);  // the texts do exercise the replacements
}

}  // namespace
