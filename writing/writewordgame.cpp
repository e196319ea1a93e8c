/*
 * Runs the tracing of a letter, a comma-separated list of letters or a whole word, one board at a
 * time, and sends the gains to the scene that follows. prepare turns the parameters into letters_
 * and builds the first board; startLetter sets it going once the scene is entered. A finished
 * board calls onLetterComplete, which moves on through nextLetter and startLetter or opens the
 * result frame, and onReturn leaves. params_ and visit_ outlive a retry, while the board and the
 * word's accuracies start afresh. The waits between these steps are timers on the shared kit, so
 * leaving or resetting cancels them all.
 */
#include "writing/writewordgame.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numeric>
#include <random>

#include "engine/core/runtime.h"
#include "engine/display/fonts.h"
#include "engine/display/image.h"
#include "foundation/constants.h"
#include "foundation/global.h"
#include "foundation/xml_loader.h"
#include "modules/layout.h"
#include "modules/numbers.h"
#include "modules/safe.h"
#include "modules/text.h"
#include "modules/thai_text.h"
#include "modules/utf8.h"
#include "modules/vutils.h"
#include "writing/drawsmooth.h"

namespace writegame {

namespace {

engine::Kit& kit() { return engine::rt().kit(); }

// A missing key, null, false, 0 and "" are false; any other value is true, so the text "0" counts
// as set while the number 0 does not.
bool truthy(const nlohmann::json& j, const char* key) {
  if (!j.is_object() || !j.contains(key)) return false;
  const auto& v = j[key];
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) return v.get<double>() != 0;
  if (v.is_string()) return !v.get<std::string>().empty();
  return !v.is_null();
}
// A value of another type counts as missing: the number 5 under the key gives "".
std::string textOf(const nlohmann::json& j, const char* key) {
  return j.is_object() && j.contains(key) && j[key].is_string() ? j[key].get<std::string>() : std::string();
}

// The colour this screen last drew at random in this run of the app.
std::string& rememberedColor() {
  // Static, so the colour outlives the scene object: a retry finds it even in a newly made
  // WriteWordGame.
  static std::string c;
  return c;
}

std::shared_ptr<engine::Text> label(engine::Group& parent, const std::string& text, double x, double y, double size,
                                    const engine::Color& colour) {
  auto t = NewThaiText(text, x, y, std::string(PRIMARY_FONT), size);
  parent.insert(t);
  t->setFillColor(colour);
  return t;
}

}  // namespace

// Returned by reference, so a caller can put another hook in its place. The default does nothing
// when there is no storyboard or the scene is not registered.
ReturnHook& writeGameReturn() {
  static ReturnHook hook = [](const std::string& scene, const std::string& effect, double timeMs,
                              const nlohmann::json& params) {
    auto& sb = Global().storyboard;
    if (sb && sb->hasScene(scene)) sb->gotoScene(scene, effect, timeMs, engine::makeParams(params));
  };
  return hook;
}

void WriteWordGame::registerScene(engine::OldSceneManager& sb) {
  sb.addScene(NAME, [] { return std::make_shared<WriteWordGame>(); });
}

// Any language other than English gets the Thai text.
std::string WriteWordGame::tx(const char* th, const char* en) const {
  return Global().settings.lang() == Language::English ? en : th;
}

// Nothing is built here, because the screen depends on the parameters that prepare reads.
void WriteWordGame::createScene(engine::OldSceneEvent&) {}

void WriteWordGame::willEnterScene(engine::OldSceneEvent& e) {
  kit().cancelAll();
  // A caller may run prepare itself and then enter with null parameters; its set-up is then kept
  // instead of being built a second time.
  if (!params_ || !e.paramsJson().is_null()) prepare(e.paramsJson());
}

void WriteWordGame::enterScene(engine::OldSceneEvent&) { startLetter(); }

// The board's timers are stopped by their own call as well as the kit's, so no delayed step runs
// on while the scene is leaving.
void WriteWordGame::exitScene(engine::OldSceneEvent&) {
  kit().cancelAll();
  if (board_) board_->cancelTimers();
}

// The screen is taken down after every exit, so the next entry needs a fresh prepare.
void WriteWordGame::didExitScene(engine::OldSceneEvent& e) { destroyScene(e); }

