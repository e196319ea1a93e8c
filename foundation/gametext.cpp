/*
 * Holds the wording the game shows, as constant data in Thai and English. Nothing here picks a
 * language or lays out text: a caller chooses a side through Tx() and formats the result. The
 * TextPair constants are views of string literals, so they need no run-time set-up and stay valid
 * for the whole run. The TextPairList and LinesPair tables own vectors built during start-up, so
 * another file's static initialiser cannot count on finding them filled. The what's-new lines
 * depend on the configuration and are therefore built on first request. The included header's
 * extern declarations are what make these const objects visible to other files.
 */
#include "foundation/gametext.h"

#include "foundation/config.h"

// clang-format off
const TextPair BUTTON_OK = {"ตกลง", "OK"};
// Both sides of a pair have to be given: an entry left out still compiles and becomes an empty
// text for that language.
const TextPair BUTTON_CANCEL = {"ยกเลิก", "Cancel"};
const TextPair BUTTON_CLOSE = {"ปิด", "OK"};
const TextPair BUTTON_CONFIRM = {"ยืนยัน", "Confirm"};
const TextPair BUTTON_SKIP = {"ข้าม", "SKIP"};
const TextPair HAND_WRITER = {"เจ้าของลายมือ", "Owner"};
const TextPair SOCIAL_TITLE = {"มาเล่นด้วยกันสิ!", "Play with your friends!"};
const TextPair UPDATE_TITLE = {"มีอะไรใหม่?", "What's New!"};
const TextPair UPDATE_OK = {"ฉันทราบแล้ว", "Got it"};
// The comma here is ordinary punctuation. Only a semicolon separates dialog lines, so this message
// is a single line in both languages.
const TextPair NEW_VERSION_MESSAGE = {"ตรวจพบเวอร์ชั่นใหม่, ต้องการอัพเดทตอนนี้หรือไม่?", "Found new version, Update now?"};
const TextPair FB_SEND_TEXT = {"", ""};
// Each language holds two semicolons and so makes three dialog lines. A semicolon used as normal
// punctuation in such a text would start a new line.
const TextPair SOCIAL_LINES = {
    "รู้ไหมว่าเธอสามารถเล่นrazodozด้วยบัญชีเฟสบุ๊คของเธอได้ด้วยนะ;ช่วยให้เธอทราบความเคลื่อนไหวและคะแนนของเพื่อนภายในเกม;ฟังดูน่าสนุกใช่ไหม เธอสนใจจะมาเล่นด้วยกันไหมล่ะ?",
    "You can use your Facebook account to login to ZozuZade;to see your friends score and what are they doing.;Sounds fun, right? Would you like to join us?"};

// Puts the version into the heading of both languages, so "2.1" gives "razodoz 2.1" and "ZozuZade
// 2.1". The result owns its strings, so the caller's version text need not outlive the call. The
// Thai list has seven lines and the English one six: a loop must take its count from the list of
// the chosen language, and the same index does not mean the same news item in both.
LinesPair MakeUpdateLines(std::string_view version) {
  // The copy is needed because a string literal cannot be joined to a string_view with +.
  std::string v(version);
  return {std::vector<std::string>{"razodoz " + v, "- เพิ่มเกมจับคู่เสียงสระ", "- เพิ่มคำแปลภาษาอังกฤษในแต่ละคำ",
                                   "- ปรับปรุงหน้าท่องจำและเพิ่มหน้าท่องจำสระและตัวเลข",
                                   "- ปรับการจัดอันดับผู้เล่นใหม่ตามคะแนนการเขียนรวม", "- ปรับให้มินิเกมไม่มีหมดเวลา",
                                   "- แก้ไขบั๊คต่างๆ"},
          std::vector<std::string>{"ZozuZade " + v, "- New Minigame Added.", "- Memorize 2.0 (+Vowel & Number)",
                                   "- Word Translation added.", "- Writing score added.", "- Bug fixes."}};
}

// A function rather than a constant, so that the configuration is not read during static
// initialisation, when its own file may not be set up yet. The local static is filled once and the
// same object is returned from then on, so a GAME_VERSION changed later does not show.
// MakeUpdateLines builds the lines for another version.
const LinesPair& UPDATE_LINES() {
  static const LinesPair lines = MakeUpdateLines(Config().GAME_VERSION);
  return lines;
}

