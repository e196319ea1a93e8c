#pragma once
// The kinds of a letter's checkpoint entries, as the writing game and the
// older tracing screens judge them. The stroke data files name them in their
// "type" field ("break", "lift", "combo"; absent for a plain checkpoint);
// MarkerKindOf converts that text where the data is read, and nothing past
// that point compares texts. "trigger" is never in the data: the older
// board marks the marker a combo's stroke comes back to.

#include <string_view>

namespace writing {

enum class MarkerKind {
  Normal,   // a checkpoint on the way (the data gives no type, or one this game does not know)
  Break,    // the separator between two strokes (the older screens' data)
  Lift,     // the stroke's last checkpoint: the pen may be lifted there
  Combo,    // the stroke turns back on itself here: the guide stops and restarts
  Trigger,  // the older board: the checkpoint a combo's stroke returns to
};

constexpr MarkerKind MarkerKindOf(std::string_view text) {
  if (text == "break") return MarkerKind::Break;
  if (text == "lift") return MarkerKind::Lift;
  if (text == "combo") return MarkerKind::Combo;
  if (text == "trigger") return MarkerKind::Trigger;
  return MarkerKind::Normal;
}

}  // namespace writing
