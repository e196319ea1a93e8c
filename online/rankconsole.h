#pragma once
// The letter ranking strip: the best writers of one letter as the app
// server ranks them, a horizontally scrolling row of at least ten ranking
// entries (online/ranker.h), the player's own entry at the right end, and a
// mode button (global / friends) at the left. A tap on an entry fetches that
// writer's drawing (getDrawPoints) and hands the entry, with drawPoints, to
// onLoadLetterComplete; the writing game replays it.
//
// A drawing that takes more than 1000 ms disables the strip and shows the
// server activity indicator; cancel() and kill() end both at once (and drop
// the drawing), so the strip never stays disabled or the indicator up.
// Replies that come after kill() are dropped. A reply of more than ten rows
// makes that many entries in the one scrolling row.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/values.h"
#include "online/ranker.h"
#include "foundation/hooks/online.h"

namespace engine {
class Image;
class RoundedRect;
class ScrollView;
class Text;
}  // namespace engine
namespace ui {
class ServerIndicator;
}

namespace online {

struct RankConsoleOptions {
  std::string mode = "global";                         // or "friends"
  std::function<void(Ranker&)> onLoadLetterComplete{};  // the tapped entry (drawPoints set, or offline)
  std::function<void()> onLoadLetter{};                 // after each tap
};

class RankConsole : public engine::Group {
 public:
  static std::shared_ptr<RankConsole> New(LetterCode letterId, RankConsoleOptions o = {});
  ~RankConsole() override;

  LetterCode letterId = 3585;
  std::string mode = "global";
  bool loaded = false, isNewRecord = false, isCancelled = false, isDead = false, isOffline = false;
  RankConsoleOptions options;
  std::shared_ptr<engine::DisplayObject> bg, line, myBest, newRecord, warnImg, modeGlobalImg, modeFriendsImg;
  std::shared_ptr<engine::Group> modeBtn;
  std::shared_ptr<engine::Text> modeLabel, modeName, loadingTxt;
  std::shared_ptr<engine::RoundedRect> fader;
  std::shared_ptr<engine::ScrollView> scroll;
  std::shared_ptr<Ranker> userRanker;
  std::vector<std::shared_ptr<Ranker>> entries;
  std::shared_ptr<ui::ServerIndicator> indicator;
  bool modeTaps = false;

  void cancel();
  void showNewRecord();
  void stopNewRecord();
  void startLoading();
  void stopLoading();
  void startFocusModeBtn();
  void stopFocusModeBtn();
  void hideEntries(std::function<void()> onDone);
  void showEntriesAndFocus();
  void showEntries(std::function<void()> onDone);
  void showAndStart(double ms = 300, bool fromSmall = false);
  void offline();
  void start(bool silent = false);
  void hideBg();
  void setMode(const std::string& m);
  void anmiateToggleModeBtn(std::function<void()> onDone);
  void disable();
  void enable();
  void kill();
  void onModeBtn();
  void onRankerRelease(Ranker& entry);

  void construct();

 private:
  void buildEntries(const std::vector<RankEntry>& rows);
  void loadOwn();
  void afterShown();
  void endSlowLoad();
  engine::Handle newRecordTrans_, loadingTrans_, pulse_, slowTimer_;
  bool slowShown_ = false;
  std::weak_ptr<Ranker> focused_, focusedBefore_;
  std::uint64_t generation_ = 0;  // the load whose reply builds the row
};

// The sign-up prompt of the strip: the leaderboard panel on the stage in
// register-only mode, closed by the back key; after a sign-up the player's
// last writing is sent, then the wink sound and onDone.
void showAddPlayerDialog(std::function<void()> onDone);
// The connect prompt of the strip: the game entry's social-network join
// dialog (ShowFacebookConnectDialog) with its activity indicator at the
// screen's vertical centre; after a completed connection the player's last
// writing is sent, then the wink sound and onDone. Declining ends it.
void showConnectFacebookDialog(std::function<void()> onDone);

}  // namespace online