// --- game entry shell -------------------------------------------------------
const TextPair EXIT_TITLE = {"ออกจากเกม", "Quit Game"};
// The exit dialog has its own button labels, EXIT_OK and EXIT_CANCEL, which name the outcome
// ("Quit", "Keep playing") instead of using the general OK and Cancel.
const TextPair EXIT_MSG = {"ต้องการออกจากเกมตอนนี้เลยไหม?", "Do you want to quit the game now?"};
const TextPair EXIT_OK = {"ออก", "Quit"};
const TextPair EXIT_CANCEL = {"เล่นต่อ", "Keep playing"};
const TextPair EXCEPTION_TITLE = {"เกิดข้อผิดพลาด", "Something went wrong"};
const TextPair SAVE_FAILED_TITLE = {"บันทึกไม่ได้", "Cannot save"};
// Two dialog lines in each language. The compiler joins the neighbouring English literals into one
// text, so the space that ends the first piece is what keeps "will" and "not" apart.
const TextPair SAVE_FAILED_MSG = {
    "เครื่องนี้บันทึกความคืบหน้าไม่ได้ (ที่เก็บข้อมูลเต็มหรือเขียนไม่ได้);สิ่งที่เล่นต่อจากนี้จะไม่ถูกเก็บไว้",
    "Your progress cannot be saved on this device (its storage is full or cannot be written);what you play now will "
    "not be kept"};
const TextPair LETTER_DATA_BROKEN_TITLE = {"ตัวอักษรนี้ยังเขียนไม่ได้", "This letter cannot be written"};
// The marker {letter} has to stand in both languages with exactly this spelling, since it is the
// place the letter is put into. It may move within the sentence to suit the grammar, as it does
// between the Thai and the English.
const TextPair LETTER_DATA_BROKEN_MSG = {"ข้อมูลการเขียนตัวอักษร {letter} เสียหรือหายไป;ลองเขียนตัวอักษรอื่นก่อนนะ",
                                         "The writing data of the letter {letter} is missing or broken;try another "
                                         "letter for now"};
const TextPair NETWORK_ERROR_TITLE = {"เชื่อมต่อไม่ได้", "No Connection"};
// In a LinesPair each vector element is already one line, so these texts carry no semicolons. Here
// both languages have three lines, and a longer sentence has to be broken by hand into a further
// element.
const LinesPair NETWORK_ERROR_LINES = {
    std::vector<std::string>{"ไม่สามารถเชื่อมต่ออินเทอร์เน็ตได้", "กรุณาตรวจสอบการเชื่อมต่อ", "แล้วลองใหม่อีกครั้งนะ"},
    std::vector<std::string>{"Cannot connect to the internet.", "Please check your connection", "and try again."}};
// The order of the labels carries their meaning: joining comes first and putting it off second, in
// both languages. Dialog listeners receive button numbers from 1, so swapping two labels would
// swap what the buttons appear to do.
const LinesPair SOCIAL_BUTTON_CAPTION = {std::vector<std::string>{"เข้าร่วม", "ไว้ทีหลัง"},
                                         std::vector<std::string>{"Join", "Not now"}};
// Unlike the INDICATOR_MSG entries, this text brings its own dots.
const TextPair LOADING_TEXT = {"กำลังโหลด...", "Loading..."};
const TextPair RATE_TITLE = {"ให้คะแนนเรา", "Rate Us"};
const TextPair RATE_OK = {"ให้คะแนนเลย", "Rate now"};
const TextPair RATE_LATER = {"ไว้ทีหลัง", "Later"};
// The runs of spaces after the two amounts are the room of the star and the coin icons.
const LinesPair RATE_MSG = {
    std::vector<std::string>{"ชอบเกมนี้ไหม? ช่วยให้คะแนนเรา", "ใน Google Play หน่อยนะ", "รับฟรี 10      และ 30,000      เลย!"},
    std::vector<std::string>{"Enjoying the game? Rate us", "on Google Play and get", "10      and 30,000      for free!"}};
// Three lines per language, as in RATE_MSG, but without amounts, so no room for icons is kept in
// the spacing.
const LinesPair RATED_MSG = {
    std::vector<std::string>{"ขอบคุณที่ให้คะแนนเรานะ!", "ถ้าชอบ ช่วยเขียนรีวิว", "ใน Google Play ให้เราด้วยนะ"},
    std::vector<std::string>{"Thank you for rating us!", "If you like the game, please", "leave a review on Google Play."}};

// --- maps, practice pickers, memorize cards, galleries ----------------------
const TextPairList CHANT_MENU_TEXT = {
    {"พยัญชนะ", "Consonants"}, {"สระ", "Vowels"}, {"วรรณยุกต์", "Tones"}, {"ตัวเลข", "Numbers"}};