// Also used by onResetScene in the middle of a visit. params_, visit_ and index_ are left alone,
// since the retry reads the first and adds to the second.
void WriteWordGame::destroyScene(engine::OldSceneEvent&) {
  clearLetter();
  SafeRemove(resultFrame_);
  SafeRemove(note_);
  SafeRemove(background_);
  SafeRemove(timeUpGroup_);
  resultFrame_.reset(), note_.reset(), background_.reset(), timeUpGroup_.reset(), retryButton_.reset();
  letters_.clear();
  wordAccuracies_.clear();
}

void WriteWordGame::prepare(const nlohmann::json& sceneParams) {
  // Null means "the same parameters again", which is how onResetScene calls this; the stored ones
  // are replaced only by a non-null value or when there are none yet.
  if (!sceneParams.is_null() || !params_) params_ = std::make_unique<nlohmann::json>(sceneParams);
  const nlohmann::json& p = *params_;
  freeWrite_ = truthy(p, "freeWrite");
  const bool isRetry = truthy(p, "isRetry");
  std::string text = RemoveSpace(textOf(p, "text")).first;
  // The drawn word is written back into params_, so a retry brings the same word and not another
  // random one.
  if (text.empty()) {
    // A random word of the word list; none without the list.
    if (auto words = xmlLoader::tryLoadXML("data/words.xml")) {
      auto all = words->all("word");
      if (!all.empty()) {
        static std::mt19937 rng{std::random_device{}()};
        text = all[std::uniform_int_distribution<std::size_t>(0, all.size() - 1)(rng)]->textOr("text", "");
      }
    }
    (*params_)["text"] = text;
  }
  const auto chars = Utf8Chars(text);
  // One character, or text with a comma, is a list of separate letters, each with its own result
  // frame; other text is a word with one frame at its end. "ก,ข" gives two letters, "กข" a word of
  // two characters, and forceWriteWord makes even "ก" a word.
  const bool letterMode =
      !text.empty() && (chars.size() == 1 || text.find(',') != std::string::npos) && !truthy(p, "forceWriteWord");
  isWordWriting_ = !letterMode;
  letters_ = letterMode ? Split(text, ",") : chars;
  // Empty pieces would count as letters to write: "ก,,ข" must give two entries, not three.
  letters_.erase(std::remove(letters_.begin(), letters_.end(), std::string()), letters_.end());

  engine::Group& v = *view();
  SafeRemove(background_);
  std::string colour;
  // A retry keeps the colour already on screen, falling back on backgroundColor when none is
  // remembered. Outside a retry backgroundColor is not read and a new colour is drawn.
  if (isRetry && !truthy(p, "randomBg"))
    colour = !rememberedColor().empty() ? rememberedColor() : textOf(p, "backgroundColor");
  if (colour.empty()) {
    static std::mt19937 rng{std::random_device{}()};
    colour = std::string(BACKGROUND_COLORS[std::uniform_int_distribution<std::size_t>(0, 4)(rng)]);
    rememberedColor() = colour;
  }
  background_ = engine::newRect(v, 0, 0, engine::rt().contentWidth(), engine::rt().contentHeight());
  background_->setAnchor(0, 0);
  background_->setFillColor(ConvHexColorRGBA(colour));
  background_->toBack();

  if (!truthy(p, "keepIndex")) {
    int start =
        p.is_object() && p.contains("letterIndex") && p["letterIndex"].is_number() ? p["letterIndex"].get<int>() : 1;
    // letterIndex counts from 1, but nextLetter steps index_ before it reads, so one less is
    // stored. With letterIndex 3 of 5 letters, index_ becomes 2, and nextLetter makes it 3 and
    // takes letters_[2]. The inner max keeps the range valid for an empty list, which gives 0.
    index_ = std::clamp(start, 1, std::max<int>(1, static_cast<int>(letters_.size()))) - 1;
  }
  // A retry belongs to the same visit, so what was gained before it is kept and still sent by
  // onReturn.
  if (!isRetry) visit_ = WriteVisit{};
  wordAccuracies_.clear();
  // Both ways back go through onReturn, so the gains so far are sent along when the player leaves
  // early.
  Global().homeButtonOnRelease = [this] { onReturn(); };
  Global().onDeviceBackBtn = [this] { onReturn(); };
  isTimeOuted_ = false;
  if (isWordWriting_) prepareTimeUpGroup();
  // A word's first letter is left unscaled here; startLetter fits it when the scene is entered.
  nextLetter(isWordWriting_);
}

