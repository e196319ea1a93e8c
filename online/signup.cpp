/*
 * Builds the sign-up dialog and runs its two steps on one frame: build() makes the parts once and
 * hidden, show() sets them for the entry step, and confirmStep() swaps them for the confirmation.
 * OK, the keyboard's submit and the social login can each lead to checkName(), whose accepted
 * reply opens the confirmation; onConfirm() then registers the player and stores the record. The
 * name field lives in the dialog's parent, so hiding or moving the dialog also means removing or
 * remaking the field. Server and login callbacks hold the dialog by weak pointer and do nothing
 * once it is gone.
 */
#include "online/signup.h"

#include <random>

#include "engine/core/runtime.h"
#include "engine/display/image.h"
#include "engine/display/shapes.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/native/text_field.h"
#include "foundation/constants.h"
#include "foundation/gametext.h"
#include "foundation/global.h"
#include "foundation/hooks/log.h"
#include "foundation/hooks/texts.h"
#include "engine/io/files.h"
#include "modules/common/badwords.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/film.h"
#include "modules/common/layout.h"
#include "modules/common/tables.h"
#include "modules/common/text.h"
#include "modules/common/touch.h"
#include "modules/common/utils.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "online/leaderboard.h"
#include "ui/game_ui.h"
#include "ui/progress_bars.h"
#include "ui/vbutton.h"
#include "ui/vdialog.h"