// The position of an entry is its identity, so a new topic must not be inserted without checking
// the code that indexes the list. The first three topics match CHANT_MENU_TEXT, but index 3 is all
// numbers there and Thai numerals alone here, with Arabic numerals at index 4. An index of one
// list therefore cannot be used for the other.
const TextPairList TRAIN_MENU = {{"พยัญชนะ", "Consonants"},
                                 {"สระ", "Vowels"},
                                 {"วรรณยุกต์", "Tone marks"},
                                 {"เลขไทย", "Thai numerals"},
                                 {"เลขอารบิก", "Arabic numerals"}};
const TextPair TX_GALLERY = {"สมุดลายมือ", "My Writing"};
const TextPair HELP_TITLE = {"วิธีเล่น", "How to Play"};
const TextPair HELP_MSG = {
    "แตะที่ไข่เพื่อฝึกเขียนตัวอักษร;เขียนตามจุดให้ครบตามลำดับ;ยิ่งได้ดาวมาก ไข่ใบใหม่ก็ยิ่งเปิดมากขึ้น",
    "Tap an egg to practise a letter.;Trace through the dots in order.;The more stars you earn, the more eggs open."};
// Two dialog lines, against three in HELP_MSG, so a dialog showing either text cannot assume a
// fixed number of lines.
const TextPair HELP_MSG2 = {"แตะที่ลายมือเพื่อดูการเขียนอีกครั้ง;ปัดซ้ายหรือขวาเพื่อเปลี่ยนหน้า",
                            "Tap a drawing to watch it again.;Swipe left or right to turn the page."};
const TextPair NA_TEXT = {"ไม่มี", "N/A"};

// --- minigames ----------------------------------------------------------------
const TextPair MINIGAME_INSTRUCTION = {
    "เลือกมินิเกมที่อยากเล่น;เล่นให้ดีเพื่อสะสมดาว;แล้วนำดาวไปหมุนวงล้อรับรางวัลนะ",
    "Pick a minigame to play.;Play well to collect stars,;then spin the wheel for a prize!"};
const TextPair GAME_UNDER_CONSTURCT_TITLE = {"เร็วๆ นี้", "Coming Soon"};
const TextPair GAME_UNDER_CONSTURCT = {"เกมนี้กำลังอยู่ระหว่างการสร้าง รอติดตามนะ!",
                                       "This game is still being built. Stay tuned!"};
const TextPair YOU_RECEIVE = {"คุณได้รับ", "You receive"};
const TextPair WRITE_WORD_TITLE = {"ฝึกเขียนคำ", "Write a Word"};
const TextPair INPUT_WORD_TITLE = {"พิมพ์คำที่อยากเขียน", "Type a word to write"};
const TextPair INPUT_WORD_LABEL = {"คำภาษาไทย", "Thai word"};
const TextPair INPUT_WORD_INVALID = {"คำนี้มีตัวอักษรที่ยังเขียนไม่ได้ ลองคำอื่นนะ",
                                     "This word has letters we cannot write yet. Try another word."};
// The limit of 20 is part of the wording in both languages. If the length that the input accepts
// changes, both texts have to change with it.
const TextPair INPUT_WORD_TOO_LONG = {"คำยาวเกินไป (ไม่เกิน 20 ตัวอักษร)", "The word is too long (20 letters at most)."};
const TextPair SPACE_NOT_ALLOWED = {"ห้ามเว้นวรรค", "Spaces are not allowed."};

// --- results --------------------------------------------------------------------
const TextPair CORRECT = {"ถูกต้อง", "Correct"};
const TextPair WRONG = {"ผิด", "Wrong"};
const TextPair SCORE = {"คะแนน", "Score"};
// The unit labels hold no spaces, so the code that puts a number before one has to add the gap
// itself.
const TextPair SECOND = {"วินาที", "sec"};
const TextPair MINUTES = {"นาที", "min"};
const TextPair TIMES_UP = {"หมดเวลา!", "Time's up!"};

