// Legacy multi-drag matching: choices dragged one at a time onto the
// answers with the same key, under the game clock; and the engine's freeze,
// stop and shuffle that every legacy game relies on.

#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "legacy/kit_internal.h"
#include "legacy/minigame.h"
#include "modules/common/layout.h"
#include "modules/common/safe.h"
#include "modules/common/tables.h"

namespace legacy {

void Minigame::createMultiDragMatchingGame(MultiDragOptions o) {
  gameType = MATCHING;
  SafeRemove(timeGague), SafeRemove(progressBar);
  timeGague.reset(), progressBar.reset();
  onGameFinish = o.onGameFinish;
  choiceWidth = o.choiceWidth, choiceHeight = o.choiceHeight;
  answerWidth = o.answerWidth, answerHeight = o.answerHeight;
  choiceSensorShape = o.choiceSensorShape, pairSensorShape = o.pairSensorShape;
  choices = o.choices;
  answers = o.answers;
  successGoal = o.successGoal;
  if (!gameGroup) return;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    gameGroup->insert(choices[i]);
    createDragableChoice(choices[i], o.choice);
    if (i < answers.size()) {
      gameGroup->insert(answers[i]);
      createAnswerForChoice(answers[i], choices[i], o.choice.key);
    }
  }
  for (std::size_t i = choices.size(); i < answers.size(); ++i) gameGroup->insert(answers[i]);
  Shuffle(choices);
  Shuffle(answers);
  auto arrange = [](const std::vector<std::shared_ptr<engine::DisplayObject>>& list, double w, double h, double x,
                    double y, int cols, double spacing) {
    ArrangeOptions ao;
    ao.width = w, ao.height = h, ao.xStart = x, ao.yStart = y, ao.columns = cols, ao.spacing = spacing;
    if (!list.empty()) AutoArrangeObjects(list, ao);
  };
  std::vector<std::shared_ptr<engine::DisplayObject>> cs(choices.begin(), choices.end());
  arrange(cs, choiceWidth, choiceHeight, o.xChoices, o.yChoices, o.choicesColumns, o.spacing);
  arrange(answers, answerWidth, answerHeight, o.xAnswers, o.yAnswers, o.answerColumns, o.spacing);
  for (auto& c : choices) {
    c->xStart = c->x(), c->yStart = c->y();
    if (c->sensor) c->sensor->setPosition(c->x(), c->y() + 1);
  }
  for (auto& a : answers)
    if (auto* aa = AsAnswer(a.get()); aa && aa->sensor) aa->sensor->setPosition(a->x(), a->y() + 1);
  installDragCollision(false);
  SafeExecute(o.onCreated);
}

void Minigame::disable(bool noDim) {
  if (auto cur = currentChoice.lock(); cur && cur->isVisible()) cur->restore(true);
  for (auto& c : choices)
    if (c) c->removeDrag();
  if (gameType == MATCHING)
    for (auto& a : answers)
      if (auto* aa = AsAnswer(a.get())) {
        aa->disable();
        if (aa->sensor) aa->sensor->setVisible(false);
      }
  if (gameType == LETTER_CARD_FLIP) disableAllFlipCards(0.6);
  if (!noDim && gameGroup) gameGroup->setAlpha(0.5);
  engine::rt().stage().setFocusAll(nullptr);
}

void Minigame::stopGame() {
  if (collisionListener)
    if (auto* w = World()) w->setGlobalCollisionListener({});
  if (engine::Runtime::hasCurrent()) engine::rt().stage().setFocusAll(nullptr);
  if (gameType == LETTER_COMPLETION && timeGague) timeGague->cancel();
}

void Minigame::shuffle() { Shuffle(choices); }

}  // namespace legacy
