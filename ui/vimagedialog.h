#pragma once
// A prepared picture (a welcome card, a level-up card, a minigame's
// instructions) shown as a modal dialog over a film, with a close button in
// its top-right corner and, unless asked for none, an OK button that pops
// in at the bottom-right corner of the screen 1200 ms after the dialog
// starts to show. The film, the close button, the OK button and the device
// back key all close it. Callers add their own content on top of the
// picture between New and show().
//
// The OK button and the film are separate objects on the stage, so the OK
// button keeps its place and size whatever the dialog's scale. While shown
// the dialog holds the back key (SetBackDeviceHandler) and gives it back
// when it starts closing. Fades, movements and timers run on the kit.
//
// A release on the film closes the dialog through the film's own release
// callback; the film keeps its black dimming (it is not made a button, which
// would tint it to the button colour).

#include <functional>
#include <memory>
#include <string>

#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "foundation/back_key.h"
#include "modules/common/film.h"
#include "ui/vbutton.h"

namespace ui {

struct ImageDialogOptions {
  std::string background;                    // the picture (required)
  double padding = 12;                       // close button's inset from the picture's top-right corner
  double duration = 300;                     // ms of the film fade-in and of the zoom in
  std::string effect;                        // "slideDown", or a zoom
  std::shared_ptr<FilmRect> filmRect;  // default a new film (CreateFilmRect) at alpha 0.5
  bool noCloseBtn = false;
  std::string closeBtnSrc = "images/buttons/white-close-btn.png";
  bool onOkButton = false;                   // set: no OK button
  std::function<void()> onShowing, onShowed, onClosing, onClosed;
};

struct ImageDialogShowOptions {
  double scale = 0.9;       // share of the visible width or height to fill when scaled
  bool forceScale = false;  // scale on every screen, not only small ones
};

class ImageDialog : public engine::Group {
 public:
  explicit ImageDialog(const ImageDialogOptions& o);
  ~ImageDialog() override;

  std::shared_ptr<engine::DisplayObject> background;
  ButtonPtr closeBtn, okButton;
  std::shared_ptr<FilmRect> filmRect;
  std::string effect;
  std::function<void()> onShowing, onShowed, onClosing, onClosed;
  engine::Handle okButtonTran;

  void show(bool noFilm = false, ImageDialogShowOptions options = {});
  void quickHide();
  void quickShow();
  void remove();
  void close(const std::string& effect = {});
  bool isClosing() const { return closing_; }

 private:
  friend std::shared_ptr<ImageDialog> NewImageDialog(const ImageDialogOptions&);
  void build(const ImageDialogOptions& o);
  void finish();
  // Moves its own film to just behind it, in the group it stands in.
  void putFilmBehind();
  double duration_ = 300;
  bool closing_ = false, finished_ = false;
  bool ownFilm_ = false;  // the film was made for it (not given in the options)
  BackHandlerToken backKey_ = 0;
  engine::Handle anim_, filmAnim_;
};

using ImageDialogPtr = std::shared_ptr<ImageDialog>;
std::shared_ptr<ImageDialog> NewImageDialog(const ImageDialogOptions& o);

namespace VImageDialog {
// A hidden dialog at the content centre; insert it, add content, show().
inline ImageDialogPtr New(const ImageDialogOptions& o) { return NewImageDialog(o); }
// Closes the dialog that owns the released OK button.
void onOKButtonRelease(ButtonEvent& e);
}  // namespace VImageDialog

}  // namespace ui
