#pragma once
// The game entry's bilingual texts. A text table is a pair, Thai first and
// English second, picked for a Language through Tx() (foundation/language.h).
//
// Forms:
//   TextPair       one text per language
//   TextPairList   a list of pairs, indexed first by entry/state, then language
//   LinesPair      per language a list of lines (or button labels)
// Dialog messages of several lines keep the lines in one text separated by
// ";" (the dialogs split them there).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/language.h"

using TextPair = std::array<std::string_view, 2>;
using TextPairList = std::vector<TextPair>;
using LinesPair = std::array<std::vector<std::string>, 2>;

// --- texts whose wording is fixed --------------------------------------------
extern const TextPair BUTTON_OK, BUTTON_CANCEL, BUTTON_CLOSE, BUTTON_CONFIRM, BUTTON_SKIP, HAND_WRITER,
    SOCIAL_TITLE, UPDATE_TITLE, UPDATE_OK, NEW_VERSION_MESSAGE, FB_SEND_TEXT, SOCIAL_LINES;

// The what's-new lines: the product name and version first. Built the first
// time it is asked for, from the configuration's GAME_VERSION at that moment.
const LinesPair& UPDATE_LINES();
LinesPair MakeUpdateLines(std::string_view version);

// --- game entry shell ----------------------------------------------------------
extern const TextPair EXIT_TITLE, EXIT_MSG, EXIT_OK, EXIT_CANCEL, EXCEPTION_TITLE, NETWORK_ERROR_TITLE,
    LOADING_TEXT, RATE_TITLE, RATE_OK, RATE_LATER;
// Said once a run when a record cannot be saved (a full disk, a documents
// directory that cannot be written).
extern const TextPair SAVE_FAILED_TITLE, SAVE_FAILED_MSG;
// Said when a letter's stroke data cannot be read and its screen cannot go
// on without it; "{letter}" stands for the letter.
extern const TextPair LETTER_DATA_BROKEN_TITLE, LETTER_DATA_BROKEN_MSG;
extern const LinesPair NETWORK_ERROR_LINES, SOCIAL_BUTTON_CAPTION, RATE_MSG, RATED_MSG;

// --- maps, practice pickers, memorize cards, galleries -----------------------
extern const TextPairList CHANT_MENU_TEXT;  // the four tabs of the memorize cards
extern const TextPairList TRAIN_MENU;       // consonants, vowels, tone marks, Thai numerals, Arabic numerals
extern const TextPair TX_GALLERY, HELP_TITLE, HELP_MSG, HELP_MSG2, NA_TEXT;

// --- minigames ---------------------------------------------------------------
extern const TextPair MINIGAME_INSTRUCTION, GAME_UNDER_CONSTURCT_TITLE, GAME_UNDER_CONSTURCT, YOU_RECEIVE,
    WRITE_WORD_TITLE, INPUT_WORD_TITLE, INPUT_WORD_LABEL, INPUT_WORD_INVALID, INPUT_WORD_TOO_LONG,
    SPACE_NOT_ALLOWED;

// --- results of tracing and minigames -------------------------------------
extern const TextPair CORRECT, WRONG, SCORE, SECOND, MINUTES, TIMES_UP;

// --- online play ---------------------------------------------------------------
extern const TextPair SIGNUP_TITLE, SINGUP_CONFIRM, NAME_REQUIRED_MSG, BADWORD_MSG, CANT_CONNECT_MSG,
    CONNECTING_MSG, ERROR_OCCUR_MSG, NETWORK_ERROR_MSG, RANK_TEXT, RANK_NO_DATA, BONUS_TEXT, CURRENT_REWARD,
    NEXT_REWARD, DOUBLE_EARN, QUATE_TEXT, LEVEL_SEND_TEXT, SHARE_BUTTON_TEXT, QUEST_BUTTON_TEXT,
    QUEST_PROGRESS_TEXT;
extern const LinesPair MAX_LEVEL_TEXT, QUEST_TEXTS;

// --- social sharing -----------------------------------------------------------
extern const TextPair ERROR_TITLE, FACEBOOK_ERROR_MSG, FB_CONNECTING, FB_ERR_TITLE, FB_ERR_NETWORK_MSG,
    FB_PLEASE_WAIT, FB_SAVING, FB_UPLOADING, FB_UPLOAD_FAILED, FB_PUBLISHING, FB_IMAGE_POSTED, FB_RECEIVE,
    FB_SEND_TITLE, FB_NO_BONUS_LINE1, FB_NO_BONUS_LINE2, FB_PROG_TEST, INVITE_TEXT, INVITE_SENT_TEXT;
extern const LinesPair FB_SEND_BUTTON, FB_NO_BONUS_BUTTON;  // two button labels per language

// --- widgets -----------------------------------------------------------------------
extern const TextPairList INDICATOR_MSG;  // one pair per indicator state 1..10, at [state - 1]
extern const TextPair FB_NO_POST, SCORE_BOARD_ERROR, SCORE_BOARD_POINT, SCORE_BOARD_RANK, INPUT_TEXT_HINT;

// --- vutils dialogs ---------------------------------------------------------------
extern const TextPair REGISTER_TEXT, EMAIL_TEXT, EMAIL_HINT, EMAIL_POLICY, INVALID_EMAIL, SERVER_ERROR,
    SUBSCRIBE_SUCCESS_TITLE, SUBSCRIBE_SUCCESS_MESSAGE;

// --- sound player ---------------------------------------------------------------
extern const TextPair BGM_TEXT;
