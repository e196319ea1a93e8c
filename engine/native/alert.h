#pragma once
// Alerts drawn by the engine on the alert layer (in front of the top layer): a dimming film that takes
// every touch, a box with a title, a message and a row (two buttons or
// fewer) or column of buttons. Non-blocking: show() returns at once and the
// listener hears later which button was pressed (index from 1) or that the
// alert was cancelled: by cancel(handle) or by the back key (the newest alert
// takes the back key before anything else).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/events.h"

namespace engine {

class Runtime;
class Group;

struct AlertEvent {
  std::string action;  // "clicked" or "cancelled"
  int index = 0;       // the pressed button, from 1; 0 when cancelled
};

struct AlertHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const AlertHandle& o) const { return id == o.id; }
};

class Alerts {
 public:
  explicit Alerts(Runtime& rt);
  Alerts(const Alerts&) = delete;
  Alerts& operator=(const Alerts&) = delete;
  static Alerts& of(Runtime& rt);

  AlertHandle show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                   std::function<void(AlertEvent&)> listener = {});
  // The listener hears "cancelled". False when the alert is already gone.
  bool cancel(AlertHandle h);
  // As if the user pressed button index (from 1); false when there is none.
  bool press(AlertHandle h, int index);

  bool isShowing(AlertHandle h) const;
  std::size_t count() const { return alerts_.size(); }
  AlertHandle newest() const;
  // The alert's display group (for tests and screenshots), or null.
  Group* view(AlertHandle h) const;
  // The title, message and button labels of a showing alert.
  std::vector<std::string> texts(AlertHandle h) const;

 private:
  struct Item {
    AlertHandle h;
    std::shared_ptr<Group> view;
    std::vector<std::string> texts;
    int numButtons = 0;
    std::function<void(AlertEvent&)> listener;
  };
  void finish(AlertHandle h, const char* action, int index);
  Item* find(AlertHandle h);
  const Item* find(AlertHandle h) const;

  Runtime& rt_;
  std::vector<Item> alerts_;
  std::uint64_t next_ = 1;
};

}  // namespace engine