namespace online {

namespace {
constexpr double kAvatarSize = 100;  // the avatar face on the dialog, px
constexpr double kFieldTop = 115, kValidateTop = 81;  // the name field's top and the error text's, px

// The language is read at each call; a text already set keeps the language it was made in.
std::string tr(const TextPair& t) { return std::string(Tx(t, Global().language)); }
engine::Color hexColor(const std::string& hex) { return ConvHexColorRGBA(hex); }

// These two are fixed texts: they do not pass through tr(), so the language setting does not
// change them.
const char* const kTakenName = "ชื่อนี้ได้ถูกใช้ไปแล้ว";
const char* const kNoServer = "ติดต่อเซิฟเวอร์ไม่ได้";

}  // namespace

// The group lengths add up to 32 digits, and the 4 hyphens make 36 characters. The string is empty
// only before the first group, so no hyphen leads. Each digit is drawn on its own from 0 to 15.
std::string NewUuid() {
  std::uniform_int_distribution<int> d(0, 15);
  std::string s;
  for (int n : {8, 4, 4, 4, 12}) {
    if (!s.empty()) s += '-';
    for (int i = 0; i < n; ++i) s += "0123456789abcdef"[d(AppRandom())];
  }
  return s;
}

// The panel must already be held by a shared_ptr, or shared_from_this() has nothing to share. Only
// a weak pointer is kept, so the dialog never keeps its panel alive.
SignupDialog::SignupDialog(Leaderboard& panel)
    : leaderboard(std::static_pointer_cast<Leaderboard>(panel.shared_from_this())) {}

SignupDialog::~SignupDialog() {
  // The field is a child of the parent group, not of this one, so it would stay on the screen if
  // it were not removed here.
  if (playerNameField) playerNameField->removeSelf();
}

std::shared_ptr<SignupDialog> newSignupDialog(Leaderboard& panel) {
  auto d = std::make_shared<SignupDialog>(panel);
  d->name = "signup";
  // The parts are made after construction because build() calls shared_from_this(), which works
  // only once make_shared has finished.
  d->build();
  return d;
}

// Creates the children from the frame outwards: the later positions are measured from frameWidth
// and frameHeight, so the frame is loaded first. Without the frame image the sizes from the header
// (600 x 250) stay in use. The avatar sheet and the refresh icon may be missing too, which is why
// other methods test those pointers before use.
void SignupDialog::build() {
  frame = engine::Image::make("images/new-user-frame" + utils::getLSuffix() + ".png");
  if (frame) {
    frameWidth = frame->width(), frameHeight = frame->height();
    frame->setAnchor(0, 0);
    insert(frame);
  }
  titleTxt = NewText("", SECONARY_FONT(), 40);
  titleTxt->setFillColor(hexColor("f172ac"));
  titleTxt->setAnchor(0, 0);
  titleTxt->setPosition(30, 27);
  titleTxt->name = "signupTitle";
  insert(titleTxt);

  const auto& faces = sprites::avatars();
  if (auto sheet = engine::ImageSheet::make(faces.image(), spriteHelper::SheetOptionsOf(faces.getSheet()))) {
    avatarSprite = engine::Sprite::make(sheet);
    avatarSprite->setAnchor(0, 0);
    // A 100 px face; the sheet draws them larger.
    avatarSprite->setXScale(kAvatarSize / avatarSprite->width());
    avatarSprite->setYScale(kAvatarSize / avatarSprite->height());
    avatarSprite->setPosition(32, 80);
    avatarSprite->name = "avatarSprite";
    std::weak_ptr<SignupDialog> self = std::static_pointer_cast<SignupDialog>(shared_from_this());
    // The sprite belongs to the dialog, so a strong pointer in its listener would form a cycle and
    // neither would be freed. Only the end of a touch counts, which gives one change for each tap.
    avatarSprite->addEventListener("touch", [self](engine::Event& e) {
      auto& t = static_cast<engine::TouchEvent&>(e);
      if (t.phase == engine::TouchPhase::Ended)
        if (auto s = self.lock()) s->onAvatarTap();
      return true;
    });
    insert(avatarSprite);
  }
  refreshImg = engine::Image::make("images/buttons/refresh-btn.png");
  if (refreshImg && avatarSprite) {
    refreshImg->setAnchor(0, 0);
    // 70% of the icon lies over the face's lower right corner and 30% sticks out. An icon 40 px
    // wide starts at 32 + 100 - 28 = 104 and ends at 144, 12 px past the face.
    refreshImg->setPosition(32 + kAvatarSize - refreshImg->width() * 0.7,
                            80 + kAvatarSize - refreshImg->height() * 0.7);
    // A tap on the icon has to reach the avatar sprite, which holds the only touch listener of the
    // two.
    refreshImg->setHitTestable(false);
    insert(refreshImg);
  }
  playerNameTxt = NewText("", SECONARY_FONT(), 48);
  playerNameTxt->setFillColor(hexColor("000000"));
  playerNameTxt->setAnchor(0, 0);
  playerNameTxt->setPosition(150, 110);
  playerNameTxt->name = "confirmedName";
  insert(playerNameTxt);

  std::weak_ptr<SignupDialog> self = std::static_pointer_cast<SignupDialog>(shared_from_this());
  // Turns a member function into a button handler. The buttons are owned by the dialog, so the
  // handler holds it weakly and does nothing after it is gone.
  auto act = [self](void (SignupDialog::*fn)()) {
    return [self, fn](ui::ButtonEvent&) {
      if (auto s = self.lock()) ((*s).*fn)();
    };
  };
  ui::ButtonOptions co;
  co.bodyImage = "images/buttons/connect-with-fb.png";
  co.downForce = 3;
  co.onRelease = act(&SignupDialog::onConnect);
  fbConnectBtn = ui::vbutton::New(co);
  fbConnectBtn->name = "connectButton";
  fbConnectBtn->setPosition(frameWidth - 27 - fbConnectBtn->width() / 2, 32 + fbConnectBtn->height() / 2);
  insert(fbConnectBtn);

  // Centred on the connect button, whose place it takes while the login runs.
  loadingBar = ui::loading_bar::New(fbConnectBtn->x(), fbConnectBtn->y(), 40, 22);
  loadingBar->stop(true);
  loadingBar->name = "loadingBar";
  insert(loadingBar);

  validateTxt = NewText("", std::string(PRIMARY_FONT), 26);
  validateTxt->setFillColor(hexColor("ff0000"));
  // The anchor is at the right edge, so a longer error text grows to the left and still ends 27 px
  // from the frame's edge.
  validateTxt->setAnchor(1, 0);
  validateTxt->setPosition(frameWidth - 27, kValidateTop);
  validateTxt->name = "validateText";
  insert(validateTxt);

  // Makes one button of the bottom row. The width follows the label (autoSize), so it is known
  // only after creation and the caller sets the position from it.
  auto button = [&](const TextPair& text, void (SignupDialog::*fn)(), const char* nm) {
    ui::ButtonOptions bo;
    bo.label = tr(text);
    bo.color = "ffffff";
    bo.strokeColor = "f172ac";
    bo.textColor = "f172ac";
    bo.font = SECONARY_FONT();
    bo.fontSize = 36;
    bo.autoSize = true;
    bo.height = 50;
    bo.downForce = 2;
    bo.delaySec = 0;
    bo.onRelease = act(fn);
    auto b = ui::vbutton::New(bo);
    b->name = nm;
    insert(b);
    return b;
  };
  cancelBtn = button(BUTTON_CANCEL, &SignupDialog::onCancel, "cancelButton");
  cancelBtn->setPosition(frameWidth - 27 - cancelBtn->width() / 2, frameHeight - 27 - 25);
  // OK and Confirm share one place, their right edges 10 px left of Cancel; show() and
  // confirmStep() keep just one of them visible. In a 600 px frame a Cancel 120 px wide has its
  // centre at 513, so left is 513 - 60 - 10 = 443.
  const double left = cancelBtn->x() - cancelBtn->width() / 2 - 10;
  newPlayerOkBtn = button(BUTTON_OK, &SignupDialog::onOk, "okButton");
  newPlayerOkBtn->setPosition(left - newPlayerOkBtn->width() / 2, cancelBtn->y());
  newPlayerSubmitBtn = button(BUTTON_CONFIRM, &SignupDialog::onConfirm, "confirmButton");
  newPlayerSubmitBtn->setPosition(left - newPlayerSubmitBtn->width() / 2, cancelBtn->y());
  // The two labels may differ in width, so the cover starts at the left edge of the wider button.
  // It reaches 2 px beyond the row on each side: with rowLeft 340 in a 600 px frame it is 573 -
  // 340 + 4 = 237 wide around 456.5, from 338 to 575.
  const double rowLeft = std::min(newPlayerOkBtn->x() - newPlayerOkBtn->width() / 2,
                                  newPlayerSubmitBtn->x() - newPlayerSubmitBtn->width() / 2);
  auto cover = engine::Rect::make(frameWidth - 27 - rowLeft + 4, 54);
  cover->setFillColor(hexColor("ffffff"));
  cover->setAlpha(0.7);
  cover->setPosition((rowLeft + frameWidth - 27) / 2, cancelBtn->y());
  // Returning true consumes the touch, so while the cover shows none of the row's buttons gets it,
  // Cancel included.
  cover->addEventListener("touch", [](engine::Event&) { return true; });
  cover->setVisible(false);
  cover->name = "buttonCover";
  buttonCover = cover;
  insert(cover);

  setThroughTouchPrevent(*this);
  setVisible(false);
}

// Sets the scale and the position together, since the position depends on the scaled size.
// makeField() reads both, so it has to run after this.
void SignupDialog::place(bool centred) {
  // At the top (room for the keyboard below), clear of the notch's band; the
  // confirmation, which takes no typing, in the middle.
  const ui::VisibleRect v = ui::VisibleArea();
  // The scale is at least 1 unless the frame would then pass 95% of the visible width. With 480 px
  // visible and a 600 px frame the limit is 0.95 * 480 / 600 = 0.76, which makes the frame 456 px
  // wide.
  const double s = std::min(std::max(1.0, ui::FrameScale()), 0.95 * (v.right - v.left) / frameWidth);
  setXScale(s), setYScale(s);
  const double x0 = (v.left + v.right) / 2 - frameWidth * s / 2;
  setPosition(x0, centred ? (v.top + v.bottom) / 2 - frameHeight * s / 2 : ui::SafeArea().top);
}

// Works out the field's rectangle in the parent's coordinates, as the dialog's own scale and
// position do not apply to it there. With scale 2 and the dialog at x 100 the field is 794 wide
// and its centre is at 100 + 345.5 * 2 = 791. A field made earlier must be removed first, because
// the pointer is simply replaced.
void SignupDialog::makeField(const std::string& text) {
  const double s = xScale();
  engine::TextFieldOptions fo;
  fo.width = 397 * s, fo.height = 45 * s;
  fo.x = x() + (147 + 397 / 2.0) * s;
  fo.y = y() + (kFieldTop + 45 / 2.0) * s;
  fo.text = text;
  fo.centred = false;
  fo.font = std::string(PRIMARY_FONT);
  std::weak_ptr<SignupDialog> self = std::static_pointer_cast<SignupDialog>(shared_from_this());
  fo.listener = [self](engine::UserInputEvent& e) {
    if (e.phase == "submitted")
      if (auto s = self.lock()) s->onSubmitted();
  };
  playerNameField = engine::TextField::make(fo);
  playerNameField->name = "nameField";
  if (auto* p = parent()) p->insert(playerNameField);
}

// Starts the entry step from any state. Missing options fall back to defaults, so show({}) is a
// fresh sign-up with facebookId "0" (no social account), no user id, no name and a random face.
void SignupDialog::show(const SignupShowOptions& o) {
  if (fbAvatar) fbAvatar->removeSelf(), fbAvatar.reset();
  facebookId = o.facebookId.value_or("0");
  userId = o.userId.value_or("");
  playerName = o.playerName.value_or("");
  avatarIndex = o.avatarIndex.value_or(std::uniform_int_distribution<int>(1, 6)(AppRandom()));
  // setTitle() reads both this flag and the connect button's visibility, so they are set before it
  // is called.
  confirming = false;
  if (facebookId != "0" && avatarIndex == 0) loadSocialPicture();
  hideValidateErrorText();
  enableButtons();
  fbConnectBtn->setVisible(true);
  setTitle(tr(SIGNUP_TITLE));
  newPlayerSubmitBtn->setVisible(false);
  newPlayerOkBtn->setVisible(true);
  playerNameTxt->setVisible(false);
  if (refreshImg) refreshImg->setVisible(true);
  if (avatarSprite) avatarSprite->setVisible(true);
  fbConnectBtn->setVisible(true);
  // Index 0 means the social picture, which arrives later or not at all; face 1 stands in the
  // sprite until then.
  setAvatarIndex(avatarIndex == 0 ? 1 : avatarIndex);
  place(false);
  setVisible(true);
  // A field still on the screen keeps what was typed in it, ahead of playerName. It is made anew
  // because place() may have moved or scaled the dialog.
  std::string text = playerName;
  if (playerNameField) {
    text = playerNameField->text();
    playerNameField->removeSelf();
  }
  makeField(text);
}

void SignupDialog::hide() {
  setVisible(false);
  // Resetting the pointer matters as well: show() would otherwise take its text from the removed
  // field instead of playerName.
  if (playerNameField) playerNameField->removeSelf(), playerNameField.reset();
  engine::setKeyboardFocus(nullptr);
  stopLoadingBar();
}

void SignupDialog::setTitle(const std::string& text) {
  titleTxt->setText(text);
  // autoResize() has to measure the text at full size; a scale left from a longer title would
  // otherwise carry over.
  titleTxt->setXScale(1), titleTxt->setYScale(1);
  // Clear of the connect button (or, once it hides, of the frame's edge).
  const double right = fbConnectBtn->isVisible() && !confirming
                           ? fbConnectBtn->x() - fbConnectBtn->width() / 2 - 10
                           : frameWidth - 27;
  vutils::autoResize(*titleTxt, right - 30);
}

void SignupDialog::setAvatarIndex(int index) {
  // Changes only the drawn face and leaves the avatarIndex member alone. An index outside 1 to 6
  // is brought to the nearer end.
  if (avatarSprite) avatarSprite->setFrame(std::clamp(index, 1, 6));
}

// Lays the picture over the avatar sprite, at the same place and size; null just takes the old
// picture away. Touches pass through it to the sprite, so onAvatarTap() still runs. The refresh
// icon was inserted earlier and must be raised above the picture again.
void SignupDialog::replaceAvatar(std::shared_ptr<engine::Image> image) {
  if (fbAvatar) fbAvatar->removeSelf();
  fbAvatar = std::move(image);
  if (!fbAvatar || !avatarSprite) return;
  fbAvatar->setAnchor(0, 0);
  fbAvatar->setSize(kAvatarSize, kAvatarSize);
  fbAvatar->setPosition(avatarSprite->x(), avatarSprite->y());
  fbAvatar->setHitTestable(false);
  fbAvatar->name = "socialPicture";
  insert(fbAvatar);
  if (refreshImg) refreshImg->toFront();
}

// Visibility is the state here: a picture hidden by a tap stays loaded, so that the cycle in
// onAvatarTap() can come back to it.
bool SignupDialog::socialPictureShows() const { return fbAvatar && fbAvatar->isVisible(); }

void SignupDialog::setPlayerName(const std::string& n) { playerName = n; }
std::string SignupDialog::getPlayerName() const { return playerName; }

// The buttons themselves are not changed; the cover lies over them, dims them and takes their
// touches.
void SignupDialog::disableButtons() { buttonCover->setVisible(true); }
void SignupDialog::enableButtons() { buttonCover->setVisible(false); }

void SignupDialog::showValidateErrorText(const std::string& text) {
  validateTxt->setText(text);
  // Between the connect button and the name field, 3 px clear of each, its
  // marks above and below the line included (the "ู" of the taken name's
  // text met the field's border): smaller where the room is short.
  validateTxt->setXScale(1), validateTxt->setYScale(1), validateTxt->setY(kValidateTop);
  // The ink is measured after the scale and y are reset, since both results below are relative to
  // the unscaled text at kValidateTop.
  const engine::Bounds ink = validateTxt->inkBounds();
  if (!ink.empty && ink.height() > 0) {
    const double above = fbConnectBtn ? fbConnectBtn->y() + fbConnectBtn->height() / 2 + 3 : 0;
    const double below = kFieldTop - 3;
    // The room runs from 3 px below the connect button to y 112. With the button ending at 80 that
    // is 83 to 112, or 29 px, so ink 36 px tall is scaled by 29 / 36, about 0.81. Shorter ink
    // keeps scale 1.
    const double k = std::min(1.0, (below - above) / ink.height());
    validateTxt->setXScale(k), validateTxt->setYScale(k);
    // Moves the text up only when its lowest mark would pass the limit: with k 1 and yMax 33, y
    // becomes 112 - 33 = 79 instead of 81.
    validateTxt->setY(std::min(kValidateTop, below - k * ink.yMax));
  }
  validateTxt->setVisible(true);
}
void SignupDialog::hideValidateErrorText() { validateTxt->setVisible(false); }

void SignupDialog::startLoadingBar(bool pink) {
  if (pink) loadingBar->setColor("f172ac", "c74982");
  else loadingBar->resetColor();
  loadingBar->play();
}

void SignupDialog::stopLoadingBar() { loadingBar->stop(true); }

void SignupDialog::loadSocialPicture() {
  stopLoadingBar();
  std::weak_ptr<SignupDialog> self = std::static_pointer_cast<SignupDialog>(shared_from_this());
  // The id is copied because facebookId may change before the picture arrives, through another
  // show() or login; a reply for the old id is then dropped.
  const std::string id = facebookId;
  server().profilePicture(id, false, [self, id](std::shared_ptr<engine::Image> img) {
    auto s = self.lock();
    if (!s || !img || s->facebookId != id) return;
    s->replaceAvatar(img);
  });
  // The square one too, for the other screens.
  if (ProfilePictureName(id, true) && !engine::io::fileExists(engine::io::documentsDir() / *ProfilePictureName(id, true)))
    server().downloadProfilePicture(id, true, {}, nullptr);
}

void SignupDialog::onAvatarTap() {
  // The icon is hidden in the confirmation step, so there the avatar can no longer be changed.
  if (!refreshImg || !refreshImg->isVisible()) return;
  // The taps run through faces 1 to 6, then the social picture if one is loaded, then face 1
  // again. Without a picture 6 is followed directly by 1.
  if (socialPictureShows()) {
    fbAvatar->setVisible(false);
    avatarIndex = 1;
  } else if (avatarIndex >= 6 && fbAvatar) {
    // The picture covers the sprite, so the face below needs no update and the method ends here.
    fbAvatar->setVisible(true);
    avatarIndex = 0;
    return;
  } else {
    avatarIndex = avatarIndex >= 6 ? 1 : avatarIndex + 1;
  }
  setAvatarIndex(avatarIndex);
}

// Expects text that has been through CleanPlayerName(), so that a name of blanks counts as empty.
// The empty test comes first and gives its own message.
std::optional<std::string> SignupDialog::validate(const std::string& cleaned) const {
  if (cleaned.empty()) return tr(NAME_REQUIRED_MSG);
  if (badwords::isBadWords(cleaned)) return tr(BADWORD_MSG);
  return std::nullopt;
}

void SignupDialog::onOk() {
  const std::string cleaned = CleanPlayerName(playerNameField ? playerNameField->text() : "");
  // A name the dialog already holds, from show() or an earlier confirmation, goes to the
  // confirmation without a server request. confirmStep() does not touch the cover, hence the
  // enableButtons() call.
  if (!cleaned.empty() && cleaned == playerName) {
    engine::setKeyboardFocus(nullptr);
    confirmStep(cleaned);
    enableButtons();
    return;
  }
  if (auto problem = validate(cleaned)) return showValidateErrorText(*problem);
  checkName(cleaned);
}

// The keyboard's way to the same result as onOk(), except that validate() runs before the
// comparison with playerName, and the keyboard focus is dropped even when an error is shown.
void SignupDialog::onSubmitted() {
  const std::string cleaned = CleanPlayerName(playerNameField ? playerNameField->text() : "");
  if (auto problem = validate(cleaned)) {
    showValidateErrorText(*problem);
  } else if (cleaned == playerName) {
    confirmStep(cleaned);
    enableButtons();
  } else {
    checkName(cleaned);
  }
  engine::setKeyboardFocus(nullptr);
}

// Covers the buttons until the server answers, so a second request cannot start from them
// meanwhile. Both callbacks uncover them again, whatever the message says; a failed request also
// raises an alert on the panel.
void SignupDialog::checkName(const std::string& cleaned) {
  disableButtons();
  std::weak_ptr<SignupDialog> self = std::static_pointer_cast<SignupDialog>(shared_from_this());
  server().leaderboardRequest(
      "checkname/", {{"name", cleaned}},
      {.onComplete =
           [self, cleaned](const ServerEvent& e) {
             auto s = self.lock();
             // An answer to a dialog hidden meanwhile must not bring it back, as confirmStep()
             // makes it visible. The cover may stay on here, because show() lifts it.
             if (!s || !s->isVisible()) return;
             const auto message = ReplyText(*e.data, "message");
             if (message == "Accept") {
               engine::setKeyboardFocus(nullptr);
               s->confirmStep(cleaned);
             } else if (message == "Reject") {
               s->showValidateErrorText(kTakenName);
             }
             s->enableButtons();
           },
       .onError =
           [self](const ServerEvent&) {
             auto s = self.lock();
             if (!s) return;
             if (auto lb = s->leaderboard.lock()) lb->alert(tr(CANT_CONNECT_MSG));
             s->enableButtons();
           }});
}

// Changes the entry step into the confirmation. The confirming flag is set before setTitle(),
// because the connect button still shows at that moment and the flag is what gives the title the
// full width.
void SignupDialog::confirmStep(const std::string& n) {
  confirming = true;
  hideValidateErrorText();
  setTitle(tr(SINGUP_CONFIRM));
  newPlayerOkBtn->setVisible(false);
  if (refreshImg) refreshImg->setVisible(false);
  fbConnectBtn->setVisible(false);
  newPlayerSubmitBtn->setVisible(true);
  // The dialog moves to the middle below and the field would not follow it; the plain text takes
  // its place.
  if (playerNameField) playerNameField->removeSelf(), playerNameField.reset();
  playerNameTxt->setText(n);
  playerNameTxt->setXScale(1), playerNameTxt->setYScale(1);
  vutils::autoResize(*playerNameTxt, frameWidth - 150 - 27);
  playerNameTxt->setVisible(true);
  // onConfirm() sends this value, so the name shown is the name registered.
  playerName = n;
  place(true);
  engine::setKeyboardFocus(nullptr);
  setVisible(true);
}

// Sends the registration and, only after it is accepted, writes the player record. The values are
// copied into the callback, so what is stored is what was sent, even if the dialog's fields change
// meanwhile.
void SignupDialog::onConfirm() {
  const std::string id = userId.empty() ? NewUuid() : userId;
  // The picture's visibility decides, not avatarIndex alone: a picture that arrives late covers
  // the sprite without changing the index. An index of 0 with no picture showing becomes 1.
  const int aindex = socialPictureShows() ? 0 : std::max(1, avatarIndex);
  const std::string n = CleanPlayerName(playerName);
  const auto& p = Global().player;
  startLoadingBar(true);
  disableButtons();
  std::weak_ptr<SignupDialog> self = std::static_pointer_cast<SignupDialog>(shared_from_this());
  // Passed to the panel's alert in both failure cases. It looks the dialog and the panel up again
  // when it runs, as either may be gone by then.
  auto closePanel = [self] {
    auto s = self.lock();
    if (!s) return;
    if (auto lb = s->leaderboard.lock()) lb->close();
  };
  server().leaderboardRequest(
      "loadranks/",
      {{"id", id},
       {"fbid", facebookId},
       {"name", n},
       {"score", p ? static_cast<double>(p->coins) : 0.0},
       {"aindex", double(aindex)},
       {"level", p ? p->level : 1.0},
       {"exp", p ? p->exp : 0.0}},
      {.onComplete =
           [self, closePanel, id, n, aindex](const ServerEvent& e) {
             // These strong pointers keep the dialog and the panel alive to the end of the
             // callback, even if closing the panel drops its last other reference.
             auto s = self.lock();
             if (!s) return;
             auto lb = s->leaderboard.lock();
             if (!IsAccepted(e)) {
               if (lb) lb->alert(tr(CANT_CONNECT_MSG), closePanel);
               return;
             }
             s->stopLoadingBar();
             s->hide();
             // The registered player: kept, so the next sign-up or save is the same player.
             if (auto& pl = Global().player) {
               pl->id = id;
               pl->name = n;
               pl->avatarIndex = aindex;
               vutils::savePlayer(*pl);
             }
             FlurryLog(EVENT_SIGN_UP);
             if (!lb) return;
             lb->isRegistered = true;
             if (lb->options.registerOnly && !vutils::isFacebookRegistered().value_or(false)) {
               // The panel is closed before onRegisterComplete runs, so the callback starts with
               // the sign-up out of the way.
               lb->close();
               SafeExecute(lb->options.onRegisterComplete);
             } else if (!lb->options.registerOnly) {
               lb->show();
             }
           },
       .onError =
           [self, closePanel](const ServerEvent&) {
             auto s = self.lock();
             if (!s) return;
             if (auto lb = s->leaderboard.lock()) lb->alert(kNoServer, closePanel);
           }});
}

void SignupDialog::onCancel() {
  auto lb = leaderboard.lock();
  // A registered player has nothing left to fill in, so the whole panel closes; otherwise the
  // dialog and the film are hidden.
  if (lb && lb->isRegistered) return lb->close();
  hide();
  if (auto& f = online::leaderboard().film) f->hide();
}

// Runs as a chain: the parental gate, the loading bar in place of the button, then the login after
// 33 ms. Each link locks the weak pointer anew, since the dialog may go away between them.
void SignupDialog::onConnect() {
  std::weak_ptr<SignupDialog> self = std::static_pointer_cast<SignupDialog>(shared_from_this());
  auto facebookError = [self] {
    auto s = self.lock();
    if (!s) return;
    s->stopLoadingBar();
    s->showErrorAlert(tr(FACEBOOK_ERROR_MSG));
  };
  // The dialog stays under the gate: a failed or cancelled gate leaves it as it was.
  ParentGateThen([self, facebookError] {
    auto s = self.lock();
    if (!s) return;
    s->startLoadingBar(false);
    s->fbConnectBtn->setVisible(false);
    engine::rt().timers().performWithDelay(33, [self, facebookError] {
      if (!self.lock()) return;
      LoginOptions lo;
      lo.askParent = false;  // passed just now
      lo.onComplete = [self, facebookError](const LoginResult& r) {
        auto s = self.lock();
        if (!s) return;
        s->stopLoadingBar();
        // The id has to be stored before loadSocialPicture(), which reads it from the member.
        s->facebookId = r.facebookId;
        s->facebookName = r.facebookName;
        if (IsSocialIdSafe(r.facebookId)) s->loadSocialPicture();
        // The social name passes the same checks as a typed one.
        const std::string cleaned = CleanPlayerName(r.facebookName);
        // The name goes into the field as well, so after a refused or taken name the player can
        // edit it there.
        if (s->playerNameField) s->playerNameField->setText(cleaned);
        engine::setKeyboardFocus(nullptr);
        if (auto problem = s->validate(cleaned)) return s->showValidateErrorText(*problem);
        s->checkName(cleaned);
      };
      // Error, cancel and timeout end alike: the bar stops and an alert replaces the dialog.
      // Closing that alert calls show({}), which brings the connect button back.
      lo.onError = [facebookError](const LoginResult&) { facebookError(); };
      lo.onCancel = [facebookError](const LoginResult&) { facebookError(); };
      lo.onTimeOut = facebookError;
      server().facebookLogin(std::move(lo));
    });
  });
}

// Hides the sign-up first, which also takes the name field off the parent. The alert goes into the
// parent, because as a child of the hidden dialog it would not be seen.
void SignupDialog::showErrorAlert(const std::string& message) {
  hide();
  ui::DialogOptions o;
  o.title = tr(ERROR_OCCUR_MSG);
  o.message = message;
  o.messageIcon = "images/error.png";
  o.labels = {tr(BUTTON_OK)};
  o.enableShadow = true;
  o.color = "3b5998";
  // The dialog owns the alert and the alert owns this callback, so a strong pointer here would
  // close a cycle.
  std::weak_ptr<SignupDialog> self = std::static_pointer_cast<SignupDialog>(shared_from_this());
  o.onClose = [self](ui::Dialog*) {
    if (auto s = self.lock()) {
      s->errorDialog.reset();
      if (s->playerNameField) s->playerNameField->setText("");
      s->show({});
    }
  };
  errorDialog = ui::vdialog::New(o);
  errorDialog->name = "signupError";
  if (auto* p = parent()) p->insert(errorDialog);
  errorDialog->show();
}

}  // namespace online
