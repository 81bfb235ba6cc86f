// The message window and the progress window built on it: a small stay-on-top
// window with a yellow panel that shows one text while the engine works. What
// it shows, how big it is and where it stands is decided here; the drawing
// goes through the UI services (support/ui_services.h).
#pragma once

#include <memory>
#include <string>

#include "support/ui_services.h"

namespace support {

class TVxMsg {
 public:
  // Creates the window hidden and 0 by 0 pixels, without caption; it centres
  // over the form that is active now (or the screen) when it first shows.
  TVxMsg();
  virtual ~TVxMsg();
  TVxMsg(const TVxMsg&) = delete;
  TVxMsg& operator=(const TVxMsg&) = delete;

  // Shows `text` (an empty text shows the current one again). The window grows
  // to fit the text (30 pixels of margin each way, plus the caption bar and at
  // least the caption's width when there is a caption) and is centred again
  // when it grows or gains or loses its caption; it never shrinks otherwise.
  void ShowText(const std::string& text = std::string());

  // Sets the caption; it takes effect at the next ShowText.
  void SetCaption(const std::string& caption);

  const std::string& MessageText() const { return message_text_; }
  const std::string& Caption() const { return caption_; }
  MessageWindowBorder Border() const { return border_; }
  const PixelRect& Bounds() const { return bounds_; }
  bool Visible() const { return visible_; }

 private:
  void PlaceCentred(int width, int height);

  std::unique_ptr<MessageWindowSurface> surface_;
  std::string message_text_;
  std::string caption_;
  MessageWindowBorder border_ = MessageWindowBorder::None;
  PixelRect bounds_;
  bool visible_ = false;
};

// A message window whose text is a bar of '|' characters that shrinks by one
// character per Step and starts again full after 100 steps.
class TVxProgress100 : public TVxMsg {
 public:
  static constexpr size_t kBarLength = 100;

  // With the caption "Progress".
  TVxProgress100();
  // Shows the window with the caption and a full bar.
  explicit TVxProgress100(const std::string& caption);

  void Step();

  const std::string& Bar() const { return bar_; }

 private:
  std::string bar_;
};

}  // namespace support
