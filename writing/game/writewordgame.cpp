#include "writing/game/writewordgame.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>

#include "foundation/checked_number.h"
#include "engine/core/runtime.h"
#include "engine/display/fonts.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/hooks/bars.h"
#include "foundation/hooks/drawing.h"
#include "foundation/hooks/scenes.h"
#include "foundation/hooks/sound.h"
#include "foundation/hooks/speech.h"
#include "foundation/hooks/writing.h"
#include "foundation/sound_player.h"
#include "foundation/xml_loader.h"
#include "modules/common/layout.h"
#include "modules/common/numbers.h"
#include "modules/common/safe.h"
#include "modules/common/sprite_helper.h"
#include "modules/common/tables.h"
#include "modules/common/text.h"
#include "modules/script/thai_cut.h"
#include "modules/script/thai_text.h"
#include "modules/common/touch.h"
#include "modules/script/utf8.h"
#include "modules/common/vutils.h"
#include "modules/common/vutils_display.h"
#include "modules/common/vutils_minigame.h"
#include "thai/thairender.h"
#include "ui/flag.h"
#include "ui/game_ui.h"
#include "ui/result_panels.h"
#include "ui/vimagedialog.h"
#include "ui/vparentgate.h"
#include "writing/pen/drawsmooth.h"

namespace writegame {

namespace {

using engine::kit;

std::string textOf(const nlohmann::json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// The colour this screen last drew at random in this run of the app.
std::string& rememberedColor() { return Global().writingBackground; }

// A whole number written in a record's text; none when it is not one.
std::optional<long> wholeOf(const std::string& text) {
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0') return std::nullopt;
  return v;
}

// The percentage's pop: elastic, from 0.4 of its size, without sound.
void popIn(const std::shared_ptr<engine::DisplayObject>& o) {
  ElasticOutOptions e;
  e.factor = 0.4;
  e.noSound = true;
  ElasticOut(o, e);
}

// The app's own sound player, for what the service does not offer (loops,
// a channel's volume); none under a test's stand-in.
SoundPlayer* realPlayer() { return dynamic_cast<SoundPlayer*>(hooks::sound().soundPlayer.get()); }

double mean(const std::vector<double>& v) {
  return v.empty() ? 0 : std::accumulate(v.begin(), v.end(), 0.0) / static_cast<double>(v.size());
}

}  // namespace

bool truthy(const nlohmann::json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) return false;
  const auto& v = j[key];
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return !v.get<std::string>().empty();
  return !v.is_null();
}

void loopOn(int id, int channel) {
  if (auto* sp = realPlayer()) return sp->play(id, SoundPlayer::PlayArgs{.channel = channel, .loops = -1});
  if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(id, channel, {});
}

void sayCharacter(const std::string& ch, std::function<void()> end, bool noSub) {
  auto& sp = hooks::speech().speech;
  if (!sp) return engine::rt().post(std::move(end));
  if (const auto n = IsNumber(ch)) return sp->sayNumber(std::to_string(*n), std::move(end));
  sp->sayLetter(ch, std::move(end), noSub);
}

void WriteWordGame::registerScene(engine::OldSceneManager& sb, WriteGameOptions o) {
  sb.addScene(NAME, [o] { return std::make_shared<WriteWordGame>(o); });
}

std::string WriteWordGame::tx(const char* th, const char* en) const {
  return Global().settings.lang() == Language::English ? en : th;
}

void WriteWordGame::createScene(engine::OldSceneEvent&) {
  removeSceneObjects();
  makeSceneObjects();
}

void WriteWordGame::makeSceneObjects() {
  // Free writing ends here: half the latest attempt's coins, rounded down.
  greenOkButton_ = ui::game_ui().createGreenOkButton([this] {
    visit_.bestCoins = countOf<Coins>(std::floor(static_cast<double>(lastResult_.coins) * 0.5));
    onReturn();
  });
  greenOkButton_->setVisible(false);
  // The score panel top left (below the tall phone's notch), the speed panel
  // under it, both at 0.925 of the size drawn for the phone: they grow with
  // the screen as the result frame does.
  const ui::VisibleRect vis = ui::SafeArea();
  const double k = std::max(1.0, ui::FrameScale());
  writeResultGroup_ = ui::game_ui().createWriteResultGroup();
  writeResultGroup_->name = "writeResultGroup";
  timeResultGroup_ = ui::game_ui().createTimeResultGroup();
  timeResultGroup_->name = "timeResultGroup";
  for (engine::DisplayObject* g : {static_cast<engine::DisplayObject*>(writeResultGroup_.get()),
                                   static_cast<engine::DisplayObject*>(timeResultGroup_.get())}) {
    g->setXScale(0.925 * k), g->setYScale(0.925 * k);
    g->setAlpha(0);
  }
  engine::Bounds b = writeResultGroup_->contentBounds();
  writeResultGroup_->setPosition(writeResultGroup_->x() + vis.left + 10 * k - b.xMin,
                                 writeResultGroup_->y() + vis.top + 10 * k - b.yMin);
  const double below = writeResultGroup_->contentBounds().yMax + 6 * k;
  b = timeResultGroup_->contentBounds();
  timeResultGroup_->setPosition(timeResultGroup_->x() + vis.left + 10 * k - b.xMin, timeResultGroup_->y() + below - b.yMin);
  if (writeResultGroup_->newTxt) writeResultGroup_->newTxt->name = "new";
}

void WriteWordGame::removeSceneObjects() {
  if (!engine::Runtime::hasCurrent()) return;
  SafeRemove(greenOkButton_);
  SafeRemove(writeResultGroup_);
  SafeRemove(timeResultGroup_);
  greenOkButton_.reset(), writeResultGroup_.reset(), timeResultGroup_.reset();
}

WriteWordGame::~WriteWordGame() { removeSceneObjects(); }

void WriteWordGame::willEnterScene(engine::OldSceneEvent& e) {
  kit().cancelAll();
  // Back after another screen: the result objects left with that screen.
  if (!writeResultGroup_ || !timeResultGroup_ || !greenOkButton_) {
    removeSceneObjects();
    makeSceneObjects();
  }
  if (!params_ || !e.paramsJson().is_null()) prepare(e.paramsJson());
}

void WriteWordGame::enterScene(engine::OldSceneEvent&) {
  // The home and help buttons at their place, upright and opaque: a letter
  // before (its completion faded them) or a retry leaves them faded out.
  ShowBackButton();
  if (auto& l = Global().loadingGroup) l->setVisible(false);
  Global().backButtonDisabled = false;
  // The keys again at the entry: the screen that opened this one gives back
  // its own key when it has gone, after the preparation took it.
  takeKeys();
  engine::rt().input().setMultitouch(true);
  // The menu music under the writing, at a fifth of its level; effects and
  // speech at the effects volume.
  const SettingsRecord& set = Global().settings;
  if (auto& s = hooks::sound().soundPlayer) {
    if (!s->isChannelPlaying(BGM_CHANNEL))
      if (auto* sp = realPlayer()) sp->play(MENU_BGM, SoundPlayer::PlayArgs{.noNotice = true});
    s->fade(BGM_CHANNEL, 1000, 0.2 * set.bgmVolume);
  }
  if (auto* sp = realPlayer()) sp->setEffectVolume(set.sfxVolume);
  if (auto& sp = hooks::speech().speech) sp->setVolume(set.sfxVolume);
  if (isWordWriting_) enterWord();
  else startLetter();
}

void WriteWordGame::exitScene(engine::OldSceneEvent&) {
  ++visitToken_;
  HideBackButton();
  kit().cancelAll();
  if (board_) board_->cancelTimers();
  Global().backButtonDisabled = true;
  engine::rt().input().setMultitouch(false);
}

void WriteWordGame::didExitScene(engine::OldSceneEvent& e) {
  destroyScene(e);
  removeSceneObjects();
}

void WriteWordGame::destroyScene(engine::OldSceneEvent&) {
  ++speechToken_;
  clearLetter();
  removeWordInstruments();
  restoreAfterShare();
  removeResult();
  SafeRemove(note_);
  SafeRemove(background_);
  SafeRemove(timeUpGroup_);
  note_.reset(), background_.reset(), timeUpGroup_.reset(), retryButton_.reset();
  SafeRemove(nextPicture_);
  nextPicture_.reset(), boardArrived_ = false;
  SafeRemove(flag_);
  flag_.reset();
  if (rankConsole_) rankConsole_->kill();
  rankConsole_.reset();
  SafeRemove(voiceButton_), SafeRemove(rotateButton_);
  voiceButton_.reset(), rotateButton_.reset();
  letters_.clear();
  wordAccuracies_.clear();
  wordStrokeTexts_.clear();
}

void WriteWordGame::prepare(const nlohmann::json& sceneParams) {
  if (!sceneParams.is_null() || !params_) params_ = std::make_unique<nlohmann::json>(sceneParams);
  nlohmann::json& p = *params_;
  if (!p.is_object()) p = nlohmann::json::object();
  freeWrite_ = truthy(p, "freeWrite");
  const bool isRetry = truthy(p, "isRetry");
  std::string text = RemoveSpace(textOf(p, "text")).first;
  // The word's record: the held one (a retry writes the same word), or a
  // random entry of the word list when there is no text.
  std::optional<LetterCode> spriteId;
  std::string pronoun;
  // A vowel or tone mark of the practice pickers: entry vowelId of the
  // vowel list, written in word mode on a card without picture.
  isVowel_ = false;
  if (text.empty() && p.contains("vowelId") && p["vowelId"].is_number_integer()) {
    const long n = p["vowelId"].get<long>();
    if (auto vowels = xmlLoader::tryLoadXML("vowels.xml")) {
      const auto all = vowels->all("vowel");
      if (n >= 1 && n <= static_cast<long>(all.size())) {
        text = all[static_cast<std::size_t>(n - 1)]->textOr("text", "");
        pronoun = all[static_cast<std::size_t>(n - 1)]->textOr("pronoun", "");
        spriteId = n;
        isVowel_ = !text.empty();
      }
    }
  }
  if (text.empty() && p.contains("textData") && p["textData"].is_object()) {
    text = textOf(p["textData"], "text");
    pronoun = textOf(p["textData"], "pronoun");
    if (p["textData"].contains("spriteId") && p["textData"]["spriteId"].is_number())
      spriteId = p["textData"]["spriteId"].get<long>();
  }
  if (text.empty()) {
    // The word list is read once and kept; each pick shuffles it in place.
    if (!words_) words_ = vutils::loadRecords("words.xml", "word");
    {
      const auto picked = vutils::drawFirst(*words_, 1);
      if (!picked.empty()) {
        const XmlRecord* w = &picked.front();
        text = w->textOr("text", "");
        pronoun = w->textOr("pronoun", "");
        spriteId = wholeOf(w->textOr("spriteId", ""));
        nlohmann::json rec = {{"text", text}, {"pronoun", pronoun}};
        if (auto id = wholeOf(w->textOr("id", ""))) rec["id"] = *id;
        if (spriteId) rec["spriteId"] = *spriteId;
        p["textData"] = rec;
      }
    }
    p["text"] = text;
  }
  const auto chars = thai_cut::ThaiCut().wordExplode(text);
  const bool letterMode =
      !text.empty() && (chars.size() == 1 || text.find(',') != std::string::npos) && !truthy(p, "forceWriteWord") &&
      !isVowel_;
  isWordWriting_ = !letterMode;
  letters_ = letterMode ? Split(text, ",") : chars;
  letters_.erase(std::remove(letters_.begin(), letters_.end(), std::string()), letters_.end());

  engine::Group& v = *view();
  SafeRemove(background_);
  std::string colour;
  if (isRetry && !truthy(p, "randomBg"))
    colour = !rememberedColor().empty() ? rememberedColor() : textOf(p, "backgroundColor");
  if (colour.empty()) {
    const std::size_t drawn = std::uniform_int_distribution<std::size_t>(0, 4)(AppRandom());
    randomBgIndex_ = static_cast<int>(drawn) + 1;
    colour = std::string(BACKGROUND_COLORS[drawn]);
    rememberedColor() = colour;
  }
  background_ = engine::newRect(v, 0, 0, engine::rt().contentWidth(), engine::rt().contentHeight());
  background_->setAnchor(0, 0);
  background_->setFillColor(ConvHexColorRGBA(colour));
  background_->toBack();

  if (!truthy(p, "keepIndex")) {
    int start = p.contains("letterIndex") && p["letterIndex"].is_number() ? p["letterIndex"].get<int>() : 1;
    index_ = std::clamp(start, 1, std::max<int>(1, static_cast<int>(letters_.size()))) - 1;
  }
  if (!isRetry) visit_ = WriteVisit{};
  wordAccuracies_.clear();
  wordStrokeTexts_.clear();
  wordStars_ = 0;
  wordTimeMs_.reset();
  takeKeys();
  isTimeOuted_ = false;
  if (isWordWriting_) {
    // The word card's replay runs on this drawing engine.
    if (!hooks::drawing().animateDrawing) drawsmooth::InstallReplayHook();
    prepareTimeUpGroup();
    nextLetter(true);
    prepareWordInstruments(text, spriteId, pronoun);
  } else {
    // The letter's rank console first: the board restarts it after saving.
    if (!freeWrite_ && !opts_.techDemoBuild && hooks::writing().newRankConsole && index_ < static_cast<int>(letters_.size())) {
      RankConsoleRequest rq;
      rq.letterId = CodeFromUTF8(letters_[static_cast<std::size_t>(index_)]).value_or(0);
      std::weak_ptr<bool> alive = alive_;
      // A tapped ranker's drawing in the frame at once; the own one while
      // offline is the latest attempt.
      rq.onLoadLetterComplete = [this, alive](const RankerDrawing& d) {
        if (alive.expired()) return;
        ReplayRequest r;
        r.skip = true;
        if (d.offline) {
          // The own ranker while offline: the latest attempt.
          r.drawPoints = lastResult_.data, r.accuracy = lastResult_.accurate, r.color = "000000";
          r.id = "Annonymous";
        } else {
          r.drawPoints = d.drawPoints, r.accuracy = static_cast<int>(d.accurate), r.color = d.color, r.id = d.id;
        }
        loadLetterToScoreframe(r);
      };
      rankConsole_ = hooks::writing().newRankConsole(rq);
      // Without its background, at 0.92, transparent until the frame shows it.
      if (rankConsole_) {
        rankConsole_->hideBg();
        if (auto v = rankConsole_->view()) v->setXScale(0.92), v->setYScale(0.92), v->setAlpha(0);
      }
    }
    nextLetter(false);
    // The voice button says the letter again; the rotate button turns the board.
    const ui::VisibleRect vis = ui::VisibleArea();
    SafeRemove(voiceButton_), SafeRemove(rotateButton_);
    auto picture = [&v](const std::string& name, const std::string& image, std::function<void()> onRelease) {
      ui::ButtonOptions bo;
      bo.bodyImage = image;
      bo.downForce = 3;
      bo.onRelease = [fn = std::move(onRelease)](ui::ButtonEvent&) { SafeExecute(fn); };
      auto b = ui::vbutton::New(bo);
      b->name = name;
      v.insert(b);
      return b;
    };
    voiceButton_ = picture("voiceButton", "images/buttons/black-voice-button.png", [this] {
      // One letter: a digit by its number; of a list, as a letter.
      if (letters_.size() == 1) sayCharacter(letterStr_, {}, true);
      else if (hooks::speech().speech) hooks::speech().speech->sayLetter(letterStr_, {}, true);
    });
    engine::Bounds b = voiceButton_->localBounds();
    voiceButton_->setPosition(vis.right - 10 - b.xMax, vis.bottom - 10 - b.yMax);
    rotateButton_ = picture("rotateButton", "images/buttons/black-rotate-button.png", [this] { rotate(); });
    b = rotateButton_->localBounds();
    rotateButton_->setPosition(10 + Bleeds().x - b.xMin, vis.bottom - (b.yMax - b.yMin) - 10 - b.yMin);
  }
}

void WriteWordGame::prepareTimeUpGroup() {
  SafeRemove(timeUpGroup_);
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  const ui::VisibleRect vis = ui::VisibleArea();
  timeUpGroup_ = engine::Group::make();
  timeUpGroup_->name = "timeUpGroup";
  view()->insert(timeUpGroup_);
  timeUpGroup_->setPosition(W / 2, H / 2);
  auto band = engine::newRect(*timeUpGroup_, 0, 0, W, 160);
  band->setFillColor(engine::Color{0, 0, 0, 0.6});
  // The retry button, its right edge 20 px in from the visible right edge.
  ui::ButtonOptions bo;
  bo.bodyImage = "images/mini/green-button-retry.png";
  bo.downForce = 2;
  bo.onRelease = [this](ui::ButtonEvent&) {
    if (retryButton_ && retryButton_->alpha() > 0) onResetScene();
  };
  auto retry = ui::vbutton::New(bo);
  retry->name = "retryButton";
  timeUpGroup_->insert(retry);
  const engine::Bounds rb = retry->localBounds();
  retry->setPosition(vis.right - 20 - W / 2 - rb.xMax, -(rb.yMin + rb.yMax) / 2);
  retry->setAlpha(0);
  retryButton_ = retry;
  // The crying mascot and the title beside it, the title at the mascot's
  // height, 12 px apart, the pair centred 3 px below the band's middle
  // (narrowed where the screen leaves less room beside the button).
  auto content = engine::Group::make();
  content->name = "timeUpContent";
  timeUpGroup_->insert(content);
  auto mascot = engine::newImage(*content, "images/mini/crying-tiko.png");
  auto title = engine::newImage(*content, "images/mini/time-up" + vutils::getLSuffix() + ".png");
  if (mascot && title) {
    mascot->setAnchor(0, 0.5), mascot->setPosition(0, 0);
    const double k = mascot->contentHeight() / title->height();
    title->setXScale(k), title->setYScale(k);
    title->setAnchor(0, 0.5), title->setPosition(mascot->contentWidth() + 12, 0);
  }
  const engine::Bounds cb = content->localBounds();
  const double room = (vis.right - 20 - (rb.xMax - rb.xMin) - 12) - (vis.left + 12);
  const double cw = cb.xMax - cb.xMin, fit = cw > room ? room / cw : 1;
  content->setXScale(fit), content->setYScale(fit);
  double cx = -(cb.xMin + cb.xMax) / 2 * fit;
  // Clear of the button where centring would reach it.
  const double right = cx + cw * fit / 2, limit = retry->x() + rb.xMin - 12;
  if (right > limit) cx -= right - limit;
  content->setPosition(cx, 3 - (cb.yMin + cb.yMax) / 2 * fit);
  timeUpGroup_->setVisible(false);
}

void WriteWordGame::timeOut() {
  if (!timeUpGroup_ || isTimeOuted_) return;
  auto& sound = hooks::sound().soundPlayer;
  if (sound) sound->stopChannel(EFX_CHANNEL2);
  // Tracing stops where it is.
  disable();
  isTimeOuted_ = true;
  if (strip_) strip_->setAlpha(0.5);
  auto turnIn = [this] {
    if (auto& s = hooks::sound().soundPlayer) s->playOnChannel(FAIL_SOUND, EFX_CHANNEL, {});
    if (!timeUpGroup_) return;
    timeUpGroup_->setVisible(true);
    timeUpGroup_->setYScale(-1);
    timeUpGroup_->toFront();
    kit().to(timeUpGroup_, engine::TweenParams{}.yScale(1).withTime(600));
    kit().performWithDelay(2000, [this] {
      if (retryButton_) retryButton_->setAlpha(1);
    });
    if (auto& help = hooks::bars().helpButton) help->setVisible(true), help->setAlpha(1);
  };
  if (sound) sound->playOnChannel(ALARM_SOUND, EFX_CHANNEL2, turnIn);
  else turnIn();
}

void WriteWordGame::onResetScene() {
  if (replaying_) drawsmooth::skipAnimateDrawing(true);
  replaying_ = false;
  if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
  kit().cancelAll();
  engine::OldSceneEvent e;
  destroyScene(e);
  (*params_)["isRetry"] = 1;
  (*params_).erase("keepIndex");
  (*params_).erase("randomBg");
  prepare(nlohmann::json());
  // The same visit enters again as a fresh one does: its buttons, keys,
  // music level and multitouch.
  enterScene(e);
}

bool WriteWordGame::hasNextLetter() {
  const int n = static_cast<int>(letters_.size());
  if (n > 0 && letters_.back() == "-" && index_ == n - 1) {
    wordStrokeTexts_.push_back("");
    if (strip_) strip_->push();
    return false;
  }
  return index_ < n;
}

bool WriteWordGame::nextLetter(bool noFit) {
  if (index_ >= static_cast<int>(letters_.size())) return false;
  ++index_;
  letterStr_ = letters_[static_cast<std::size_t>(index_ - 1)];
  // A "-" in a word is never written: the next character is taken, and
  // the "-" stands in the word's strokes and on the strip.
  while (letterStr_ == "-" && index_ < static_cast<int>(letters_.size())) {
    ++index_;
    letterStr_ = letters_[static_cast<std::size_t>(index_ - 1)];
    if (isWordWriting_) {
      wordStrokeTexts_.push_back("-");
      if (strip_) strip_->push();
    }
  }
  if (letterStr_ == "-") return false;
  letterId_ = CodeFromUTF8(letterStr_).value_or(0);
  clearLetter();
  try {
    letterData_ = LoadLetterData(letterId_);
    buildBoard(letterData_, letterId_, noFit);
    // The language demonstration: the script's flag, top right, until the entry fades it in.
    if (params_ && truthy(*params_, "showFlag")) {
      SafeRemove(flag_);
      std::string code = DetectLanguage(letterId_);
      std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
      auto f = ui::flag::New(code);
      f->name = "languageFlag";
      view()->insert(f);
      const ui::VisibleRect vis = ui::VisibleArea();
      const engine::Bounds b = f->contentBounds();
      f->setPosition(f->x() + vis.right - 10 - b.xMax, f->y() + vis.top - b.yMin);
      f->setAlpha(0);
      flag_ = f;
    }
  } catch (const std::exception& e) {
    dbg(std::string("writewordgame: no stroke data for ") + letterStr_ + ": " + e.what());
    board_.reset();
    // Nothing to write: the player is told why, and the game leaves as the
    // back key leaves it.
    std::weak_ptr<bool> alive = alive_;
    vutils::TellLetterCannotBeShown(letterId_, [this, alive] {
      if (!alive.expired()) onReturn();
    });
  }
  return true;
}

void WriteWordGame::buildBoard(const LetterData& data, LetterCode code, bool noFit) {
  engine::Group& v = *view();
  letterGroup_ = engine::Group::make();
  letterGroup_->name = "letterGroup";
  v.insert(letterGroup_);
  // The letter's shape as a wide pale trace under the markers: each pen's
  // way through its checkpoints.
  const LetterModel shape = BuildLetterModel(data, code);
  double maxX = 0, maxY = 0;
  for (const PenState& p : shape.pens) maxX = std::max(maxX, p.startX), maxY = std::max(maxY, p.startY);
  for (const Marker& mk : shape.markers) maxX = std::max(maxX, mk.x), maxY = std::max(maxY, mk.y);
  // The letter picture, top-left at the group's origin; without one, a
  // wide pale trace of each pen's way through its checkpoints over the area
  // the checkpoints span (the pens map touches by the group's bounds, which
  // must begin at the origin as the picture does).
  if (auto picture = engine::newImage(*letterGroup_, "images/letters/single/" + std::to_string(code) + ".png")) {
    picture->setAnchor(0, 0);
    picture->setPosition(0, 0);
    bodyWidth_ = std::max(maxX, picture->width()), bodyHeight_ = std::max(maxY, picture->height());
  } else {
    bodyWidth_ = maxX + 40, bodyHeight_ = maxY + 40;
    auto area = engine::newRect(*letterGroup_, 0, 0, bodyWidth_, bodyHeight_);
    area->setAnchor(0, 0);
    area->setFillColor(engine::Color{1, 1, 1, 0});
    for (const PenState& p : shape.pens) {
      auto ink = engine::newLine(*letterGroup_, p.startX, p.startY, p.startX, p.startY);
      ink->setStrokeWidth(36);
      ink->setStrokeColor(engine::Color{1, 1, 1, 0.45});
      for (int i : p.checkPoints)
        ink->append(shape.markers[static_cast<std::size_t>(i)].x, shape.markers[static_cast<std::size_t>(i)].y);
    }
  }
  markerLayer_ = engine::Group::make();
  letterGroup_->insert(markerLayer_);

  WriteBoard::Options o;
  o.code = code;
  o.letter = letterGroup_;
  o.canvas = markerLayer_;
  o.freeWrite = freeWrite_;
  o.letterMode = !isWordWriting_;
  o.rankConsole = rankConsole_;
  o.onWriteComplete = [this](const WriteResult& r) { onLetterComplete(r); };
  o.guideRun = [this](const std::vector<int>& run) { runGuide(run); };
  o.popMarker = [this](int i) {
    if (!board_) return;
    showCheckPoint(i, [this, i] {
      if (board_) board_->startFocusing(i);
    });
  };
  o.onPenMoved = [this](int pen, double x, double y) {
    // A marker hidden under the pen grows back once the pen has left it.
    if (!underPen_ || !board_) return;
    const Marker& mk = board_->model().markers[static_cast<std::size_t>(*underPen_)];
    if (std::hypot(mk.x - x, mk.y - y) < 2 * SENSOR_RADIUS || pen != board_->rules().currentPen()) return;
    const int i = *std::exchange(underPen_, std::nullopt);
    board_->rules().setShown(i, true);
    if (auto& dot = board_->markerDots()[static_cast<std::size_t>(i)]) {
      dot->setVisible(true), dot->setAlpha(0), dot->setXScale(0.1), dot->setYScale(0.1);
      kit().to(dot, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(300));
    }
  };
  o.markerReached = [this](int i) {
    if (auto& ring = outlines_[static_cast<std::size_t>(i)]) ring->setAlpha(0);
  };
  o.pulseCycle = [this](int i) { showFocusFx(i, 100, 400, 2.2); };
  // The stroke's lift is reached: no outline run is pending any more.
  o.cancelOutlineTimer = [this](int) { kit().cancel(outlineTimer_), kit().cancel(outlineTicker_); };
  o.cancelAllAnimation = [this] {
    for (auto& h : guideTimers_) kit().cancel(h);
    guideTimers_.clear();
    kit().cancel(outlineTimer_), kit().cancel(outlineTicker_), kit().cancel(swapTimer_);
  };
  underPen_.reset();
  board_ = WriteBoard::make(data, o, visit_);
  decorateMarkers();
  vertical_ = false, isBusy_ = false;
  // Two fingers zoom the board (not on the simulator, which has one pointer).
  if (!Global().isSimulator) pinch_ = AddPinchZoomSupport(*letterGroup_);
  if (!noFit) fitToScreen();
}

void WriteWordGame::fitToScreen() { fitBoard(false, vertical_ ? 90 : 0); }

void WriteWordGame::fitBoard(bool animate, double rotation, std::function<void()> onDone) {
  if (!letterGroup_) return;
  const double w = engine::rt().contentWidth(), h = engine::rt().contentHeight();
  const bool turned = rotation != 0;
  // The width counts too, so that a wide letter stays on a narrow screen.
  const double scale = turned ? std::min({2.8, 0.9 * h / bodyWidth_, 0.78 * w / bodyHeight_})
                              : std::min({2.8, 0.9 * h / bodyHeight_, 0.9 * w / bodyWidth_});
  // The board's centre on the screen's centre, whatever its turn.
  const double a = rotation * std::acos(-1.0) / 180, cx = bodyWidth_ * scale / 2, cy = bodyHeight_ * scale / 2;
  const double x = w / 2 - (cx * std::cos(a) - cy * std::sin(a)), y = h / 2 - (cx * std::sin(a) + cy * std::cos(a));
  if (!animate) {
    letterGroup_->setXScale(scale), letterGroup_->setYScale(scale);
    letterGroup_->setRotation(rotation);
    letterGroup_->setPosition(x, y);
    return SafeExecute(onDone);
  }
  isBusy_ = true;
  kit().to(letterGroup_, engine::TweenParams{}
                             .x(x)
                             .y(y)
                             .xScale(scale)
                             .yScale(scale)
                             .rotation(rotation)
                             .withTime(360)
                             .then([this, onDone] {
                               isBusy_ = false;
                               SafeExecute(onDone);
                             }));
}

void WriteWordGame::rotate() {
  if (isBusy_ || !letterGroup_) return;
  vertical_ = !vertical_;
  fitBoard(true, vertical_ ? 90 : 0);
}

void WriteWordGame::decorateMarkers() {
  outlines_.assign(board_->model().markers.size(), nullptr);
  focusRings_.assign(board_->model().markers.size(), nullptr);
  arrows_.assign(board_->model().markers.size(), nullptr);
  engine::SheetOptions so;
  so.frameWidth = 90, so.frameHeight = 90, so.numFrames = 10;
  auto numbers = engine::ImageSheet::make("images/sensors.png", so);
  auto arrows = engine::ImageSheet::make("images/sensors-arrow.png", so);
  const bool arrowFirst = Global().settings.displayMode == DISPLAY_ARROW;
  for (std::size_t i = 0; i < board_->model().markers.size(); ++i) {
    const Marker& mk = board_->model().markers[i];
    auto& dot = board_->markerDots()[i];
    if (!dot) continue;
    // A white ring at the checkpoint, under the markers, transparent at first.
    auto whiteRing = [&](const std::string& suffix) {
      auto ring = engine::newCircle(*markerLayer_, mk.x, mk.y, SENSOR_RADIUS);
      ring->name = mk.name + suffix;
      ring->setFillColor(engine::Color{1, 1, 1, 1});
      ring->setAlpha(0);
      ring->toBack();
      return ring;
    };
    outlines_[i] = whiteRing("outline");
    // The focus ring swells and fades as the marker pops in.
    focusRings_[i] = whiteRing("focus");
    if (!numbers || !arrows) continue;
    // The number face under the number, the arrow face over it.
    auto face = engine::newImage(*dot, numbers, mk.colorIndex);
    face->setXScale(0.39), face->setYScale(0.39);
    face->toBack();
    if (!dot->children().empty() && dot->children().size() > 1) dot->children()[1]->setAlpha(0);  // the plain dot
    auto arrow = engine::newImage(*dot, arrows, mk.colorIndex);
    arrow->name = mk.name + "arrow";
    arrow->setXScale(0.39), arrow->setYScale(0.39);
    arrow->setRotation(mk.rotation);
    arrow->setAlpha(arrowFirst ? 1 : 0);
    arrows_[i] = arrow;
  }
}

void WriteWordGame::showCheckPoint(int i, std::function<void()> onDone) {
  auto& dot = board_->markerDots()[static_cast<std::size_t>(i)];
  if (!dot) return SafeExecute(onDone);
  dot->toFront();
  blinkOutline(i, 300, 0.9);
  dot->setVisible(true), dot->setAlpha(1);
  dot->setXScale(0.1), dot->setYScale(0.1);
  ElasticOutOptions e;
  e.time = 800;
  e.factor = 0.1;  // plays HIGH_POP_SOUND
  e.onComplete = std::move(onDone);
  ElasticOut(dot, e);
  showFocusFx(i, 0, 400, 2);
}

void WriteWordGame::blinkOutline(int i, double time, double alpha) {
  auto& ring = outlines_[static_cast<std::size_t>(i)];
  if (!ring) return;
  ring->toFront();
  ring->setVisible(true), ring->setAlpha(alpha);
  kit().to(ring, engine::TweenParams{}.alpha(0).withTime(time));
}

void WriteWordGame::showFocusFx(int i, double delay, double time, double scale) {
  if (i < 0 || static_cast<std::size_t>(i) >= focusRings_.size()) return;
  auto& ring = focusRings_[static_cast<std::size_t>(i)];
  if (!ring) return;
  ring->setXScale(1), ring->setYScale(1);
  ring->setVisible(true), ring->setAlpha(0.5);
  kit().to(ring, engine::TweenParams{}.xScale(scale).yScale(scale).alpha(0).withDelay(delay).withTime(time));
}

void WriteWordGame::runGuide(const std::vector<int>& run) {
  for (auto& h : guideTimers_) kit().cancel(h);
  guideTimers_.clear();
  kit().cancel(outlineTimer_), kit().cancel(outlineTicker_);
  const auto penAt = board_ ? board_->rules().currentPen() : std::nullopt;
  if (!board_ || run.empty() || !penAt) return;
  const int pen = *penAt;
  auto& penObj = board_->pens()[static_cast<std::size_t>(pen)];
  auto atPen = [this, pen](int i) {
    const Marker& mk = board_->model().markers[static_cast<std::size_t>(i)];
    const PenState& ps = board_->model().pens[static_cast<std::size_t>(pen)];
    return mk.x == ps.x && mk.y == ps.y;
  };
  // The run's outlines show until their markers pop in (not the one under the pen).
  for (int i : run)
    if (auto& ring = outlines_[static_cast<std::size_t>(i)]; ring && !atPen(i)) ring->setVisible(true), ring->setAlpha(0.3);
  if (!board_->model().pens[static_cast<std::size_t>(pen)].isFocus) penObj->show(false);
  struct Tick {
    std::size_t k = 0;
    int tick = 1;
    std::optional<int> focusTick = 4, penShowTick;
  };
  auto t = std::make_shared<Tick>();
  auto held = [this, pen] { return board_->model().pens[static_cast<std::size_t>(pen)].isFocus; };
  // Every 300 ms the run's next marker pops in; the pen wobbles from the
  // fourth tick, steps aside while a marker lies under it and comes back
  // three ticks later or 300 ms after the run's stop.
  auto ticker = std::make_shared<engine::Handle>();
  *ticker = kit().performWithDelay(
      300,
      [this, run, t, pen, atPen, held, ticker] {
        if (!board_) return;
        auto& penObj = board_->pens()[static_cast<std::size_t>(pen)];
        if (t->k > 0)
          if (auto& ring = outlines_[static_cast<std::size_t>(run[t->k - 1])]) ring->setAlpha(0);
        const int c = run[t->k];
        if (board_->rules().passed(c)) {
          // The child is ahead of the guide: it starts over from the pen's
          // progress, and a marker already reached never shows again.
          kit().cancel(*ticker);
          for (auto& h : guideTimers_) kit().cancel(h);
          guideTimers_.clear();
          for (std::size_t j = 0; j < outlines_.size(); ++j)
            if (outlines_[j] && board_->rules().passed(static_cast<int>(j))) outlines_[j]->setAlpha(0);
          if (penObj->isHidding() && !held()) penObj->show(true, true);
          board_->rules().animateCheckPoints();
          return;
        }
        if (board_->model().markers[static_cast<std::size_t>(c)].isActive) {
          board_->rules().setShown(c, true);
          showCheckPoint(c, [this, c, pen] {
            if (!board_ || board_->rules().currentPen() != pen) return;
            if (board_->model().pens[static_cast<std::size_t>(pen)].nextCheckPoint == c) board_->startFocusing(c);
          });
        }
        if (atPen(c)) {
          if (!held()) penObj->hide();
          t->penShowTick = t->tick + 3;
          t->focusTick.reset();
          underPen_ = c;
        }
        if (t->k + 1 == run.size()) {
          kit().cancel(*ticker);
          guideTimers_.push_back(kit().performWithDelay(300, [this, pen] {
            if (!board_) return;
            auto& p = board_->pens()[static_cast<std::size_t>(pen)];
            const PenState& ps = board_->model().pens[static_cast<std::size_t>(pen)];
            if (p->isHidding()) p->show(true, true);
            if (ps.lastCheckPoint) {
              const Marker& lift = board_->model().markers[static_cast<std::size_t>(*ps.lastCheckPoint)];
              if (lift.x == ps.startX && lift.y == ps.startY) board_->hideMarker(*ps.lastCheckPoint);
            }
            if (underPen_) board_->hideMarker(*underPen_);
          }));
          penObj->startFocusing();
          outlineTimer_ = kit().performWithDelay(5000, [this] { animateOutlines(); });
          t->penShowTick.reset();
        }
        if (t->focusTick && t->tick == *t->focusTick) penObj->startFocusing();
        if (t->penShowTick && t->tick == *t->penShowTick && !held()) {
          penObj->show(true, true);
          if (underPen_) board_->hideMarker(*underPen_);
        }
        ++t->tick;
        ++t->k;
      },
      0);
  guideTimers_.push_back(*ticker);
}

bool WriteWordGame::outlinePending() const { return kit().holds(outlineTimer_) || kit().holds(outlineTicker_); }

void WriteWordGame::toggleDisplayMode(bool animated) {
  for (auto& a : arrows_) {
    if (!a) continue;
    const double to = a->alpha() >= 1 ? 0 : 1;
    if (animated) kit().to(a, engine::TweenParams{}.alpha(to).withTime(500));
    else a->setAlpha(to);
  }
}

bool WriteWordGame::showsArrow(int i) const {
  const auto& a = arrows_.at(static_cast<std::size_t>(i));
  return a && a->alpha() >= 1;
}

void WriteWordGame::animateOutlines() {
  kit().cancel(outlineTicker_);
  if (!board_) return;
  auto cur = std::make_shared<std::optional<int>>();
  auto first = std::make_shared<bool>(true);
  // From the pen's next checkpoint along the run, 135 ms apart, to the
  // run's end (a lift or a combo); then again 5 s later, and in the mixed
  // display mode every face turns over 500 ms after the run.
  outlineTicker_ = kit().performWithDelay(
      135,
      [this, cur, first] {
        if (!board_) return;
        const LetterModel& m = board_->model();
        const auto pen = board_->rules().currentPen();
        if (*first) {
          *first = false;
          if (pen) *cur = m.pens[static_cast<std::size_t>(*pen)].nextCheckPoint;
        } else if (*cur) {
          if (auto& ring = outlines_[static_cast<std::size_t>(**cur)]) ring->setAlpha(0);
          *cur = m.markers[static_cast<std::size_t>(**cur)].next;
        }
        if (!*cur) {
          kit().cancel(outlineTicker_);
          return;
        }
        if (auto& ring = outlines_[static_cast<std::size_t>(**cur)]) {
          ring->toFront();
          ring->setAlpha(0.8);
          kit().to(ring, engine::TweenParams{}.alpha(0).withTime(300));
        }
        ++outlineFlashes_;
        const writing::MarkerKind kind = m.markers[static_cast<std::size_t>(**cur)].kind;
        if (kind == writing::MarkerKind::Lift || kind == writing::MarkerKind::Combo) {
          kit().cancel(outlineTicker_);
          outlineTimer_ = kit().performWithDelay(135, [this] {
            outlineTimer_ = kit().performWithDelay(5000, [this] { animateOutlines(); });
          });
          if (Global().settings.displayMode == DISPLAY_MIX)
            swapTimer_ = kit().performWithDelay(500, [this] { toggleDisplayMode(true); });
        }
      },
      0);
}

void WriteWordGame::startLetter() {
  if (!board_) {
    skipLetter();
    return;
  }
  fitToScreen();
  if (isWordWriting_) {
    slideInBoard({});
    return;
  }
  // The letter's name first; the guide 300 ms after it.
  say(letterStr_, [this] {
    kit().performWithDelay(300, [this] {
      startBoard();
      if (flag_ && !freeWrite_) {
        // The flag fades in (800 ms), stays 2200 ms and fades out (500 ms).
        flag_->setVisible(true);
        std::weak_ptr<engine::DisplayObject> f = flag_;
        kit().to(flag_, engine::TweenParams{}.alpha(1).withTime(800).then([f] {
          if (auto l = f.lock()) kit().to(l, engine::TweenParams{}.alpha(0).withDelay(2200).withTime(500));
        }));
      }
    });
  });
}

void WriteWordGame::skipLetter() {
  SafeRemove(note_);
  note_ = NewThaiText(tx("ตัว ", "There is no tracing for ") + letterStr_ +
                          tx(" ยังไม่มีแบบฝึกเขียน ข้ามไปก่อนนะ", " yet: on to the next one."),
                      engine::rt().contentWidth() / 2.0, engine::rt().contentHeight() / 2.0,
                      engine::rt().contentWidth() * 0.8, 0, std::string(PRIMARY_FONT), 30, engine::TextAlign::Center);
  note_->name = "note";
  view()->insert(note_);
  note_->setAnchor(0.5, 0.5);
  kit().performWithDelay(2000, [this] {
    SafeRemove(note_);
    note_.reset();
    if (isWordWriting_) {
      // The character counts as passed over: no strokes, no accuracy.
      wordStrokeTexts_.push_back("");
      if (strip_) strip_->push();
    }
    if (hasNextLetter()) {
      nextLetter(isWordWriting_);
      startLetter();
    } else if (isWordWriting_ && !wordAccuracies_.empty()) {
      endOfWord();
    } else {
      onReturn();
    }
  });
}

void WriteWordGame::clearLetter() {
  drawsmooth::clean();
  if (board_) board_->clear();
  board_.reset();
  for (auto& h : guideTimers_) kit().cancel(h);
  guideTimers_.clear();
  SafeRemove(letterGroup_);
  letterGroup_.reset(), markerLayer_.reset();
}

void WriteWordGame::takeKeys() {
  Global().homeButtonOnRelease = [this] { onReturn(); };
  Global().onDeviceBackBtn = [this] { onReturn(); };
}

void WriteWordGame::disable() {
  if (auto& sp = hooks::speech().speech) sp->cancel();
  for (auto& h : guideTimers_) kit().cancel(h);
  guideTimers_.clear();
  kit().cancel(outlineTimer_), kit().cancel(outlineTicker_), kit().cancel(swapTimer_), kit().cancel(revealTicker_);
  if (board_) {
    board_->cancelTimers();
    LetterModel& m = board_->model();
    if (const auto pen = board_->rules().currentPen()) {
      PenState& ps = m.pens[static_cast<std::size_t>(*pen)];
      if (ps.nextCheckPoint)
        if (auto& dot = board_->markerDots()[static_cast<std::size_t>(*ps.nextCheckPoint)])
          // Its pulse ends with the cancel below: back to its size at once.
          if (dot->isVisible() && dot->alpha() >= 1) dot->setXScale(1), dot->setYScale(1);
      // The stroke's markers and its pen dim (not in free writing).
      if (!freeWrite_) {
        for (int i : ps.checkPoints) {
          auto& dot = board_->markerDots()[static_cast<std::size_t>(i)];
          if (dot && dot->alpha() >= 1) dot->setAlpha(0.5);
          else if (auto& ring = outlines_[static_cast<std::size_t>(i)]) ring->setAlpha(0.1);
        }
        board_->pens()[static_cast<std::size_t>(*pen)]->setAlpha(0.5);
      }
      board_->pens()[static_cast<std::size_t>(*pen)]->disable();
      ps.enabled = false, ps.isFocus = false, ps.lastDist.reset();
    }
  }
  kit().cancelAll();
}

void WriteWordGame::onReturn() {
  if (isWordWriting_ || freeWrite_) {
    disable();
    if (auto& l = Global().loadingGroup) l->setVisible(true);
  }
  if (board_) board_->cancelTimers();
  kit().cancelAll();
  if (auto& s = hooks::sound().soundPlayer) {
    s->stopChannel(EFX_CHANNEL), s->stopChannel(EFX_CHANNEL2), s->stopChannel(EFX_CHANNEL3);
  }
  if (auto& sp = hooks::speech().speech) sp->cancel();
  ++speechToken_;
  if (!isWordWriting_) Global().previousDrawLetterId = letterId_;
  nlohmann::json out = nlohmann::json::object();
  if (freeWrite_) {
    out["coinsGain"] = static_cast<double>(visit_.bestCoins);
    LeaveWriting("trainscene", "fade", 300, out);
  } else if (!isWordWriting_ && truthy(*params_, "showFlag")) {
    // The language demonstration goes back to its menu.
    LeaveWriting("techmenu", "zoomOutInFade", 300, out);
  } else if (!isWordWriting_) {
    if (rankConsole_) rankConsole_->kill();
    LeaveWriting("mapscene", "zoomOutInFade", 300, MapParamsOf(visit_.result(letterId_)));
  } else {
    out["previousStars"] = wordStars_;
    out["previousGameId"] = 99;
    LeaveWriting("minigame-scene", "flipFadeOutIn", 300, out);
  }
  if (isWordWriting_ || freeWrite_) HideBackButton();
}

void WriteWordGame::prepareWordInstruments(const std::string& text, std::optional<LetterCode> spriteId,
                                           const std::string& pronoun) {
  removeWordInstruments();
  engine::Group& v = *view();
  const ui::VisibleRect vis = ui::VisibleArea();
  // The progress strip, bottom right, showing the whole word while the card
  // presents it.
  wordprogress::Options so;
  so.text = text;
  if (!rememberedColor().empty()) so.color = rememberedColor();
  strip_ = wordprogress::New(so);
  strip_->name = "wordProgress";
  v.insert(strip_);
  // At 0.8 of its size, smaller where the screen is narrower than that.
  const double fullW = strip_->contentWidth(), fullH = strip_->contentHeight();
  const double stripScale = std::min(0.8, (vis.right - vis.left - 30) / std::max(1.0, fullW));
  strip_->setXScale(stripScale), strip_->setYScale(stripScale);
  const double sw = fullW * stripScale, sh = fullH * stripScale;
  strip_->setPosition(vis.right - 15 - sw / 2, vis.bottom - 15 - sh / 2);
  strip_->complete();
  // The clock, top right, counting up from the first letter's guide; its
  // time-out does nothing (the word has no time limit).
  ui::GameWatchOptions wo;
  wo.timeOutSec = 599;
  wo.countUp = true;
  watch_ = ui::gamewatch::New(wo);
  watch_->name = "wordWatch";
  v.insert(watch_);
  watch_->setXScale(0.9), watch_->setYScale(0.9);
  watch_->setPosition(vis.right - 15 - watch_->contentWidth() * 0.9, ui::SafeArea().top + 15);  // below the notch band
  watch_->setVisible(!freeWrite_);
  // The word card presents the word before the first letter.
  ui::WordCardOptions co;
  co.id = spriteId;
  co.pronoun = pronoun;
  co.isVowel = isVowel_;
  wordCard_ = ui::game_ui().createWordCard(text, co);
  wordCard_->name = "wordCard";
  v.insert(wordCard_);
  // The percentage, bottom left.
  percent_ = NewThaiText("0%", 0, 0, std::string(ENGLISH_FONT), 48);
  percent_->name = "wordPercentTxt";
  v.insert(percent_);
  percent_->setAnchor(0, 1);
  percent_->setPosition(vis.left + 15, vis.bottom - 5);
  percent_->setVisible(false);
  // The skip button of the word's replay, bottom right, hidden until then.
  ui::ButtonOptions sk;
  sk.bodyImage = "images/mini/button-skip.png";
  sk.downForce = 3;
  sk.onRelease = [this](ui::ButtonEvent&) { skipWordReplay(); };
  auto skip = ui::vbutton::New(sk);
  skip->name = "skipButton";
  v.insert(skip);
  const engine::Bounds kb = skip->localBounds();
  skip->setPosition(vis.right - 15 - kb.xMax, vis.bottom - 15 - kb.yMax);
  skip_ = skip;
  skip_->setVisible(false);
  // The star gauge, centred 15 below the top.
  stars_ = ui::threestars::New();
  stars_->name = "threeStars";
  v.insert(stars_);
  stars_->setXScale(0.9), stars_->setYScale(0.9);
  stars_->hideStars();
  stars_->setPosition(engine::rt().contentWidth() / 2.0 - stars_->contentWidth() * 0.9 / 2, ui::SafeArea().top + 15);
  stars_->setVisible(false);
  if (letterGroup_) letterGroup_->setVisible(false);
}

void WriteWordGame::removeWordInstruments() {
  SafeRemove(strip_);
  SafeRemove(watch_);
  if (wordCard_) wordCard_->remove();
  SafeRemove(percent_);
  SafeRemove(skip_);
  SafeRemove(stars_);
  if (watch_) watch_->cancel();
  if (stars_) stars_->cancel();
  strip_.reset(), watch_.reset(), wordCard_.reset(), percent_.reset(), skip_.reset(), stars_.reset();
}

void WriteWordGame::startBoard() {
  if (!board_) return;
  if (freeWrite_) return animateCheckPoints2([this] {
      if (board_) board_->start();
    });
  board_->start();
}

void WriteWordGame::animateCheckPoints2(std::function<void()> then) {
  // The whole letter shown stroke by stroke: each pen, then its checkpoints
  // popping in 300 ms apart, each fading (over 600 ms, after 150 ms) as the
  // next comes, the pen fading after its first; then the board starts.
  struct Step {
    int pen;
    std::optional<int> marker;  // none: the pen shows
  };
  auto steps = std::make_shared<std::vector<Step>>();
  const LetterModel& m = board_->model();
  for (std::size_t p = 0; p < m.pens.size(); ++p) {
    steps->push_back({static_cast<int>(p), std::nullopt});
    for (int i : m.pens[p].checkPoints) steps->push_back({static_cast<int>(p), i});
  }
  auto at = std::make_shared<std::size_t>(0);
  revealTicker_ = kit().performWithDelay(
      300,
      [this, steps, at, then] {
        if (!board_ || *at >= steps->size()) return;
        const Step st = (*steps)[(*at)++];
        auto& pen = board_->pens()[static_cast<std::size_t>(st.pen)];
        auto fade = [](const std::shared_ptr<engine::DisplayObject>& o, double delay) {
          if (o) kit().to(o, engine::TweenParams{}.alpha(0).withDelay(delay).withTime(600));
        };
        if (!st.marker) {
          pen->show(false);
        } else {
          const Marker& mk = board_->model().markers[static_cast<std::size_t>(*st.marker)];
          if (mk.last) fade(board_->markerDots()[static_cast<std::size_t>(*mk.last)], 150);
          if (board_->model().pens[static_cast<std::size_t>(st.pen)].firstCheckPoint == st.marker) fade(pen, 300);
          showCheckPoint(*st.marker, {});
          ++revealed_;
        }
        if (*at < steps->size()) return;
        kit().cancel(revealTicker_);
        if (st.marker) fade(board_->markerDots()[static_cast<std::size_t>(*st.marker)], 450);
        // The first pen grows in with the pop sound and, once grown, takes
        // the first stroke.
        kit().performWithDelay(800, [this, then] {
          if (!board_ || board_->pens().empty()) return;
          if (auto& s = hooks::sound().soundPlayer) s->play(HIGH_POP_SOUND);
          board_->pens()[0]->show(true, true, then);
        });
      },
      0);
}

void WriteWordGame::say(const std::string& ch, std::function<void()> then) {
  speakThen([ch](std::function<void()> end) { sayCharacter(ch, end, false); }, std::move(then));
}

void WriteWordGame::speakThen(std::function<void(std::function<void()> end)> speak, std::function<void()> then) {
  const std::uint64_t token = ++speechToken_;
  auto done = std::make_shared<bool>(false);
  std::weak_ptr<bool> alive = alive_;
  auto once = [this, alive, token, done, then] {
    if (alive.expired() || *done || token != speechToken_) return;
    *done = true;
    SafeExecute(then);
  };
  // Speech without a clip reports no end: the game goes on all the same.
  kit().performWithDelay(SPEECH_WAIT_MS, once);
  speak(once);
}

void WriteWordGame::enterWord() {
  const std::uint64_t visit = visitToken_;
  auto afterCard = [this, visit] {
    if (visit != visitToken_) return;
    kit().performWithDelay(1200, [this] {
      if (strip_) strip_->reset(std::max(0, index_ - 1));
      if (wordCard_) {
        const ui::VisibleRect vis = ui::VisibleArea();
        wordCard_->xOld = wordCard_->x(), wordCard_->yOld = wordCard_->y();
        std::weak_ptr<ui::WordCard> card = wordCard_;
        kit().to(wordCard_, engine::TweenParams{}
                                .x(vis.left - wordCard_->contentWidth())
                                .withTime(800)
                                .withEasing(engine::easing::inOutExpo)
                                .then([card] {
                                  if (auto c = card.lock()) c->setVisible(false);
                                }));
      }
      slideInBoard([this] {
        if (watch_ && !freeWrite_ && !watch_->isRunning) watch_->start();
      });
    });
  };
  auto playCard = [this, afterCard] {
    if (wordCard_) wordCard_->play(afterCard);
    else afterCard();
  };
  // The word mini-game explains itself the first time; the card waits.
  const auto* p = params_.get();
  if (p && p->contains("minigameId") && (*p)["minigameId"].is_number()) {
    const int id = (*p)["minigameId"].get<int>();
    // The help button: everything holds while the instruction shows.
    if (auto& help = hooks::bars().helpButton) help->setVisible(true), help->setAlpha(1);
    std::weak_ptr<bool> alive = alive_;
    hooks::bars().helpButtonOnRelease = [this, alive, id] {
      if (alive.expired()) return;
      spriteHelper::pauseAllSprites();
      kit().pauseAll();
      if (watch_) watch_->pause();
      showInstruction(id, [this, alive] {
        if (alive.expired()) return;
        kit().resumeAll();
        if (watch_ && watch_->isPaused) watch_->resume();
        spriteHelper::resumeAllSprites();
      });
    };
    const auto rec = vutils::loadMinigame(id);
    if (!rec || !rec->isInstructionShowed) return showInstruction(id, playCard);
  }
  playCard();
}

void WriteWordGame::showInstruction(int gameId, std::function<void()> onClosed) {
  MinigameRecord rec = vutils::loadMinigame(gameId).value_or(MinigameRecord{});
  rec.id = gameId;
  rec.isInstructionShowed = true;
  vutils::saveMinigame(rec);
  ui::InstructionDialogOptions o;
  o.onClosed = std::move(onClosed);
  o.colorIndex = randomBgIndex_;  // the background's colour
  auto dialog = ui::game_ui().createMiniGameInstructionDialog(gameId, o);
  if (dialog) dialog->show();
  else SafeExecute(o.onClosed);
}

bool WriteWordGame::hasNextLetterPeek() const {
  const int n = static_cast<int>(letters_.size());
  if (n > 0 && letters_.back() == "-" && index_ == n - 1) return false;
  return index_ < n;
}

void WriteWordGame::slideInNextPicture(std::function<void()> then) {
  // The next character that is written (hyphens are passed over).
  std::size_t j = static_cast<std::size_t>(index_);
  while (j + 1 < letters_.size() && letters_[j] == "-") ++j;
  const LetterCode code = j < letters_.size() ? CodeFromUTF8(letters_[j]).value_or(0) : 0;
  std::weak_ptr<bool> alive = alive_;
  auto arrived = [this, alive, then] {
    if (alive.expired()) return;
    SafeRemove(nextPicture_);
    nextPicture_.reset();
    boardArrived_ = true;
    SafeExecute(then);
  };
  const ui::VisibleRect vis = ui::VisibleArea();
  nextPicture_ = engine::newImage(*view(), "images/letters/single/" + std::to_string(code) + ".png");
  if (!nextPicture_) {
    kit().performWithDelay(800, arrived);
    return;
  }
  nextPicture_->name = "nextLetterPicture";
  const double w = nextPicture_->contentWidth();
  nextPicture_->setPosition(vis.right + w / 2, engine::rt().contentHeight() / 2.0);
  nextPicture_->setAlpha(0);
  kit().to(nextPicture_, engine::TweenParams{}
                             .x(engine::rt().contentWidth() / 2.0)
                             .alpha(1)
                             .withTime(800)
                             .withEasing(engine::easing::inOutExpo)
                             .then(arrived));
}

void WriteWordGame::slideInBoard(std::function<void()> then) {
  if (!board_ || !letterGroup_) {
    skipLetter();
    return;
  }
  fitToScreen();
  letterGroup_->setVisible(true);
  if (std::exchange(boardArrived_, false)) {
    // Its picture has come in already: the board stands in its place.
    for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(strip_.get()),
                                     static_cast<engine::DisplayObject*>(watch_.get())})
      if (o) o->toFront();
    kit().performWithDelay(300, [this, then] {
      if (!board_) return;
      startBoard();
      if (strip_) strip_->animate();
      SafeExecute(then);
    });
    return;
  }
  const double home = letterGroup_->x();
  letterGroup_->setX(ui::VisibleArea().right + 20);
  letterGroup_->setAlpha(0);
  kit().to(letterGroup_, engine::TweenParams{}
                             .x(home)
                             .alpha(1)
                             .withTime(800)
                             .withEasing(engine::easing::inOutExpo)
                             .then([this, then] {
                               kit().performWithDelay(300, [this, then] {
                                 if (!board_) return;
                                 startBoard();
                                 if (strip_) strip_->animate();
                                 SafeExecute(then);
                               });
                             }));
}