void WriteWordGame::prepareTimeUpGroup() {
  SafeRemove(timeUpGroup_);
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  timeUpGroup_ = engine::Group::make();
  timeUpGroup_->name = "timeUpGroup";
  view()->insert(timeUpGroup_);
  timeUpGroup_->setPosition(W / 2, H / 2);
  auto band = engine::newRect(*timeUpGroup_, 0, 0, W, 160);
  band->setFillColor(engine::Color{0, 0, 0, 0.6});
  auto title = label(*timeUpGroup_, tx("หมดเวลา!", "Time's up!"), -W / 2 + 20, 3, 44, engine::Color{1, 1, 1, 1});
  // The title starts at -W/2 + 20 and may be W - 180 wide. For W = 480 it runs from -220 to 80 at
  // most, 20 short of the button's left edge at 100.
  title->setAnchor(0, 0.5);
  // Clear of the retry button on a narrow screen.
  vutils::autoResize(*title, W - 40 - 120 - 20);
  auto retry = engine::newRoundedRect(*timeUpGroup_, W / 2 - 20 - 60, 0, 120, 56, 28);
  retry->name = "retryButton";
  retry->setFillColor(engine::Color{0.25, 0.7, 0.3, 1});
  auto again = label(*timeUpGroup_, tx("อีกครั้ง", "Again"), W / 2 - 80, 0, 24, engine::Color{1, 1, 1, 1});
  again->setAnchor(0.5, 0.5);
  retry->setAlpha(0);
  // The button exists from the start with alpha 0, so the tap checks alpha and does nothing until
  // the timer in timeOut has shown it.
  retry->onTap([this](engine::TapEvent&) {
    if (retryButton_ && retryButton_->alpha() > 0) onResetScene();
    return true;
  });
  retryButton_ = retry;
  timeUpGroup_->setVisible(false);
}

// Has an effect once per attempt and for words only, as the group is not made in letter mode;
// prepare clears isTimeOuted_ for the next attempt.
void WriteWordGame::timeOut() {
  if (!timeUpGroup_ || isTimeOuted_) return;
  auto& sound = Global().soundPlayer;
  if (sound) sound->stopChannel(EFX_CHANNEL2);
  // Tracing stops where it is.
  if (board_) {
    board_->cancelTimers();
    for (auto& p : board_->pens()) p->disable();
  }
  for (auto& h : guideTimers_) kit().cancel(h);
  guideTimers_.clear();
  isTimeOuted_ = true;
  // Runs when the alarm sound ends, or at once without a sound player. The group may have been
  // removed by then, hence the check.
  auto turnIn = [this] {
    if (auto& s = Global().soundPlayer) s->playOnChannel(FAIL_SOUND, EFX_CHANNEL, {});
    if (!timeUpGroup_) return;
    timeUpGroup_->setVisible(true);
    // From -1 to 1 the band starts upside down, shrinks to a line and opens upright.
    timeUpGroup_->setYScale(-1);
    timeUpGroup_->toFront();
    kit().to(timeUpGroup_, engine::TweenParams{}.yScale(1).withTime(600));
    kit().performWithDelay(2000, [this] {
      if (retryButton_) retryButton_->setAlpha(1);
    });
  };
  if (sound) sound->playOnChannel(ALARM_SOUND, EFX_CHANNEL2, turnIn);
  else turnIn();
}

// Starts the same text again from its first position without leaving the scene. Pending timers go
// first, as they would otherwise act on the objects being removed; keepIndex and randomBg are
// dropped so that the index is set anew and the colour stays.
void WriteWordGame::onResetScene() {
  kit().cancelAll();
  engine::OldSceneEvent e;
  destroyScene(e);
  (*params_)["isRetry"] = 1;
  (*params_).erase("keepIndex");
  (*params_).erase("randomBg");
  prepare(nlohmann::json());
  startLetter();
}

