// Legacy multi-drag matching: choices dragged one at a time onto the
// answers with the same key, under the game clock; and the engine's freeze,
// stop and shuffle that every legacy game relies on.

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame.h"
#include "legacy/builders.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"

namespace legacy {

// Pairs choices and answers by index, then shuffles and lays them out. The sizes and shapes are
// copied into the engine first because createDragableChoice and createAnswerForChoice read them
// there. Without a game group it stops early and onCreated doesn't run.
void DragMatching::create(MultiDragOptions o) {
  m_.gameType = GameType::Matching;
  SafeRemove(m_.timeGague), SafeRemove(m_.progressBar);
  m_.timeGague.reset(), m_.progressBar.reset();
  m_.onGameFinish = o.onGameFinish;
  m_.choiceWidth = o.choiceWidth, m_.choiceHeight = o.choiceHeight;
  m_.answerWidth = o.answerWidth, m_.answerHeight = o.answerHeight;
  m_.choiceSensorShape = o.choiceSensorShape, m_.pairSensorShape = o.pairSensorShape;
  m_.choices = o.choices;
  m_.answers = o.answers;
  m_.successGoal = o.successGoal;
  if (!m_.gameGroup) return;
  for (std::size_t i = 0; i < m_.choices.size(); ++i) {
    m_.gameGroup->insert(m_.choices[i]);
    m_.createDragableChoice(m_.choices[i], o.choice);
    // A choice beyond the number of answers gets no partner. It is a lure, and releaseChoice
    // leaves it where it was dropped.
    if (i < m_.answers.size()) {
      m_.gameGroup->insert(m_.answers[i]);
      m_.createAnswerForChoice(m_.answers[i], m_.choices[i], o.choice.key);
    }
  }
  for (std::size_t i = m_.choices.size(); i < m_.answers.size(); ++i) m_.gameGroup->insert(m_.answers[i]);
  // Shuffled only after pairing; before it, choice 0 would meet a random answer.
  Shuffle(m_.choices);
  Shuffle(m_.answers);
  auto arrange = [](const std::vector<std::shared_ptr<engine::DisplayObject>>& list, double w, double h, double x,
                    double y, int cols, double spacing) {
    ArrangeOptions ao;
    ao.width = w, ao.height = h, ao.xStart = x, ao.yStart = y, ao.columns = cols, ao.spacing = spacing;
    if (!list.empty()) AutoArrangeObjects(list, ao);
  };
  std::vector<std::shared_ptr<engine::DisplayObject>> cs(m_.choices.begin(), m_.choices.end());
  arrange(cs, m_.choiceWidth, m_.choiceHeight, o.xChoices, o.yChoices, o.choicesColumns, o.spacing);
  arrange(m_.answers, m_.answerWidth, m_.answerHeight, o.xAnswers, o.yAnswers, o.answerColumns, o.spacing);
  // The home position exists only now that the layout is done, and restore flies back to it. The
  // sensors were made at the old positions and have to be moved too.
  for (auto& c : m_.choices) {
    c->xStart = c->x(), c->yStart = c->y();
    if (c->sensor) c->sensor->setPosition(c->x(), c->y() + 1);
  }
  for (auto& a : m_.answers)
    if (auto* aa = AsAnswer(a.get()); aa && aa->sensor) aa->sensor->setPosition(a->x(), a->y() + 1);
  m_.installDragCollision(false);
  SafeExecute(o.onCreated);
}

// Freezes the game for good as far as dragging goes: the drags are removed, so Choice::enable
// can't bring them back. A choice in mid-drag is sent home first. Pass noDim to keep the group's
// opacity.
void Minigame::disable(bool noDim) {
  if (auto cur = currentChoice.lock(); cur && cur->isVisible()) cur->restore(true);
  for (auto& c : choices)
    if (c) c->removeDrag();
  if (gameType == GameType::Matching)
    for (auto& a : answers)
      if (auto* aa = AsAnswer(a.get())) {
        aa->disable();
        if (aa->sensor) aa->sensor->setVisible(false);
      }
  if (gameType == GameType::LetterCardFlip) cardFlip().disableAllFlipCards(0.6);
  if (!noDim && gameGroup) gameGroup->setAlpha(0.5);
  engine::rt().stage().setFocusAll(nullptr);
}

// The stage is touched only while a runtime is current, so this can also be called when there is
// none.
void Minigame::stopGame() {
  if (collisionListener)
    if (auto* w = World()) w->setGlobalCollisionListener({});
  if (engine::Runtime::hasCurrent()) engine::rt().stage().setFocusAll(nullptr);
  if (gameType == GameType::LetterCompletion && timeGague) timeGague->cancel();
}

}  // namespace legacy