void WriteWordGame::onWordLetterComplete(const WriteResult& r) {
  if (strip_) strip_->push(true, true);
  kit().performWithDelay(33, [this, r] {
    if (!freeWrite_ && percent_) {
      if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
      percent_->setText(std::to_string(r.accurate) + "%");
      percent_->setVisible(true);
      percent_->setAlpha(1);
      percent_->setX(ui::VisibleArea().left + 15);
      percent_->toFront();
      percent_->setAnchor(0.5, 0.5);
      percent_->setPosition(ui::VisibleArea().left + 15 + percent_->contentWidth() / 2,
                            ui::VisibleArea().bottom - 5 - percent_->contentHeight() / 2);
      popIn(percent_);
    }
    say(letterStr_, [this, r] {
      wordStrokeTexts_.push_back(r.data);
      wordAccuracies_.push_back(r.accurate);
      if (!freeWrite_ && percent_)
        kit().to(percent_, engine::TweenParams{}.xScale(0.1).yScale(0.1).alpha(0).withTime(300));
      auto after = [this] {
        if (hasNextLetter()) {
          nextLetter(true);
          startLetter();
        } else {
          endOfWord();
        }
      };
      if (!letterGroup_) return after();
      const ui::VisibleRect vis = ui::VisibleArea();
      const engine::Bounds b = letterGroup_->contentBounds();
      const double out = letterGroup_->x() + (vis.left - (b.xMax - b.xMin) / 2) - (b.xMin + b.xMax) / 2;
      const bool more = hasNextLetterPeek();
      kit().to(letterGroup_, engine::TweenParams{}
                                 .x(out)
                                 .alpha(0)
                                 .withTime(800)
                                 .withEasing(engine::easing::inOutExpo)
                                 .then(more ? std::function<void()>{} : after));
      // The next character's picture comes in from the right meanwhile.
      if (more) slideInNextPicture(after);
    });
  });
}