// Takes the next letter and builds its board; false means there was none to take. A letter without
// stroke data still gives true but leaves board_ empty, which startLetter answers with skipLetter.
bool WriteWordGame::nextLetter(bool noFit) {
  if (index_ >= static_cast<int>(letters_.size())) return false;
  ++index_;
  letterStr_ = letters_[static_cast<std::size_t>(index_ - 1)];
  // A "-" in a word is never written: the next character is taken.
  while (letterStr_ == "-" && index_ < static_cast<int>(letters_.size())) {
    ++index_;
    letterStr_ = letters_[static_cast<std::size_t>(index_ - 1)];
  }
  // The word ended in "-", so nothing is left to write; the board on screen has not been touched
  // yet.
  if (letterStr_ == "-") return false;
  // Text without a code becomes 0 and goes through the same loading and the same catch as any
  // other letter.
  letterId_ = CodeFromUTF8(letterStr_).value_or(0);
  clearLetter();
  try {
    buildBoard(LoadLetterData(letterId_), letterId_, noFit);
  } catch (const std::exception& e) {
    dbg(std::string("writewordgame: no stroke data for ") + letterStr_ + ": " + e.what());
    board_.reset();
  }
  return true;
}

void WriteWordGame::buildBoard(const LetterData& data, long code, bool noFit) {
  engine::Group& v = *view();
  letterGroup_ = engine::Group::make();
  letterGroup_->name = "letterGroup";
  v.insert(letterGroup_);
  // The letter's shape as a wide pale trace under the markers: each pen's
  // way through its checkpoints.
  const LetterModel shape = BuildLetterModel(data, code);
  // The far edges are measured from the origin over pen starts and checkpoints, so bodyWidth_ and
  // bodyHeight_ cover all of them even where the picture is smaller.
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
    // The pale trace is 36 wide and so reaches 18 past its points; the margin of 40 keeps it
    // inside the body at the right and bottom.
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

  // The board draws in the group made here and reports back through these callbacks, which hold
  // this; clearLetter must therefore clear the board before the group goes.
  WriteBoard::Options o;
  o.code = code;
  o.letter = letterGroup_;
  o.canvas = markerLayer_;
  o.freeWrite = freeWrite_;
  o.letterMode = !isWordWriting_;
  o.onWriteComplete = [this](const WriteResult& r) { onLetterComplete(r); };
  // Shows the markers one after another, 300 ms apart: the run {4, 5, 6} appears at 300, 600 and
  // 900 ms, each growing to full size just as the next begins. A new run cancels the one before,
  // so two never mix.
  o.guideRun = [this](const std::vector<int>& run) {
    for (auto& h : guideTimers_) kit().cancel(h);
    guideTimers_.clear();
    for (std::size_t k = 0; k < run.size(); ++k) {
      const int i = run[k];
      guideTimers_.push_back(kit().performWithDelay(300.0 * static_cast<double>(k + 1), [this, i] {
        if (!board_) return;
        board_->showMarker(i, true);
        if (auto& dot = board_->markerDots()[static_cast<std::size_t>(i)]) {
          dot->setXScale(0.1), dot->setYScale(0.1);
          kit().to(dot, engine::TweenParams{}.xScale(1).yScale(1).withTime(300));
        }
      }));
    }
  };
  o.cancelAllAnimation = [this] {
    for (auto& h : guideTimers_) kit().cancel(h);
    guideTimers_.clear();
  };
  board_ = WriteBoard::make(data, o, visit_);
  if (!noFit) fitToScreen();
}

// Scales the letter to at most 2.8 times and nine tenths of the screen, then centres it by its
// top-left corner. A 200 x 200 body on a 320 x 480 screen gets min(2.8, 2.16, 1.44) = 1.44, is 288
// wide and sits at x = 16, y = 96.
void WriteWordGame::fitToScreen() {
  if (!letterGroup_) return;
  const double w = engine::rt().contentWidth(), h = engine::rt().contentHeight();
  // The width counts too, so that a wide letter stays on a narrow screen.
  const double scale = std::min({2.8, 0.9 * h / bodyHeight_, 0.9 * w / bodyWidth_});
  letterGroup_->setXScale(scale), letterGroup_->setYScale(scale);
  letterGroup_->setPosition(w / 2 - bodyWidth_ * scale / 2, h / 2 - bodyHeight_ * scale / 2);
}