// --- online play ------------------------------------------------------------------
const TextPair SIGNUP_TITLE = {"สมัครเข้าร่วมจัดอันดับ", "Join the Leaderboard"};
const TextPair SINGUP_CONFIRM = {"ยืนยันชื่อนี้ใช่ไหม?", "Use this name?"};
const TextPair NAME_REQUIRED_MSG = {"กรุณาใส่ชื่อก่อนนะ", "Please enter a name."};
const TextPair BADWORD_MSG = {"พบคำไม่เหมาะสม", "Bad word"};
const TextPair CANT_CONNECT_MSG = {"ไม่สามารถเชื่อมต่อเซิร์ฟเวอร์ได้", "Cannot connect to the server."};
const TextPair CONNECTING_MSG = {"กำลังเชื่อมต่อ...", "Connecting..."};
const TextPair ERROR_OCCUR_MSG = {"เกิดข้อผิดพลาด กรุณาลองใหม่อีกครั้ง", "An error occurred. Please try again."};
const TextPair NETWORK_ERROR_MSG = {"การเชื่อมต่อมีปัญหา กรุณาลองใหม่อีกครั้ง", "Network error. Please try again."};
// The space at the end separates the word from a rank written directly after it: "Rank " and "5"
// give "Rank 5". SCORE_BOARD_RANK is the same word without the space, for use as a label.
const TextPair RANK_TEXT = {"อันดับ ", "Rank "};
const TextPair RANK_NO_DATA = {"ยังไม่มีอันดับ", "No rank yet"};
// The marks xxx and yyy hold the places of the bonus and the discount. The plus and percent signs
// are already in the text, so only bare numbers belong there: 20 and 5 read "Coin bonus +20%,
// discount 5%".
const TextPair BONUS_TEXT = {"โบนัสเหรียญ +xxx% ส่วนลด yyy%", "Coin bonus +xxx%, discount yyy%"};
const TextPair CURRENT_REWARD = {"รางวัลตอนนี้", "Current reward"};
const TextPair NEXT_REWARD = {"รางวัลเลเวลถัดไป", "Next level reward"};
const TextPair DOUBLE_EARN = {"รับรางวัลสองเท่า!", "Double reward!"};
// Two separate lines, the congratulation first, in both languages.
const LinesPair MAX_LEVEL_TEXT = {std::vector<std::string>{"ยินดีด้วย!", "เธอไปถึงเลเวลสูงสุดแล้ว"},
                                  std::vector<std::string>{"Congratulations!", "You reached the highest level."}};
const TextPair QUATE_TEXT = {"ฉันเขียนว่า", "I wrote"};
const TextPair LEVEL_SEND_TEXT = {"ฉันเลเวลอัพแล้ว!", "I leveled up!"};
const TextPair SHARE_BUTTON_TEXT = {"แชร์", "Share"};
const TextPair QUEST_BUTTON_TEXT = {"ภารกิจ", "Quests"};
const TextPair QUEST_PROGRESS_TEXT = {"ความคืบหน้า", "Progress"};
// One element per quest, in the same order in both languages, so an index names the same quest
// whichever language is shown. The targets, such as 10 consonants or 100,000 coins, are only
// wording here and must agree with the conditions checked elsewhere.
const LinesPair QUEST_TEXTS = {
    std::vector<std::string>{"เขียนพยัญชนะให้ครบทุกตัว", "ได้สามดาวในพยัญชนะ 10 ตัว", "เล่นมินิเกมให้ครบทุกเกม",
                             "สะสมเหรียญให้ได้ 100,000 เหรียญ"},
    std::vector<std::string>{"Write every consonant", "Get three stars on 10 consonants", "Play every minigame",
                             "Collect 100,000 coins"}};

// --- social sharing -------------------------------------------------------------------
const TextPair ERROR_TITLE = {"ข้อผิดพลาด", "Error"};
const TextPair FACEBOOK_ERROR_MSG = {"ไม่สามารถเชื่อมต่อเฟสบุ๊คได้ กรุณาลองใหม่อีกครั้ง",
                                     "Cannot connect to Facebook. Please try again."};