void WriteWordGame::endOfWord() {
  clearLetter();
  const ui::VisibleRect vis = ui::VisibleArea();
  // The shared back-button group slides out to the left.
  if (auto& bg = Global().backBtnGroup) {
    const engine::Bounds b = bg->contentBounds();
    kit().to(bg, engine::TweenParams{}.x(bg->x() + vis.left - (b.xMax - b.xMin) / 2 - (b.xMin + b.xMax) / 2).withTime(300));
  }
  for (engine::DisplayObject* o : {static_cast<engine::DisplayObject*>(strip_.get()), static_cast<engine::DisplayObject*>(watch_.get())})
    if (o) kit().to(o->ptr(), engine::TweenParams{}.x(vis.right + o->contentWidth()).withTime(300));
  // The word's time: from the first letter's guide to here.
  if (watch_ && watch_->countDown) wordTimeMs_ = watch_->countDown->getElapsed();
  // Strokes for every character of the word, none for one not written.
  wordStrokeTexts_.resize(letters_.size(), "");
  const double average = mean(wordAccuracies_);
  wordStars_ = GetStarNums(average);
  if (!wordCard_) return replayWord(average);
  wordCard_->setVisible(true);
  wordCard_->setAlpha(1);
  wordCard_->reloadSprite();
  // The child's strokes come back with the card: replayed later over the
  // faint letters, or, in free writing, drawn at once in place of them.
  if (auto& word = wordCard_->word) {
    word->setLines(wordStrokeTexts_, freeWrite_ ? 0 : 0.2);
    if (freeWrite_) word->linesRender();
  }
  const double home = wordCard_->xOld;
  wordCard_->setX(vis.right + wordCard_->contentWidth());
  kit().to(wordCard_, engine::TweenParams{}
                          .x(home)
                          .withTime(800)
                          .withEasing(engine::easing::inOutExpo)
                          .then([this, average] { replayWord(average); }));
}