// Call after nextLetter has set board_ or left it empty. The board starts 300 ms later, and the
// timer looks at board_ again because it may have been cleared in the meantime.
void WriteWordGame::startLetter() {
  if (!board_) {
    skipLetter();
    return;
  }
  fitToScreen();
  kit().performWithDelay(300, [this] {
    if (board_) board_->start();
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
  // After the note the game goes on as if the letter had been finished, but without an accuracy
  // for it. A word whose last letter is skipped still shows its average if at least one letter was
  // written; otherwise the screen is left.
  kit().performWithDelay(2000, [this] {
    SafeRemove(note_);
    note_.reset();
    if (hasNextLetter()) {
      nextLetter(false);
      startLetter();
    } else if (isWordWriting_ && !wordAccuracies_.empty()) {
      // Averaged over the written letters and rounded down: 80 and 91 give 85.5, shown as 85.
      WriteResult r;
      r.accurate = static_cast<int>(std::floor(std::accumulate(wordAccuracies_.begin(), wordAccuracies_.end(), 0.0) /
                                               static_cast<double>(wordAccuracies_.size())));
      showResultFrame(r, true);
    } else {
      onReturn();
    }
  });
}

// Order matters: the drawing and the board are cleared while letterGroup_ still exists, and the
// guide timers are cancelled because they reach for the board's dots.
void WriteWordGame::clearLetter() {
  drawsmooth::clean();
  if (board_) board_->clear();
  board_.reset();
  for (auto& h : guideTimers_) kit().cancel(h);
  guideTimers_.clear();
  SafeRemove(letterGroup_);
  letterGroup_.reset(), markerLayer_.reset();
}

void WriteWordGame::onLetterComplete(const WriteResult& r) {
  if (!isWordWriting_) {
    // r is copied into the timer, since the reference passed in need not last for the 800 ms.
    kit().performWithDelay(800, [this, r] { showResultFrame(r, false); });
    return;
  }
  // A word's letters get no frame of their own; their accuracies are gathered here for the average
  // at the end.
  wordAccuracies_.push_back(r.accurate);
  kit().performWithDelay(600, [this] {
    if (hasNextLetter()) {
      nextLetter(false);
      startLetter();
      return;
    }
    WriteResult w;
    w.accurate = static_cast<int>(std::floor(std::accumulate(wordAccuracies_.begin(), wordAccuracies_.end(), 0.0) /
                                             static_cast<double>(wordAccuracies_.size())));
    showResultFrame(w, true);
  });
}

// Draws the player's strokes again inside the frame while the percentage and stars climb with
// them. Needs resultFrame_ to exist, as the canvas is put into it and goes with it.
void WriteWordGame::replayInFrame(const std::string& data, int accurate, double x, double y,
                                  const std::shared_ptr<engine::Text>& caption,
                                  const std::vector<std::shared_ptr<engine::Circle>>& stars, bool wordEnd) {
  const std::string prefix = tx("ความแม่นยำ ", "Accuracy ");
  // Holds its own copy of the star list, so the drawing callbacks can use it after this method has
  // returned.
  auto light = [stars](int n) {
    for (std::size_t i = 0; i < stars.size(); ++i)
      stars[i]->setFillColor(static_cast<int>(i) < n ? engine::Color{1, 0.8, 0.1, 1}
                                                     : engine::Color{0.82, 0.82, 0.85, 1});
  };
  const int final = GetStarNums(accurate);
  Drawing strokes = GetLinePointsFromString(data);
  // A stroke needs two points to give a line; single dots are dropped, and if nothing remains
  // there is no replay.
  strokes.erase(std::remove_if(strokes.begin(), strokes.end(), [](const Stroke& s) { return s.size() < 2; }),
                strokes.end());
  // A word has no single drawing to replay, so the stars are lit at once and the caption keeps the
  // accuracy it was made with.
  if (wordEnd || strokes.empty()) {
    light(final);
    return;
  }
  light(0);
  caption->setText(prefix + "0%");
  auto canvas = drawsmooth::createDrawCanvas();
  canvas->name = "drawCanvas";
  resultFrame_->insert(canvas);
  canvas->setPosition(x, y);
  drawsmooth::AnimateOptions o;
  o.linePoints = strokes;
  o.lineColor = "2f6fb3";
  o.lineWidth = 5;
  o.canvas = canvas;
  // The height of the band from 68 to 208 that showResultFrame leaves free for the drawing.
  o.limitHeight = 140;
  o.limitScale = 1;
  if (auto& s = Global().soundPlayer) s->playOnChannel(SCORING_SOUND, EFX_CHANNEL3, {});
  // Held weakly: the frame can be closed during the replay, and the callbacks then simply leave
  // the caption out.
  std::weak_ptr<engine::Text> cap = caption;
  o.onDrawing = [cap, prefix, accurate, light](const DrawingProgress& p) {
    // The share of the accuracy that matches the points drawn, rounded up: accuracy 85 at point 50
    // of 200 is 21.25, shown as 22. The max guards against dividing by zero.
    const int shown =
        static_cast<int>(std::ceil(accurate * static_cast<double>(p.drawIndex) / std::max(1, p.totalPoints)));
    if (auto c = cap.lock()) c->setText(prefix + std::to_string(shown) + "%");
    light(GetStarNums(shown));
  };
  // Sets the exact accuracy and its stars, so the end does not depend on the last step of the
  // count, and stops the scoring sound.
  o.onComplete = [cap, prefix, accurate, light, final](const DrawingProgress&) {
    if (auto& s = Global().soundPlayer) s->stopChannel(EFX_CHANNEL3);
    if (auto c = cap.lock()) c->setText(prefix + std::to_string(accurate) + "%");
    light(final);
  };
  drawsmooth::animateDrawing(o);
}

// Builds the frame from scratch for one letter's result or, with wordEnd, for a word's average.
// Score, best and share are shown for scored single letters alone, as a word's result carries just
// the accuracy.
void WriteWordGame::showResultFrame(const WriteResult& r, bool wordEnd) {
  SafeRemove(resultFrame_);
  const double W = engine::rt().contentWidth(), H = engine::rt().contentHeight();
  resultFrame_ = engine::Group::make();
  resultFrame_->name = "resultFrame";
  view()->insert(resultFrame_);
  auto film = engine::newRect(*resultFrame_, 0, 0, W, H);
  film->setAnchor(0, 0);
  film->setFillColor(engine::Color{0, 0, 0, 0.5});
  const double pw = std::min(W - 30, 440.0), ph = 500, px = (W - pw) / 2, py = (H - ph) / 2;
  // From the top: title, the drawing replayed (68 to 208), stars, texts, buttons.
  const double dy = 150;
  auto panel = engine::newRoundedRect(*resultFrame_, px, py, pw, ph, 24);
  panel->setAnchor(0, 0);
  panel->setFillColor(engine::Color{1, 1, 1, 1});
  const engine::Color ink{0.2, 0.2, 0.3, 1};
  auto title = label(*resultFrame_, tx("เก่งมาก!", "Well done!"), W / 2, py + 34, 34, ink);
  title->setAnchor(0.5, 0.5);
  std::vector<std::shared_ptr<engine::Circle>> starDots;
  for (int i = 0; i < 3; ++i) {
    auto s = engine::newCircle(*resultFrame_, W / 2 + (i - 1) * 70.0, py + 104 + dy, 26);
    s->name = "star" + std::to_string(i + 1);
    starDots.push_back(s);
  }
  auto acc = label(*resultFrame_, tx("ความแม่นยำ ", "Accuracy ") + std::to_string(r.accurate) + "%", W / 2,
                   py + 166 + dy, 28, ink);
  acc->setAnchor(0.5, 0.5);
  acc->name = "accuracy";
  if (!wordEnd && !freeWrite_) {
    auto score = label(*resultFrame_, tx("คะแนน ", "Score ") + NumberText(r.score), W / 2, py + 208 + dy, 26, ink);
    score->setAnchor(0.5, 0.5);
    score->name = "score";
    // previousBestScore is the best from before the record, so with a new record the higher of it
    // and this score is shown: 900 before and 1200 now gives 1200.
    const double best = visit_.newRecord ? std::max(visit_.previousBestScore, r.score) : visit_.previousBestScore;
    auto bestText = label(*resultFrame_, tx("สูงสุด ", "BEST ") + NumberText(best), W / 2, py + 246 + dy, 24, ink);
    bestText->setAnchor(0.5, 0.5);
    bestText->name = "best";
    if (visit_.newRecord) {
      // Made at x = 0 because its width must be known before the pair can be centred. With W = 320
      // and widths 100 and 50, left is 81, the mark starts at 189 and ends at 239, as far from the
      // middle as the left edge.
      auto isNew = label(*resultFrame_, "(NEW!)", 0, py + 246 + dy, 22, engine::Color{0.9, 0.15, 0.2, 1});
      // BEST and the mark side by side, centred together.
      const double bw = bestText->contentWidth(), nw = isNew->contentWidth(), left = W / 2 - (bw + 8 + nw) / 2;
      bestText->setAnchor(0, 0.5);
      bestText->setX(left);
      isNew->setAnchor(0, 0.5);
      isNew->setX(left + bw + 8);
      isNew->name = "new";
      engine::TweenParams blink = engine::TweenParams{}.alpha(0.15).withTime(400);
      blink.iterations = 0;
      blink.reverse = true;
      kit().to(isNew, blink);
    }
  }
  replayInFrame(r.data, r.accurate, W / 2, py + 138, acc, starDots, wordEnd);
  // Without a share service there is no share button and OK takes the middle; otherwise the two
  // stand 75 to either side of it.
  const bool canShare = !wordEnd && !freeWrite_ && static_cast<bool>(writeServices().share);
  const double okX = canShare ? W / 2 - 75 : W / 2;
  if (canShare) {
    auto share = engine::newRoundedRect(*resultFrame_, W / 2 + 75, py + ph - 50, 140, 50, 25);
    share->name = "shareButton";
    share->setFillColor(engine::Color{0.23, 0.35, 0.6, 1});
    auto shareText = label(*resultFrame_, tx("แชร์", "Share"), W / 2 + 75, py + ph - 50, 26, engine::Color{1, 1, 1, 1});
    shareText->setAnchor(0.5, 0.5);
    // Copied now because letterId_ changes with the next letter, while the share callback may come
    // later and must reward the letter shown here.
    const long code = letterId_;
    share->onTap([this, code](engine::TapEvent&) {
      // The reward is handed over as a callback and not given on the tap itself.
      writeServices().share(code, [this, code] { rewardShare(visit_, code); });
      return true;
    });
  }
  auto ok = engine::newRoundedRect(*resultFrame_, okX, py + ph - 50, 140, 50, 25);
  ok->name = "okButton";
  ok->setFillColor(engine::Color{0.25, 0.7, 0.3, 1});
  auto okText = label(*resultFrame_, "OK", okX, py + ph - 50, 26, engine::Color{1, 1, 1, 1});
  okText->setAnchor(0.5, 0.5);
  ok->onTap([this](engine::TapEvent&) {
    SafeRemove(resultFrame_);
    resultFrame_.reset();
    // In a word the frame comes after the last letter, so OK leaves; in a list of letters it goes
    // on to the next until none is left.
    if (!isWordWriting_ && hasNextLetter()) {
      nextLetter(false);
      startLetter();
    } else {
      onReturn();
    }
    return true;
  });
}

// Leaves the game from the OK button, the back and home handlers or a skipped last letter. Timers
// are cancelled before the scene change, as a waiting one could otherwise build the next letter on
// a screen being left.
void WriteWordGame::onReturn() {
  if (board_) board_->cancelTimers();
  kit().cancelAll();
  if (auto& s = Global().soundPlayer) {
    s->stopChannel(EFX_CHANNEL), s->stopChannel(EFX_CHANNEL2), s->stopChannel(EFX_CHANNEL3);
  }
  nlohmann::json out = nlohmann::json::object();
  // Tested before the word case, so free writing returns to its own scene with coins alone,
  // whatever the text was.
  if (freeWrite_) {
    out["coinsGain"] = visit_.bestCoins;
    writeGameReturn()("trainscene", "fade", 300, out);
  } else if (!isWordWriting_) {
    out["scoreGain"] = visit_.scoreGain;
    out["coinsGain"] = visit_.bestCoins;
    out["starsGain"] = visit_.starsGain;
    out["expGain"] = visit_.expGain;
    out["writeAccuracy"] = visit_.bestAccuracy;
    // The key is left out when there is no drawing, so the receiver must test for it, as for
    // facebookSharing.
    if (visit_.writeData) out["writeData"] = *visit_.writeData;
    out["writeTime"] = visit_.writeTime;
    if (visit_.facebookSharing) out["facebookSharing"] = 1;
    out["letterId"] = letterId_;
    writeGameReturn()("mapscene", "zoomOutInFade", 300, out);
  } else {
    double stars = 0;
    // Stars need an accuracy for every entry of letters_: a word left after 2 of 4 letters sends
    // 0. The unrounded average is used here, unlike the rounded-down one in the frame.
    if (!wordAccuracies_.empty() && wordAccuracies_.size() >= letters_.size())
      stars = GetStarNums(std::accumulate(wordAccuracies_.begin(), wordAccuracies_.end(), 0.0) /
                          static_cast<double>(wordAccuracies_.size()));
    out["previousStars"] = stars;
    out["previousGameId"] = 99;
    writeGameReturn()("minigame-scene", "flipFadeOutIn", 300, out);
  }
}

}  // namespace writegame
