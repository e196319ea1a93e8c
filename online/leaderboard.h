#pragma once
// The leaderboard panel: a modal panel with the global ranking of the app
// server and, for a connected player, the ranking among friends; a table of
// players and a bar with the player's own place, name, picture and score.
// It carries the new-player sign-up dialog (online/signup.h).
//
// One panel at a time: newLeaderboard replaces the module's panel, its
// dialog, its alert and its film. The owner routes the back key to close().
//
//   auto lb = online::newLeaderboard(stage, {.onClose = [] { ... }});
//   lb->showTime(false);   // grows in, then loads the global ranking
//
// The grow-in, the highlight and the fades run on the timer and transition
// kit; close() cancels all of the kit's work, app-wide.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "online/server_helper.h"

namespace engine {
class Image;
class Text;
class Sprite;
class TableView;
class RoundedRect;
}  // namespace engine
namespace ui {
class Button;
class Toast;
}  // namespace ui
class FilmRect;

namespace online {

class SignupDialog;

struct LeaderboardOptions {
  std::function<void()> onClose{};             // once the panel has closed
  bool registerOnly = false;                    // the panel serves the sign-up only
  std::function<void()> onRegisterComplete{};  // after a registration in register-only mode
  std::string background = "images/leaderboard/frame.png";
  std::optional<double> x{}, y{};               // centre; default the content area's
};

class Leaderboard : public engine::Group {
 public:
  explicit Leaderboard(LeaderboardOptions o);
  ~Leaderboard() override;

  LeaderboardOptions options;
  std::shared_ptr<engine::Group> parentGroup;
  std::shared_ptr<engine::DisplayObject> bgImg, titleTxt;
  std::shared_ptr<ui::Button> globalBtn, friendsBtn, closeBtn;
  std::shared_ptr<engine::RoundedRect> hilight;
  std::shared_ptr<engine::Group> loadingSprite, loadingSprite2;
  std::shared_ptr<engine::Group> bottomGroup, avatarGroup;
  std::shared_ptr<engine::Text> playerNameTxt, playerScoreTxt;
  std::shared_ptr<engine::DisplayObject> playerAvatar;
  std::shared_ptr<engine::TableView> tableView;
  ui::Button* hilightButton = nullptr;
  bool isLoading = false;
  bool isRegistered = false;
  bool removed = false;
  double panelWidth = 574, panelHeight = 560;

  void setButonHilight(ui::Button* tab);
  void setPlayerNameTextAtBottom(const std::string& text);
  void setPlayerScoreTextAtBottom(double number);
  void refreshPlayerProfilePicture();
  void showLoader();
  void hideLoader();
  void showLoader2();
  void hideLoader2();
  void load();
  void saveAndShow();
  void showTime(bool loadNow);
  void show(std::function<void()> onShown = {});
  void loadAndShow();
  void removeSelf();
  void doAfterClose();
  void close();
  void showNewPlayerDialog();
  void onGlobalBtn();
  void onFriendsBtn();

  // The panel's alert: the text, then step after it has gone.
  void alert(const std::string& text, std::function<void()> step = {});

 // Makes the parts (newLeaderboard / newSignupDialog call it once).
  void build();

 private:
  void buildTable(const std::vector<RankEntry>& rows);
  void removeTable();
  void fadeIn(const std::shared_ptr<engine::DisplayObject>& obj);
  void setTabEnabled(ui::Button* tab, bool on);
  engine::Handle hilightTrans_;
};

// The module's one panel, its sign-up dialog, alert and film.
struct LeaderboardModule {
  std::shared_ptr<Leaderboard> panel;
  std::shared_ptr<SignupDialog> dialog;
  std::shared_ptr<ui::Toast> alert;
  std::shared_ptr<FilmRect> film;
};
LeaderboardModule& leaderboard();

// A new panel, hidden; the parent receives the panel's film (callers pass the stage).
std::shared_ptr<Leaderboard> newLeaderboard(engine::Group& parent, LeaderboardOptions o = {});

// The analytics event of a sign-up.
inline constexpr const char* EVENT_SIGN_UP = "SIGN_UP";

}  // namespace online