void WriteWordGame::replayWord(double average) {
  // Free writing: the card plays (a vowel card keeps its pronunciation) or
  // the word's first character is said, then its OK button; nothing more.
  // The letter went at the end of the word; clearing the drawing engine now
  // would take the card's last stroke drawing with it.
  if (freeWrite_) {
    std::weak_ptr<bool> alive = alive_;
    auto okAfter = [this, alive] {
      if (!alive.expired() && greenOkButton_) greenOkButton_->show({.delay = 100});
    };
    if (wordCard_ && isVowel_) return wordCard_->play(okAfter, true);
    return speakThen(
        [first = letters_.empty() ? std::string() : letters_.front()](std::function<void()> end) {
          if (auto& sp = hooks::speech().speech) sp->sayLetter(first, end, false);
          else engine::rt().post(end);
        },
        okAfter);
  }
  auto finish = [this, average] {
    if (auto& s = hooks::sound().soundPlayer) s->stopChannel(EFX_CHANNEL3);
    if (stars_) stars_->setStarCount(wordStars_);
    if (skip_) {
      // No press any more; it fades out.
      if (auto* b = dynamic_cast<ui::Button*>(skip_.get())) b->onRelease = {}, b->disable(true);
      std::weak_ptr<engine::DisplayObject> weak = skip_;
      kit().to(skip_, engine::TweenParams{}.alpha(0).withTime(300).then([weak] {
        if (auto b = weak.lock()) b->setVisible(false);
      }));
    }
    if (percent_) {
      percent_->setText(NumberText(std::floor(average)) + "%");
      percent_->setXScale(1), percent_->setYScale(1);
      popIn(percent_);
    }
    std::weak_ptr<bool> alive = alive_;
    auto toFrame = [this, alive, average] {
      if (!alive.expired()) showWordScoreFrame(average);
    };
    // A word of the word list is said whole before its frame (at most
    // SPEECH_WAIT_MS when its clip reports no end); a typed word is not.
    const bool listed = params_ && params_->contains("textData") && (*params_)["textData"].is_object() &&
                        (*params_)["textData"].contains("id") && hooks::speech().speech;
    auto sayWord = [this, listed, toFrame] {
      if (!listed) return toFrame();
      speakThen(
          [text = textOf(*params_, "text")](std::function<void()> end) { hooks::speech().speech->sayWord(text, end, false); },
          toFrame);
    };
    // The word's glyphs fade (hyphens stay), the card plays its picture,
    // then the word is said.
    auto playCard = [this, alive, sayWord] {
      if (alive.expired()) return;
      if (wordCard_) wordCard_->play(sayWord);
      else sayWord();
    };
    if (!wordCard_ || !wordCard_->word) return playCard();
    thairender::TextAlphaOptions fade;
    fade.ignore = 45;
    fade.animate = true;
    fade.onComplete = playCard;
    wordCard_->word->setTextAlpha(0, fade);
  };
  auto* word = wordCard_ ? wordCard_->word.get() : nullptr;
  if (!word || freeWrite_ || wordAccuracies_.empty()) return finish();
  if (percent_) {
    percent_->setVisible(true), percent_->setAlpha(1), percent_->setXScale(1), percent_->setYScale(1);
    percent_->setText("0%");
    percent_->toFront();
  }
  if (stars_) stars_->setVisible(true), stars_->setAlpha(1), stars_->toFront(), stars_->focusStar(1);
  // The counting sound at half the effects volume under the spoken letters.
  if (auto* sp = realPlayer()) sp->setVolume(Global().settings.sfxVolume * 0.5 * 100, EFX_CHANNEL3);
  loopOn(SCORING_SOUND, EFX_CHANNEL3);
  if (skip_) {
    skip_->setVisible(true);
    skip_->toFront();
    skip_->setXScale(0.1), skip_->setYScale(0.1), skip_->setAlpha(0);
    kit().to(skip_, engine::TweenParams{}.xScale(1).yScale(1).alpha(1).withTime(500));
  }
  auto focused = std::make_shared<int>(1);
  thairender::AnimateOptions o;
  o.bgAlpha = 0.2;
  o.onStartDrawLetter = [this](const thairender::ReplayProgress& p) {
    const auto i = static_cast<std::size_t>(p.letterIndex - 1);
    if (i < letters_.size() && letters_[i] != "-" && hooks::speech().speech) hooks::speech().speech->sayLetter(letters_[i], {}, false);
  };
  o.onDrawing = [this, average, focused](const thairender::ReplayProgress& p) {
    const double shown = std::floor(p.drawProgress * average);
    if (percent_) {
      percent_->setText(NumberText(shown) + "%");
      percent_->setPosition(ui::VisibleArea().left + 15 + percent_->contentWidth() / 2,
                            ui::VisibleArea().bottom - 5 - percent_->contentHeight() / 2);
    }
    const int level = shown > 50 ? 3 : (shown > 20 && shown < 50 ? 2 : 0);
    if (stars_ && *focused < level) {
      stars_->blinkStar(*focused);
      stars_->focusStar(level);
      *focused = level;
    }
  };
  o.onComplete = [this, finish, focused](const thairender::ReplayProgress&) {
    if (stars_ && wordStars_ >= *focused) stars_->blinkStar(wordStars_);
    finish();
  };
  word->animateDrawing(o);
}

void WriteWordGame::skipWordReplay() {
  auto* b = dynamic_cast<ui::Button*>(skip_.get());
  // Once only: the button takes no press after this (its press action is
  // dropped with the replay's end, outside this very call).
  if (!b || !b->isVisible() || !b->isEnabled()) return;
  b->disable(true);
  if (auto& s = hooks::sound().soundPlayer) {
    s->stopChannel(EFX_CHANNEL), s->stopChannel(EFX_CHANNEL2), s->stopChannel(EFX_CHANNEL3);
  }
  if (auto& sp = hooks::speech().speech) sp->cancel();
  ++speechToken_;
  if (wordCard_ && wordCard_->word) wordCard_->word->skipAnimateDrawing();
}

void LeaveWriting(const std::string& scene, const std::string& effect, double timeMs, const nlohmann::json& params) {
  if (auto& hook = hooks::writing().writeGameReturn) return hook(scene, effect, timeMs, engine::makeParams(params));
  auto& sb = Global().storyboard;
  if (sb && sb->hasScene(scene)) sb->gotoScene(scene, effect, timeMs, engine::makeParams(params));
}

}  // namespace writegame
