#include "data/pronounces.h"

namespace data {

namespace {

struct Name {
  int id;
  const char* keyWord;
  const char* en;
};

// The consonants with their key words and their names spelt for an English
// reader, with the tone marked ("Jor-jaan", "Chŏr-chìng"): the writing game's
// result card shows them as a reading aid. They are not the romanisation the
// chart and the sound games label sounds with (RTGS: จ "ch", cho chan), which
// marks no tone and spells จ as ฉ ช ฌ are spelt, the class telling them apart.
constexpr Name kNames[] = {
    {3585, "ไก่", "Gor-gài"},          {3586, "ไข่", "Kŏr-kài"},
    {3587, "ขวด", "Kŏr-kuàd"},         {3588, "ควาย", "Kor-kwaai"},
    {3589, "คน", "Kor-kon"},           {3590, "ระฆัง", "Kor-rá-kang"},
    {3591, "งู", "Ngor-ngoo"},         {3592, "จาน", "Jor-jaan"},
    {3593, "ฉิ่ง", "Chŏr-chìng"},        {3594, "ช้าง", "Chor-cháang"},
    {3595, "โซ่", "Sor-soê"},           {3596, "เฌอ", "Chor-cher"},
    {3597, "หญิง", "Yor-yĭng"},         {3598, "ชฎา", "Dor-chá-daa"},
    {3599, "ปฏัก", "Dtor-bpà-dtàk"},    {3600, "ฐาน", "Tŏr-taăn"},
    {3601, "นางมณโฑ", "Tor-naang-mon-toe"}, {3602, "ผู้เฒ่า", "Tor-pû-taô"},
    {3603, "เณร", "Nor-nain"},         {3604, "เด็ก", "Dor-dèk"},
    {3605, "เต่า", "Dtor-dtào"},        {3606, "ถุง", "Tŏr-tŭng"},
    {3607, "ทหาร", "Tor-tá-hăan"},     {3608, "ธง", "Tor-tong"},
    {3609, "หนู", "Nor-nŏo"},          {3610, "ใบไม้", "Bor-bai-máai"},
    {3611, "ปลา", "Bpor-bplaa"},       {3612, "ผึ้ง", "Pŏr-pûeng"},
    {3613, "ฝา", "Fŏr-făa"},           {3614, "พาน", "Por-paan"},
    {3615, "ฟัน", "For-fan"},          {3616, "สำเภา", "Por-săm-pao"},
    {3617, "ม้า", "Mor-máa"},           {3618, "ยักษ์", "Yor-yák"},
    {3619, "เรือ", "Ror-ruea"},         {3621, "ลิง", "Lor-ling"},
    {3623, "แหวน", "Wor-wăen"},        {3624, "ศาลา", "Sŏr-săa-laa"},
    {3625, "ฤๅษี", "Sŏr-rue-sĭi"},      {3626, "เสือ", "Sŏr-sŭea"},
    {3627, "หีบ", "Hŏr-hìip"},          {3628, "จุฬา", "Lor-jù-laa"},
    {3629, "อ่าง", "Or-àang"},          {3630, "นกฮูก", "Hor-nók-hûuk"},
};

// Always writes the three-byte form of UTF-8, which fits code points from 0x800 to 0xFFFF. For
// 3585 (0x0E01) the bytes are E0, B8, 81.
std::string utf8(long c) {
  std::string s;
  s += static_cast<char>(0xE0 | (c >> 12));
  s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (c & 0x3F));
  return s;
}

std::map<long, PronounceRow> build() {
  std::map<long, PronounceRow> rows;
  for (const auto& n : kNames) {
    PronounceRow r;
    r.id = n.id;
    r.ch = utf8(n.id);
    r.th = r.ch + "\xE0\xB8\xAD " + n.keyWord;  // letter + "อ", a space, the key word
    r.en = n.en;
    r.src = "consonants/" + std::to_string(n.id) + ".mp3";
    // emplace keeps the first row if an id occurs twice. The ids have gaps at 3620 and 3622, so a
    // lookup of those gives null.
    rows.emplace(n.id, std::move(r));
  }
  return rows;
}

}  // namespace

const std::map<long, PronounceRow>& pronounces() {
  // A local static is initialised once, on the first call, even with several threads. References
  // and row pointers handed out stay valid because the map is const and lives until the program
  // exits.
  static const auto rows = build();
  return rows;
}

const PronounceRow* pronounceRow(long codePoint) {
  const auto& rows = pronounces();
  const auto it = rows.find(codePoint);
  return it == rows.end() ? nullptr : &it->second;
}

}  // namespace data