const TextPair FB_CONNECTING = {"กำลังเชื่อมต่อเฟสบุ๊ค...", "Connecting to Facebook..."};
const TextPair FB_ERR_TITLE = {"เฟสบุ๊คมีปัญหา", "Facebook Error"};
const TextPair FB_ERR_NETWORK_MSG = {"ไม่มีการเชื่อมต่ออินเทอร์เน็ต", "No internet connection."};
const TextPair FB_PLEASE_WAIT = {"กรุณารอสักครู่...", "Please wait..."};
const TextPair FB_SAVING = {"กำลังบันทึกภาพ...", "Saving the picture..."};
const TextPair FB_UPLOADING = {"กำลังอัปโหลด...", "Uploading..."};
const TextPair FB_UPLOAD_FAILED = {"อัปโหลดไม่สำเร็จ", "Upload failed."};
const TextPair FB_PUBLISHING = {"กำลังโพสต์...", "Posting..."};
const TextPair FB_IMAGE_POSTED = {"โพสต์ภาพเรียบร้อยแล้ว!", "Your picture is posted!"};
// The amount is written into the text, so a changed sharing reward needs both languages edited.
// YOU_RECEIVE is the same phrase without an amount.
const TextPair FB_RECEIVE = {"คุณได้รับ 10", "You receive 10"};
const TextPair FB_SEND_TITLE = {"เขียนข้อความ", "Write a message"};
// Sending is the first button and cancelling the second. FB_NO_BONUS_BUTTON keeps the same order,
// with the action that goes on first.
const LinesPair FB_SEND_BUTTON = {std::vector<std::string>{"ส่ง", "ยกเลิก"}, std::vector<std::string>{"Send", "Cancel"}};
// The two lines of this question are separate constants, not one text with a semicolon, so the
// caller places each line itself.
const TextPair FB_NO_BONUS_LINE1 = {"วันนี้เธอรับโบนัสการแชร์ไปแล้ว", "You already got today's sharing bonus."};
const TextPair FB_NO_BONUS_LINE2 = {"ยังอยากแชร์ต่อไหม?", "Share anyway?"};
const LinesPair FB_NO_BONUS_BUTTON = {std::vector<std::string>{"แชร์", "ไม่แชร์"},
                                      std::vector<std::string>{"Share", "Don't share"}};
const TextPair FB_PROG_TEST = {"กำลังตรวจสอบการเชื่อมต่อ...", "Checking the connection..."};
const TextPair INVITE_TEXT = {"ชวนเพื่อน", "Invite friends"};
const TextPair INVITE_SENT_TEXT = {"ส่งคำเชิญแล้ว!", "Invitation sent!"};

// --- widgets -----------------------------------------------------------------------
// The indicator adds the running dots itself, so no message ends in dots.
const TextPairList INDICATOR_MSG = {
    {"กำลังโหลด", "Loading"},               {"โหลดเสร็จแล้ว", "Loaded"},
    {"กำลังบันทึก", "Saving"},               {"บันทึกแล้ว", "Saved"},
    {"กำลังยกเลิก", "Canceling"},            {"ยกเลิกแล้ว", "Canceled"},
    {"ไม่สำเร็จ", "Failed"},                {"กำลังสลับภาษา", "Switching language"},
    {"กำลังส่งข้อมูล", "Sending"},            {"ได้รับข้อมูลแล้ว", "Received"}};
const TextPair FB_NO_POST = {"ยังไม่ได้โพสต์", "Not posted"};
const TextPair SCORE_BOARD_ERROR = {"โหลดคะแนนไม่ได้", "Cannot load score"};
const TextPair SCORE_BOARD_POINT = {"คะแนน", "Score"};
const TextPair SCORE_BOARD_RANK = {"อันดับ", "Rank"};
const TextPair INPUT_TEXT_HINT = {"แตะเพื่อพิมพ์", "Tap to type"};

// --- vutils dialogs --------------------------------------------------------------------
const TextPair REGISTER_TEXT = {"รับข่าวสารทางอีเมล", "Get news by e-mail"};
const TextPair EMAIL_TEXT = {"อีเมลของผู้ปกครอง", "Parent's e-mail"};
// The sample address is the same for both languages but is still given twice, because the lookup
// by language reads its own side.
const TextPair EMAIL_HINT = {"name@example.com", "name@example.com"};
// This is a promise to parents about how the address is used, so the two languages must say the
// same thing.
const TextPair EMAIL_POLICY = {"เราจะใช้อีเมลนี้ส่งข่าวสารเท่านั้น และจะไม่เปิดเผยให้ผู้อื่น",
                               "We only use this address to send news and never share it."};
const TextPair INVALID_EMAIL = {"อีเมลไม่ถูกต้อง", "Invalid e-mail address."};
const TextPair SERVER_ERROR = {"เซิร์ฟเวอร์มีปัญหา กรุณาลองใหม่ภายหลัง", "Server error. Please try again later."};
const TextPair SUBSCRIBE_SUCCESS_TITLE = {"ลงทะเบียนสำเร็จ", "Subscribed"};
const TextPair SUBSCRIBE_SUCCESS_MESSAGE = {"ขอบคุณ! เราจะส่งข่าวสารไปที่อีเมลนี้", "Thank you! News will come to this address."};

// --- sound player --------------------------------------------------------------------
const TextPair BGM_TEXT = {"เพลง", "Music"};
// clang-format on
