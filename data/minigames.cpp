/*
 * Builds the minigame table from literals in a single function, with no cache, no lookup and no
 * failure path. Each row is a braced aggregate in the field order of MinigameEntry, so a string's
 * place inside the braces decides whether it is a name or an instruction, and in which language.
 */
#include "data/minigames.h"

namespace data {

MinigameCatalogue getData() {
  // Rows have to stay in id order without gaps: id 4 sits at index 3, and nothing here checks
  // that. A pair given only one string would still compile and leave its second language empty.
  return MinigameCatalogue{{
      {1, {"เกมเรียงตัวอักษร", "Letter Sequencing"},
       {"เรียงตัวอักษรโดยลากแผ่นป้ายไปวางในตำแหน่งที่ถูกต้อง", "put alphabet in order by drag and drop."}},
      {2, {"เกมจับคู่เสียงอักษร", "Consonant Sounds"},
       {"กดฟังเสียงตัวอักษรแล้วลากแผ่นป้ายไปวางให้ถูกต้อง", "listen sound and match with picture."}},
      {3, {"เกมเติมพยัญชนะไทย", "Word Completion"},
       {"เติมคำโดยลากแผ่นป้ายพยัญชนะไปวางบนรูปให้ถูกต้อง",
        "fill alphabet in the blank by drag and drop alphabet on the picture."}},
      {4, {"เกมทายตัวอักษร", "Letter Guessing"},
       {"ทายตัวอักษรจากรูปโดยกดแผ่นป้ายที่ถูกต้องให้เร็วที่สุด",
        "Press button to select alphabet corresponding to a picture."}},
      {5, {"เกมโยงเส้นจับคู่พยัญชนะ", "Line Matching"},
       {"ลากเส้นเพื่อจับคู่พยัญชนะกับรูปที่ถูกต้อง", "Draw a line to match alphabet and picture."}},
      {6, {"เกมเติมสระวรรณยุกต์", "Word Completion 2"},
       {"เติมคำโดยลากแผ่นป้ายสระไปวางให้ถูกต้อง",
        "fill alphabet in the blank by drag and drop vowel on the picture."}},
      {7, {"เปิดแผ่นป้ายฝึกความจำ", "Concentration"},
       {"เปิดแผ่นป้ายที่มีตัวอักษรและรูปที่ตรงกัน", "Match Alphabet with picture."}},
      {8, {"เกมฝึกเขียนคำ", "Word Writing"},
       {"ฝึกเขียนตัวอักษรทีละตัวเพื่อประกอบเป็นคำ", "Write each alpha to complete the word."}},
      {9, {"เกมจับคู่เสียงสระ", "Vowel Sounds"},
       {"กดฟังเสียงสระแล้วลากแผ่นป้ายไปวางให้ถูกต้อง", "listen to the sound and match with vowels."}},
      {10, {"เกมแยกเสียงนำหน้าพยัญชนะ", "Initial Sounds"},
       {"กดฟังเสียงและจับคู่เสียงนำหน้าพยัญชนะให้ถูกต้อง", "listen and match the initial consonant sounds."}},
  }};
}

}  // namespace data
